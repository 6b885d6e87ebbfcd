/*
 * Checks the recorded-motion CSV format, the replay of an installed source through
 * DeviceMotionManager, and the simulated sleeper's readings. In the manager tests time moves only
 * when the test fast-forwards the simulated dispatch, so samples arrive inside those calls and
 * their number can be worked out exactly. The source is shared state: a test installs it before
 * creating a manager, and passing null brings back the default.
 */
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/motion/DeviceMotionRecording.h"
#include "platform/scenario/SimulatedSleeperMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace platform::motion {
namespace {

using dispatch::DispatchQueue;
using dispatch::SimulatedDispatch;

// Row i has the x acceleration i, so a delivered sample tells which row it came from. Row 2, for
// example, is time 0.1, acceleration (2, -2, 0.5) and rotation rate (0.2, 0, -0.25).
std::vector<RecordedMotion> ramp(std::size_t n) {
  std::vector<RecordedMotion> rows;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = static_cast<double>(i);
    rows.push_back({0.05 * v, {v, -v, 0.5}, {0.1 * v, 0, -0.25}});
  }
  return rows;
}

TEST(DeviceMotionCsvTest, ReadsRowsAfterAHeaderSkippingBlankLines) {
  // One text holds several allowances at once: a header, an empty line, spaces around a field, an
  // exponent and a CRLF ending. Just two rows may come out of it.
  auto parsed = parseDeviceMotionCsv(deviceMotionCsvHeader() + "0,1,2,3,4,5,6\n\n 0.05 , -1e-3,0,0,0,0,0\r\n", "m.csv");
  ASSERT_TRUE(parsed.ok()) << parsed.error().describe();
  ASSERT_EQ(parsed.value().size(), 2u);
  EXPECT_EQ(parsed.value()[0], (RecordedMotion{0, {1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(parsed.value()[1].userAcceleration.x, -0.001);
}

TEST(DeviceMotionCsvTest, BadRowsNameFileLineAndColumn) {
  const struct {
    const char* text;
    const char* where;
    const char* message;
  } cases[] = {
      {"0,1,2,3,4,5\n", "m.csv:1", "expected 7 fields"},
      {"time,a,b,c,d,e,f\n0,1,2,3,4,5,6\n0.05,1,2,x,4,5,6\n", "m.csv:3:4", "userAccelerationZ is not a number: \"x\""},
      {"0,1,2,3,4,5,nan\n", "m.csv:1:7", "rotationRateZ is not a number"},
      {"1,0,0,0,0,0,0\n0.5,0,0,0,0,0,0\n", "m.csv:2:1", "time goes backwards"},
      {"-1,0,0,0,0,0,0\n", "m.csv:1:1", "time is negative"},
      {"0,0,0,0,0,0,0,0\n", "m.csv:1", "found 8"},
  };
  for (const auto& c : cases) {
    auto parsed = parseDeviceMotionCsv(c.text, "m.csv");
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().where, c.where) << c.text;
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos) << parsed.error().message;
  }
}

TEST(DeviceMotionCsvTest, WrittenFileReadsBackAndBadFileMakesTheSensorUnavailable) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("nt-motion-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "night.csv").string();
  const auto rows = ramp(5);
  ASSERT_TRUE(writeDeviceMotionCsv(path, rows).ok());
  auto read = readDeviceMotionCsv(path);
  ASSERT_TRUE(read.ok());
  // The comparison is exact, so the writer has to put out enough digits for every double. Row 3
  // holds 0.1 * 3, which is 0.30000000000000004 and not 0.3.
  EXPECT_EQ(read.value(), rows);
  EXPECT_TRUE(DeviceMotionRecording(path).isAvailable());

  std::ofstream(dir / "bad.csv") << "0,0,0,0,0,0,0\n0.05,0,0,zero,0,0,0\n";
  // Constructing a recording from a bad file does not fail; the recording keeps the parse error
  // and reports itself unavailable.
  DeviceMotionRecording bad((dir / "bad.csv").string());
  EXPECT_FALSE(bad.isAvailable());
  ASSERT_TRUE(bad.error().has_value());
  EXPECT_EQ(bad.error()->where, (dir / "bad.csv").string() + ":2:4");
  DeviceMotionRecording missing((dir / "missing.csv").string());
  EXPECT_FALSE(missing.isAvailable());
  fs::remove_all(dir);
}

class DeviceMotionManagerTest : public ::testing::Test {
 protected:
  // A destructor's body runs before the members are destroyed, so the source is replaced while the
  // simulated dispatch still exists.
  ~DeviceMotionManagerTest() override { installDeviceMotionSource(nullptr); }
  SimulatedDispatch sim{Date(5000)};
};

TEST_F(DeviceMotionManagerTest, RecordingIsReplayedOneSampleEachIntervalInOrderOnTheGivenQueue) {
  installDeviceMotionSource(std::make_shared<DeviceMotionRecording>(ramp(10)));
  DeviceMotionManager manager;
  ASSERT_TRUE(manager.isDeviceMotionAvailable());
  manager.setDeviceMotionUpdateInterval(0.05);
  auto queue = DispatchQueue::makeSerial("motion test");
  std::vector<std::pair<double, Date>> seen;  // (acceleration x, time of delivery)
  manager.startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, queue,
                                   [&](std::optional<DeviceMotion> m, std::optional<Error> e) {
                                     // A failing ASSERT returns from this handler only, not from
                                     // the test; the missing entry then shows in the size check
                                     // below.
                                     ASSERT_TRUE(m.has_value());
                                     EXPECT_FALSE(e.has_value());
                                     seen.emplace_back(m->userAcceleration.x, currentClock().now());
                                   });
  EXPECT_TRUE(manager.isDeviceMotionActive());
  // 0.26 lies between the fifth tick at 0.25 and the sixth at 0.30, so rounding in the sums of
  // 0.05 cannot change the count of 5.
  sim.fastForwardBy(0.26);
  ASSERT_EQ(seen.size(), 5u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, static_cast<double>(i));
    // The first sample comes one full interval after the start, not at once: sample 0 at 0.05 s,
    // sample 4 at 0.25 s.
    EXPECT_NEAR(seen[i].second - Date(5000), 0.05 * static_cast<double>(i + 1), 1e-6);
  }
  sim.fastForwardBy(10);  // the recording runs out after its tenth row
  // The recording neither starts over nor reports its end through the handler, which would fail on
  // a call without a motion.
  EXPECT_EQ(seen.size(), 10u);
  manager.stopDeviceMotionUpdates();
  EXPECT_FALSE(manager.isDeviceMotionActive());
}

TEST_F(DeviceMotionManagerTest, StopEndsDeliveriesAndAnUnavailableSensorNeverStarts) {
  installDeviceMotionSource(std::make_shared<scenario::SimulatedSleeperMotion>());
  int count = 0;
  {
    // The inner scope destroys this manager while its updates are still running. The count must
    // then stay at 30, since a manager that is gone may not call its handler.
    DeviceMotionManager manager;
    manager.setDeviceMotionUpdateInterval(0.05);
    manager.startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, DispatchQueue::main(),
                                     [&](auto, auto) { ++count; });
    sim.fastForwardBy(1.0);
    // One second at 0.05 s gives 20 samples. After the stop, the same manager starts again and
    // half a second adds 10 more.
    EXPECT_EQ(count, 20);
    manager.stopDeviceMotionUpdates();
    sim.fastForwardBy(1.0);
    EXPECT_EQ(count, 20);
    manager.startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, DispatchQueue::main(),
                                     [&](auto, auto) { ++count; });
    sim.fastForwardBy(0.5);
    EXPECT_EQ(count, 30);
  }  // destroyed while running
  sim.fastForwardBy(1.0);
  EXPECT_EQ(count, 30);

  installDeviceMotionSource(std::make_shared<DeviceMotionRecording>("/nonexistent.csv"));
  DeviceMotionManager none;
  EXPECT_FALSE(none.isDeviceMotionAvailable());
  // Starting without an available sensor does nothing: the manager stays inactive and the handler
  // gets no error call either, since any call would raise the count.
  none.startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, DispatchQueue::main(),
                                [&](auto, auto) { ++count; });
  EXPECT_FALSE(none.isDeviceMotionActive());
  sim.fastForwardBy(1.0);
  EXPECT_EQ(count, 30);
}

TEST(DeviceMotionDefaultsTest, SimulatedSleeperIsTheDefaultAndTrackingIsAuthorised) {
  installDeviceMotionSource(nullptr);
  EXPECT_NE(installedDeviceMotionSource()->description().find("simulated sleeper"), std::string::npos);
  EXPECT_EQ(motionActivityAuthorizationStatus(), MotionAuthorizationStatus::authorized);
  setMotionActivityAuthorizationStatus(MotionAuthorizationStatus::denied);
  // The numeric value of denied is pinned as 2, so reordering the enumerators would show here.
  EXPECT_EQ(static_cast<int>(motionActivityAuthorizationStatus()), 2);
  // The status is shared state and this test has no fixture to reset it, so it is put back by
  // hand.
  setMotionActivityAuthorizationStatus(MotionAuthorizationStatus::authorized);
}

// The tracking counts a change of acceleration above 0.012 g or of rotation above 0.03 rad/s between
// samples; the still sleeper stays under both, a movement goes well over.
TEST(SimulatedSleeperMotionTest, StillnessIsQuietAndMovementsShake) {
  scenario::Scenario night;
  night.start = Date(0);
  night.duration = 3600;
  night.hypnogram = {{0, scenario::SleepStage::deep}};
  night.movements = {{600, 6, 0.6}, {1200, 1.5, 0.1}};
  const scenario::SimulatedSleeperMotion sleeper(night);
  const auto changesOver = [&](double from, double to) {
    int counted = 0;
    // At rest the user acceleration is near zero, which makes A about |0 - 1| = 1 and R about 0.
    // Starting from these values keeps the first still sample from counting as a change.
    double previousA = 1, previousR = 0;
    for (double t = from; t < to; t += 0.05) {
      const DeviceMotion m = sleeper.readingAt(t);
      const auto& a = m.userAcceleration;
      const auto& r = m.rotationRate;
      const double A = std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z - 1)});
      const double R = std::max({std::abs(r.x), std::abs(r.y), std::abs(r.z)});
      if (std::abs(A - previousA) > 0.012 || std::abs(R - previousR) > 0.03) ++counted;
      previousA = A;
      previousR = R;
    }
    return counted;
  };
  EXPECT_LE(changesOver(0, 590), 1);      // ten still minutes: 11 800 samples
  EXPECT_GE(changesOver(600, 606), 60);   // turning over: most of its 120 samples
  EXPECT_GE(changesOver(1200, 1201.5), 1);  // a twitch still registers
  // A fresh sleeper gives the same reading as one already asked thousands of times, so a reading
  // depends on the scenario and the time alone, not on earlier calls.
  EXPECT_EQ(sleeper.readingAt(601.3), scenario::SimulatedSleeperMotion(night).readingAt(601.3));
}

// The sleeper finds the movement under way by search; it is the one the scenario names, also where
// movements overlap, nest, share a start or last no time, and for movements out of order.
TEST(SimulatedSleeperMotionTest, FindsTheMovementTheScenarioNames) {
  // In order: no movement, a single one, overlaps with a zero-length movement and a shared start
  // at 30, movements nested in a longer one, and a list not sorted by start.
  const std::vector<std::vector<scenario::Movement>> tables = {
      {},
      {{10, 5, 0.5}},
      {{10, 5, 0.5}, {12, 1, 0.2}, {13, 10, 0.4}, {30, 0, 0.3}, {30, 2, 0.1}, {31, 0.5, 0.9}},
      {{10, 20, 0.5}, {11, 1, 0.2}, {14, 2, 0.3}, {40, 3, 0.1}},
      {{20, 5, 0.5}, {10, 3, 0.2}, {21, 1, 0.4}},
  };
  for (std::size_t k = 0; k < tables.size(); ++k) {
    scenario::Scenario night;
    night.start = Date(0);
    night.duration = 60;
    night.movements = tables[k];
    const scenario::SimulatedSleeperMotion sleeper(night);
    // The movements differ from each other, so equal values name the same movement.
    for (double t = -1; t < 50; t += 0.25) {
      const scenario::Movement* found = sleeper.movementAt(t);
      const scenario::Movement* named = night.movementAt(t);
      // This also guards the dereference of both pointers below: past it they are either both null
      // or both set.
      ASSERT_EQ(found == nullptr, named == nullptr) << k << " at " << t;
      if (found) {
        EXPECT_EQ(*found, *named) << k << " at " << t;
      }
    }
  }
}

}  // namespace
}  // namespace platform::motion
