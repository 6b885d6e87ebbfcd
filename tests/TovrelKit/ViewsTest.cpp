// The kit's views on the view layer: visibility and its modifiers, the loading indicator, the rings.
#include <gtest/gtest.h>

#include "TovrelKit/Views/LoadingIndicator.h"
#include "TovrelKit/Views/SleepRings.h"
#include "TovrelKit/Views/Visibility.h"
#include "TovrelKit/Views/WideLayoutEnvironment.h"
#include "platform/ui/Host.h"
#include "platform/ui/HostState.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;

TEST(VisibilityObject, AnnouncesThenPublishesThenStores) {
  auto visibility = std::make_shared<Visibility>(false);
  std::vector<std::string> log;
  visibility->subscribeWillChange([&] { log.push_back("will change"); });
  // Subscribing delivers the current value at once, which is why the log already holds one line
  // before the first set.
  Cancellable published = visibility->subscribeDidBecomeVisible([&](const bool& value) {
    log.push_back(std::string("publish ") + (value ? "true" : "false") + " while " +
                  (visibility->didBecomeVisible() ? "true" : "false"));
  });
  EXPECT_EQ(log, (std::vector<std::string>{"publish false while false"}));
  log.clear();
  visibility->setDidBecomeVisible(true);
  visibility->setDidBecomeVisible(true);  // unchanged, still published
  // The publish line reads the getter from inside the callback. The first set gives true while the
  // getter still says false, so the new value is stored only after subscribers ran. A subscriber
  // must use its argument, not the getter.
  EXPECT_EQ(log, (std::vector<std::string>{"will change", "publish true while false", "will change",
                                           "publish true while true"}));
  EXPECT_TRUE(visibility->didBecomeVisible());
}

TEST(VisibilityChange, RunsOnlyWhenTheFlagTurnsTrue) {
  for (bool initial : {false, true}) {
    SCOPED_TRACE(initial);
    auto visibility = std::make_shared<Visibility>(initial);
    int runs = 0;
    ui::ViewHost host(visibilityChange(ui::View(ui::Color::red()).frame(10, 10), visibility, [&] { ++runs; }));
    host.update({50, 50});
    EXPECT_EQ(runs, 0);  // never for the first value, also when it is already true
    visibility->setDidBecomeVisible(initial);
    host.update({50, 50});
    EXPECT_EQ(runs, 0);  // set again to the same value: no change
    // Starting from false this is the first turn to true, so one run; starting from true it turns
    // false and nothing runs. The false and true that follow add one run to each, giving 2 and 1.
    visibility->setDidBecomeVisible(!initial);
    host.update({50, 50});
    EXPECT_EQ(runs, initial ? 0 : 1);
    visibility->setDidBecomeVisible(false);
    host.update({50, 50});
    visibility->setDidBecomeVisible(true);
    host.update({50, 50});
    EXPECT_EQ(runs, initial ? 1 : 2);
  }
}

TEST(IconVisibility, HiddenContentKeepsItsLayoutSize) {
  auto page = [](bool visible) {
    // With no spacing the two squares make a row 40 wide and 20 high, centred in 100 by 40. The
    // icon covers x 30 to 50 and y 10 to 30, so the pixel at 40, 20 is its middle.
    return ui::HStack(ui::VerticalAlignment::center, 0,
                      {iconVisibility(ui::View(ui::Color::red()).frame(20, 20), visible).accessibilityIdentifier("icon"),
                       ui::View(ui::Color::blue()).frame(20, 20).accessibilityIdentifier("neighbour")});
  };
  ui::ViewHost shown(page(true));
  shown.update({100, 40});
  ui::ViewHost hidden(page(false));
  hidden.update({100, 40});
  EXPECT_EQ(shown.frameOf("icon"), hidden.frameOf("icon"));
  // Had the hidden icon given up its 20 points of width, the neighbour would have moved.
  EXPECT_EQ(shown.frameOf("neighbour"), hidden.frameOf("neighbour"));
  ui::Color shownPixel, hiddenPixel;
  ASSERT_TRUE(shown.pixel(1, 40, 20, shownPixel).ok());
  ASSERT_TRUE(hidden.pixel(1, 40, 20, hiddenPixel).ok());
  EXPECT_GT(shownPixel.a(), 0.9);
  EXPECT_LT(hiddenPixel.a(), 0.01);
}

TEST(LoadingIndicator, TextIsOptionalAndCombinedForAccessibility) {
  auto indicator = [](std::optional<std::string> text) {
    return ui::View(TRLoadingIndicator(std::move(text), ui::Color::white(), 2, ui::Font::system(14), ui::Color::white()))
        .accessibilityIdentifier("indicator");
  };
  ui::ViewHost alone(indicator(std::nullopt));
  alone.update({300, 300});
  ASSERT_TRUE(alone.frameOf("indicator"));
  EXPECT_EQ(alone.frameOf("indicator")->size.height, 20);  // no empty text, no spacing below
  ui::ViewHost withText(indicator("Analysing your night"));
  withText.update({300, 300});
  ASSERT_TRUE(withText.frameOf("indicator"));
  // The indicator alone is 20 high, so the spacing and the text together must add more than 24.
  EXPECT_GT(withText.frameOf("indicator")->size.height, 20 + 24);
  EXPECT_NE(withText.dumpAccessibility().find("Analysing your night"), std::string::npos);
}

// The binding's closures hold a pointer to this probe, so it must outlive the host and stay where
// it is. Each test declares it before the host, which destroys it after.
struct RingsProbe {
  // No layout yields a negative width, so -1 would show that nothing was reported.
  double innerWidth = -1;
  std::shared_ptr<Visibility> visibility = std::make_shared<Visibility>(false);
  ui::Binding<double> binding() {
    return ui::Binding<double>([this] { return innerWidth; }, [this](double value) { innerWidth = value; });
  }
  // The visibility pointer is read when this is called: a test that wants another object must
  // assign it first. The 0.5 is the delay the tests read back from the first fill.
  TRSleepRings rings(std::vector<SleepRing> list, std::optional<double> parentHeight, bool animate = true) {
    return TRSleepRings(std::move(list), 100, 10, 4, "Sleep rings", false, animate, 0.5,
                        std::make_shared<DefaultRingOpacityProvider>(), binding(), parentHeight, visibility);
  }
};

// Counts over the host's whole life, not since the last update, so a later fill raises 1 to 2 and
// an unchanged count means no new fill.
int animatedTransactions(const ui::ViewHost& host) {
  int count = 0;
  for (const ui::Transaction& transaction : host.transactions()) count += transaction.animation ? 1 : 0;
  return count;
}

// Null when nothing was animated, so callers assert the count before they dereference it. They
// read the result straight away and don't hold it across an update.
const ui::Transaction* lastAnimated(const ui::ViewHost& host) {
  const ui::Transaction* last = nullptr;
  for (const ui::Transaction& transaction : host.transactions()) {
    if (transaction.animation) last = &transaction;
  }
  return last;
}

TEST(SleepRingsView, EmptyListReportsTheSmallerSideAndNeverAnimates) {
  RingsProbe probe;
  ui::ViewHost host(probe.rings({}, std::nullopt));
  host.update({120, 90});
  // There are no rings to subtract, so the free width is the smaller of 120 and 90.
  EXPECT_EQ(probe.innerWidth, 90);
  EXPECT_EQ(animatedTransactions(host), 0);
}

TEST(SleepRingsView, FillsOnAppearWithTheInitialDelayAndReportsTheFreeDisc) {
  RingsProbe probe;
  ui::ViewHost host(probe.rings({{SleepRingType::quality, 1.2}, {SleepRingType::duration, 0.5}}, std::nullopt));
  host.update({200, 200});
  // Two rings of width 10 and the gap of 4 take 24 from each side, which leaves 200 - 48 = 152.
  EXPECT_DOUBLE_EQ(probe.innerWidth, 200 - 2 * (20 + 4));
  ASSERT_EQ(animatedTransactions(host), 1);
  EXPECT_EQ(lastAnimated(host)->animation->duration, 1.0);
  EXPECT_EQ(lastAnimated(host)->animation->delay, 0.5);
  // One accessibility element speaking the label.
  EXPECT_NE(host.dumpAccessibility().find("Sleep rings"), std::string::npos);
}

TEST(SleepRingsView, WithAParentHeightTheVisibilityTriggersTheFill) {
  RingsProbe probe;
  // Passing a parent height makes the fill wait for the visibility flag; with nullopt, as in the
  // test above, appearing is enough.
  ui::ViewHost host(probe.rings({{SleepRingType::quality, 0.8}}, 300.0));
  host.update({100, 100});
  EXPECT_EQ(animatedTransactions(host), 0);  // coming on screen does not fill
  probe.visibility->setDidBecomeVisible(true);
  host.update({100, 100});
  ASSERT_EQ(animatedTransactions(host), 1);
  // The first fill uses the delay given to the view even though it comes from the flag and not
  // from appearing.
  EXPECT_EQ(lastAnimated(host)->animation->delay, 0.5);
  probe.visibility->setDidBecomeVisible(false);
  host.update({100, 100});
  EXPECT_EQ(animatedTransactions(host), 1);  // turning false does nothing
  probe.visibility->setDidBecomeVisible(true);
  host.update({100, 100});
  ASSERT_EQ(animatedTransactions(host), 2);
  EXPECT_EQ(lastAnimated(host)->animation->delay, 0.25);  // every later fill
}

TEST(SleepRingsView, AnAlreadyVisibleParentFillsOnAppear) {
  RingsProbe probe;
  // The flag is true from the start and never turns true, so a view that waited only for the
  // change would stay unfilled.
  probe.visibility = std::make_shared<Visibility>(true);
  ui::ViewHost host(probe.rings({{SleepRingType::quality, 0.8}}, 300.0));
  host.update({100, 100});
  EXPECT_EQ(animatedTransactions(host), 1);
}

TEST(SleepRingsView, RingsShownWithoutDataFillWhenItArrives) {
  RingsProbe probe;
  // A ring at 0 has nothing to fill, so appearing starts no animation.
  ui::ViewHost host(probe.rings({{SleepRingType::quality, 0}}, std::nullopt));
  host.update({100, 100});
  EXPECT_EQ(animatedTransactions(host), 0);
  // The new value goes to the same host, so it reaches rings that are already on screen and not a
  // fresh view.
  host.setRoot(probe.rings({{SleepRingType::quality, 0.9}}, std::nullopt));
  host.update({100, 100});
  ASSERT_EQ(animatedTransactions(host), 1);
  EXPECT_EQ(lastAnimated(host)->animation->duration, 0.8);
}

TEST(SleepRingsView, PixelsOfAnArcAndOfAnOverfullRing) {
  RingsProbe probe;
  // A quarter: the band at 1:30 is the arc, at 7:30 the faint track.
  ui::ViewHost quarter(probe.rings({{SleepRingType::quality, 0.25}}, std::nullopt, false));
  // Animation is off, so a single update already draws the final arc.
  quarter.update({100, 100});
  ui::Color arc, track;
  // An offset of 32 on both axes is about 45.3 from the centre, the middle of a band that runs
  // from radius 40 to 50. Y grows downwards, so 50 - 32 is the upper half.
  ASSERT_TRUE(quarter.pixel(1, 50 + 32, 50 - 32, arc).ok());
  ASSERT_TRUE(quarter.pixel(1, 50 - 32, 50 + 32, track).ok());
  EXPECT_GT(arc.a(), 0.9);
  EXPECT_LT(track.a(), 0.3);
  // Some alpha must remain: the track is faint, not missing.
  EXPECT_GT(track.a(), 0.0);

  // Overfull: the ring is closed, so 7:30 is drawn in full too.
  ui::ViewHost over(probe.rings({{SleepRingType::quality, 1.25}}, std::nullopt, false));
  over.update({100, 100});
  ui::Color closed;
  // 7:30 lies at 0.625 of a turn, beyond the quarter that is left over after one full turn, so
  // only a closed ring covers it.
  ASSERT_TRUE(over.pixel(1, 50 - 32, 50 + 32, closed).ok());
  EXPECT_GT(closed.a(), 0.9);
}

}  // namespace
}  // namespace tovrel


namespace tovrel {
namespace {

TEST(WideLayoutEnvironment, ReadAndWrittenThroughTheEnvironment) {
  ui::EnvironmentValues environment;
  EXPECT_FALSE(isWideLayout(environment));
  WindowScene scene(UserInterfaceStyle::dark);
  scene.setHorizontalSizeClass(UserInterfaceSizeClass::regular);
  // The scene must have its override before the next line takes its trait collection; otherwise
  // the environment would get the default, false.
  observeWideLayoutTrait(scene);
  applyTraits(environment, scene.traitCollection());
  EXPECT_TRUE(isWideLayout(environment));
  EXPECT_EQ(environment.colorScheme, ui::ColorScheme::dark);

  bool seen = false;
  ui::ViewHost host(ui::EnvironmentReader([&](const ui::EnvironmentValues& env) {
                      seen = isWideLayout(env);
                      return ui::View(ui::Color::red());
                    }).environment<WideLayoutKey>(true));
  // The reader's closure runs during the update, so `seen` means nothing before it.
  host.update({10, 10});
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tovrel
