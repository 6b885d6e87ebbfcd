// Views, stacks, buttons, controllers and hosting, laid out in code and drawn through the
// declarative layer.
#include <gtest/gtest.h>

#include "platform/imperative/Controls.h"
#include "platform/imperative/Haptics.h"
#include "platform/imperative/Host.h"
#include "platform/imperative/ViewController.h"

namespace platform::imperative {
namespace {

// A fixed size gives the view exact measurements with no text or font involved, so the stack tests
// can compare whole frames.
std::shared_ptr<View> box(double w, double h) {
  auto v = std::make_shared<View>();
  v->setFixedSize(w, h);
  return v;
}

TEST(StackView, PlacesArrangedViewsAlongItsAxis) {
  struct Case {
    StackAxis axis;
    StackAlignment alignment;
    StackDistribution distribution;
    std::vector<Rect> frames;
  };
  // Each row lays out boxes of 20, 10 and 30 in a 200 by 100 stack with a spacing of 10. For
  // fillEqually, 200 less two gaps leaves 180, or 60 each. For vertical equalSpacing, 100 less 60
  // of content leaves 40, so the two gaps grow to 20, and trailing puts the right edges at 200.
  const Case cases[] = {
      // Without a flexible view the room left over stays at the end.
      {StackAxis::horizontal, StackAlignment::center, StackDistribution::fill,
       {Rect(0, 40, 20, 20), Rect(30, 45, 10, 10), Rect(50, 35, 30, 30)}},
      {StackAxis::horizontal, StackAlignment::fill, StackDistribution::fillEqually,
       {Rect(0, 0, 60, 100), Rect(70, 0, 60, 100), Rect(140, 0, 60, 100)}},
      {StackAxis::vertical, StackAlignment::trailing, StackDistribution::equalSpacing,
       {Rect(180, 0, 20, 20), Rect(190, 40, 10, 10), Rect(170, 70, 30, 30)}},
  };
  for (const Case& c : cases) {
    auto stack = std::make_shared<StackView>();
    stack->axis = c.axis;
    stack->alignment = c.alignment;
    stack->distribution = c.distribution;
    stack->spacing = 10;
    auto a = box(20, 20), b = box(10, 10), d = box(30, 30), hidden = box(99, 99);
    stack->addArrangedSubview(a);
    // Sits between two visible views on purpose: if a hidden view still took its 99 or even a
    // second gap, the frames of the views after it would move.
    stack->addArrangedSubview(hidden);
    stack->addArrangedSubview(b);
    stack->addArrangedSubview(d);
    hidden->setHidden(true);
    stack->setFrame(Rect(0, 0, 200, 100));
    stack->layoutIfNeeded();
    EXPECT_EQ(a->frame(), c.frames[0]);
    EXPECT_EQ(b->frame(), c.frames[1]);
    EXPECT_EQ(d->frame(), c.frames[2]);
  }
}

TEST(StackView, MeasuresItsContentAndDropsRemovedViews) {
  auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{box(20, 20), box(10, 40)});
  stack->spacing = 5;
  // Along the axis sizes and gaps add up, 20 + 5 + 10 = 35; across it the largest wins, 40.
  EXPECT_EQ(stack->intrinsicContentSize(), (Size{35, 40}));
  stack->axis = StackAxis::vertical;
  stack->isLayoutMarginsRelativeArrangement = true;
  stack->layoutMargins = {1, 2, 3, 4};
  // Vertical now: 20 wide plus margins 2 and 4 is 26, and 20 + 5 + 40 high plus margins 1 and 3 is
  // 69. The margins count because the flag above turns them on.
  EXPECT_EQ(stack->intrinsicContentSize(), (Size{26, 69}));
  // The view leaves through the general view call, not through a stack method, and the stack must
  // still forget it in both of its lists.
  stack->arrangedSubviews().front()->removeFromSuperview();
  EXPECT_EQ(stack->arrangedSubviews().size(), 1u);
  EXPECT_EQ(stack->subviews().size(), 1u);
}

TEST(Label, SizesByItsTextAndWrapsToAWidth) {
  Label one("Short");
  Size s = one.intrinsicContentSize();
  // Text sizes depend on the font in use, so these checks set bounds and not exact numbers.
  EXPECT_GT(s.width, 20);
  EXPECT_GT(s.height, 15);
  Label many("A rather long text that has to wrap onto more than one line at a narrow width");
  // Zero lifts the limit on lines; the height is then free to grow past three lines once the width
  // is held at 100.
  many.numberOfLines = 0;
  Size narrow = many.sizeThatFits({100, ui::kInfinity});
  EXPECT_LE(narrow.width, 100);
  EXPECT_GT(narrow.height, 3 * s.height);
  // An empty label takes no room at all, not even the height of one line.
  EXPECT_EQ(Label().intrinsicContentSize(), (Size{0, 0}));
}

// Receives control actions by selector name. The return value tells the sender whether the name
// was known, and an unknown name leaves the count untouched.
class Counter final : public ActionTarget {
 public:
  int taps = 0;
  bool performAction(std::string_view selector, Control&) override {
    if (selector != "tapped") return false;
    ++taps;
    return true;
  }
};

TEST(Button, FilledConfigurationDrawsAndTargetActionRunsOnceWhileTheTargetLives) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 200, 80));
  window->backgroundColor = Color::white();
  auto button = std::make_shared<Button>();
  ButtonConfiguration config = ButtonConfiguration::filled();
  config.baseBackgroundColor = Color::rgb(1, 0, 0);
  config.cornerStyle = ButtonConfiguration::CornerStyle::capsule;
  config.contentInsets = {15, 30, 15, 30};
  config.titleTextAttributesTransformer = [](TextAttributes& a) { a.font = Font::system(17, FontWeight::bold); };
  button->setConfiguration(config);
  button->setTitle("Start");
  button->accessibilityIdentifier = "start";
  window->addSubview(button);
  Size natural = button->intrinsicContentSize();
  // The insets alone make 30 + 30 across and 15 + 15 down; the second number in each sum is a
  // lower bound for the title.
  EXPECT_GT(natural.width, 60 + 30);
  EXPECT_GT(natural.height, 30 + 15);
  button->setFrame(Rect(Point{10, 10}, natural));

  auto counter = std::make_shared<Counter>();
  button->addTarget(counter, "tapped", ControlEvent::touchUpInside);
  // The same target, selector and event a second time is not a second entry; otherwise one tap
  // would count twice.
  button->addTarget(counter, "tapped", ControlEvent::touchUpInside);
  EXPECT_EQ(button->actionCount(ControlEvent::touchUpInside), 1u);

  WindowHost host(window);
  // The host finds the button by the accessibility identifier set above, not by a position.
  ASSERT_TRUE(host.tap("start"));
  EXPECT_EQ(counter->taps, 1);
  button->setEnabled(false);
  // The host works from its last update, so a change to the views has to be followed by one before
  // it is tapped or drawn.
  host.update();
  (void)host.tap("start");
  EXPECT_EQ(counter->taps, 1);
  button->setEnabled(true);
  host.update();

  // The capsule's middle is red; the corner outside the capsule shows the window.
  Color middle, corner;
  // The point lies on the vertical centre line but 18 above the button's middle, which keeps it
  // off the title's letters. With a height of 50, say, it is at y = 17, still inside the button
  // that starts at 10.
  ASSERT_TRUE(host.pixel(1, 10 + static_cast<int>(natural.width / 2), 12 + static_cast<int>(natural.height / 2) - 20, middle));
  // One point in from the frame's corner at (10, 10), where the rounded end has not begun yet.
  ASSERT_TRUE(host.pixel(1, 11, 11, corner));
  EXPECT_GT(middle.r(), 0.9);
  EXPECT_LT(middle.g(), 0.1);
  // Green tells the two colours apart: the white window has it in full, the red fill has none.
  EXPECT_GT(corner.g(), 0.9);

  ui::AccessibilityElement tree = host.accessibilityTree();
  ASSERT_EQ(tree.children.size(), 1u);
  EXPECT_EQ(tree.children[0].label, "Start");
  EXPECT_TRUE(tree.children[0].traits & static_cast<AccessibilityTraits>(ui::AccessibilityTrait::button));

  // This was the one strong reference, so the entry stops counting without any call to remove it,
  // and the tap below must pass with no one to receive it.
  counter.reset();  // targets are held weakly
  EXPECT_EQ(button->actionCount(ControlEvent::touchUpInside), 0u);
  button->simulateTap();
}

TEST(ViewController, LoadsOnceAndKeepsItsChildren) {
  struct Probe final : ViewController {
    int loads = 0, layouts = 0;
    // Starts as the controller itself, which is neither the parent nor null, so either of those
    // values later proves that didMove ran.
    ViewController* movedTo = this;
    void viewDidLoad() override { ++loads; }
    void viewDidLayoutSubviews() override { ++layouts; }
    void didMove(ViewController* parent) override { movedTo = parent; }
  };
  auto parent = std::make_shared<Probe>();
  auto child = std::make_shared<Probe>();
  EXPECT_FALSE(parent->isViewLoaded());
  // The first call creates the view and runs viewDidLoad; the second returns the view that is
  // already there.
  parent->view();
  parent->view();
  EXPECT_EQ(parent->loads, 1);
  parent->addChild(child);
  parent->view()->addSubview(child->view());
  // The insets read top, left, bottom, right. In a 300 by 200 parent the child starts at (20, 10)
  // and is 300 - 20 - 40 = 240 wide and 200 - 10 - 30 = 160 high.
  child->view()->pinEdgesToSuperview({10, 20, 30, 40});
  child->didMove(parent.get());
  parent->view()->setFrame(Rect(0, 0, 300, 200));
  parent->view()->layoutIfNeeded();
  EXPECT_EQ(child->view()->frame(), Rect(20, 10, 240, 160));
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->parent(), parent.get());
  EXPECT_EQ(child->movedTo, parent.get());

  child->view()->removeFromSuperview();
  // Nobody calls didMove here: leaving the parent reports null to the child by itself.
  child->removeFromParent();
  EXPECT_TRUE(parent->children().empty());
  EXPECT_EQ(child->movedTo, nullptr);
}

TEST(HostingController, FittingHeightFollowsTheTextAtAFixedWidth) {
  // The text may wrap to the width but keeps its full height, and the spacer and padding add fixed
  // amounts around it, so differences in fitted height come from the text.
  auto make = [](const std::string& text) {
    return std::make_shared<HostingController>(
        ui::VStack(ui::HorizontalAlignment::leading, 0, {ui::Text(text).fixedSize(false, true), ui::Spacer(14)})
            .padding(14));
  };
  auto shortOne = make("Good morning");
  auto longOne = make("Good morning. This text is long enough to wrap onto several lines at this width, so the "
                      "fitted height has to grow with it.");
  // The width is required and stays at 320; the height of 0 has the low fitting priority, so the
  // content pushes it up to what it needs.
  Size a = shortOne->view()->systemLayoutSizeFitting({320, 0}, kLayoutPriorityRequired, kLayoutPriorityFittingSizeLevel);
  Size b = longOne->view()->systemLayoutSizeFitting({320, 0}, kLayoutPriorityRequired, kLayoutPriorityFittingSizeLevel);
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(b.width, 320);
  // Padding of 14 above and below makes 28, the spacer adds at least 14, and the text is taller
  // than 15.
  EXPECT_GT(a.height, 28 + 14 + 15);
  EXPECT_GT(b.height, a.height + 30);

  // Hosted in a window, the view draws its root view and reads the window's appearance.
  WindowScene scene(UserInterfaceStyle::dark);
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 320, 200));
  bool dark = false;
  auto reader = std::make_shared<HostingController>(ui::EnvironmentReader([&](const ui::EnvironmentValues& env) {
    dark = env.colorScheme == ui::ColorScheme::dark;
    return ui::View(ui::Text("x"));
  }));
  window->setRootViewController(reader);
  // Creating the host already evaluates the root view, so the closure has set the flag before any
  // explicit update.
  WindowHost host(window);
  EXPECT_TRUE(dark);
}

TEST(HostingController, LaysItsRootOutInsideTheViewsSafeArea) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 400, 300));
  window->setSystemSafeAreaInsets({20, 30, 10, 0});
  std::vector<ui::EdgeInsets> measured;
  // Stacks two probes: a colour that stays inside the safe area, found later by its identifier,
  // and a reader that ignores it and logs the insets it is given. The log is held by reference and
  // has to outlive the controllers.
  auto hosted = [&measured](const std::string& id) {
    return std::make_shared<HostingController>(ui::ZStack(
        {ui::View(ui::Color::blue()).accessibilityIdentifier(id),
         ui::GeometryReader([&measured](const ui::GeometryProxy& proxy) {
           measured.push_back(proxy.safeAreaInsets);
           return ui::View(ui::Color::clear());
         }).ignoresSafeArea()}));
  };
  // The window's root: inside the system margins; a reader reaching under them measures them all.
  window->setRootViewController(hosted("root"));
  WindowHost host(window);
  // In a 400 by 300 window, margins of 20 above, 30 left and 10 below leave 370 by 270 starting at
  // (30, 20).
  EXPECT_EQ(host.frameOf("root"), Rect(30, 20, 370, 270)) << host.dump();
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), (ui::EdgeInsets{20, 30, 10, 0}));

  // A child hosting view lower down: only the margins that reach into it count, in its coordinates.
  auto parent = std::make_shared<ViewController>();
  auto child = hosted("child");
  parent->addChild(child);
  parent->view()->addSubview(child->view());
  child->didMove(parent.get());
  // The child starts at 100, well below the top margin of 20, so that side becomes 0. It still
  // touches the left and bottom edges, which leaves 370 by 190 of its 400 by 200.
  child->view()->setFrame(Rect(0, 100, 400, 200));
  window->setRootViewController(parent);
  // Drops the readings of the first root, so a filled list after the update can only come from a
  // new measurement.
  measured.clear();
  host.update();
  EXPECT_EQ(host.frameOf("child"), Rect(30, 100, 370, 190)) << host.dump();
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured.back(), (ui::EdgeInsets{0, 30, 10, 0}));
}

TEST(Haptics, GeneratorsRecordIntoTheSink) {
  // The sink is shared by the whole process. It is emptied before and after, so earlier events do
  // not disturb the counts and none are left for other tests.
  HapticSink::shared().clear();
  ImpactFeedbackGenerator medium(ImpactStyle::medium);
  medium.prepare();
  medium.impactOccurred();
  SelectionFeedbackGenerator().selectionChanged();
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::impact), 1u);
  EXPECT_EQ(HapticSink::shared().count(HapticEvent::Kind::selection), 1u);
  // Preparing is an event of its own, recorded first and not included in the impact count.
  EXPECT_EQ(HapticSink::shared().events().front().kind, HapticEvent::Kind::prepare);
  HapticSink::shared().clear();
}

TEST(View, DrawsItsLayerAndHidesWhatIsHidden) {
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 100, 100));
  auto square = std::make_shared<View>(Rect(50, 50, 40, 40));
  square->backgroundColor = Color::rgb(0, 0, 1);
  // A radius of half the side turns the square into a circle around (70, 70). The point (51, 51)
  // is about 27 away from that centre and so outside the radius of 20.
  square->layer.cornerRadius = 20;
  auto label = std::make_shared<Label>("Gone");
  label->setFrame(Rect(0, 0, 100, 20));
  window->addSubview(square);
  window->addSubview(label);
  // Takes the label out of the accessibility tree while it remains a visible view; the plain
  // square adds no element either, so the tree is empty.
  label->accessibilityElementsHidden = true;
  WindowHost host(window);
  Color centre, corner;
  ASSERT_TRUE(host.pixel(1, 70, 70, centre));
  ASSERT_TRUE(host.pixel(1, 51, 51, corner));
  EXPECT_GT(centre.b(), 0.9);
  // The window has no background colour here, so where nothing is drawn the pixel is transparent.
  EXPECT_LT(corner.a(), 0.1);
  EXPECT_TRUE(host.accessibilityTree().children.empty());
  square->setHidden(true);
  host.update();
  ASSERT_TRUE(host.pixel(1, 70, 70, centre));
  EXPECT_LT(centre.a(), 0.1);
}

}  // namespace
}  // namespace platform::imperative
