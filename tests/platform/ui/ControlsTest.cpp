/*
 * Drives views through a host the way a user would, by scrolling, pressing and tapping, and checks
 * the frames, dumps, pixels and callbacks that result. Hosts run on a virtual clock where time
 * matters, so an animation can be examined at an exact moment. A new root set by a test takes
 * effect in layout through the update that follows it.
 */
#include <gtest/gtest.h>

#include "platform/ui/HostState.h"
#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

TEST(UiControls, SafeAreasInsetTheRootUntilAViewIgnoresThem) {
  View v = ZStack({View(Color::blue()).ignoresSafeArea().accessibilityIdentifier("backdrop"),
                   VStack({Text("Title").accessibilityIdentifier("title"), Spacer()})
                       .safeAreaInset(Edge::bottom, Text("Bar").frame(std::nullopt, 40).accessibilityIdentifier("bar"))
                       .accessibilityIdentifier("content")});
  // Built by hand rather than with Hosted, whose constructor already runs the first update; the
  // insets have to be set before that.
  auto host = std::make_unique<ViewHost>(v);
  host->setClock(std::make_shared<VirtualClock>(kNow));
  host->setSafeAreaInsets({47, 0, 34, 0});
  host->update({390, 844});
  EXPECT_EQ(*host->frameOf("backdrop"), Rect(0, 0, 390, 844));
  // The content starts below the top inset of 47. The bar ends at 844 - 34 = 810 and is 40 high,
  // so the title has to end by 770.
  EXPECT_EQ(host->frameOf("content")->minY(), 47);
  EXPECT_EQ(host->frameOf("bar")->maxY(), 844 - 34);
  EXPECT_LE(host->frameOf("title")->maxY(), 844 - 34 - 40);

  // The geometry proxy tells how far the unsafe margins reach into a frame.
  EdgeInsets seen;
  ViewHost proxy(GeometryReader([&](const GeometryProxy& g) {
                   seen = g.safeAreaInsets;
                   return View(Color::red());
                 }).ignoresSafeArea());
  proxy.setSafeAreaInsets({47, 0, 34, 0});
  proxy.update({390, 844});
  EXPECT_EQ(seen, (EdgeInsets{47, 0, 34, 0}));
}

TEST(UiControls, TheDriverScrollsAndTheViewReportsItsOffsetClampedToTheContent) {
  std::vector<double> offsets;
  View list = ScrollView(Axis::vertical, VStack(HorizontalAlignment::center, 0, {View(Color::red()).frame(100, 500)}), 0,
                         [&](double o) { offsets.push_back(o); })
                  .frame(100, 200)
                  .accessibilityIdentifier("list");
  Hosted h(list, {100, 200});
  ASSERT_TRUE(h->scroll("list", 120));
  ASSERT_TRUE(h->scroll("list", 400));  // stops at the end: 500 - 200
  ASSERT_TRUE(h->scroll("list", -1000));
  // The first 0 is reported by the initial layout. Scroll amounts are relative: 0 + 120, then 120
  // + 400 = 520 cut to 300, then 300 - 1000 cut to 0.
  EXPECT_EQ(offsets, (std::vector<double>{0, 120, 300, 0}));
  EXPECT_FALSE(h->scroll("list", std::nan("")));
  Hosted fixed(Text("x").accessibilityIdentifier("x"), {50, 50});
  // A view that does not scroll refuses the call.
  EXPECT_FALSE(fixed->scroll("x", 10));
}

TEST(UiControls, TheBackdropBlursWhatLiesBeneathOnlyThroughItsMask) {
  // Stripes under a blurred band whose mask covers its left half only.
  Views stripes;
  // Ten stripes of 10 fill the width of 100, the even ones black.
  for (int i = 0; i < 10; ++i) stripes.push_back(View(i % 2 == 0 ? Color::black() : Color::white()).frame(10, 40));
  View v = ZStack({HStack(VerticalAlignment::center, 0, stripes),
                   View(Color::clear()).frame(100, 40).backdropBlur(8, HStack(VerticalAlignment::center, 0,
                                                                                 {View(Color::black()).frame(50, 40), Spacer(0)}))});
  Hosted h(v, {100, 40});
  EXPECT_NE(h->dump().find("Backdrop (0, 0, 100, 40) blur=8 masked"), std::string::npos) << h->dump();
  Color left, right;
  // x = 25 lies in stripe 2, black and under the mask; x = 75 lies in stripe 7, white and beyond
  // the mask's edge at 50.
  ASSERT_TRUE(h->pixel(1, 25, 20, left));
  ASSERT_TRUE(h->pixel(1, 75, 20, right));
  EXPECT_GT(left.r(), 0.25);  // a black stripe, greyed by its white neighbours
  EXPECT_LT(left.r(), 0.75);
  EXPECT_NEAR(right.r(), 1, 0.01) ;  // unmasked: a white stripe stays white
}

TEST(UiControls, ButtonStylesDrawThePressedStateTheDriverHolds) {
  int taps = 0;
  View b = Button([&] { ++taps; }, Text("Start")).buttonStyle(borderedProminentButtonStyle()).accessibilityIdentifier("b");
  Hosted h(b, {200, 60});
  EXPECT_EQ(h->dump().find("[pressed]"), std::string::npos);
  ASSERT_TRUE(h->pressDown("b"));
  EXPECT_NE(h->dump().find("[pressed]"), std::string::npos) << h->dump();
  EXPECT_NE(h->dump().find("opacity=0.6"), std::string::npos) << h->dump();
  // Letting go this way ends the pressed state without running the action, so taps is still 0
  // below.
  h->releasePress();
  EXPECT_EQ(h->dump().find("[pressed]"), std::string::npos);
  EXPECT_EQ(taps, 0);
  ASSERT_TRUE(h->tap("b"));
  EXPECT_EQ(taps, 1);
}

TEST(UiControls, TogglesLabelsAndContentShapes) {
  // The state starts as false and lives in the hosted tree. The tap writes it through the binding,
  // and the next dump already shows the new value.
  Hosted h(WithState<bool>(false, [](Binding<bool> on) {
             return VStack({Toggle("Smart alarm", on).accessibilityIdentifier("toggle"),
                            Label("Alarm", "alarm.fill").accessibilityIdentifier("label"),
                            Label("Alarm", "alarm.fill").environment<LabelStyleKey>(LabelStyle::iconOnly).accessibilityIdentifier("icon")});
           }),
           {300, 200});
  EXPECT_NE(h->dump().find("[off]"), std::string::npos);
  ASSERT_TRUE(h->tap("toggle"));
  EXPECT_NE(h->dump().find("[on]"), std::string::npos) << h->dump();
  EXPECT_NE(h->dumpAccessibility().find("value=\"On\""), std::string::npos) << h->dumpAccessibility();
  EXPECT_NE(h->dump().find("name=\"alarm.fill\""), std::string::npos);
  EXPECT_LT(h.frame("icon").width(), h.frame("label").width());

  // A round button takes taps inside its circle only.
  int taps = 0;
  Hosted round(Button([&] { ++taps; }, View(Color::red()).frame(100, 100)).contentShape(Circle()), {100, 100});
  EXPECT_TRUE(round->tap(Point{50, 50}));
  // Inside the 100 by 100 frame, but about 66 from the centre, where the circle's radius is 50.
  EXPECT_FALSE(round->tap(Point{3, 3}));
  EXPECT_EQ(taps, 1);
}

TEST(UiControls, GeometryChangesTransitionsAndValueTiedSprings) {
  std::vector<Rect> frames;
  auto view = [&](bool wide, bool showBadge) {
    Views items = {View(Color::red()).frame(wide ? 120.0 : 60.0, 20).onGeometryChange([&](const Rect& r) { frames.push_back(r); })};
    if (showBadge) items.push_back(Text("New").transition(Transition::move(Edge::top)));
    return VStack(items);
  };
  Hosted h(view(false, false), {200, 100});
  h->setRoot(view(true, true));
  h->update({200, 100});
  h->setRoot(view(true, false));
  h->update({200, 100});
  // One report each for the first layout, the widening to 120, and the badge leaving, when the
  // width stays 120 and only the position can change.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1].width(), 120);
  EXPECT_EQ(h->transitionLog(), (std::vector<std::string>{"inserted move(top) Text \"New\"", "removed move(top) Text \"New\""}));

  // An under-damped spring overshoots, then settles by its duration.
  Animation bouncy = Animation::spring(0.5, 0.5, 0);
  double peak = 0;
  for (double t = 0; t < bouncy.duration; t += 0.01) peak = std::max(peak, bouncy.progress(t));
  EXPECT_GT(peak, 1.1);
  // The end value is compared exactly: a spring has to land on 1, not just come near it.
  EXPECT_EQ(bouncy.progress(bouncy.duration), 1);
  Animation firm = Animation::spring(0.5, 1, 0);
  // With 1 as the second argument in place of 0.5 the spring may not overshoot; 1e-9 allows for
  // rounding.
  for (double t = 0; t < firm.duration; t += 0.01) EXPECT_LE(firm.progress(t), 1.0 + 1e-9);

  // A value-tied animation makes the change below it animate.
  auto host = std::make_shared<VirtualClock>(kNow);
  auto animated = [](double x) {
    return Animatable(x, [](double v) { return View(Color::red()).frame(v, 10).accessibilityIdentifier("bar"); })
        .animation(Animation::linear(1), x);
  };
  Hosted a(animated(10), {300, 50});
  // The update before the clock moves lets the change begin at the starting time. Half of the
  // linear second later the width is 10 + 100 * 0.5 = 60.
  a->setRoot(animated(110));
  a->update({300, 50});
  a.clock->advance(0.5);
  a->update({300, 50});
  EXPECT_NEAR(a.frame("bar").width(), 60, 0.5);
}

}  // namespace
}  // namespace platform::ui::test
