// Whole manual nights through the facade with the engine's own sensors, in virtual time: the
// simulated sleeper of the built-in scenario behind device motion, the simulated bedroom behind the
// sonar. What a host sees: first asleep once, safe to wake only inside the smart window and after
// the first 1800 s, the night as a one-element list and as the completion's session, and the logs.
#include "engine/core/Nocterra.h"

#include "engine/core/motion/NTMotionManager.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/files/Files.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/scenario/Scenario.h"
#include "platform/scenario/SimulatedSleeperMotion.h"
#include "tests/engine/support/SessionTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace nocterra {
namespace {

using platform::Date;

class RecordingDelegate final : public NocterraDelegate {
 public:
  std::vector<std::vector<NocterraSleepSession>> returned;
  std::vector<Date> safeToWake;
  std::vector<Date> asleep;

  void nocterraDidReturnSleepSessions(Nocterra&, const std::vector<NocterraSleepSession>& sessions) override {
    returned.push_back(sessions);
  }
  void nocterraSafeToWake(Nocterra&) override { safeToWake.push_back(platform::currentClock().now()); }
  void nocterraDidUpdateSnoozeDuration(Nocterra&, double) override {}
  void nocterraUserIsAsleep(Nocterra&) override { asleep.push_back(platform::currentClock().now()); }
};

struct NightOutcome {
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::optional<NocterraSleepSession> completed;
  std::string manualLog;
  std::string signalLog;
  Date start;
  Date alarm;
  double smartInterval = 0;
};

// The simulated bedroom costs too much under the sanitisers for a night long enough to stage; there
// the sonar hears a silent room, which still runs the whole chain from chirp to signal log.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The built-in night from its start, cut to `hours`, with the alarm at its end.
NightOutcome runNight(bool sonar, double hours, double smartInterval, bool silentRoom = false) {
  platform::scenario::Scenario scenario = platform::scenario::sampleNight();
  scenario.duration = hours * 3600;
  platform::dispatch::SimulatedDispatch sim(scenario.start);
  std::shared_ptr<platform::audio::AudioBackend> room = std::make_shared<platform::scenario::SimulatedBedroom>(scenario);
  if (silentRoom) room = std::make_shared<platform::audio::NullAudioBackend>();
  platform::audio::AudioSession::sharedInstance().setBackend(room);
  platform::motion::installDeviceMotionSource(std::make_shared<platform::scenario::SimulatedSleeperMotion>(scenario));

  NightOutcome outcome;
  outcome.start = scenario.start;
  outcome.alarm = scenario.end();
  outcome.smartInterval = smartInterval;
  auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
  Nocterra engine(configuration);
  engine.setDelegate(outcome.delegate);
  EXPECT_TRUE(engine.startSession(false, true, false, true, smartInterval, outcome.alarm, "", 540, true, sonar));
  sim.fastForwardBy(scenario.duration);
  engine.requestSessionData(true, [&](std::optional<NocterraSleepSession> night) { outcome.completed = night; });
  outcome.manualLog = engine.currentSession()->logFilePath();
  if (auto* sensor = engine.currentSession()->sensor()) outcome.signalLog = sensor->signalLogPath();
  platform::motion::installDeviceMotionSource(nullptr);
  platform::audio::AudioSession::sharedInstance().reset();
  return outcome;
}

// The night reached the delegate and the completion alike, and its log was written.
void expectDelivered(const NightOutcome& night) {
  ASSERT_EQ(night.delegate->returned.size(), 1U);
  ASSERT_EQ(night.delegate->returned[0].size(), 1U);
  ASSERT_TRUE(night.completed.has_value());
  EXPECT_EQ(night.completed->startTime, night.start);
  EXPECT_EQ(night.completed->endTime, night.alarm);
  EXPECT_EQ(night.delegate->returned[0][0].quality, night.completed->quality);
  EXPECT_TRUE(platform::files::fileExists(night.manualLog)) << night.manualLog;
}

void expectHostView(const NightOutcome& night) {
  expectDelivered(night);
  ASSERT_EQ(night.delegate->asleep.size(), 1U);
  for (Date at : night.delegate->safeToWake) {
    EXPECT_GE(at, night.alarm - night.smartInterval);
    EXPECT_LE(at, night.alarm);
    EXPECT_GT(at - night.start, 1800);
  }
  ASSERT_EQ(night.delegate->returned.size(), 1U);
  ASSERT_EQ(night.delegate->returned[0].size(), 1U);
  ASSERT_TRUE(night.completed.has_value());
  EXPECT_EQ(night.completed->startTime, night.start);
  EXPECT_EQ(night.completed->endTime, night.alarm);
  EXPECT_EQ(night.delegate->returned[0][0].quality, night.completed->quality);
  ASSERT_TRUE(night.completed->sleepStageEntries.has_value());
  EXPECT_GT(night.completed->sleepStageEntries->size(), 2U);
  EXPECT_GT(night.completed->timeAsleep(), 0);
  EXPECT_TRUE(platform::files::fileExists(night.manualLog)) << night.manualLog;
}

class ManualNightTest : public ::testing::Test {
 protected:
  ManualNightTest() {
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    platform::Locale::setCurrent(platform::Locale("en_US"));
    char pattern[] = "/tmp/nocterra-night-test-XXXXXX";
    scratch_ = mkdtemp(pattern);
    platform::files::setTemporaryDirectoryBase(scratch_);
  }
  ~ManualNightTest() override {
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    platform::TimeZone::setCurrent(std::nullopt);
    platform::Locale::setCurrent(std::nullopt);
  }

 private:
  platform::console::ScopedSink console_{std::make_shared<platform::console::SilentSink>()};
  std::string scratch_;
};

TEST_F(ManualNightTest, DeviceMotionNight) {
  const NightOutcome night = runNight(false, 8, 3600);
  expectHostView(night);
  EXPECT_TRUE(night.signalLog.empty());
}

TEST_F(ManualNightTest, SonarNight) {
  if (kSanitized) {
    const NightOutcome night = runNight(true, 0.25, 600, true);
    expectDelivered(night);
    EXPECT_TRUE(platform::files::fileExists(night.signalLog)) << night.signalLog;
    return;
  }
  // The simulated bedroom is costly, so the night is its first 40 minutes, the window the last 20.
  const NightOutcome night = runNight(true, 40.0 / 60.0, 1200);
  expectHostView(night);
  EXPECT_TRUE(platform::files::fileExists(night.signalLog)) << night.signalLog;
}

}  // namespace
}  // namespace nocterra
