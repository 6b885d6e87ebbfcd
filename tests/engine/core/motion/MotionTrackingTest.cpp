#include "engine/core/motion/NTMotionManager.h"

#include <gtest/gtest.h>

#include "tests/engine/support/MotionTestSupport.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/DeviceMotionRecording.h"
#include "platform/scenario/SimulatedSleeperMotion.h"

namespace nocterra {
namespace {

using platform::Date;
using platform::dispatch::SimulatedDispatch;
using testing::sample;
namespace motion = platform::motion;

class MotionTrackingTest : public ::testing::Test {
 protected:
  MotionTrackingTest() : quiet(std::make_shared<platform::console::CapturingSink>()) {}
  ~MotionTrackingTest() override {
    motion::installDeviceMotionSource(nullptr);
    motion::setMotionActivityAuthorizationStatus(motion::MotionAuthorizationStatus::authorized);
  }

  SimulatedDispatch sim{Date(10000)};
  platform::console::ScopedSink quiet;
};

TEST(MotionTest, IntensityIsChangesPerSecondOfAnEndedMotion) {
  auto lock = std::make_shared<std::recursive_mutex>();
  const struct {
    std::optional<double> duration;  // none: still open
    double accelerationSum, rotationSum, intensity;
  } cases[] = {
      {std::nullopt, 5, 2, 0},
      {0.1, 5, 2, 0},  // too short to count
      {10, 5, 2, 0.5},
      {10, 2, 5, 0.5},  // the larger of the two
      {4, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Motion m(Date(100), lock);
    if (c.duration) m.endTimestamp = Date(100) + *c.duration;
    m.acceleration.sum = c.accelerationSum;
    m.rotation.sum = c.rotationSum;
    EXPECT_EQ(m.intensity(), c.intensity);
    EXPECT_EQ(m.hasEnded(), c.duration.has_value());
  }
}

// Changes of exactly 0.012 (acceleration) and 0.03 (rotation) are not counted; the values are
// chosen so the differences are exact in binary.
TEST_F(MotionTrackingTest, ChangesCountOnlyAboveTheirThresholds) {
  auto manager = NTMotionManager::create();
  const struct {
    double ax, rx;
    double accelerationSum, rotationSum;  // of the open motion after the sample
  } steps[] = {
      {0.012, 0.03, 0, 0},               // from 0: exactly at both limits
      {0.024, 0.06, 0, 0},               // again exactly
      {0.0361, 0.0901, 0.0121, 0.0301},  // just above both
      {0.0361, 0.0901, 0.0121, 0.0301},  // no change
  };
  for (const auto& s : steps) {
    manager->processDeviceMotion(sample(s.ax, 1.0, s.rx), std::nullopt);
    ASSERT_EQ(manager->registeredMotions.size(), 1u);
    const auto& m = manager->registeredMotions.back();
    EXPECT_NEAR(m->acceleration.sum, s.accelerationSum, 1e-12);
    EXPECT_NEAR(m->rotation.sum, s.rotationSum, 1e-12);
  }
  EXPECT_NEAR(manager->registeredMotions.back()->acceleration.max, 0.0121, 1e-12);
  manager->processDeviceMotion(std::nullopt, platform::Error{"ignored"});
  EXPECT_EQ(manager->registeredMotions.size(), 1u);
}

TEST_F(MotionTrackingTest, StillMotionEndsAfterFiftyOneTicksAndIsDroppedAtTheNextSample) {
  auto manager = NTMotionManager::create();
  manager->processDeviceMotion(sample(0, 0), std::nullopt);  // at rest: |az - 1| = 1 counts as a change of 1
  const auto first = manager->registeredMotions.front();
  EXPECT_EQ(first->acceleration.sum, 1.0);
  sim.fastForwardBy(5.15);
  ASSERT_TRUE(first->hasEnded());

  // The next motion sees no counted change at all.
  manager->processDeviceMotion(sample(0, 0), std::nullopt);
  ASSERT_EQ(manager->registeredMotions.size(), 2u);
  const auto still = manager->registeredMotions.back();
  const Date opened = sim.now();
  sim.fastForwardBy(5.05);  // fifty ticks add up to just under 5
  EXPECT_FALSE(still->hasEnded());
  EXPECT_NEAR(still->stillnessDuration, 5.0, 1e-9);
  sim.fastForwardBy(0.1);  // the fifty-first
  ASSERT_TRUE(still->hasEnded());
  EXPECT_NEAR(*still->endTimestamp - opened, 0.1, 1e-6);
  EXPECT_EQ(still->intensity(), 0);
  manager->processDeviceMotion(sample(0, 0), std::nullopt);
  ASSERT_EQ(manager->registeredMotions.size(), 2u);
  EXPECT_EQ(manager->registeredMotions.front(), first);  // only the last motion is ever dropped
  EXPECT_NE(manager->registeredMotions.back(), still);
  EXPECT_EQ(manager->registeredMotions.back()->startTimestamp, sim.now());
}

TEST_F(MotionTrackingTest, ACountedChangeResetsTheStillness) {
  auto manager = NTMotionManager::create();
  manager->processDeviceMotion(sample(0, 0), std::nullopt);
  sim.fastForwardBy(4.0);
  manager->processDeviceMotion(sample(0, 0.5), std::nullopt);  // A from 1 to 0.5
  sim.fastForwardBy(4.0);
  EXPECT_FALSE(manager->registeredMotions.back()->hasEnded());
  sim.fastForwardBy(1.2);
  EXPECT_TRUE(manager->registeredMotions.back()->hasEnded());
  EXPECT_GT(manager->registeredMotions.back()->intensity(), 0);
}

TEST_F(MotionTrackingTest, PausesCloseOnce) {
  auto manager = NTMotionManager::create();
  manager->lastPauseStartTimestamp = sim.now();
  sim.advanceClock(60);
  manager->closeCurrentPause();
  manager->closeCurrentPause();
  ASSERT_EQ(manager->pausedIntervals.size(), 1u);
  EXPECT_EQ(manager->pausedIntervals[0], (PausedInterval{Date(10000), Date(10060)}));
  EXPECT_FALSE(manager->lastPauseStartTimestamp.has_value());
}

TEST_F(MotionTrackingTest, StartNeedsASensorAndThePermission) {
  const struct {
    bool available;
    motion::MotionAuthorizationStatus status;
    bool starts;
  } cases[] = {
      {true, motion::MotionAuthorizationStatus::authorized, true},
      {false, motion::MotionAuthorizationStatus::authorized, false},
      {true, motion::MotionAuthorizationStatus::denied, false},
      {true, motion::MotionAuthorizationStatus::notDetermined, false},
      {true, motion::MotionAuthorizationStatus::restricted, false},
  };
  for (const auto& c : cases) {
    motion::installDeviceMotionSource(c.available ? std::shared_ptr<motion::DeviceMotionSource>(
                                                        std::make_shared<platform::scenario::SimulatedSleeperMotion>())
                                                  : std::make_shared<motion::DeviceMotionRecording>("/missing.csv"));
    motion::setMotionActivityAuthorizationStatus(c.status);
    auto manager = NTMotionManager::create();
    EXPECT_EQ(manager->startMotionTracking(), c.starts);
    EXPECT_EQ(manager->motionsStartDate.has_value(), c.starts);
    sim.fastForwardBy(1.0);
    EXPECT_EQ(manager->registeredMotions.empty(), !c.starts);
    manager->coreMotionManager->stopDeviceMotionUpdates();
  }
}

// A recording with one burst: the burst shows as the one motion with an intensity, starting at most
// five seconds before it (the motion open when it began) and ending about when it stopped.
TEST_F(MotionTrackingTest, RecordedBurstBecomesOneMotion) {
  std::vector<motion::RecordedMotion> rows;
  for (int i = 0; i <= 60 * 20; ++i) {
    const double t = i * 0.05;
    const bool burst = t >= 30 && t < 33;
    rows.push_back({t, {0, 0, burst ? (i % 2 ? 0.05 : -0.05) : 0.0}, {burst ? (i % 2 ? 0.2 : -0.2) : 0.0, 0, 0}});
  }
  motion::installDeviceMotionSource(std::make_shared<motion::DeviceMotionRecording>(rows));
  auto manager = NTMotionManager::create();
  ASSERT_TRUE(manager->startMotionTracking());
  const Date start = sim.now();
  sim.fastForwardBy(61);
  std::vector<std::shared_ptr<Motion>> withIntensity;
  for (const auto& m : manager->registeredMotions) {
    if (m->intensity() > 0 && *m->endTimestamp - m->startTimestamp > 0.5) withIntensity.push_back(m);
  }
  ASSERT_EQ(withIntensity.size(), 1u);
  const auto& burst = withIntensity[0];
  EXPECT_GE(burst->startTimestamp - start, 25.0);
  EXPECT_LE(burst->startTimestamp - start, 30.1);
  EXPECT_NEAR(*burst->endTimestamp - start, 33.1, 0.15);
  // 0.1 of acceleration change per sample for 3 s, over a motion of up to 8 s.
  EXPECT_GT(burst->intensity(), 0.7);
}

// The scenario's sleeper through the whole chain: its scripted movements, and only those, become
// motions with an intensity.
TEST_F(MotionTrackingTest, ScenarioMovementsShowAsMotionsAtTheirTimes) {
  platform::scenario::Scenario night;
  night.start = sim.now();
  night.duration = 1200;
  night.hypnogram = {{0, platform::scenario::SleepStage::light}};
  night.movements = {{300, 6, 0.8}, {800, 4, 0.5}};
  motion::installDeviceMotionSource(std::make_shared<platform::scenario::SimulatedSleeperMotion>(night));
  auto manager = NTMotionManager::create();
  ASSERT_TRUE(manager->startMotionTracking());
  sim.fastForwardBy(1200);
  std::vector<std::pair<double, double>> moving;  // (start, end) seconds into the night
  for (const auto& m : manager->registeredMotions) {
    if (m->intensity() > 0 && *m->endTimestamp - m->startTimestamp > 0.5) {
      moving.emplace_back(m->startTimestamp - night.start, *m->endTimestamp - night.start);
    }
  }
  ASSERT_EQ(moving.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& scripted = night.movements[i];
    EXPECT_LE(moving[i].first, scripted.at + 0.5);
    EXPECT_GE(moving[i].first, scripted.at - 5.2);
    EXPECT_GE(moving[i].second, scripted.end() - 1.5);
    EXPECT_LE(moving[i].second, scripted.end() + 0.2);
  }
}

// Two hours of the built-in night through tracking and staging: a well-formed hypnogram whose
// first window is awake and whose changes come as (t - 1 s, old), (t, new) pairs.
TEST(MotionNightTest, SampleNightStagesIntoAWellFormedHypnogram) {
  const auto& night = platform::scenario::sampleNight();
  platform::console::ScopedSink silent(std::make_shared<platform::console::SilentSink>());
  platform::dispatch::SimulatedDispatch nightSim(night.start);
  motion::installDeviceMotionSource(std::make_shared<platform::scenario::SimulatedSleeperMotion>(night));
  auto manager = NTMotionManager::create();
  ASSERT_TRUE(manager->startMotionTracking());
  nightSim.fastForwardBy(2 * 3600);
  const auto entries = manager->calculateSleepStages(nightSim.now(), night.start);
  ASSERT_TRUE(entries.has_value());
  ASSERT_GE(entries->size(), 4u);
  EXPECT_EQ(entries->front(), (NocterraSleepStageEntry{night.start, NocterraSleepStage::awake}));
  EXPECT_EQ(entries->back().timestamp, nightSim.now());
  EXPECT_EQ(entries->at(1).sleepStage, NocterraSleepStage::awake);  // the first window
  for (std::size_t i = 1; i + 1 < entries->size(); i += 2) {
    EXPECT_EQ((*entries)[i + 1].timestamp - (*entries)[i].timestamp, 1.0);
    EXPECT_NE((*entries)[i + 1].sleepStage, (*entries)[i].sleepStage);
  }
  const bool slept = std::any_of(entries->begin(), entries->end(),
                                 [](const auto& e) { return e.sleepStage != NocterraSleepStage::awake; });
  EXPECT_TRUE(slept);
  manager->coreMotionManager->stopDeviceMotionUpdates();
  motion::installDeviceMotionSource(nullptr);
}

}  // namespace
}  // namespace nocterra
