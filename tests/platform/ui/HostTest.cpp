/*
 * Checks how a view tree behaves once it is hosted, from accessibility and simulated gestures to
 * animation, callbacks, preferences and time-based progress. Apart from the plain curve and
 * fraction checks, a test builds a tree from values and closures, hands it to a Hosted with a
 * size, and reads the result back as dumped text or as a log its callbacks filled. After a change
 * to state, root or clock, update() or settle() must run before the next dump; taps, presses and
 * drags need no such call. Time is read from the host's own clock, which a test can advance.
 */
#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"
#include "platform/ui/HostState.h"
#include "platform/ui/Node.h"

namespace platform::ui::test {
namespace {

TEST(UiAccessibility, BuildsTheTreeFromLabelsTraitsAndGrouping) {
  View v = VStack({
      Text("Last night").accessibilityAddTraits(static_cast<AccessibilityTraits>(AccessibilityTrait::header)),
      HStack({Image::systemName("moon.fill"), Text("7 h 45 min")}).accessibilityElement(AccessibilityChildBehavior::combine),
      Text("not read").accessibilityHidden(),
      HStack({Text("ignored child")})
          .accessibilityElement(AccessibilityChildBehavior::ignore)
          .accessibilityLabel("Quality")
          .accessibilityValue("82 percent"),
      VStack({Text("Deep"), Text("REM")}).accessibilityElement(AccessibilityChildBehavior::contain).accessibilityLabel("Stages"),
      Button("Start", [] {}).accessibilityIdentifier("start").accessibilityHint("Starts tracking"),
      Text("first").accessibilitySortPriority(10),
      Image::decorative("backdrop"),
      Text("").hidden(),
  });
  Hosted h(v, {300, 400});
  std::string d = h->dumpAccessibility();
  std::vector<std::string> lines;
  // Cuts the dump into lines and drops everything from " (" on, so the comparison does not depend
  // on layout. The last line must end in a newline too: without one, next is npos, and npos + 1
  // wraps to 0 and starts the loop over.
  for (size_t at = 0, next; at < d.size(); at = next + 1) {
    next = d.find('\n', at);
    std::string line = d.substr(at, next - at);
    lines.push_back(line.substr(0, line.find(" (")));
  }
  // "first" is declared seventh but leads because of its sort priority of 10. Combining joins the
  // children's labels with a comma and unites their traits, ignoring drops the child's text, and
  // containing keeps the children, indented by two spaces. Hidden texts and the decorative image
  // leave no line.
  std::vector<std::string> expected = {
      "element \"first\" traits=staticText",
      "element \"Last night\" traits=header,staticText",
      "element \"moon.fill, 7 h 45 min\" traits=image,staticText",
      "element \"Quality\" value=\"82 percent\"",
      "container \"Stages\"",
      "  element \"Deep\" traits=staticText",
      "  element \"REM\" traits=staticText",
      "element \"Start\" hint=\"Starts tracking\" traits=button id=start",
  };
  EXPECT_EQ(lines, expected) << d;
}

TEST(UiAccessibility, ProgressAndGaugesReadTheirValue) {
  // The gauge's range is 2400 long and 600 of it has passed, so it reads 600 / 2400 = 25%, the
  // same as the progress view.
  Hosted h(VStack({ProgressView(0.25), Gauge(kNow - 600, kNow + 1800)}), {300, 300});
  std::string d = h->dumpAccessibility();
  EXPECT_NE(d.find("element \"Progress\" value=\"25%\" traits=updatesFrequently"), std::string::npos) << d;
  // The first and the last match differ only if the text occurs at least twice, once for each
  // view. With one match, or none, the two positions are equal and the check fails.
  EXPECT_NE(d.find("value=\"25%\""), d.rfind("value=\"25%\"")) << "the gauge over a time range is a quarter full\n" << d;
}

// The buttons capture the binding by value, so their actions still work after the builder has
// returned. Each action leaves a distinct count (plus one, 100 or -1), which shows in the label
// which of them ran.
View counter() {
  return WithState<int>(0, [](Binding<int> count) {
    return VStack({
        Text("count " + std::to_string(count.get())).accessibilityIdentifier("label"),
        Button([count] { count.set(count.get() + 1); }, Text("Add")).accessibilityIdentifier("add"),
        Text("hold").onLongPressGesture(1, [count] { count.set(100); }).accessibilityIdentifier("hold"),
        Button([count] { count.set(-1); }, Text("Off")).disabled().accessibilityIdentifier("off"),
    });
  });
}

TEST(UiDriver, TapsAndPressesByIdentifier) {
  Hosted h(counter(), {200, 200});
  ASSERT_TRUE(h->tap("add"));
  ASSERT_TRUE(h->tap("add"));
  // Two taps must give 2: the action reads the count when it runs, not when the button was built.
  EXPECT_NE(h->dump().find("text=\"count 2\""), std::string::npos) << h->dump();

  EXPECT_FALSE(h->press("hold", 0.5)) << "too short for the long press";
  ASSERT_TRUE(h->press("hold", 1.5));
  EXPECT_NE(h->dump().find("text=\"count 100\""), std::string::npos);

  Status missing = h->tap("nothing-here");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("nothing-here"), std::string::npos);
  EXPECT_FALSE(h->tap("label")) << "a text without a gesture";
  EXPECT_FALSE(h->tap("off")) << "a disabled button";
  EXPECT_NE(h->dumpAccessibility().find("traits=button,notEnabled id=off"), std::string::npos) << h->dumpAccessibility();
}

// The first callback records each movement, and the second, run at the end, moves the knob through
// the state. The vector is captured by reference, so it is declared before the view and the host
// that use it.
TEST(UiDriver, DragsReportTranslationAndMoveTheView) {
  std::vector<Size> seen;
  View v = WithState<double>(0, [&seen](Binding<double> x) {
    return Circle()
        .fill(Color::blue())
        .frame(20, 20)
        .offset(x.get(), 0)
        .onDrag([&seen](const DragValue& d) { seen.push_back(d.translation); },
                [x](const DragValue& d) { x.set(d.translation.width); })
        .accessibilityIdentifier("knob");
  });
  Hosted h(v, {200, 100});
  ASSERT_TRUE(h->drag("knob", {40, 0}, 4));
  // A drag in 4 steps reports 4 movements, and the last one carries the full translation.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back(), (Size{40, 0}));
  EXPECT_NE(h->dump().find("offset=(40, 0)"), std::string::npos) << h->dump();
  EXPECT_FALSE(h->drag("knob", {3, 0})) << "shorter than the minimum distance";
}

TEST(UiAnimation, TransactionsAnimateAndCanBeSampledOrSettled) {
  std::function<void(double)> setTarget;
  View v = WithState<double>(0, [&setTarget](Binding<double> target) {
    // Hands the binding's setter out of the builder. It is empty until the builder has run, so
    // setTarget may be called only once the host exists.
    setTarget = [target](double t) { target.set(t); };
    return Animatable(target.get(), [](double p) { return Text("p=" + formatNumber(p)); });
  });
  Hosted h(v, {200, 100});
  withAnimation(Animation::linear(2), [&] { setTarget(1); });
  ASSERT_EQ(h->transactions().size(), 1u);
  EXPECT_EQ(h->transactions()[0].animation, Animation::linear(2));
  // The first update after the change shows the old value: the animation starts here at p=0, and
  // 0.5 of its 2 seconds later it stands at 0.5 / 2 = 0.25.
  h->update({200, 100});
  EXPECT_NE(h->dump().find("text=\"p=0\""), std::string::npos) << h->dump();
  EXPECT_TRUE(h->isAnimating());
  h.clock->advance(0.5);
  h->update({200, 100});
  EXPECT_NE(h->dump().find("text=\"p=0.25\""), std::string::npos) << h->dump();
  h->settle();
  EXPECT_NE(h->dump().find("text=\"p=1\""), std::string::npos) << h->dump();
  EXPECT_FALSE(h->isAnimating());

  // Without an animation the value jumps.
  setTarget(3);
  h->update({200, 100});
  EXPECT_NE(h->dump().find("text=\"p=3\""), std::string::npos);
  EXPECT_FALSE(h->transactions().back().animation.has_value());
}

TEST(UiAnimation, CurvesStartAndEndAtTheirEnds) {
  for (Animation a : {Animation::linear(1), Animation::easeIn(1), Animation::easeOut(1), Animation::easeInOut(1),
                      Animation::spring(1), Animation::easeInOut(1).delayed(0.5)}) {
    // For the delayed curve, time 0 falls within the delay, so its progress must still be 0. The
    // later samples add the delay: its middle is taken at 0.5 + 0.5 = 1.
    EXPECT_EQ(a.progress(0), 0);
    EXPECT_EQ(a.progress(a.delay + 1), 1);
    double mid = a.progress(a.delay + 0.5);
    EXPECT_GT(mid, 0.05);
    EXPECT_LT(mid, 1);
  }
  EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
  // A duration of zero counts as finished at once, so there is no division by it.
  EXPECT_EQ(Animation::linear(0).progress(0.1), 1);
}

class Night : public ObservableObject {
 public:
  // Passing this ties the value to its owner, so that assigning to it notifies the owner's
  // subscribers.
  Published<int> minutes{this, 0};
};

TEST(UiObservation, WillChangeRefreshesObservingViews) {
  auto night = std::make_shared<Night>();
  // Starts at -1 so that the old value 0, read during the notification, can be told from a
  // callback that did not run.
  int seenBefore = -1;
  auto token = night->subscribeWillChange([&] { seenBefore = night->minutes.get(); });
  View v = EnvironmentReader([night](const EnvironmentValues&) {
             return Text(std::to_string(night->minutes.get()) + " min");
           }).observing(night);
  Hosted h(v, {200, 100});
  EXPECT_FALSE(h->needsUpdate());
  night->minutes = 42;
  EXPECT_EQ(seenBefore, 0) << "observers hear of the change before it happens";
  EXPECT_TRUE(h->needsUpdate());
  h->update({200, 100});
  EXPECT_NE(h->dump().find("text=\"42 min\""), std::string::npos);
  // The subscription refers to local variables of this test, so it is ended before they go out of
  // scope.
  night->unsubscribe(token);
}

TEST(UiCallbacks, AppearChangeAndDisappearRunAfterUpdates) {
  std::vector<std::string> log;
  // Builds the same tree with or without its first child. When that child goes, "v" moves up a
  // place but must log no change, as its value stays 2.
  auto make = [&log](bool shown, int value) {
    std::vector<View> children;
    if (shown) {
      children.push_back(Text("x")
                             .onAppear([&log] { log.push_back("appear"); })
                             .onDisappear([&log] { log.push_back("disappear"); }));
    }
    children.push_back(Text("v").onChange<int>(value, [&log](const int& a, const int& b) {
      log.push_back("change " + std::to_string(a) + "->" + std::to_string(b));
    }));
    return VStack(HorizontalAlignment::center, 0, {Group(children)});
  };
  Hosted h(make(true, 1), {100, 100});
  h->update({100, 100});
  h->setRoot(make(true, 2));
  h->update({100, 100});
  h->setRoot(make(false, 2));
  h->update({100, 100});
  // The initial value 1 is not reported as a change, and updating an unchanged tree adds nothing
  // to the log.
  EXPECT_EQ(log, (std::vector<std::string>{"appear", "change 1->2", "disappear"}));
}

struct MaxWidth {
  using Value = double;
  // Zero is neutral for max as long as widths are not negative, so the default cannot alter the
  // result.
  static Value defaultValue() { return 0; }
  static void reduce(Value& acc, Value next) { acc = std::max(acc, next); }
};

TEST(UiPreferences, ReduceUpTheTreeAndReportChanges) {
  std::vector<double> reported;
  auto make = [&reported](double second) {
    return VStack({View(Color::red()).frame(10, 10).preference<MaxWidth>(10),
                   GeometryReader([](const GeometryProxy& g) { return View(Color::blue()).preference<MaxWidth>(g.size.width); })
                       .frame(second, 10)})
        .onPreferenceChange<MaxWidth>([&reported](const double& v) { reported.push_back(v); });
  };
  Hosted h(make(30), {200, 200});
  h->update({200, 200});
  h->setRoot(make(5));
  h->update({200, 200});
  // The reader writes the width its frame gives it: first max(10, 30) = 30, then max(10, 5) = 10.
  // The update between them changes nothing and reports nothing.
  EXPECT_EQ(reported, (std::vector<double>{30, 10}));
}

// Keeps the first value written, whatever comes after.
struct FirstWins {
  using Value = bool;
  static Value defaultValue() { return false; }
  static void reduce(Value&, Value) {}
};

// This reduce discards whatever comes next, so folding must begin with the first writer's value.
// Begun from the default, it would yield false for both trees and true would not be reported.
TEST(UiPreferences, AKeyThatKeepsTheFirstValueSeesTheFirstWriterNotTheDefault) {
  std::vector<bool> reported;
  auto make = [&reported](bool first) {
    return VStack({View(Color::red()).frame(10, 10).preference<FirstWins>(first),
                   View(Color::blue()).frame(10, 10).preference<FirstWins>(!first)})
        .onPreferenceChange<FirstWins>([&reported](const bool& v) { reported.push_back(v); });
  };
  Hosted h(make(true), {100, 100});
  h->setRoot(make(false));
  h->update({100, 100});
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST(UiState, PreferencesWriteIntoStateAndSettle) {
  // A child reports its width; the parent keeps it in state and shows it: two passes, one update.
  View v = WithState<double>(0, [](Binding<double> width) {
    return VStack({Text("w=" + formatNumber(width.get())),
                   View(Color::red()).frame(64, 10).preference<MaxWidth>(64)})
        .onPreferenceChange<MaxWidth>([width](const double& w) { width.set(w); });
  });
  Hosted h(v, {200, 200});
  EXPECT_NE(h->dump().find("text=\"w=64\""), std::string::npos) << h->dump();
  // The second pass reports 64 again, which is no change, so the state is not written once more
  // and the host comes to rest.
  EXPECT_FALSE(h->needsUpdate());
}

TEST(UiEnvironment, ValuesFlowDownAndCustomKeysHaveDefaults) {
  // An environment key needs a default but no reduce, since a nearer value replaces the outer one
  // instead of being merged with it.
  struct Family {
    using Value = std::string;
    static Value defaultValue() { return "systemSmall"; }
  };
  auto show = EnvironmentReader([](const EnvironmentValues& env) {
    return Text(env.get<Family>() + " " + env.locale + " " + env.timeZone +
                (env.colorScheme == ColorScheme::dark ? " dark" : " light"));
  });
  EnvironmentValues env;
  env.locale = "de_DE";
  env.timeZone = "Europe/Berlin";
  // The same view is placed twice. The overrides reach only the second, which still inherits
  // locale and time zone, and its default text colour turns from black to white with the dark
  // scheme.
  Hosted h(VStack({show, show.environment<Family>("systemMedium").colorScheme(ColorScheme::dark)}), {300, 100}, env);
  std::string d = h->dump();
  EXPECT_NE(d.find("text=\"systemSmall de_DE Europe/Berlin light\" font=\"default 17 regular\" color=#000000FF"),
            std::string::npos)
      << d;
  EXPECT_NE(d.find("text=\"systemMedium de_DE Europe/Berlin dark\" font=\"default 17 regular\" color=#FFFFFFFF"),
            std::string::npos)
      << d;
}

TEST(UiProgress, TimeRangesFollowNow) {
  struct Case {
    double start, end, now;
    double fraction;
  } cases[] = {{-100, 100, 0, 0.5}, {0, 100, -50, 0}, {0, 100, 150, 1}, {0, 0, 0, 1}, {0, 0, -1, 0}, {10, 0, 5, 1}, {10, 0, -5, 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(fractionOfInterval(kNow + c.start, kNow + c.end, kNow + c.now), c.fraction);
  }
  Hosted h(ProgressView(kNow - 100, kNow + 300).frame(200, std::nullopt), {200, 20});
  EXPECT_NE(h->dumpAccessibility().find("value=\"25%\""), std::string::npos);
  // Moves the elapsed part from 100 / 400 to 200 / 400.
  h.clock->advance(100);
  h->update({200, 20});
  EXPECT_NE(h->dumpAccessibility().find("value=\"50%\""), std::string::npos);
  // Counting down shows what is left: 1 - 100 / 400 = 75%. This host has its own clock, so the
  // advance above does not affect it.
  Hosted down(ProgressView(kNow - 100, kNow + 300, true).frame(200, std::nullopt), {200, 20});
  EXPECT_NE(down->dumpAccessibility().find("value=\"75%\""), std::string::npos);
}

}  // namespace
}  // namespace platform::ui::test
