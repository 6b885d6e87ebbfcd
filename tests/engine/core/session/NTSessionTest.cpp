// The manual session in virtual time with a scripted sensor: its timers, the smart wake-up window,
// snooze, pause and resume, the alarm's adjustment, and the end of night.
#include "engine/core/session/NTSession.h"

#include "tests/engine/support/FakeTrackingSensor.h"
#include "tests/engine/support/SessionTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace nocterra {
namespace {

using platform::Date;
using testing::FakeSensorLog;
using testing::SessionTestEnvironment;

constexpr double kHour = 3600;

// Records what the session reports, with the virtual time of each call.
class RecordingProvider final : public NTSessionProvider {
 public:
  // The night as handed to the provider, together with the session's verdict on it, so that a test
  // can compare the verdict with what the completion received.
  struct Night {
    NocterraSleepSession session;
    bool valid;
  };
  std::vector<Night> nights;
  // One entry per callback, without merging repeats: the size of each list is the number of calls,
  // which is how a test notices a report that came twice.
  std::vector<Date> safeToWake;
  std::vector<Date> asleep;
  std::vector<double> snoozes;

  void nocterraSessionDidProvideSleepSession(NTSession&, const NocterraSleepSession& session, bool valid) override {
    nights.push_back({session, valid});
  }
  void nocterraSessionDidBecomeSafeToWake(NTSession&, bool) override {
    safeToWake.push_back(platform::currentClock().now());
  }
  // The flag is dropped and the call itself counts as the asleep report, so a session that
  // repeated it at later ticks would show more than one entry here.
  void nocterraSessionUpdatedSleepAid(NTSession&, bool) override { asleep.push_back(platform::currentClock().now()); }
  void nocterraSessionDidUpdateSnoozeInterval(NTSession&, double seconds) override { snoozes.push_back(seconds); }
};

// Sessions built here write to two shared recorders: the scripted sensor counts what it is asked
// in sensorLog, and provider keeps what the session reports. The fixture holds both, so they can
// still be read after a session has stopped or been released.
class NTSessionTest : public ::testing::Test {
 protected:
  SessionTestEnvironment env;  // 2026-03-10 23:00:00 UTC, virtual time
  std::shared_ptr<FakeSensorLog> sensorLog = std::make_shared<FakeSensorLog>();
  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();

  // A night whose sleeper falls asleep after 20 min, sleeps deep and REM, and lies in light sleep
  // from 06:00; the alarm is at 07:00 the next morning.
  std::map<Date, NocterraSleepStage> script() const { return env.scriptedNight(); }

  // Creates the session without starting it, since several tests look at its timers or its alarm
  // before any start. The delegate is set before the session is returned, so no callback of a
  // started session can miss the provider.
  std::shared_ptr<NTSession> makeSession(NTSessionSettings settings) {
    auto session = NTSession::create(env.configuration(), settings, testing::fakeSensorFactory(sensorLog, script()));
    session->setDelegate(provider);
    return session;
  }

  // Defaults for a night from 23:00 with the alarm at 07:00 and device motion instead of audio.
  // With the default interval of 1800 s the wake-up window is 06:30 to 07:00.
  NTSessionSettings nightSettings(double smartInterval = 1800) const {
    NTSessionSettings settings;
    settings.alarm = true;
    settings.smartInterval = smartInterval;
    settings.alarmDate = env.start() + 8 * kHour;
    // The value 1.0 gives the snooze that shrinks from 600 s and is reported to the provider; 1.5,
    // in the fixed snooze test, is taken as a plain number of seconds.
    settings.snoozeInterval = 1.0;
    settings.audioTracking = false;
    return settings;
  }
};

TEST_F(NTSessionTest, SmartIntervalReportsAsleepOnceAndSafeToWakeOnlyInsideTheWindow) {
  auto session = makeSession(nightSettings(3600));
  ASSERT_TRUE(session->start());
  env.run(8 * kHour);

  // Ticks every 300 s: the first non-awake answer (light from 20 min) comes at the 1200 s tick.
  ASSERT_EQ(provider->asleep.size(), 1U);
  EXPECT_EQ(provider->asleep[0], env.start() + 1200);
  // Light sleep from 06:00, window 06:00 to 07:00 (both ends): ticks at 06:00, 06:05, ... 07:00.
  ASSERT_EQ(provider->safeToWake.size(), 13U);
  // 06:00 is both the first light answer after deep and REM sleep and the alarm minus 3600 s, so
  // this tick also checks that the window includes its first moment.
  EXPECT_EQ(provider->safeToWake.front(), env.start() + 7 * kHour);
  EXPECT_EQ(provider->safeToWake.back(), env.start() + 8 * kHour);
  // 8 h is 28800 s, and 28800 / 300 = 96 questions: the first tick comes 300 s after the start,
  // not at the start, and the one at 07:00 is included.
  EXPECT_EQ(sensorLog->questions, 96);
}

TEST_F(NTSessionTest, SafeToWakeNeedsMoreThan1800SecondsSinceCreation) {
  // The alarm is 25 min after the start and the window covers the whole time: a light answer at
  // 1500 s is too early, and nothing later lies inside the window.
  NTSessionSettings settings = nightSettings(3600);
  // The window opens at 1500 - 3600 = -2100 s, before the night begins, so the ticks at 1200 s and
  // 1500 s are inside it with a light answer. Age alone holds the report back; the tick at 1800 s
  // is already past the alarm.
  settings.alarmDate = env.start() + 1500;
  auto session = makeSession(settings);
  ASSERT_TRUE(session->start());
  env.run(kHour);
  EXPECT_TRUE(provider->safeToWake.empty());
  // The asleep report has no such minimum age: it still arrives, from the 1200 s tick.
  EXPECT_EQ(provider->asleep.size(), 1U);
}

// Either a smart interval above zero or the sleep aid is enough for the smart timer, while the
// persistence timer is there in all three cases. Both exist from creation, as no session is
// started here.
TEST_F(NTSessionTest, TimersExistAsTheFlagsSay) {
  struct Case {
    double smartInterval;
    bool sleepAid;
    bool smartTimer;
  };
  for (const Case& c : {Case{0, false, false}, Case{0, true, true}, Case{600, false, true}}) {
    NTSessionSettings settings = nightSettings(c.smartInterval);
    settings.sleepAid = c.sleepAid;
    auto session = makeSession(settings);
    EXPECT_EQ(session->hasSmartIntervalTimer(), c.smartTimer) << c.smartInterval << " " << c.sleepAid;
    EXPECT_TRUE(session->hasLoggingPersistenceTimer());
  }
}

// The asleep report depends on the same timer as the safe-to-wake report, so an interval of zero
// without sleep aid silences both, even over a full night with sleep in it.
TEST_F(NTSessionTest, WithoutSmartTimerNoCallbackEverArrives) {
  auto session = makeSession(nightSettings(0));
  ASSERT_TRUE(session->start());
  env.run(8 * kHour);
  EXPECT_TRUE(provider->asleep.empty());
  EXPECT_TRUE(provider->safeToWake.empty());
}

TEST_F(NTSessionTest, EndingTheNightStopsBothTimers) {
  auto session = makeSession(nightSettings(3600));
  ASSERT_TRUE(session->start());
  env.run(2 * kHour);
  // Both counts are taken before the request, so the comparison below also covers the request
  // itself: ending the night neither asks the sensor for a stage nor persists once more.
  const int questions = sensorLog->questions;
  const int persists = sensorLog->persists;
  ASSERT_TRUE(session->requestSessionData(true));
  env.run(8 * kHour);
  EXPECT_EQ(sensorLog->questions, questions);
  EXPECT_EQ(sensorLog->persists, persists);
  EXPECT_EQ(provider->nights.size(), 1U);
  EXPECT_FALSE(session->hasSmartIntervalTimer());
  EXPECT_FALSE(session->hasLoggingPersistenceTimer());
}

TEST_F(NTSessionTest, InterimRequestKeepsTheNightRunning) {
  auto session = makeSession(nightSettings(3600));
  ASSERT_TRUE(session->start());
  env.run(4 * kHour);
  std::optional<NocterraSleepSession> interim;
  // The completion runs before the request returns, which is why it may capture a local by
  // reference and why the result can be read on the next line without moving the clock.
  ASSERT_TRUE(session->requestSessionData(false, [&](auto result) { interim = result; }));
  ASSERT_TRUE(interim.has_value());
  // An interim request delivers to the provider too, so a host can receive several nights from one
  // session. What sets it apart from the final request is that the sensor is not stopped and the
  // ticks go on.
  EXPECT_EQ(provider->nights.size(), 1U);
  EXPECT_EQ(sensorLog->stops, 0);
  const int questions = sensorLog->questions;
  env.run(kHour);
  EXPECT_GT(sensorLog->questions, questions);
  EXPECT_EQ(session->state(), NTSessionState::sleeping);
}

TEST_F(NTSessionTest, DecreasingSnoozeShortensToFourMinutes) {
  auto session = makeSession(nightSettings());
  ASSERT_TRUE(session->start());
  env.run(8 * kHour);
  // Each snooze is 120 s shorter than the one before until the floor of 240 s: 600, 480, 360, 240,
  // and then 240 again instead of 120.
  const std::vector<double> expected{600, 480, 360, 240, 240};
  for (double seconds : expected) {
    const Date before = platform::currentClock().now();
    session->snooze();
    EXPECT_EQ(session->setAlarmTime(), before + seconds);
    EXPECT_EQ(session->state(), NTSessionState::snoozing);
    // Moves the clock exactly to the snoozed alarm, so the next snooze is taken when that alarm is
    // due.
    env.run(seconds);
  }
  EXPECT_EQ(provider->snoozes, expected);
  EXPECT_EQ(session->timesSnoozed(), 5);
}

TEST_F(NTSessionTest, FixedSnoozeIsNotReported) {
  NTSessionSettings settings = nightSettings();
  settings.snoozeInterval = 1.5;
  auto session = makeSession(settings);
  ASSERT_TRUE(session->start());
  const Date before = platform::currentClock().now();
  session->snooze();
  session->snooze();
  // Both snoozes happen at the same virtual moment, and the alarm ends at 1.5 s after it, not 3 s:
  // a snooze counts from the current time and does not add to the alarm already set.
  EXPECT_EQ(session->setAlarmTime(), before + 1.5);
  EXPECT_TRUE(provider->snoozes.empty());
  // The counter belongs to the shrinking snooze: two fixed ones leave it at zero.
  EXPECT_EQ(session->timesSnoozed(), 0);
}

TEST_F(NTSessionTest, PauseAndResumeRecordTheStateAndTheMotionPause) {
  auto session = makeSession(nightSettings());
  ASSERT_TRUE(session->start());
  EXPECT_EQ(session->state(), NTSessionState::sleeping);
  session->pause();
  EXPECT_EQ(session->state(), NTSessionState::paused);
  // A second pause is still passed on to the sensor, so pauses reaches 2, but the single resume
  // closes just one.
  session->pause();
  session->resume();
  EXPECT_EQ(session->state(), NTSessionState::sleeping);
  EXPECT_EQ(sensorLog->pauses, 2);
  EXPECT_EQ(sensorLog->closedPauses, 1);
  // Ending closes a pause that is still open.
  session->pause();
  ASSERT_TRUE(session->requestSessionData(true));
  EXPECT_EQ(sensorLog->closedPauses, 2);
  EXPECT_EQ(session->state(), NTSessionState::stopped);
}

TEST_F(NTSessionTest, AlarmInThePastMovesToItsNextOccurrence) {
  struct Case {
    double alarmOffset;     // from the start, 23:00
    double expectedOffset;  // where the alarm ends up
  };
  const std::vector<Case> cases{
      {-(15.5 * kHour), 8.5 * kHour},  // 07:30 yesterday -> 07:30 tomorrow morning
      {0.5 * kHour, 0.5 * kHour},      // 23:30 today stays
      {-60, 24 * kHour - 60},          // 22:59 today -> 22:59 tomorrow
  };
  for (const Case& c : cases) {
    NTSessionSettings settings = nightSettings(1800);
    settings.alarmDate = env.start() + c.alarmOffset;
    auto session = makeSession(settings);
    EXPECT_EQ(session->setAlarmTime(), env.start() + c.expectedOffset) << c.alarmOffset;
    // The sensor must be set up with the alarm after its move, or its window would lie in the
    // past. For the first case that is 07:30 with an earliest alarm of 07:00.
    EXPECT_EQ(sensorLog->setup.alarmTime, env.start() + c.expectedOffset);
    EXPECT_EQ(sensorLog->setup.earliestAlarmTime, env.start() + c.expectedOffset - 1800);
  }
}

TEST_F(NTSessionTest, UpdatedAlarmMovesTheWindowFromTheNextTick) {
  auto session = makeSession(nightSettings(1800));
  ASSERT_TRUE(session->start());
  env.run(7 * kHour + 600);  // last tick 06:10, before the window 06:30 to 07:00
  EXPECT_TRUE(provider->safeToWake.empty());
  // The sleeper has been in light sleep since 06:00, so the window alone kept the list empty. The
  // tick at 06:10 has already run and the update does not report by itself; the one report comes
  // from the tick at 06:15.
  session->updateAlarmTime(env.start() + 7 * kHour + 2400);  // window 06:10 to 06:40
  env.run(300);
  EXPECT_EQ(provider->safeToWake.size(), 1U);
}

TEST_F(NTSessionTest, StartsAsTheFlagsAllow) {
  struct Case {
    const char* name;
    // sensorStarts is the answer the scripted sensor gives when started; sensorStarts_ below is
    // how many times the session is expected to try. A refused start therefore counts as one try
    // and leaves the session stopped, even with an alarm set.
    bool watch, sleepTracking, recordings, alarm, sensorStarts;
    bool started;
    int sensorStarts_;
  };
  const std::vector<Case> cases{
      {"watch without recordings or alarm", true, true, false, false, true, false, 0},
      {"watch with alarm: no sensor", true, true, false, true, true, true, 0},
      {"tracking off: no sensor", false, false, false, false, true, true, 0},
      {"device motion refused", false, true, false, true, false, false, 1},
      {"device motion", false, true, false, true, true, true, 1},
  };
  for (const Case& c : cases) {
    // A fresh log for each case, because the start counts would otherwise add up across the table.
    auto log = std::make_shared<FakeSensorLog>();
    NTSessionSettings settings = nightSettings();
    settings.appleWatchSession = c.watch;
    settings.sleepTracking = c.sleepTracking;
    settings.audioRecordings = c.recordings;
    settings.alarm = c.alarm;
    auto session = NTSession::create(env.configuration(), settings, testing::fakeSensorFactory(log, script(), c.sensorStarts));
    EXPECT_EQ(session->start(), c.started) << c.name;
    EXPECT_EQ(log->starts, c.sensorStarts_) << c.name;
    EXPECT_EQ(session->state(), c.started ? NTSessionState::sleeping : NTSessionState::stopped) << c.name;
  }
}

TEST_F(NTSessionTest, EndOfNightStagesScoresAndJudgesOnce) {
  auto session = makeSession(nightSettings(1800));
  ASSERT_TRUE(session->start());
  env.run(8 * kHour);
  std::optional<NocterraSleepSession> result;
  ASSERT_TRUE(session->requestSessionData(true, [&](auto night) { result = night; }));
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(provider->nights.size(), 1U);
  EXPECT_TRUE(provider->nights[0].valid);
  EXPECT_EQ(result->startTime, env.start());
  EXPECT_EQ(result->endTime, env.start() + 8 * kHour);
  ASSERT_TRUE(result->sleepStageEntries.has_value());
  EXPECT_FALSE(result->sessionIsNap);
  EXPECT_GT(result->quality, 0.0F);
  EXPECT_EQ(result->nocterraVersionUsed, "Mot-An_v15");
  EXPECT_EQ(sensorLog->stops, 1);
}

TEST_F(NTSessionTest, ShortMotionNightWithoutStagingIsAwakeAndANap) {
  // Tracking switched off: no sensor, so the night is two awake entries; 2 h 55 min is a nap.
  NTSessionSettings settings = nightSettings();
  settings.sleepTracking = false;
  auto session = makeSession(settings);
  ASSERT_TRUE(session->start());
  env.run(2 * kHour + 55 * 60);
  std::optional<NocterraSleepSession> result;
  ASSERT_TRUE(session->requestSessionData(true, [&](auto night) { result = night; }));
  // A manual night is judged by its duration alone.
  EXPECT_TRUE(result.has_value());
  ASSERT_EQ(provider->nights.size(), 1U);
  EXPECT_TRUE(provider->nights[0].valid);
  // Two awake entries hold no sleep, hence a quality of zero, and the night is valid all the same.
  EXPECT_EQ(provider->nights[0].session.quality, 0.0F);
  const auto& entries = *provider->nights[0].session.sleepStageEntries;
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].sleepStage, NocterraSleepStage::awake);
  EXPECT_EQ(entries[1].timestamp, env.start() + 2 * kHour + 55 * 60);
  EXPECT_TRUE(provider->nights[0].session.sessionIsNap);
}

TEST_F(NTSessionTest, ContinuedNightIsJudgedOnItsStagedData) {
  // A continued automatic session without entries has zero quality; its staged night has sleep,
  // and the provider and the completion must agree that it is valid.
  auto session = makeSession(nightSettings());
  NocterraSleepSession continued = NocterraSleepSession::empty();
  continued.startTime = env.start();
  continued.endTime = env.start();
  continued.automaticSession = true;
  ASSERT_TRUE(session->start(continued));
  env.run(8 * kHour);
  std::optional<NocterraSleepSession> result;
  ASSERT_TRUE(session->requestSessionData(true, [&](auto night) { result = night; }));
  ASSERT_EQ(provider->nights.size(), 1U);
  EXPECT_TRUE(provider->nights[0].valid);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->startTime, env.start());
  EXPECT_GT(result->quality, 0.0F);
}

TEST_F(NTSessionTest, WatchSessionWithNothingStartedCannotEnd) {
  NTSessionSettings settings = nightSettings();
  settings.appleWatchSession = true;
  settings.alarm = false;
  auto session = makeSession(settings);
  EXPECT_FALSE(session->start());
  // result is empty from the beginning, so it cannot show whether the completion ran; this flag
  // can. A failed request returns false and still calls the completion, with no session, while the
  // provider hears nothing.
  bool called = false;
  std::optional<NocterraSleepSession> result;
  EXPECT_FALSE(session->requestSessionData(true, [&](auto night) {
    called = true;
    result = night;
  }));
  EXPECT_TRUE(called);
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(provider->nights.empty());
}

TEST_F(NTSessionTest, ReleasedSessionsTimersDoNothing) {
  auto session = makeSession(nightSettings(1800));
  ASSERT_TRUE(session->start());
  // Drops the test's reference before the first tick. If a timer kept the session alive, the eight
  // hours below would bring 96 questions instead of none.
  session.reset();
  env.run(8 * kHour);
  EXPECT_EQ(sensorLog->questions, 0);
  EXPECT_TRUE(provider->asleep.empty());
}

}  // namespace
}  // namespace nocterra
