// The kit's imperative controls: buttons, the actions screen and the refresh control.
#include <gtest/gtest.h>

#include <numbers>

#include "TovrelKit/Controls/TRActionsViewController.h"
#include "TovrelKit/Controls/TRButton.h"
#include "TovrelKit/Controls/TRRefreshControl.h"
#include "TovrelKit/WideLayout.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/imperative/Device.h"
#include "platform/imperative/Host.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;
using platform::imperative::HapticEvent;
using platform::imperative::HapticSink;

// Converts a kit colour to the type the controls' properties are compared in.
ui::Color token(Kit::Color c) { return toUi(Kit::uiColor(c)); }

TEST(TRButton, DefaultConfigurationAndSelection) {
  TRButton button;
  ASSERT_TRUE(button.configuration());
  const imp::ButtonConfiguration& config = *button.configuration();
  EXPECT_EQ(config.style, imp::ButtonConfiguration::Style::filled);
  EXPECT_EQ(config.cornerStyle, imp::ButtonConfiguration::CornerStyle::capsule);
  EXPECT_EQ(config.baseForegroundColor, ui::Color::white());
  EXPECT_EQ(config.baseBackgroundColor, token(Kit::Color::purpleOne));
  EXPECT_EQ(config.contentInsets, (imp::DirectionalEdgeInsets{15, 30, 15, 30}));
  EXPECT_EQ(config.resolvedTitleAttributes().font, ui::Font::system(17, ui::FontWeight::bold));

  // Selection shows in the view's own backgroundColor, not in the configuration. Deselecting sets
  // mainPurple, which is a different token from the purpleOne the configuration starts with.
  button.setSelected(true);
  EXPECT_EQ(button.backgroundColor, token(Kit::Color::activeGreen));
  button.setSelected(false);
  EXPECT_EQ(button.backgroundColor, token(Kit::Color::mainPurple));

  // Unlike the insets below, a new font reaches the existing configuration at once.
  button.setFont(Kit::Font::smBold);
  EXPECT_EQ(button.configuration()->resolvedTitleAttributes().font, Kit::font(Kit::Font::smBold));

  // Insets set later do not reach the configuration; a button from an archive takes them when woken.
  button.setEdgeInsetsForLabel({1, 2, 3, 4});
  EXPECT_EQ(button.configuration()->contentInsets, (imp::DirectionalEdgeInsets{15, 30, 15, 30}));
  // A button made this way has no configuration until awakeFromNib(), which builds it from the
  // insets stored by then. The insets therefore have to be set before waking.
  TRButton archived{TRButton::FromArchive{}};
  EXPECT_FALSE(archived.configuration());
  archived.setEdgeInsetsForLabel({1, 2, 3, 4});
  archived.awakeFromNib();
  EXPECT_EQ(archived.configuration()->contentInsets, (imp::DirectionalEdgeInsets{1, 2, 3, 4}));
}

TEST(RoundedTRButton, CornerRadiusIsHalfItsHeight) {
  auto rounded = std::make_shared<RoundedTRButton>(ui::Rect(0, 0, 200, 44));
  rounded->setTitle("Start");
  // The radius follows from the laid-out height, 44 / 2 = 22, so it is read only after a layout
  // pass.
  rounded->layoutIfNeeded();
  EXPECT_EQ(rounded->layer.cornerRadius, 22);
  TRButton plain;
  plain.setTitle("Start");
  // The plain button has the same title but no frame, so equal sizes show that neither the frame
  // nor the rounding enters the intrinsic size.
  EXPECT_EQ(rounded->intrinsicContentSize(), plain.intrinsicContentSize());
}

// Counts the taps that arrive, so a test can tell which of the two buttons the controller
// forwarded.
class Model final : public TRActionsViewModel {
 public:
  using TRActionsViewModel::TRActionsViewModel;
  int main = 0, secondary = 0;
  void mainButtonTapped() override { ++main; }
  void secondaryButtonTapped() override { ++secondary; }
};

// A controller in a window of the given width, already laid out when the constructor returns. The
// window holds the address of `scene`, so the scene is the first member, is destroyed last, and a
// Screen must not be copied or moved.
struct Screen {
  WindowScene scene;
  std::shared_ptr<Window> window;
  std::shared_ptr<Model> model;
  std::shared_ptr<TRActionsViewController> controller;
  Screen(double width, std::string mainTitle, std::string secondaryTitle, bool adjust = true) {
    window = std::make_shared<Window>(&scene, ui::Rect(0, 0, width, 400));
    model = std::make_shared<Model>(std::move(mainTitle), std::move(secondaryTitle), adjust);
    controller = std::make_shared<TRActionsViewController>(model);
    window->setRootViewController(controller);
    // The side inset depends on the width, so it is applied only once a layout pass has run.
    window->layoutIfNeeded();
  }
  // The controller refers to its buttons weakly and the view hierarchy keeps them alive; the
  // pointer can be locked here because the Screen still holds that hierarchy. An empty result
  // means a button without a configuration.
  std::optional<imp::DirectionalEdgeInsets> insets(const std::weak_ptr<imp::Button>& b) const {
    auto button = b.lock();
    if (!button->configuration()) return std::nullopt;
    return button->configuration()->contentInsets;
  }
};

TEST(TRActionsViewController, SideInsetsFollowTheWidthForLongTitles) {
  struct Case {
    double width;
    const char* main;
    const char* secondary;
    std::optional<double> mainInset, secondaryInset;
  };
  // Up to a width of 375 the side inset is 10, above it 30, and it goes only to titles of at least
  // 8 characters. "Café au" has 7 characters but 8 bytes in UTF-8, so counting bytes would wrongly
  // give it the 30.
  const Case cases[] = {
      {375, "Continue", "Not now, thanks", 10, 10},
      {376, "Continue", "Not now, thanks", 30, 30},
      {376, "Go ahead", "Skip", 30, std::nullopt},  // 8 characters count; 4 do not
      {376, "Proceed", "Not now", std::nullopt, std::nullopt},  // 7 characters
      {376, "Café au", "Nächste Woche", std::nullopt, 30},      // user-perceived, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    Screen s(c.width, c.main, c.secondary);
    // The controller records the inset chosen from the width even when both titles are too short
    // to receive it.
    EXPECT_EQ(s.controller->appliedButtonsInset(), c.width > 375 ? 30 : 10);
    // Titles left alone keep the insets of the interface.
    auto expect = [](std::optional<double> inset) -> std::optional<imp::DirectionalEdgeInsets> {
      // 16 is the side inset a button has when the controller leaves it alone.
      const double side = inset.value_or(16);
      return imp::DirectionalEdgeInsets{0, side, 0, side};
    };
    EXPECT_EQ(s.insets(s.controller->mainButton), expect(c.mainInset));
    EXPECT_EQ(s.insets(s.controller->secondaryButton), expect(c.secondaryInset));
  }

  // With adjusting turned off, neither the width of 400 nor the long titles matter, and no inset
  // is recorded.
  Screen fixed(400, "Continue", "Not now, thanks", false);
  EXPECT_FALSE(fixed.controller->appliedButtonsInset());
  EXPECT_EQ(fixed.insets(fixed.controller->mainButton), (imp::DirectionalEdgeInsets{0, 16, 0, 16}));

  // A second pass at the same width changes nothing; the targets stay registered once.
  Screen again(376, "Continue", "Not now, thanks");
  auto main = again.controller->mainButton.lock();
  // The configuration is replaced so that a repeated adjustment would show: it would put 30 back
  // at the sides.
  main->setConfiguration(imp::ButtonConfiguration::plain());
  again.controller->view()->setNeedsLayout();
  again.window->layoutIfNeeded();
  EXPECT_EQ(main->configuration()->contentInsets, imp::ButtonConfiguration::plain().contentInsets);
  EXPECT_EQ(main->actionCount(imp::ControlEvent::touchUpInside), 1u);
}

TEST(TRActionsViewController, TapsReachTheModelAndTheBottomFollowsTheWideLayout) {
  Screen s(375, "Continue", "Later");
  imp::WindowHost host(s.window);
  ASSERT_TRUE(host.tap("main-action"));
  ASSERT_TRUE(host.tap("secondary-action"));
  EXPECT_EQ(s.model->main, 1);
  EXPECT_EQ(s.model->secondary, 1);
  EXPECT_EQ(s.controller->preferredStatusBarStyle(), imp::StatusBarStyle::lightContent);

  EXPECT_EQ(s.controller->buttonsBottomConstant(), 20);
  // The override is set on the scene, and the bottom distance has to follow in both directions
  // without the test asking for a layout.
  setWideLayout(s.scene.traitOverrides(), true);
  EXPECT_EQ(s.controller->buttonsBottomConstant(), 55);
  setWideLayout(s.scene.traitOverrides(), false);
  EXPECT_EQ(s.controller->buttonsBottomConstant(), 20);

  ui::AccessibilityElement tree = host.accessibilityTree();
  std::vector<std::string> labels;
  // Collects the labels of the elements in tree order, skipping containers, so the comparison also
  // fixes that the main button is read first.
  std::function<void(const ui::AccessibilityElement&)> walk = [&](const ui::AccessibilityElement& e) {
    if (!e.isContainer) labels.push_back(e.label);
    for (const auto& c : e.children) walk(c);
  };
  walk(tree);
  EXPECT_EQ(labels, (std::vector<std::string>{"Continue", "Later"}));
  s.controller->setAccessibilityElementsHidden(true);
  host.update();
  EXPECT_TRUE(host.accessibilityTree().children.empty());
}

// Lets a test take the main button out of its stack view. `withoutStack` has to be set before the
// view is first asked for, because loadView() reads it only then.
class GlassScreen final : public TRActionsViewController {
 public:
  using TRActionsViewController::TRActionsViewController;
  bool withoutStack = false;
  void loadView() override {
    TRActionsViewController::loadView();
    if (!withoutStack) return;
    // An interface whose main button sits straight in the actions area.
    auto main = mainButton.lock();
    // A view has one superview, so adding the button here also takes it out of the stack.
    actionsView.lock()->addSubview(main);
  }
};

TEST(TRActionsViewController, GlassFromRelease26OnlyWhereThePaneIsUsed) {
  // The release is global state. Resetting it in a destructor also covers the early return of a
  // failed ASSERT.
  struct Reset {
    ~Reset() { imp::setSystemRelease({17, 0}); }
  } reset;
  imp::setSystemRelease({18, 0});
  Screen before(375, "Continue", "Later");
  EXPECT_EQ(before.controller->mainButton.lock()->backgroundColor, token(Kit::Color::mainPurple));

  // The release has to be set before the screen is built, since the choice between pane and plain
  // background is made while the view loads.
  imp::setSystemRelease({26, 0});
  Screen glass(375, "Continue", "Later");
  auto main = glass.controller->mainButton.lock();
  // With glass, the button sits in the content view of an effect view, and that effect view takes
  // the button's former first place in the stack. Both steps up are checked, as the button's
  // direct superview is not the pane itself.
  auto* content = main->superview();
  ASSERT_NE(content, nullptr);
  auto* pane = dynamic_cast<imp::VisualEffectView*>(content->superview());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->layer.cornerRadius, 24);
  EXPECT_TRUE(pane->clipsToBounds());
  EXPECT_EQ(glass.controller->buttonsContainer.lock()->arrangedSubviews().front().get(), pane);
  EXPECT_EQ(main->titleColor(imp::ControlState::normal), token(Kit::Color::blackLevelThree));
  EXPECT_EQ(main->backgroundColor, ui::Color::clear());
  EXPECT_GT(main->frame().height(), 40);

  // Without a stack view the button keeps the background and title of its interface.
  auto model = std::make_shared<Model>("Continue", "Later", true);
  auto bare = std::make_shared<GlassScreen>(model);
  bare->withoutStack = true;
  // Asking for the view is what loads it; no window is needed. The release is still 26 here, so
  // only the missing stack keeps the pane away.
  bare->view();
  auto lone = bare->mainButton.lock();
  EXPECT_EQ(lone->backgroundColor, token(Kit::Color::mainPurple));
  EXPECT_EQ(lone->titleColor(imp::ControlState::normal), ui::Color::white());
  EXPECT_EQ(dynamic_cast<imp::VisualEffectView*>(lone->superview()), nullptr);
}

TEST(TRRefreshControl, ProgressTable) {
  struct Case {
    double pull, alpha;
    bool triggers;
  };
  // The alpha is the pull rounded to whole points, divided by 75 and capped at 1. 71.2 rounds to
  // 71, about 0.947, and does not start a refresh; 71.5 rounds to 72, which is 0.96, and does.
  const Case cases[] = {{0, 0, false}, {37, 37.0 / 75, false}, {71.2, 71.0 / 75, false},
                        {71.5, 72.0 / 75, true}, {75, 1, true}, {200, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pull);
    EXPECT_DOUBLE_EQ(TRRefreshControl::progress(c.pull), c.alpha);
    // Each case needs a new control, because a refresh once started would carry over into the next
    // pull.
    auto control = TRRefreshControl::make("Pull to refresh", imp::Image::systemName("chevron.down"), "Refreshing");
    int refreshes = 0;
    control->addAction([&] { ++refreshes; }, imp::ControlEvent::valueChanged);
    control->simulatePull(c.pull, 1);
    EXPECT_DOUBLE_EQ(control->stackView()->alpha(), c.alpha);
    EXPECT_EQ(control->isRefreshing(), c.triggers);
    EXPECT_EQ(refreshes, c.triggers ? 1 : 0);
  }
}

TEST(TRRefreshControl, OnePullOneRefreshAndTheResetWaits) {
  // Stands in for the real clock, so the delayed reset runs only when the test moves time forward.
  // It has to exist before anything is scheduled.
  platform::dispatch::SimulatedDispatch sim(platform::Date(0));
  HapticSink::shared().clear();
  auto control = TRRefreshControl::make("Pull to refresh", imp::Image::systemName("chevron.down"), "Refreshing");
  int refreshes = 0;
  control->addAction([&] { ++refreshes; }, imp::ControlEvent::valueChanged);
  control->simulatePull(120, 12);
  control->simulatePull(150, 3);  // further while refreshing: no second start
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 1u);
  EXPECT_EQ(control->titleLabel()->text(), "Refreshing");
  // Half a turn, so the arrow points the other way while refreshing.
  EXPECT_DOUBLE_EQ(control->imageView()->layer.presentedRotation(), std::numbers::pi);
  ASSERT_EQ(control->imageView()->layer.animations.size(), 1u);
  EXPECT_EQ(control->imageView()->layer.animations[0].second.duration, 0.2);

  control->simulateRelease();
  // Ending the refresh does not restore the text at once. The reset is still pending after 0.29
  // seconds and done after 0.31.
  control->endRefreshing();
  sim.fastForwardBy(0.29);
  EXPECT_EQ(control->titleLabel()->text(), "Refreshing");
  sim.fastForwardBy(0.02);
  EXPECT_EQ(control->titleLabel()->text(), "Pull to refresh");
  EXPECT_TRUE(control->imageView()->layer.animations.empty());

  // A refresh from code shows the waiting text but neither taps nor turns.
  control->beginRefreshing();
  EXPECT_EQ(control->titleLabel()->text(), "Refreshing");
  // Still the one haptic from the first pull; the sink was not cleared in between.
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 1u);
  EXPECT_TRUE(control->imageView()->layer.animations.empty());

  // Without a waiting text the normal text stays.
  auto plain = TRRefreshControl::make("Pull", std::nullopt, std::nullopt);
  plain->simulatePull(80);
  EXPECT_TRUE(plain->isRefreshing());
  EXPECT_EQ(plain->titleLabel()->text(), "Pull");
  HapticSink::shared().clear();
}

TEST(TRRefreshControl, AControlReleasedBeforeItsResetIsSkipped) {
  platform::dispatch::SimulatedDispatch sim(platform::Date(0));
  auto control = TRRefreshControl::make("Pull", std::nullopt, "Wait");
  std::weak_ptr<TRRefreshControl> weak = control;
  control->simulatePull(80);
  // Schedules the reset, and the only strong reference is dropped before it is due.
  control->endRefreshing();
  control.reset();
  EXPECT_TRUE(weak.expired());  // the pending reset does not keep it alive
  // The scheduled work still comes due and is counted, but finds its control gone and does
  // nothing.
  EXPECT_EQ(sim.fastForwardBy(1), 1u);
}

}  // namespace
}  // namespace tovrel
