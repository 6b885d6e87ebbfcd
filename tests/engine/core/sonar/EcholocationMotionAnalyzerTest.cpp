#include "engine/core/sonar/EcholocationMotionAnalyzer.h"

#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/time/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace nocterra {
namespace {

class Recorder final : public MotionDetectionDelegate {
 public:
  void didRegisterSignal(platform::Date, double intensity) override { intensities.push_back(intensity); }
  void didUpdateMotion(EchoMotionEvent event, const std::optional<AudioProducedMotion>& motion) override {
    events.push_back(event);
    motions.push_back(motion);
  }
  std::vector<double> intensities;
  std::vector<EchoMotionEvent> events;
  std::vector<std::optional<AudioProducedMotion>> motions;
};

// A difference shaped 1, 2, 3, 4 times `scale`: two such differences are similar exactly when their
// scales lie within a factor of three of each other, and the smaller scale is the quieter.
Signal scaled(double scale) { return Signal{{scale, 2 * scale, 3 * scale, 4 * scale}}; }

constexpr double kVolumeChange = -1.0;  // marks a volume change in a sequence
constexpr double kEmpty = -2.0;         // an empty difference

class EcholocationMotionAnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<platform::VirtualClock>(platform::Date(700000000.0));
    platform::installClock(clock);
    analyzer->setMotionDelegate(recorder);
  }
  void TearDown() override { platform::installClock(nullptr); }

  void feed(const std::vector<double>& scales) {
    for (const double s : scales) {
      if (s == kVolumeChange) {
        // The user moves the volume: the analyser hears it through its own observation.
        auto& session = platform::audio::AudioSession::sharedInstance();
        session.setOutputVolume(session.outputVolume() > 0.5f ? 0.25f : 0.75f);
        continue;
      }
      analyzer->analyze(s == kEmpty ? Signal{} : scaled(s));
      clock->advance(0.5);
    }
  }

  std::shared_ptr<platform::VirtualClock> clock;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<EcholocationMotionAnalyzer> analyzer = std::make_shared<EcholocationMotionAnalyzer>();
};

using E = EchoMotionEvent;

TEST_F(EcholocationMotionAnalyzerTest, EventSequences) {
  struct Case {
    std::string name;
    std::vector<double> scales;
    std::vector<EchoMotionEvent> events;
  };
  const std::vector<Case> cases = {
      {"first difference is the reference, still", {1}, {E::still}},
      {"all-zero and empty differences are only registered", {1, 0, kEmpty, 1}, {E::still, E::still}},
      {"similar: within a factor of three", {1, 2.9, 0.4}, {E::still, E::still, E::still}},
      {"a ratio of exactly two is not similar", {1, 3}, {E::still, E::started}},
      {"motion starts, continues, ends", {1, 5, 8, 1.5}, {E::still, E::started, E::continuing, E::ended}},
      {"a quieter difference becomes the reference and ends the motion", {1, 5, 0.2}, {E::still, E::started, E::ended}},
      {"a volume change lets the next difference reset the reference", {1, 5, kVolumeChange, 5},
       {E::still, E::started, E::ended}},
      {"a still motion after the end", {2, 9, 2, 2}, {E::still, E::started, E::ended, E::still}},
  };
  for (const Case& c : cases) {
    analyzer = std::make_shared<EcholocationMotionAnalyzer>();
    recorder = std::make_shared<Recorder>();
    analyzer->setMotionDelegate(recorder);
    feed(c.scales);
    EXPECT_EQ(recorder->events, c.events) << c.name;
  }
}

TEST_F(EcholocationMotionAnalyzerTest, EndedMotionCarriesDurationAndSummedIntensity) {
  feed({1, 5, 8, 1.5, 0});
  // Every difference is registered with its sum, the empty ones as 0.
  EXPECT_EQ(recorder->intensities, (std::vector<double>{10, 50, 80, 15, 0}));
  ASSERT_EQ(recorder->events.back(), E::ended);
  const AudioProducedMotion& motion = *recorder->motions.back();
  ASSERT_TRUE(motion.endTimestamp.has_value());
  EXPECT_EQ(*motion.endTimestamp - motion.startTimestamp, 1.0);
  EXPECT_EQ(motion.intensity, 130.0);  // the starting and continuing differences
  EXPECT_EQ(motion.cumulativeSignal->count, 8u);
  EXPECT_EQ(motion.startSignal->sum(), 50.0);
  EXPECT_EQ(motion.referenceSignal->sum(), 10.0);
  EXPECT_EQ(motion.intensityRef, 0.0);
  EXPECT_FALSE(analyzer->currentMotion().has_value());
}

TEST_F(EcholocationMotionAnalyzerTest, WithoutDelegateTheStateStillAdvances) {
  auto alone = std::make_shared<EcholocationMotionAnalyzer>();
  alone->analyze(scaled(1));
  alone->analyze(scaled(6));
  ASSERT_TRUE(alone->currentMotion().has_value());
  EXPECT_EQ(alone->immobilityReferenceSignal()->sum(), 10.0);
  recorder.reset();  // a delegate that is gone is not called
  analyzer->analyze(scaled(1));
}

TEST(SignalTest, SimilarityAndOrderingEdges) {
  const Signal constant{{2, 2, 2}};
  EXPECT_FALSE(constant == constant) << "zero deviation is never similar";
  EXPECT_TRUE(scaled(1) == scaled(1));
  EXPECT_FALSE(Signal{} == Signal{});
  EXPECT_FALSE(Signal{} < scaled(1));
  EXPECT_FALSE(scaled(1) < Signal{});
  EXPECT_TRUE(scaled(1) < scaled(2));
  EXPECT_TRUE(scaled(2) > scaled(1));
  EXPECT_TRUE(scaled(1) <= scaled(1));
  // Louder in sum and mean but not in its largest value: not ordered either way.
  const Signal flat{{4, 4, 4, 4.5}};
  EXPECT_FALSE(flat < scaled(1.2));
  EXPECT_FALSE(scaled(1.2) < flat);
  const SignalStatistics stats = scaled(1).statistics();
  EXPECT_EQ(stats.sum, 10.0);
  EXPECT_EQ(stats.mean, 2.5);
  EXPECT_EQ(stats.largest, 4.0);
  EXPECT_DOUBLE_EQ(stats.standardDeviation, std::sqrt(1.25));
  // Summed alongside the statistics, a running total is what appending gives, to the bit (values
  // whose sum depends on the order of the adds).
  const Signal uneven{{1e16, 1.0, -1e16, 0.1, 3.0, 1.0}};
  SignalAccumulation appended{0.7, 4};
  double running = appended.sum;
  const SignalStatistics withRunning = uneven.statistics(running);
  appended.append(uneven);
  EXPECT_EQ(running, appended.sum);
  const SignalStatistics plain = uneven.statistics();
  EXPECT_EQ(withRunning.sum, plain.sum);
  EXPECT_EQ(withRunning.largest, 1e16);
  EXPECT_EQ(withRunning.standardDeviation, plain.standardDeviation);
}

}  // namespace
}  // namespace nocterra

namespace nocterra {
namespace {

TEST(EcholocationMotionAnalyzerQueueTest, EnqueuedSignalsRunInOrderOnTheQueueAndKeepTheAnalyserAlive) {
  platform::dispatch::SimulatedDispatch dispatch(platform::Date(700000000.0));
  auto recorder = std::make_shared<Recorder>();
  auto analyzer = std::make_shared<EcholocationMotionAnalyzer>();
  analyzer->setMotionDelegate(recorder);
  for (const double s : {1.0, 5.0, 1.0}) {
    analyzer->enqueue(scaled(s));
  }
  EXPECT_TRUE(recorder->intensities.empty()) << "enqueue returns before the analysis";
  analyzer.reset();
  dispatch.runUntilIdle();
  EXPECT_EQ(recorder->intensities, (std::vector<double>{10, 50, 10}));
  EXPECT_EQ(recorder->events, (std::vector<EchoMotionEvent>{E::still, E::started, E::ended}));
}

}  // namespace
}  // namespace nocterra

namespace nocterra {
namespace {

// The same hand-over on a real serial queue: every difference is analysed once, in order.
TEST(EcholocationMotionAnalyzerQueueTest, ThreadedQueueAnalysesInOrder) {
  auto recorder = std::make_shared<Recorder>();
  auto analyzer = std::make_shared<EcholocationMotionAnalyzer>();
  analyzer->setMotionDelegate(recorder);
  std::vector<double> expected;
  for (int i = 1; i <= 200; ++i) {
    analyzer->enqueue(scaled(i % 7 + 1));
    expected.push_back(10.0 * (i % 7 + 1));
  }
  const auto queue = analyzer->motionProcessingQueue();
  analyzer.reset();
  queue->sync([] {});  // everything posted before has run
  EXPECT_EQ(recorder->intensities, expected);
  EXPECT_EQ(recorder->events.size(), expected.size());
}

}  // namespace
}  // namespace nocterra
