/*
 * Checks how sleep sessions become health intervals and category samples, and how natively
 * analysed sessions are filtered out. The helpers build times as second offsets from one start,
 * and sessions and expected intervals in one time zone, so whole results compare with ==. Stage
 * points are tried as the session's own entries and as a second point type, sessions as the
 * concrete type and behind AnySharableSleepSession.
 */
#include "Dawnsheet/Backend and services/Sleep tracking/Apple Health Export/SharableSleepSession.h"

#include <gtest/gtest.h>

namespace dawnsheet {
namespace {

namespace health = platform::health;
using Session = UniversalSleepSession;
using Stage = Session::SleepStage;
using Value = CategoryValueSleepAnalysis;

constexpr double kStart = 800000000;
Date t(double seconds) { return Date(kStart + seconds); }

// Passing nullopt leaves the session without a stage list, as distinct from an empty one. The
// default length of 120 seconds is the end that the last run is expected to reach.
Session night(std::optional<std::vector<Session::SleepStageEntry>> entries, double length = 120) {
  Session s{.startTime = t(0), .endTime = t(length), .duration = length};
  s.timezone = *platform::TimeZone::named("Europe/Berlin");
  s.sleepStageEntries = std::move(entries);
  return s;
}

// The zone must match the one night() sets, or comparisons with stageIntervals would fail.
SleepStageInterval run(double from, double to, Value stage) { return {t(from), t(to), stage, "Europe/Berlin"}; }

// A stage point of another kind, whose time stamp may be missing.
struct LoosePoint {
  std::optional<Date> time;
  glanceboard::SleepStage widgetStage;
  std::optional<Date> timeStamp() const { return time; }
  glanceboard::SleepStage stage() const { return widgetStage; }
};

TEST(HealthExport, StageMapping) {
  EXPECT_EQ(hkStage(glanceboard::SleepStage::deepSleep), Value::asleepDeep);
  EXPECT_EQ(hkStage(glanceboard::SleepStage::lightSleep), Value::asleepCore);
  EXPECT_EQ(hkStage(glanceboard::SleepStage::rem), Value::asleepREM);
  EXPECT_EQ(hkStage(glanceboard::SleepStage::awake), Value::awake);
  EXPECT_EQ(health::rawValue(Value::asleepDeep), 4);
  EXPECT_EQ(health::rawValue(Value::asleepREM), 5);
  EXPECT_FALSE(health::sleepAnalysisValueFromRawValue(6));
}

TEST(HealthExport, InBedIntervalWithoutRuns) {
  // No list at all, then a list of one point: a single point makes no run, so only the in-bed
  // interval from start to end remains.
  for (auto entries : {std::optional<std::vector<Session::SleepStageEntry>>{},
                       std::optional<std::vector<Session::SleepStageEntry>>{{{t(0), Stage::deep, 0}}}}) {
    const Session s = night(entries);
    EXPECT_TRUE(stageIntervals(s).empty());
    EXPECT_EQ(inBedInterval(s), run(0, 120, Value::inBed));
    EXPECT_EQ(inBedIntervalBeforeEdit(s), inBedInterval(s));
    EXPECT_EQ(timeZoneName(s), "Europe/Berlin");
  }
}

TEST(HealthExport, RunsEndWhereTheNextBegins) {
  // Neighbouring points of equal stage merge into one run. In the first case deep at 0 and 30
  // gives 0 to 60, where light starts, and light lasts to the session's end at 120. With a last
  // point at 150, the later of 120 and 150 is the end, so that run has no length.
  struct Case {
    const char* name;
    std::vector<Session::SleepStageEntry> entries;
    std::vector<SleepStageInterval> runs;
  };
  const Case cases[] = {
      {"two runs of two",
       {{t(0), Stage::deep, 0}, {t(30), Stage::deep, 0}, {t(60), Stage::light, 0}, {t(90), Stage::light, 0}},
       {run(0, 60, Value::asleepDeep), run(60, 120, Value::asleepCore)}},
      // Single-point runs keep their length: up to the next run, the last to the session's end.
      {"single points",
       {{t(0), Stage::deep, 0}, {t(30), Stage::light, 0}, {t(60), Stage::deep, 0}},
       {run(0, 30, Value::asleepDeep), run(30, 60, Value::asleepCore), run(60, 120, Value::asleepDeep)}},
      // Stored out of order: sorted by time stamp first.
      {"sorted first",
       {{t(60), Stage::awake, 0}, {t(0), Stage::rem, 0}, {t(30), Stage::rem, 0}},
       {run(0, 60, Value::asleepREM), run(60, 120, Value::awake)}},
      // A point after the session's end closes its run at its own start.
      {"point past the end",
       {{t(0), Stage::rem, 0}, {t(150), Stage::awake, 0}},
       {run(0, 150, Value::asleepREM), run(150, 150, Value::awake)}},
  };
  for (const Case& c : cases) EXPECT_EQ(stageIntervals(night(c.entries)), c.runs) << c.name;

  // Passed directly, points are used in the order given.
  const Session s = night(std::vector<Session::SleepStageEntry>{});
  const std::vector<Session::SleepStageEntry> unordered{{t(60), Stage::awake, 0}, {t(0), Stage::rem, 0}};
  // Awake at 60 ends where the next run begins, at 0, so its interval runs backwards; with this
  // overload the order is the caller's duty.
  EXPECT_EQ(stageIntervals(s, unordered), (std::vector{run(60, 0, Value::awake), run(0, 120, Value::asleepREM)}));
}

TEST(HealthExport, PointsWithoutTimeStampsAreSkipped) {
  const Session s = night(std::vector<Session::SleepStageEntry>{});
  // The undated awake point neither opens a run nor cuts the deep one, which lasts from 0 to the
  // next dated point at 40.
  const std::vector<LoosePoint> points{{t(0), glanceboard::SleepStage::deepSleep},
                                       {std::nullopt, glanceboard::SleepStage::awake},
                                       {t(40), glanceboard::SleepStage::rem},
                                       {std::nullopt, glanceboard::SleepStage::lightSleep}};
  EXPECT_EQ(stageIntervals(s, points), (std::vector{run(0, 40, Value::asleepDeep), run(40, 120, Value::asleepREM)}));
  // Two points but only one dated: the minimum of two applies to dated points, so there is no run.
  const std::vector<LoosePoint> one{{t(0), glanceboard::SleepStage::deepSleep}, {std::nullopt, glanceboard::SleepStage::rem}};
  EXPECT_TRUE(stageIntervals(s, one).empty());
}

TEST(HealthExport, CategorySampleSpans) {
  struct Case {
    double seconds;
    bool sample;
  };
  // A sample needs a span above 0 and below 345600 seconds (4 x 86400, four days), so 345599
  // passes while 345600, empty and reversed spans give none.
  const Case cases[] = {{345599, true}, {345600, false}, {0, false}, {-1, false}, {1, true}};
  for (const Case& c : cases) {
    const SleepStageInterval interval = run(0, c.seconds, Value::asleepDeep);
    const auto sample = interval.categorySample();
    EXPECT_EQ(sample.has_value(), c.sample) << c.seconds;
    if (!sample) continue;
    EXPECT_EQ(sample->type.identifier(), "HKCategoryTypeIdentifierSleepAnalysis");
    EXPECT_EQ(sample->value, 4);
    EXPECT_EQ(sample->startDate, t(0));
    EXPECT_EQ(sample->endDate, t(c.seconds));
    EXPECT_EQ(sample->metadata, interval.metadata());
  }
  const SleepStageInterval inBed = run(0, 60, Value::inBed);
  EXPECT_EQ(inBed.categorySampleValue(), 0);
  EXPECT_EQ(inBed.metadata(), (health::Metadata{{"HKTimeZone", std::string("Europe/Berlin")}}));
  EXPECT_EQ(inBed.categorySample()->asSample({}).type, health::SampleType::sleepAnalysis);
  // Neither a quantity identifier nor an unknown category name gives a category type.
  EXPECT_FALSE(health::categoryType("HKQuantityTypeIdentifierHeartRate"));
  EXPECT_FALSE(health::categoryType("HKCategoryTypeIdentifierNothing"));
}

// A session type with no base class. AnySharableSleepSession reaches it through the free functions
// below, found by argument-dependent lookup, so they must stay in this type's namespace.
struct OtherSession {
  bool native = false;
};
std::string timeZoneName(const OtherSession&) { return "UTC"; }
SleepStageInterval inBedInterval(const OtherSession&) { return {}; }
SleepStageInterval inBedIntervalBeforeEdit(const OtherSession&) { return {}; }
std::vector<SleepStageInterval> stageIntervals(const OtherSession&) { return {}; }
bool usedAppleHealthNativeSleepAnalysis(const OtherSession& s) { return s.native; }

TEST(HealthExport, RemovingNativeAnalysis) {
  Session none = night(std::nullopt);
  Session own = night(std::nullopt);
  own.analysisAlgorithm = AnalysisAlgorithm::tovrel;
  Session native = night(std::nullopt);
  native.analysisAlgorithm = AnalysisAlgorithm::appleHealth;
  EXPECT_FALSE(usedAppleHealthNativeSleepAnalysis(none));
  EXPECT_TRUE(usedAppleHealthNativeSleepAnalysis(native));

  const std::vector<Session> concrete{native, none, own, native};
  // Native sessions go from both ends of the list, the rest keep their order, and a session with
  // no algorithm set counts as not native.
  EXPECT_EQ(removingNativeAnalysisBasedSessions(concrete), (std::vector<Session>{none, own}));

  // A list of the interface type, mixing session types.
  const std::vector<AnySharableSleepSession> mixed{native, OtherSession{false}, OtherSession{true}, own};
  const auto kept = removingNativeAnalysisBasedSessions(mixed);
  // ASSERT ends the test on a wrong size, since the lines below index both elements.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(timeZoneName(kept[0]), "UTC");
  EXPECT_EQ(timeZoneName(kept[1]), "Europe/Berlin");
  EXPECT_EQ(inBedInterval(kept[1]), inBedInterval(own));
}

}  // namespace
}  // namespace dawnsheet
