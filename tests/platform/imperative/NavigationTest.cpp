// Safe areas, coordinate conversion, navigation items and the navigation controller, and the
// vertical bar's edge trait.
#include <gtest/gtest.h>

#include "platform/imperative/Navigation.h"
#include "platform/imperative/VerticalBar.h"
#include "platform/ui/Navigation.h"

namespace platform::imperative {
namespace {

// Keeps a copy of the view's insets for each change callback, so a test can check both how often
// the controller was told and what it saw at that moment.
class RecordingController final : public ViewController {
 public:
  void viewSafeAreaInsetsDidChange() override { reported.push_back(view()->safeAreaInsets()); }
  std::vector<EdgeInsets> reported;
};

TEST(SafeArea, InheritedClippedToTheViewAndAdjustedByTheController) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 400, 800));
  window->setSystemSafeAreaInsets({59, 0, 34, 0});
  auto screen = std::make_shared<RecordingController>();
  window->setRootViewController(screen);
  auto inner = std::make_shared<View>(Rect(10, 40, 100, 740));
  screen->view()->addSubview(inner);
  // The insets and the report count below are read after this layout pass; the four setup steps
  // before it add up to a single report.
  window->layoutIfNeeded();

  EXPECT_EQ(screen->view()->safeAreaInsets(), (EdgeInsets{59, 0, 34, 0}));
  // The inner view starts 40 down and ends 20 above the bottom: 19 and 14 of the margins reach it.
  EXPECT_EQ(inner->safeAreaInsets(), (EdgeInsets{19, 0, 14, 0}));
  ASSERT_EQ(screen->reported.size(), 1u);

  // The controller's own insets are added to the inherited ones side by side, in the order top,
  // left, bottom, right: 59 - 100 would be -41 and is held at 0, the left becomes 0 + 5, and the
  // bottom stays 34.
  screen->setAdditionalSafeAreaInsets({-100, 5, 0, 0});
  window->layoutIfNeeded();
  EXPECT_EQ(screen->view()->safeAreaInsets(), (EdgeInsets{0, 5, 34, 0}));  // never negative
  EXPECT_EQ(screen->reported.size(), 2u);
  window->layoutIfNeeded();
  EXPECT_EQ(screen->reported.size(), 2u);  // reported once per change
}

TEST(View, ConvertsPointsThroughFramesAndBounds) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 400, 800));
  auto scroll = std::make_shared<View>(Rect(0, 100, 400, 600));
  auto row = std::make_shared<View>(Rect(20, 300, 360, 50));
  window->addSubview(scroll);
  scroll->addSubview(row);
  // Moving the bounds origin shifts what the view shows without touching the row's frame, so the
  // two conversions out of the row below differ in whether they include this offset.
  scroll->setBounds(Rect(0, 250, 400, 600));  // scrolled by 250
  // A null target asks for window coordinates: y is 0 + 300 in the scrolled view, less its bounds
  // origin 250, plus its frame origin 100, which makes 150.
  EXPECT_EQ(row->convert(Point{0, 0}, nullptr), (Point{20, 150}));
  // Stops in the scrolled view's own coordinates, where the bounds offset plays no part: 5 + 20
  // and 5 + 300.
  EXPECT_EQ(row->convert(Point{5, 5}, scroll.get()), (Point{25, 305}));
  // The same path downwards: 150 - 100 + 250 gives 300 in the scrolled view, which is the row's
  // own origin, hence 0. The size is carried over unchanged.
  EXPECT_EQ(window->convert(Rect(20, 150, 10, 10), row.get()), Rect(0, 0, 10, 10));
}

TEST(NavigationController, BarRaisesTheTopControllersSafeAreaWhileShown) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 400, 800));
  window->setSystemSafeAreaInsets({59, 0, 0, 0});
  auto first = std::make_shared<RecordingController>();
  auto nav = std::make_shared<NavigationController>(first);
  window->setRootViewController(nav);
  window->layoutIfNeeded();
  window->layoutIfNeeded();

  EXPECT_EQ(first->navigationController(), nav.get());
  // A navigation controller is not its own navigation controller; the lookup gives null when no
  // other one encloses it.
  EXPECT_EQ(nav->navigationController(), nullptr);
  EXPECT_EQ(nav->navigationBar()->frame(), Rect(0, 59, 400, 44));
  // The bar sits below the system margin of 59 and is 44 high, so the content's safe area starts
  // at 59 + 44 = 103.
  EXPECT_EQ(first->view()->safeAreaInsets().top, 103);

  nav->setNavigationBarHidden(true, true);
  window->layoutIfNeeded();
  // With the bar hidden its 44 points drop out and the system margin of 59 is left; the controller
  // must also be told, which the last recorded report shows.
  EXPECT_EQ(first->view()->safeAreaInsets().top, 59);
  EXPECT_EQ(first->reported.back().top, 59);
  EXPECT_EQ(nav->lastBarChangeAnimated(), std::optional<bool>(true));

  auto second = std::make_shared<ViewController>();
  // No layout pass follows the push, so the swap of views has to be visible right away: the
  // covered controller's view leaves the tree while the controller itself stays on the stack.
  nav->pushViewController(second, false);
  EXPECT_EQ(nav->topViewController(), second.get());
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(second->view()->superview(), nav->view().get());
}

TEST(NavigationItem, ModelAndPrimaryActions) {
  ViewController screen;
  NavigationItem& item = screen.navigationItem();
  // Compares addresses: the reference taken above has to stay the controller's one item, or later
  // settings would land on an object that is no longer used.
  EXPECT_EQ(&item, &screen.navigationItem());  // made once
  EXPECT_FALSE(item.pinnedTrailingGroup.has_value());
  int runs = 0;
  auto done = std::make_shared<BarButtonItem>("Done", Image::systemName("checkmark"), Action{"", [&] { ++runs; }});
  item.pinnedTrailingGroup = BarButtonItemGroup{{done}, nullptr};
  EXPECT_TRUE(done->simulateTap());
  // A disabled item refuses the tap by returning false and leaves its action alone, so the counter
  // stays at the 1 from the tap before.
  done->isEnabled = false;
  EXPECT_FALSE(done->simulateTap());
  EXPECT_EQ(runs, 1);
  item.setLeftItemsSupplementBackButton(true);
  EXPECT_TRUE(item.leftItemsSupplementBackButton());
}

TEST(VerticalBarEdge, InheritedFromTheWindowAndReportedToRegistrations) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene);
  auto screen = std::make_shared<ViewController>();
  window->setRootViewController(screen);
  int changes = 0;
  // Registers for the whole set of traits that can influence the edge, not just the edge trait, so
  // a size class change also reaches this handler.
  screen->registerForTraitChanges(systemTraitsAffectingVerticalBarEdge(),
                                  [&](TraitEnvironment&, const TraitCollection&) { ++changes; });
  EXPECT_EQ(verticalBarEdge(screen->traitCollection()), RectEdge::none);
  window->setSystemTrait<VerticalBarEdgeTrait>(RectEdge::left);
  EXPECT_EQ(verticalBarEdge(screen->traitCollection()), RectEdge::left);
  window->setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  // One call for the edge moving from none to left and one for the size class becoming regular.
  EXPECT_EQ(changes, 2);

  // Hosted declarative views read the bar's side as a leading or trailing edge.
  using ui::HorizontalEdge;
  EXPECT_EQ(screen->view()->environment().get<ui::ToolbarVerticalEdgeKey>(), std::optional<HorizontalEdge>(HorizontalEdge::leading));
  // The bar stays on the physical left; turning the layout direction around makes that same side
  // the trailing one.
  window->traitOverrides().setLayoutDirection(LayoutDirection::rightToLeft);
  EXPECT_EQ(screen->view()->environment().get<ui::ToolbarVerticalEdgeKey>(), std::optional<HorizontalEdge>(HorizontalEdge::trailing));
  // Without a bar there is no side to name, so the environment value is empty and not a default
  // edge.
  window->setSystemTrait<VerticalBarEdgeTrait>(RectEdge::none);
  EXPECT_FALSE(screen->view()->environment().get<ui::ToolbarVerticalEdgeKey>().has_value());
}

}  // namespace
}  // namespace platform::imperative
