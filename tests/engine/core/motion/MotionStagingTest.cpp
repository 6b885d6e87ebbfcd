#include "engine/core/motion/NTMotionManager.h"

#include <gtest/gtest.h>

#include "tests/engine/support/MotionTestSupport.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"

namespace nocterra {
namespace {

using platform::Date;
using Stage = NocterraSleepStage;
using Entries = std::vector<NocterraSleepStageEntry>;

constexpr double kStart = 100000;
const Date S{kStart};

struct Scripted {
  double at;        // seconds after S
  double duration;  // seconds; negative: still open
  double intensity;
};

class MotionStagingTest : public ::testing::Test {
 protected:
  MotionStagingTest() {
    manager->logger = log;
    manager->motionsStartDate = S;
  }

  void add(const Scripted& m) {
    auto motion = std::make_shared<Motion>(S + m.at, lockHandle());
    if (m.duration >= 0) {
      motion->endTimestamp = S + m.at + m.duration;
      motion->acceleration.sum = m.intensity * m.duration;
    }
    manager->registeredMotions.push_back(motion);
  }
  // `count` motions of `duration` s and `intensity`, one every 10 s from `at`.
  void addMany(int count, double at, double duration, double intensity) {
    for (int i = 0; i < count; ++i) add({at + 10.0 * i, duration, intensity});
  }
  std::shared_ptr<std::recursive_mutex> lockHandle() { return manager->sharedLock(); }
  Entries stage(double untilOffset, std::optional<double> fromOffset = 0.0) {
    auto entries = manager->calculateSleepStages(S + untilOffset, fromOffset ? std::optional<Date>(S + *fromOffset) : std::nullopt);
    EXPECT_TRUE(entries.has_value());
    return entries.value_or(Entries{});
  }
  // The stage holding at `offset` after S.
  static Stage at(const Entries& entries, double offset) {
    Stage stage = Stage::awake;
    for (const auto& e : entries) {
      if (e.timestamp <= S + offset) stage = e.sleepStage;
    }
    return stage;
  }

  platform::dispatch::SimulatedDispatch sim{S};
  platform::console::ScopedSink quiet{std::make_shared<platform::console::SilentSink>()};
  std::shared_ptr<testing::CapturingLog> log = std::make_shared<testing::CapturingLog>();
  std::shared_ptr<NTMotionManager> manager = NTMotionManager::create();
};

TEST_F(MotionStagingTest, NothingToStage) {
  EXPECT_FALSE(manager->calculateSleepStages(S + 600, std::nullopt).has_value());
  EXPECT_EQ(manager->calculateSleepStages(S + 600, S), (Entries{{S, Stage::awake}}));
  add({10, 5, 1});
  manager->motionsStartDate.reset();
  EXPECT_FALSE(manager->calculateSleepStages(S + 600, S).has_value());
  EXPECT_TRUE(log->contains("Calculating sleep stages from "));
}

TEST_F(MotionStagingTest, ShortRecordingIsAwakeFromFirstToFinalEntry) {
  add({10, 5, 1});
  add({200, 4, 2});
  EXPECT_EQ(stage(600), (Entries{{S, Stage::awake}, {S + 600, Stage::awake}}));
  EXPECT_EQ(manager->motionsEndDate, S + 600);
  // Without `from` the list starts at the first motion.
  EXPECT_EQ(manager->calculateSleepStages(S + 600, std::nullopt)->front(), (NocterraSleepStageEntry{S + 10, Stage::awake}));
}

// Window 1 is [900, 1800]. Its motions are gross when longer than 3 s or above 2.5 in intensity; more
// than 8 gross motions with more than 3 in one sub-span mark the sleeper awake, otherwise the
// sleeper leaves the awake first window for light sleep (the quiet-activity rule).
TEST_F(MotionStagingTest, GrossMotionThresholdsAtTheirLimits) {
  const struct {
    int count;
    double duration, intensity;
    Stage window1;
  } cases[] = {
      {9, 3.5, 1.0, Stage::awake},  // 9 gross > 8
      {8, 3.5, 1.0, Stage::light},  // 8 is not above the threshold
      {9, 3.0, 2.5, Stage::light},  // exactly 3 s and exactly 2.5: not gross
      {9, 2.0, 2.51, Stage::awake},
  };
  for (const auto& c : cases) {
    manager->registeredMotions.clear();
    add({100, 5, 1.0});
    addMany(c.count, 1300, c.duration, c.intensity);  // the window's middle
    const Entries entries = stage(2700);
    EXPECT_EQ(at(entries, 1000), c.window1) << c.count << " motions of " << c.duration << " s at " << c.intensity;
  }
}

TEST_F(MotionStagingTest, SubSpanNeedsFourGrossMotionsToMarkAwake) {
  // Window 2 [1800, 2700] follows a light window 1; nine gross motions split 3/3/3 keep it light,
  // 4/3/2 mark it awake.
  const struct {
    int first, middle, last;
    Stage window2;
  } cases[] = {{3, 3, 3, Stage::light}, {4, 3, 2, Stage::awake}, {2, 3, 4, Stage::awake}, {2, 4, 3, Stage::awake}};
  for (const auto& c : cases) {
    manager->registeredMotions.clear();
    add({100, 5, 1.0});
    add({1000, 1, 1.0});
    addMany(c.first, 1850, 4, 1.0);
    addMany(c.middle, 2200, 4, 1.0);
    addMany(c.last, 2500, 4, 1.0);
    const Entries entries = stage(3600);
    ASSERT_EQ(at(entries, 1000), Stage::light);
    EXPECT_EQ(at(entries, 1900), c.window2) << c.first << "/" << c.middle << "/" << c.last;
  }
}

TEST_F(MotionStagingTest, IntensityChangeAndQuietRulesWalkThroughTheStages) {
  // The last window has no motions, so the baseline count is 0 and every busier window takes the
  // intensity rule (the averages stay above the floor of 5 x 0.2).
  add({100, 5, 0.2});
  addMany(2, 1000, 2, 8.0);  // window 1: rising from 0.2, but awake stays awake
  addMany(2, 1900, 2, 6.0);  // window 2: falling: light
  addMany(2, 2800, 2, 4.0);  // window 3: falling again: deep
  const Entries entries = stage(4500);  // window 4: quiet: deep turns REM
  EXPECT_EQ(at(entries, 1750), Stage::awake);
  EXPECT_EQ(at(entries, 2650), Stage::light);
  EXPECT_EQ(at(entries, 3550), Stage::deep);
  EXPECT_EQ(at(entries, 4000), Stage::rem);
  // A change at t is the pair (t - 1 s, old), (t, new).
  const auto change = std::find(entries.begin(), entries.end(), NocterraSleepStageEntry{S + 2700, Stage::deep});
  ASSERT_NE(change, entries.end());
  EXPECT_EQ(*(change - 1), (NocterraSleepStageEntry{S + 2699, Stage::light}));
  EXPECT_EQ(entries.back(), (NocterraSleepStageEntry{S + 4500, Stage::rem}));
  for (const char* line : {"[NT] positive intensity change", "[NT] negative intensity change",
                           "[NT] low intensity activity", "[NT] Switching from stage light to deep at "}) {
    EXPECT_TRUE(log->contains(line)) << line;
  }
}

TEST_F(MotionStagingTest, RemTurnsLightOnceItHasLastedThirtyMinutes) {
  // REM entered at window t is followed by a negative-change window whose end is 1800 s after t.
  add({100, 5, 0.2});
  add({1000, 2, 1.0});       // window 1: quiet rule: light
  add({1810, 2, 3.0});       // window 2 [1800, 2700]: as many motions as the baseline: REM
  addMany(2, 2710, 2, 1.5);  // window 3 [2700, 3600]: intensity rule, negative change
  addMany(1, 3700, 2, 1.0);  // window 4: the baseline
  const Entries entries = stage(4500);
  ASSERT_EQ(at(entries, 2650), Stage::rem);
  EXPECT_EQ(at(entries, 3550), Stage::light);  // 3600 - 1800 is not below 1800
}

TEST_F(MotionStagingTest, SmartWakeUpZoneAppliesTheIntensityRule) {
  // Window 2 [1800, 2700] would be quiet (its count equals the baseline's) and so REM after light;
  // inside the zone it takes the intensity rule, whose negative change gives deep.
  add({100, 5, 1.0});
  add({1000, 2, 1.0});
  add({2000, 2, 1.0});
  const struct {
    std::optional<double> zoneStart, zoneEnd;
    Stage window2;
  } cases[] = {
      {std::nullopt, std::nullopt, Stage::rem},
      {2000, 2700, Stage::deep},  // window end exactly at the alarm: inside
      {2700, 3000, Stage::deep},  // window end exactly at the zone's start: inside
      {1000, 2699, Stage::rem},
      {3000, 2000, Stage::rem},   // an inverted zone contains nothing
  };
  for (const auto& c : cases) {
    manager->earliestAlarmTime = c.zoneStart ? std::optional<Date>(S + *c.zoneStart) : std::nullopt;
    manager->alarmTime = c.zoneEnd ? std::optional<Date>(S + *c.zoneEnd) : std::nullopt;
    const Entries entries = stage(2700);
    EXPECT_EQ(at(entries, 1900), c.window2) << (c.zoneStart ? *c.zoneStart : -1);
  }
}

TEST_F(MotionStagingTest, PausesMarkTheirSpanAwake) {
  add({100, 5, 1.0});
  add({1000, 2, 1.0});
  add({2000, 2, 1.0});
  add({2800, 2, 1.0});
  // One pause covers window 2 [1800, 2700] whole (it began in window 1), one lies inside window 3.
  manager->pausedIntervals = {{S + 1750, S + 2750}, {S + 2900, S + 3000}};
  const Entries entries = stage(3600);
  // Window 1 [900, 1800] light, interrupted by the start of the first pause at 1750.
  EXPECT_EQ(at(entries, 1740), Stage::light);
  EXPECT_EQ(at(entries, 1760), Stage::awake);
  // Window 2 is covered: awake, and no entry of its own at 1800.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.timestamp == S + 1800; }), 0);
  // The first pause ends inside window 3 ([2700, 3600]), the second starts and ends there.
  const Stage window3 = at(entries, 2760);
  EXPECT_NE(window3, Stage::awake);
  EXPECT_EQ(at(entries, 2950), Stage::awake);
  EXPECT_EQ(at(entries, 3050), window3);
  EXPECT_NE(std::find(entries.begin(), entries.end(), NocterraSleepStageEntry{S + 2749, Stage::awake}), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), NocterraSleepStageEntry{S + 2899, window3}), entries.end());
  EXPECT_TRUE(log->contains("[NT] Pausing at times "));
}

TEST_F(MotionStagingTest, BoundaryMotionBelongsToBothWindowsAndOpenMotionZeroesTheFloor) {
  add({100, 5, 1.0});
  add({1800, 2, 1.0});  // on the boundary of windows 1 and 2
  add({2600, -1, 0});   // still open: intensity 0, floor 0
  const Entries entries = stage(2700);
  EXPECT_TRUE(log->contains("number of motions 1 gross count 0"));
  EXPECT_TRUE(log->contains("number of motions 2 gross count 0"));
  EXPECT_EQ(entries.front(), (NocterraSleepStageEntry{S, Stage::awake}));
}

TEST_F(MotionStagingTest, CurrentStageIsTheLastEntryOfTheNightSoFar) {
  add({100, 5, 1.0});
  add({1000, 2, 1.0});
  sim.advanceClock(1900);
  const auto current = manager->currentSleepStage(S);
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(current->timestamp, S + 1900);
  EXPECT_EQ(current->sleepStage, Stage::rem);  // window 1 light, window 2 quiet: REM
  EXPECT_EQ(manager->motionsEndDate, S + 1900);
  EXPECT_TRUE(log->contains("User appears asleep check"));
  EXPECT_TRUE(log->contains("Returning: "));
}

}  // namespace
}  // namespace nocterra
