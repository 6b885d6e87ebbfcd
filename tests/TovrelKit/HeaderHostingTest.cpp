// Publishing an imperative screen's header buttons into the vertical bar, the header's spacing
// below the bar, and the header hosting controller.
#include <gtest/gtest.h>

#include "TovrelKit/Controls/HeaderHosting.h"
#include "tests/TovrelKit/support/RunningRelease.h"

namespace tovrel {
namespace {

namespace imp = platform::imperative;
using testing::RunningRelease;
using Item = VerticalBarHeaderItems::Item;

// A screen with its own header buttons inside a navigation controller, in a window of 400 x 800.
// The button action and the published callback capture this object's address, so a Screen must not
// be copied or moved, and it must outlive the items made from it.
struct Screen {
  std::shared_ptr<imp::WindowScene> scene = std::make_shared<imp::WindowScene>();
  std::shared_ptr<imp::Window> window = std::make_shared<imp::Window>(scene.get(), imp::Rect(0, 0, 400, 800));
  std::shared_ptr<imp::ViewController> controller = std::make_shared<imp::ViewController>();
  std::shared_ptr<imp::NavigationController> nav = std::make_shared<imp::NavigationController>(controller);
  std::shared_ptr<imp::Button> cancel = std::make_shared<imp::Button>();
  std::shared_ptr<imp::Button> save = std::make_shared<imp::Button>();
  std::vector<bool> published;
  int cancelTaps = 0;

  Screen() {
    // The top inset of 59 gives the bar a place to start; the bar and content positions checked
    // below build on it.
    window->setSystemSafeAreaInsets({59, 0, 0, 0});
    window->setRootViewController(nav);
    controller->view()->addSubview(cancel);
    controller->view()->addSubview(save);
    cancel->accessibilityIdentifier = "cancel-button";
    cancel->addAction([this] { ++cancelTaps; }, imp::ControlEvent::touchUpInside);
    // Not the default alpha, so a test can tell the button's own value coming back from a plain
    // reset to 1.
    save->setAlpha(0.5);
    layout();
  }
  void layout() {
    window->layoutIfNeeded();
    // The second pass lays out whatever changed during the first, so frames and insets have
    // settled before a test reads them.
    window->layoutIfNeeded();
  }
  void setBar(imp::RectEdge edge) {
    window->setSystemTrait<imp::VerticalBarEdgeTrait>(edge);
    layout();
  }
  // The callback is attached after construction, so the list holds only changes from then on. The
  // caller owns the object and can destroy it early to end its work.
  std::unique_ptr<VerticalBarHeaderItems> items(bool saveKeepsSpace = true) {
    auto made = std::make_unique<VerticalBarHeaderItems>(controller, Item("Cancel", "xmark", false, cancel),
                                                         Item("Save", "checkmark", saveKeepsSpace, save),
                                                         imp::Color::hex(0x7A5CFA));
    made->onPublishedChange = [this](bool value) { published.push_back(value); };
    return made;
  }
  // Returns a reference, so tests can also put groups of their own into the controller's item.
  imp::NavigationItem& navItem() { return controller->navigationItem(); }
};

// Goes through a full cycle: no bar, bar shown, bar gone. At the end the navigation item, both
// buttons and the safe area must be as they were before publishing.
TEST(VerticalBarHeaderItems, PublishesWhileTheBarIsShownAndUndoesItAllWhenItGoes) {
  RunningRelease release({27, 1});
  Screen s;
  auto items = s.items();
  items->viewWillAppear(false);
  EXPECT_FALSE(items->isPublished());
  EXPECT_TRUE(s.nav->isNavigationBarHidden());  // hidden, not animated
  EXPECT_EQ(s.nav->lastBarChangeAnimated(), std::optional<bool>(false));
  EXPECT_TRUE(s.published.empty());

  s.setBar(imp::RectEdge::left);  // a trait change publishes, animated
  ASSERT_TRUE(items->isPublished());
  EXPECT_EQ(s.published, (std::vector<bool>{true}));
  EXPECT_FALSE(s.nav->isNavigationBarHidden());
  EXPECT_EQ(s.nav->lastBarChangeAnimated(), std::optional<bool>(true));
  ASSERT_EQ(s.navItem().leadingItemGroups.size(), 1u);
  const imp::BarButtonItemGroup& leading = s.navItem().leadingItemGroups[0];
  ASSERT_EQ(leading.barButtonItems.size(), 1u);
  EXPECT_EQ(leading.representativeItem, nullptr);
  std::shared_ptr<imp::BarButtonItem> cancelItem = leading.barButtonItems[0];
  EXPECT_EQ(cancelItem->title, std::optional<std::string>("Cancel"));
  // The title comes from the Item, while the identifier is taken over from the in-content button,
  // so UI tests find the action by the same name in either place.
  EXPECT_EQ(cancelItem->accessibilityIdentifier, "cancel-button");
  EXPECT_FALSE(cancelItem->menu.has_value());
  ASSERT_TRUE(s.navItem().pinnedTrailingGroup.has_value());
  std::shared_ptr<imp::BarButtonItem> saveItem = s.navItem().pinnedTrailingGroup->barButtonItems.at(0);
  EXPECT_EQ(saveItem->style, imp::BarButtonItemStyle::done);
  EXPECT_EQ(saveItem->tintColor, std::optional<imp::Color>(imp::Color::hex(0x7A5CFA)));
  EXPECT_TRUE(s.navItem().hidesBackButton);
  EXPECT_FALSE(s.navItem().leftItemsSupplementBackButton());

  // In-content buttons: hidden, or (keeping space) invisible and untouchable.
  EXPECT_TRUE(s.cancel->isHidden());
  // This item was made to keep its space, so its button is not hidden, which could let the
  // header's layout close up. It is made transparent instead and must then also refuse touches and
  // leave the accessibility tree.
  EXPECT_FALSE(s.save->isHidden());
  EXPECT_EQ(s.save->alpha(), 0);
  EXPECT_FALSE(s.save->isUserInteractionEnabled);
  EXPECT_TRUE(s.save->accessibilityElementsHidden);

  // The content reaches up under the shown bar: it ends at 103 below a safe area of 59.
  EXPECT_EQ(s.nav->navigationBar()->frame().maxY(), 103);
  // The bar is 44 high and ends at 59 + 44 = 103. An extra inset of -44 cancels it, so the content
  // still starts at 59 and does not jump when the bar appears.
  EXPECT_EQ(s.controller->additionalSafeAreaInsets().top, -44);

  // A tap in the bar is a touch up inside the in-content button.
  EXPECT_TRUE(cancelItem->simulateTap());
  EXPECT_EQ(s.cancelTaps, 1);

  // The bar items are made once; only their enabled state follows the buttons.
  s.save->setEnabled(false);
  // Appearing again while published refreshes the existing items. They must be the same objects as
  // before, and the callback is not called again, since the published state has not changed.
  items->viewWillAppear(true);
  EXPECT_EQ(s.navItem().pinnedTrailingGroup->barButtonItems.at(0), saveItem);
  EXPECT_EQ(s.navItem().leadingItemGroups.at(0).barButtonItems.at(0), cancelItem);
  EXPECT_FALSE(saveItem->isEnabled);
  EXPECT_EQ(s.published.size(), 1u);

  s.setBar(imp::RectEdge::none);
  EXPECT_FALSE(items->isPublished());
  EXPECT_EQ(s.published, (std::vector<bool>{true, false}));
  EXPECT_TRUE(s.navItem().leadingItemGroups.empty());
  EXPECT_FALSE(s.navItem().pinnedTrailingGroup.has_value());
  EXPECT_FALSE(s.navItem().hidesBackButton);
  EXPECT_TRUE(s.nav->isNavigationBarHidden());
  EXPECT_FALSE(s.cancel->isHidden());
  EXPECT_EQ(s.save->alpha(), 0.5);  // the alpha it had
  EXPECT_TRUE(s.save->isUserInteractionEnabled);
  EXPECT_FALSE(s.save->accessibilityElementsHidden);
  EXPECT_EQ(s.controller->additionalSafeAreaInsets().top, 0);
}

// The Item takes a closure here, so which button it stands for can change while it is published.
TEST(VerticalBarHeaderItems, UnpublishingRestoresEveryButtonItHid) {
  RunningRelease release({27, 1});
  Screen s;
  std::shared_ptr<imp::Button> current = s.cancel;
  // The closure reads the local variable by reference, so that variable has to be declared before
  // the items and outlive them.
  auto items = std::make_unique<VerticalBarHeaderItems>(
      s.controller, Item("Cancel", "xmark", false, [&current] { return current; }), std::nullopt, std::nullopt);
  s.setBar(imp::RectEdge::right);
  // Published without any viewWillAppear: the object watches the bar trait from its construction
  // on.
  ASSERT_TRUE(items->isPublished());
  ASSERT_TRUE(s.cancel->isHidden());

  // The screen rebuilt its header: the closure now gives another button, which is hidden too.
  auto replacement = std::make_shared<imp::Button>();
  s.controller->view()->addSubview(replacement);
  current = replacement;
  items->viewWillAppear(false);
  EXPECT_TRUE(replacement->isHidden());

  s.setBar(imp::RectEdge::none);
  EXPECT_FALSE(replacement->isHidden());
  // The closure no longer returns this button, so unpublishing cannot rely on asking it again.
  // Each button that was hidden has to be remembered, or this one would stay invisible.
  EXPECT_FALSE(s.cancel->isHidden());  // the first one comes back as well
}

TEST(VerticalBarHeaderItems, NothingIsPublishedThatCannotBeShown) {
  {
    // Before 27.1: groups emptied, pinned group removed, bar hidden; never published.
    RunningRelease release({27, 0});
    Screen s;
    // The bar trait is set although the release is too old for it, which shows that the trait
    // alone is not enough to publish.
    s.setBar(imp::RectEdge::left);
    auto items = s.items();
    // Groups left on the navigation item from elsewhere. Appearing has to remove them even though
    // nothing is published.
    s.navItem().pinnedTrailingGroup = imp::BarButtonItemGroup{};
    s.navItem().leadingItemGroups.push_back({});
    items->viewWillAppear(true);
    EXPECT_FALSE(items->isPublished());
    EXPECT_TRUE(s.navItem().leadingItemGroups.empty());
    EXPECT_FALSE(s.navItem().pinnedTrailingGroup.has_value());
    EXPECT_TRUE(s.nav->isNavigationBarHidden());
    EXPECT_EQ(s.nav->lastBarChangeAnimated(), std::optional<bool>(true));
    EXPECT_FALSE(s.cancel->isHidden());
  }
  {
    // A cancellation button the screen hid itself, and no prominent item.
    RunningRelease release({27, 1});
    Screen s;
    // Hidden before the items exist, so the screen itself does not offer the action. It is the
    // only candidate here, and with nothing to show the state stays unpublished.
    s.cancel->setHidden(true);
    VerticalBarHeaderItems items(s.controller, Item("Cancel", "xmark", false, s.cancel), std::nullopt, std::nullopt);
    s.setBar(imp::RectEdge::left);
    EXPECT_FALSE(items.isPublished());
    EXPECT_TRUE(s.navItem().leadingItemGroups.empty());
  }
  {
    // Released objects and screens: a trait change after the object is gone does nothing.
    RunningRelease release({27, 1});
    Screen s;
    // The items are destroyed at once while the screen lives on. The trait change that follows
    // must not reach the destroyed object.
    s.items().reset();
    s.setBar(imp::RectEdge::left);
    EXPECT_TRUE(s.navItem().leadingItemGroups.empty());
    // Buttons held weakly: a button that is gone resolves to nothing.
    auto gone = std::make_shared<imp::Button>();
    // An Item made from a button does not keep it alive. After the reset the last owner is gone,
    // so callers of button() must be ready for null.
    Item weak("Gone", "xmark", false, gone);
    gone.reset();
    EXPECT_EQ(weak.button(), nullptr);
  }
}

// With a bar, the inset is raised to at least 14, and the extra spacing is the difference: 14 - 10
// = 4. An inset of 20 is already enough and stays. Without a bar the inset is returned unchanged.
TEST(VerticalBarHeaderSpacing, TopInsetBelowTheBar) {
  EXPECT_EQ(VerticalBarHeaderSpacing::minimumTopInset, 14);
  EXPECT_EQ(VerticalBarHeaderSpacing::topInset(10, true), 14);
  EXPECT_EQ(VerticalBarHeaderSpacing::topInset(20, true), 20);
  EXPECT_EQ(VerticalBarHeaderSpacing::topInset(10, false), 10);
  EXPECT_EQ(VerticalBarHeaderSpacing::extraTopSpacing(10, true), 4);

  RunningRelease release({27, 1});
  Screen s;
  // The header starts at y 10, below the minimum of 14, so the bar adds 4.
  auto header = std::make_shared<imp::View>(imp::Rect(0, 10, 400, 60));
  s.controller->view()->addSubview(header);
  EXPECT_EQ(verticalBarHeaderTopSpacing(*header), 0);  // no bar
  s.setBar(imp::RectEdge::left);
  EXPECT_TRUE(hasVerticalBar(header->traitCollection()));
  EXPECT_EQ(verticalBarHeaderTopSpacing(*header), 4);
  imp::View loose(imp::Rect(0, 0, 10, 10));
  EXPECT_EQ(verticalBarHeaderTopSpacing(loose), 0);  // in no window
  // The bar trait is still set here; the release alone turns the spacing back to 0.
  RunningRelease older({27, 0});
  EXPECT_EQ(verticalBarHeaderTopSpacing(*header), 0);
}

// The setter is called on purpose and must have no effect, so code that gets hold of the item
// cannot bring the back button in beside the leading items.
TEST(TRHeaderHostingController, LeadingItemsNeverSupplementTheBackButton) {
  auto hosting = std::make_shared<TRHeaderHostingController>(platform::ui::Text("Screen"));
  imp::NavigationItem& item = hosting->navigationItem();
  // The same item has to be returned on each call, or groups set through one reference would be
  // missing from the next.
  EXPECT_EQ(&item, &hosting->navigationItem());
  item.setLeftItemsSupplementBackButton(true);
  EXPECT_FALSE(item.leftItemsSupplementBackButton());
  // The hosting controller can be recognised at run time through this base, without knowing its
  // concrete class.
  EXPECT_NE(dynamic_cast<TRHeaderHosting*>(hosting.get()), nullptr);
}

}  // namespace
}  // namespace tovrel
