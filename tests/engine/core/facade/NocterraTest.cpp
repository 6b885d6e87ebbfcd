// The facade: the start guard, the delegate's view of a night, the doors to the analyses after
// the fact (with scripted services), and the trim and edit of stored sessions.
#include "engine/core/Nocterra.h"

#include "engine/core/sonar/RawSignalExporter.h"
#include "platform/health/HealthStore.h"

#include "tests/engine/support/FakeTrackingSensor.h"
#include "tests/engine/support/SessionTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

namespace nocterra {
namespace {

using platform::Date;
using testing::FakeSensorLog;
using testing::SessionTestEnvironment;

constexpr double kHour = 3600;

// Records the callbacks so that tests can check their number and order. The fixture owns it
// through a shared pointer and may drop it while a night is running.
class RecordingDelegate final : public NocterraDelegate {
 public:
  // One outer element per callback, holding the sessions passed in that call. A night judged
  // invalid still adds an element, which separates a callback without the night from no callback
  // at all.
  std::vector<std::vector<NocterraSleepSession>> returned;
  int safeToWake = 0;
  int asleep = 0;
  std::vector<double> snoozes;

  void nocterraDidReturnSleepSessions(Nocterra&, const std::vector<NocterraSleepSession>& sessions) override {
    returned.push_back(sessions);
  }
  void nocterraSafeToWake(Nocterra&) override { ++safeToWake; }
  void nocterraDidUpdateSnoozeDuration(Nocterra&, double seconds) override { snoozes.push_back(seconds); }
  void nocterraUserIsAsleep(Nocterra&) override { ++asleep; }
};

// A scan door that can be held busy and remembers what it was given.
class ScriptedScan final : public NTAutomaticScanService {
 public:
  bool busy = false;
  std::vector<std::shared_ptr<NTConfiguration>> configurations;
  std::vector<std::pair<Date, Date>> windows;
  std::vector<NocterraSleepSession> sessions;

  bool startScan(std::shared_ptr<NTConfiguration> configuration, Date from, Date to, NocterraLockStateData,
                 Completion completion) override {
    // A refusal records nothing and never calls the completion, so the error a test sees has to
    // come from the facade reacting to false.
    if (busy) return false;
    configurations.push_back(configuration);
    windows.emplace_back(from, to);
    // Completes before startScan returns, which is why the tests can read scan results without
    // running the main queue.
    completion(sessions);
    return true;
  }
};

// A health door whose interval staging answers as scripted.
class ScriptedHealth final : public NTHealthStagingService {
 public:
  // Three layers: the outer optional is empty until a test scripts an answer, the result tells a
  // failed fetch from a finished one, and the inner optional is empty when the fetch worked but
  // gave no staging.
  std::optional<NocterraResult<std::optional<NocterraStageEntries>>> intervalAnswer;
  // Empty is itself an answer here, meaning no staging, so this one needs no scripting before use.
  std::optional<NocterraStageEntries> windowAnswer;
  int intervalCalls = 0;

  void stageWindow(std::shared_ptr<NTConfiguration>, Date, Date, NocterraLockStateData, bool,
                   WindowCompletion completion) override {
    completion(windowAnswer);
  }
  void stageIntervalAsAsleep(std::shared_ptr<NTConfiguration>, const NocterraSleepSession&, Date, Date,
                             IntervalCompletion completion) override {
    ++intervalCalls;
    // Dereferenced unconditionally, so a test whose edit reaches this call must set intervalAnswer
    // first. Tests that leave it empty rely on the facade not fetching.
    completion(*intervalAnswer);
  }
};

// Holds the scripted services and the virtual clock. The facades are locals of the tests, so they
// are destroyed before the environment and the doubles, and the doubles can still be rescripted
// while a facade holds them.
class NocterraTest : public ::testing::Test {
 protected:
  SessionTestEnvironment env;  // 2026-03-10 23:00:00 UTC, virtual time
  std::shared_ptr<FakeSensorLog> sensorLog = std::make_shared<FakeSensorLog>();
  std::shared_ptr<ScriptedScan> scan = std::make_shared<ScriptedScan>();
  std::shared_ptr<ScriptedHealth> health = std::make_shared<ScriptedHealth>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

  std::map<Date, NocterraSleepStage> script() const { return env.scriptedNight(); }

  std::unique_ptr<Nocterra> makeFacade() {
    // The third service stays null; the tests that use this facade need only the scan and health
    // doors.
    NTAnalysisServices services{scan, health, nullptr};
    // The facade shares the environment's configuration object, so changes made by trim and edit
    // can be read back through env.configuration().
    auto facade = std::make_unique<Nocterra>(env.configuration(), services,
                                             testing::fakeSensorFactory(sensorLog, script()));
    facade->setDelegate(delegate);
    return facade;
  }

  // Only watch and alarm vary: a watch night without an alarm is the combination the guard test
  // uses to make a start fail. The alarm is set for 07:00, eight hours after the start.
  bool startNight(Nocterra& facade, bool watch = false, bool alarm = true) {
    return facade.startSession(watch, true, false, alarm, 1800, env.start() + 8 * kHour, "", 1.0, true, false);
  }

  // A stored night of 23:00 to 07:00: light, deep 00:00-02:00, light, REM 04:00-05:00, light.
  NocterraSleepSession storedNight() const {
    // Each stage is a pair of entries, at its first and its last second, so a stage closes one
    // second before the next opens: deep runs from 3600 to 10799 and light resumes at 10800. The
    // last entry lies exactly on the end time.
    NocterraSleepSession session = NocterraSleepSession::empty();
    const Date s = env.start();
    session.startTime = s;
    session.endTime = s + 8 * kHour;
    session.sleepStageEntries = std::vector<NocterraSleepStageEntry>{
        {s, NocterraSleepStage::light, 0.0F},          {s + kHour - 1, NocterraSleepStage::light, 0.0F},
        {s + kHour, NocterraSleepStage::deep, 0.0F},   {s + 3 * kHour - 1, NocterraSleepStage::deep, 0.0F},
        {s + 3 * kHour, NocterraSleepStage::light, 0.0F}, {s + 5 * kHour - 1, NocterraSleepStage::light, 0.0F},
        {s + 5 * kHour, NocterraSleepStage::rem, 0.0F},   {s + 6 * kHour - 1, NocterraSleepStage::rem, 0.0F},
        {s + 6 * kHour, NocterraSleepStage::light, 0.0F}, {s + 8 * kHour, NocterraSleepStage::light, 0.0F}};
    // The entries were assigned directly, so the durations and quality derived from them have to
    // be brought in line before the session is used.
    session.updateSleepStageDurationsAndQualityForSession(0);
    return session;
  }
};

TEST_F(NocterraTest, StartGuardAsASequence) {
  // The guard closes with an attempted start, even one that fails, and opens again only with a
  // request that ends the night.
  enum Op { start, startWatchWithoutAlarm, interim, end };
  struct Step {
    Op op;
    // Steps are checked in order against the same facade, so each expectation depends on the steps
    // before it.
    bool expected;  // the start's result (ignored for requests)
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases{
      {"a second start is refused", {{start, true}, {start, false}}},
      {"an interim request keeps the night guarded", {{start, true}, {interim, false}, {start, false}}},
      {"the end of night frees the facade", {{start, true}, {end, false}, {start, true}}},
      {"a request without a session changes nothing", {{end, false}, {start, true}, {start, false}}},
      {"a failed start stays guarded until ended",
       {{startWatchWithoutAlarm, false}, {start, false}, {end, false}, {start, true}}},
  };
  for (const Case& c : cases) {
    // A new facade per case keeps a guard left closed by one sequence from deciding the next.
    auto facade = makeFacade();
    int step = 0;
    for (const Step& s : c.steps) {
      switch (s.op) {
        case start: EXPECT_EQ(startNight(*facade), s.expected) << c.name << " step " << step; break;
        case startWatchWithoutAlarm:
          EXPECT_EQ(startNight(*facade, true, false), s.expected) << c.name << " step " << step;
          break;
        // Passing false asks for data without ending the night, so the guard stays closed; true
        // ends it and lets the next start through.
        case interim: facade->requestSessionData(false); break;
        case end: facade->requestSessionData(true); break;
      }
      ++step;
    }
  }
}

TEST_F(NocterraTest, InterimRequestLeavesTheRunningNightInPlace) {
  auto facade = makeFacade();
  ASSERT_TRUE(startNight(*facade));
  // Kept for an identity check: after the interim request and the refused start the facade must
  // still hold this very session, not an equal replacement.
  auto first = facade->currentSession();
  env.run(4 * kHour);
  facade->requestSessionData(false);
  EXPECT_FALSE(startNight(*facade));
  EXPECT_EQ(facade->currentSession(), first);
  // No stop was recorded, so the interim request did not interrupt the sensors either.
  EXPECT_EQ(sensorLog->stops, 0);
  env.run(4 * kHour);
  std::optional<NocterraSleepSession> night;
  // The completion runs inside the call, so the result can be read on the next line. Two runs of
  // four hours put the end at 07:00, which shows that the interim request cut nothing off.
  facade->requestSessionData(true, [&](auto result) { night = result; });
  ASSERT_TRUE(night.has_value());
  EXPECT_EQ(night->endTime, env.start() + 8 * kHour);
}

TEST_F(NocterraTest, WholeNightReachesDelegateAndCompletionAlike) {
  auto facade = makeFacade();
  ASSERT_TRUE(startNight(*facade));
  env.run(8 * kHour);
  // Falling asleep is reported once per night, while the safe-to-wake callback may come
  // repeatedly, so only its presence is checked.
  EXPECT_EQ(delegate->asleep, 1);
  EXPECT_GT(delegate->safeToWake, 0);
  std::optional<NocterraSleepSession> night;
  bool called = false;
  facade->requestSessionData(true, [&](auto result) {
    called = true;
    night = result;
  });
  ASSERT_TRUE(called);
  ASSERT_TRUE(night.has_value());
  ASSERT_EQ(delegate->returned.size(), 1U);
  ASSERT_EQ(delegate->returned[0].size(), 1U);
  // The delegate's copy and the completion's are compared field by field; a difference would mean
  // that one of them was taken before the night was finished.
  EXPECT_EQ(delegate->returned[0][0].endTime, night->endTime);
  EXPECT_EQ(delegate->returned[0][0].quality, night->quality);
}

TEST_F(NocterraTest, ValidityIsJudgedOnceOnTheStagedNight) {
  // The delegate's list and the completion carry the same verdict; a manual night under 900 s
  // passes only when duration validation is skipped.
  struct Case {
    double hours;
    bool skipDuration;
    bool valid;
  };
  // 0.2 hours is 720 s, under the limit of 900 s, so the flag alone decides between the last two
  // rows. Eight hours pass without it.
  for (const Case& c : {Case{8, false, true}, Case{0.2, false, false}, Case{0.2, true, true}}) {
    env.configuration()->shouldSkipDurationValidation = c.skipDuration;
    // The delegate is shared by the facades of all rows, so its record is emptied to keep the
    // count below at one call per night.
    delegate->returned.clear();
    auto facade = makeFacade();
    ASSERT_TRUE(startNight(*facade));
    env.run(c.hours * kHour);
    std::optional<NocterraSleepSession> night;
    facade->requestSessionData(true, [&](auto result) { night = result; });
    ASSERT_EQ(delegate->returned.size(), 1U);
    // Compares the two verdicts with each other first, then the line below compares one of them
    // with the table, so a disagreement shows up separately from a wrong verdict.
    EXPECT_EQ(delegate->returned[0].size() == 1, night.has_value()) << c.hours;
    EXPECT_EQ(night.has_value(), c.valid) << c.hours;
  }
}

TEST_F(NocterraTest, OperationsWithoutASessionDoNothing) {
  auto facade = makeFacade();
  bool called = false;
  facade->pauseSession();
  facade->resumeSession();
  facade->snoozeAlarm();
  facade->prepareToRingAlarm();
  facade->updateAlarmTime(env.start());
  facade->requestSessionData(true, [&](auto) { called = true; });
  // Without a session the completion is dropped, not called with an empty result. A caller must
  // not wait for it.
  EXPECT_FALSE(called);
  EXPECT_TRUE(delegate->returned.empty());
}

TEST_F(NocterraTest, SnoozeReachesTheDelegate) {
  auto facade = makeFacade();
  ASSERT_TRUE(startNight(*facade));
  facade->snoozeAlarm();
  facade->snoozeAlarm();
  // Each snooze is reported separately, and the second is 120 s shorter than the first.
  EXPECT_EQ(delegate->snoozes, (std::vector<double>{600, 480}));
}

TEST_F(NocterraTest, ReleasedDelegateSilencesTheNight) {
  auto facade = makeFacade();
  ASSERT_TRUE(startNight(*facade));
  // Drops the fixture's reference in the middle of the night. The callbacks due in the next eight
  // hours then have no receiver, but the night must still run to its end and reach the completion.
  delegate.reset();
  env.run(8 * kHour);
  std::optional<NocterraSleepSession> night;
  facade->requestSessionData(true, [&](auto result) { night = result; });
  EXPECT_TRUE(night.has_value());
}

TEST_F(NocterraTest, RefusedScanTouchesNothing) {
  auto facade = makeFacade();
  scan->busy = true;
  auto replaced = std::make_shared<NTConfiguration>(0.5, 1);
  // Set while the scan door is busy, so the facade holds a new configuration when the refusal
  // comes.
  facade->setConfiguration(replaced);
  std::optional<NocterraInternalError> error;
  // A refused scan still answers through the completion, with an error and before the call
  // returns, unlike a request without a session, which gives no answer.
  facade->findSleepSessionsForDayOfDate(env.start(), std::nullopt, [&](auto result) {
    if (!result.ok()) error = result.error();
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, NocterraInternalError(NocterraInternalError::Kind::automaticScanInInProgress));
  EXPECT_TRUE(scan->configurations.empty());
}

TEST_F(NocterraTest, ScanWindowAndReportCutOff) {
  auto facade = makeFacade();
  // Day of 2026-03-10: window 08:00 of the 9th to 20:00 of the 10th; without a usual bed time the
  // cut-off is 20:00 of the 9th.
  const Date endOfDay = env.start() - 3 * kHour;  // 2026-03-10 20:00 UTC
  NocterraSleepSession early = storedNight();
  // One second before the cut-off, so this session is dropped; the other ends exactly on it and is
  // kept, which makes the comparison inclusive. Only the end times differ between the two.
  early.endTime = endOfDay - 86400 - 1;
  NocterraSleepSession late = storedNight();
  late.endTime = endOfDay - 86400;
  scan->sessions = {early, late};
  std::vector<NocterraSleepSession> found;
  // The date passed is 13:00 of the 10th, so the window has to come from the day's end and not
  // from the time of day given here.
  facade->findSleepSessionsForDayOfDate(env.start() - 10 * kHour, std::nullopt, [&](auto result) {
    ASSERT_TRUE(result.ok());
    found = result.value();
  });
  ASSERT_EQ(scan->windows.size(), 1U);
  // 36 hours before 20:00 of the 10th is 08:00 of the 9th.
  EXPECT_EQ(scan->windows[0].first, endOfDay - 36 * kHour);
  EXPECT_EQ(scan->windows[0].second, endOfDay);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].endTime, late.endTime);
}

TEST_F(NocterraTest, TrimCountsOnlyCutsOverTwentyMinutes) {
  auto facade = makeFacade();
  auto configuration = env.configuration();
  const Date s = env.start();
  struct Case {
    double startCut, endCut;  // seconds; 0 = no cut
    bool native;
    // The drop is 0.001 per hour cut, so 2400 s lower the sensitivity by about 0.000667. Each end
    // is measured by itself: in the first row the 1200 s at the start add nothing to the 2400 s at
    // the end.
    double expectedDrop;
  };
  const std::vector<Case> cases{
      {1200, 2400, false, 2400 * 0.001 / 3600},  // 20 min does not count, 40 min does
      {1201, 0, false, 1201 * 0.001 / 3600},
      {3600, 3600, true, 0},  // the platform's own analysis: unchanged
  };
  for (const Case& c : cases) {
    // The facade changes the shared configuration in place, so without this reset the drops would
    // add up from row to row.
    configuration->trackingSensitivity = 0;
    configuration->sensitivityOffsets = {{"f6", 0.0}, {"f7", 0.0}};
    NocterraSleepSession session = storedNight();
    session.usedAppleHealthNativeSleepAnalysis = c.native;
    TrimmedParts parts;
    // A cut of 0 leaves the part empty instead of passing an interval of zero length.
    if (c.startCut > 0) parts.start = DateInterval{s, s + c.startCut};
    if (c.endCut > 0) parts.end = DateInterval{s + 8 * kHour - c.endCut, s + 8 * kHour};
    auto returned = facade->trim(session, parts);
    // The same object comes back, already changed, not a modified copy.
    EXPECT_EQ(returned, configuration);
    EXPECT_NEAR(configuration->trackingSensitivity, -c.expectedDrop, 1e-15);
    EXPECT_NEAR(configuration->sensitivityOffsets.at("f6"), -c.expectedDrop, 1e-15);
    EXPECT_NEAR(configuration->sensitivityOffsets.at("f7"), -c.expectedDrop, 1e-15);
  }
}

TEST_F(NocterraTest, EditChangesTheConfigurationAsTheTableSays) {
  const Date s = env.start();
  struct Case {
    const char* name;
    SleepDetectionState as;
    double minutes;
    std::optional<NocterraResult<std::optional<NocterraStageEntries>>> health;
    bool succeeds;
    // Marking as awake lowers the sensitivity by the length of the edit. Marking as asleep raises
    // it by a fixed 0.001 and moves f6 and f7 in opposite directions, but only when the staging
    // found sleep: an interval staged all awake succeeds and changes nothing.
    double sensitivity, f6, f7;  // expected changes
  };
  // The same rate of 0.001 per hour as for trimming: 900 s give 0.00025 and 2400 s about 0.000667.
  // The shorter edit moves only the sensitivity, the longer one the offsets too.
  const double step15 = 900 * 0.001 / 3600;
  const double step40 = 2400 * 0.001 / 3600;
  const NocterraStageEntries deep{{s + 2 * kHour, NocterraSleepStage::deep, 0.0F},
                                  {s + 2 * kHour + 2400, NocterraSleepStage::deep, 0.0F}};
  const NocterraStageEntries awake{{s + 2 * kHour, NocterraSleepStage::awake, 0.0F},
                                   {s + 2 * kHour + 2400, NocterraSleepStage::awake, 0.0F}};
  const std::vector<Case> cases{
      {"awake 15 min", SleepDetectionState::awake, 15, std::nullopt, true, -step15, 0, 0},
      {"awake 40 min", SleepDetectionState::awake, 40, std::nullopt, true, -step40, -step40, -step40},
      {"asleep, staged deep", SleepDetectionState::asleep, 40, NocterraResult<std::optional<NocterraStageEntries>>(
           std::optional<NocterraStageEntries>(deep)), true, 0.001, step40, -step40},
      {"asleep, staged all awake", SleepDetectionState::candidateAsleep, 40,
       NocterraResult<std::optional<NocterraStageEntries>>(std::optional<NocterraStageEntries>(awake)), true, 0, 0, 0},
      {"asleep, no staging", SleepDetectionState::asleep, 40,
       NocterraResult<std::optional<NocterraStageEntries>>(std::optional<NocterraStageEntries>()), false, 0, 0, 0},
      {"asleep, fetch failed", SleepDetectionState::asleep, 40,
       NocterraResult<std::optional<NocterraStageEntries>>(NocterraInternalError(NocterraInternalError::Kind::permissionsUndetermined)), false, 0,
       0, 0},
  };
  for (const Case& c : cases) {
    auto configuration = env.configuration();
    configuration->trackingSensitivity = 0;
    configuration->sensitivityOffsets = {{"f6", 0.0}, {"f7", 0.0}};
    // Set before the edit because the double answers inside the call. The awake rows leave it
    // empty, so a fetch there would dereference an empty optional.
    health->intervalAnswer = c.health;
    auto facade = makeFacade();
    std::optional<NocterraResult<NocterraEditResult>> answer;
    facade->edit(storedNight(), DateInterval{s + 2 * kHour, s + 2 * kHour + c.minutes * 60}, c.as,
                 [&](auto result) { answer = std::move(result); });
    // Every answer arrives through the main queue; an asleep edit learns only there.
    EXPECT_FALSE(answer.has_value()) << c.name;
    // Awake edits are left out because their change may be applied at once. For the others the
    // double has already answered by now, so an unchanged sensitivity shows that the result is
    // applied only once the main queue runs.
    if (c.as != SleepDetectionState::awake) {
      EXPECT_EQ(configuration->trackingSensitivity, 0) << c.name;
    }
    env.runUntilIdle();
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(answer->ok(), c.succeeds) << c.name;
    EXPECT_NEAR(configuration->trackingSensitivity, c.sensitivity, 1e-15) << c.name;
    EXPECT_NEAR(configuration->sensitivityOffsets.at("f6"), c.f6, 1e-15) << c.name;
    EXPECT_NEAR(configuration->sensitivityOffsets.at("f7"), c.f7, 1e-15) << c.name;
    // True only for the failed fetch, whose own error must reach the caller unchanged. The row
    // without staging also fails, but its fetch result is ok, so its error is not compared here.
    if (!c.succeeds && c.health && !c.health->ok()) {
      EXPECT_EQ(answer->error(), NocterraInternalError(NocterraInternalError::Kind::permissionsUndetermined)) << c.name;
    }
  }
}

TEST_F(NocterraTest, ShortAsleepEditFailsAtOnceWithoutFetching) {
  auto facade = makeFacade();
  const Date s = env.start();
  std::optional<NocterraResult<NocterraEditResult>> answer;
  // 540 s is nine minutes. The error is there before the main queue runs, unlike the answers of
  // longer edits, and a caller must be ready for its completion to run inside the call.
  facade->edit(storedNight(), DateInterval{s + kHour, s + kHour + 540}, SleepDetectionState::asleep,
               [&](auto result) { answer = std::move(result); });
  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->ok());
  EXPECT_EQ(answer->error(), NocterraInternalError(NocterraInternalError::Kind::tooSmallInterval));
  // No answer was scripted, so the length has to be checked before the health service is asked.
  EXPECT_EQ(health->intervalCalls, 0);
}

TEST_F(NocterraTest, OffsetsMissingStayMissing) {
  auto facade = makeFacade();
  auto configuration = env.configuration();
  // Neither f6 nor f7 is present. The cut and the edit below last an hour each, long enough to
  // move both offsets if they existed, so a size of 1 shows that missing keys are not inserted.
  configuration->sensitivityOffsets = {{"f1", 0.0}};
  const Date s = env.start();
  facade->trim(storedNight(), TrimmedParts{DateInterval{s, s + kHour}, std::nullopt});
  facade->edit(storedNight(), DateInterval{s + kHour, s + 2 * kHour}, SleepDetectionState::awake, [](auto) {});
  env.runUntilIdle();
  EXPECT_EQ(configuration->sensitivityOffsets.size(), 1U);
}

TEST_F(NocterraTest, AwakeEditRewritesTheEntriesAroundTheInterval) {
  auto facade = makeFacade();
  const Date s = env.start();
  // 40 min from 02:20 (deep) to 03:00, where an entry lies exactly at the interval's end.
  const DateInterval interval{s + 3 * kHour - 2400, s + 3 * kHour};
  std::optional<NocterraSleepSession> edited;
  facade->edit(storedNight(), interval, SleepDetectionState::awake, [&](auto result) {
    ASSERT_TRUE(result.ok());
    edited = result.value().session;
  });
  env.runUntilIdle();
  ASSERT_TRUE(edited.has_value());
  std::vector<std::pair<double, NocterraSleepStage>> got;
  // Times are taken relative to the start and the third value is left out, so only position and
  // stage are compared.
  for (const auto& e : *edited->sleepStageEntries) got.emplace_back(e.timestamp - s, e.sleepStage);
  const std::vector<std::pair<double, NocterraSleepStage>> expected{
      {0, NocterraSleepStage::light},
      {kHour - 1, NocterraSleepStage::light},
      {kHour, NocterraSleepStage::deep},
      {3 * kHour - 2401, NocterraSleepStage::deep},
      {3 * kHour - 2400, NocterraSleepStage::awake},
      {3 * kHour, NocterraSleepStage::awake},
      {3 * kHour + 1, NocterraSleepStage::light},
      {5 * kHour - 1, NocterraSleepStage::light},
      {5 * kHour, NocterraSleepStage::rem},
      {6 * kHour - 1, NocterraSleepStage::rem},
      {6 * kHour, NocterraSleepStage::light},
      {8 * kHour, NocterraSleepStage::light}};
  EXPECT_EQ(got, expected);
  // The stored night has no awake entries, so a positive value shows that the durations were
  // recomputed after the rewrite.
  EXPECT_GT(edited->timeAwake, 0);
}

TEST_F(NocterraTest, AwakeEditOfASessionWithoutEntriesKeepsNone) {
  auto facade = makeFacade();
  NocterraSleepSession session = storedNight();
  // Empty, not an empty list: the edit must succeed without creating entries for a session that
  // had none.
  session.sleepStageEntries.reset();
  const Date s = env.start();
  std::optional<NocterraSleepSession> edited;
  facade->edit(session, DateInterval{s + kHour, s + 2 * kHour}, SleepDetectionState::awake,
               [&](auto result) { edited = result.value().session; });
  env.runUntilIdle();
  ASSERT_TRUE(edited.has_value());
  EXPECT_FALSE(edited->sleepStageEntries.has_value());
}

TEST_F(NocterraTest, EngineAnalysesOnAnEmptyStoreFail) {
  // The engine's own doors on a health store without data: the scan and the reanalysis fail (too
  // little data), never succeed. Their answers come from the store's threads.
  auto opened = platform::health::HealthStore::open(":memory:");
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE(opened.value()->authorizeAll().ok());
  // Installed before the facade is built without scripted services. The two checks that could
  // leave the test early stand above this line, so once installed the store is also removed at the
  // end.
  platform::health::installDefaultStore(opened.value());
  auto facade = std::make_unique<Nocterra>(env.configuration());
  // -1 means no answer yet, 0 a failure and 1 a success. The values are atomic because the
  // completions may write them from another thread while the loop reads.
  std::atomic<int> scanOk{-1};
  facade->findSleepSessionsForDayOfDate(env.start(), std::nullopt, [&](auto result) { scanOk = result.ok(); });
  std::atomic<int> reanalysisOk{-1};
  facade->reanalyzeSleepSession(storedNight(), false, std::nullopt,
                                [&](auto result) { reanalysisOk = result.ok(); });
  // Waits in turns of 5 ms, about five seconds at most, and runs the main queue in each, since an
  // answer may have to pass through it. If one stays out, its -1 fails the comparison with 0.
  for (int i = 0; i < 1000 && (scanOk < 0 || reanalysisOk < 0); ++i) {
    env.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(scanOk, 0);
  EXPECT_EQ(reanalysisOk, 0);
  // The default store is global, so it is taken out again before other tests run.
  platform::health::installDefaultStore(nullptr);
}

TEST_F(NocterraTest, ReanalysisNeedsMoreThanOneEntry) {
  const Date s = env.start();
  struct Case {
    const char* name;
    std::optional<NocterraStageEntries> staged;
    bool succeeds;
  };
  // No staging and a single entry both count as insufficient data, while an empty list is
  // accepted. A check for fewer than two entries would therefore break the third row.
  const std::vector<Case> cases{
      {"no staging", std::nullopt, false},
      {"one entry", NocterraStageEntries{{s, NocterraSleepStage::light, 0.0F}}, false},
      {"no entries", NocterraStageEntries{}, true},
      {"a night", NocterraStageEntries{{s, NocterraSleepStage::light, 0.0F}, {s + 8 * kHour, NocterraSleepStage::light, 0.0F}},
       true},
  };
  for (const Case& c : cases) {
    health->windowAnswer = c.staged;
    auto facade = makeFacade();
    std::optional<NocterraResult<NocterraSleepSession>> answer;
    facade->reanalyzeSleepSession(storedNight(), false, std::nullopt, [&](auto result) { answer = std::move(result); });
    EXPECT_FALSE(answer.has_value()) << c.name;  // always through the main queue
    env.runUntilIdle();
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(answer->ok(), c.succeeds) << c.name;
    if (answer->ok()) {
      // The bounds hold for the empty list as well, so they come from the stored session and not
      // from the staged entries.
      EXPECT_EQ(answer->value().startTime, s) << c.name;
      EXPECT_EQ(answer->value().endTime, s + 8 * kHour) << c.name;
    } else {
      EXPECT_EQ(answer->error(), NocterraInternalError(NocterraInternalError::Kind::insufficientData)) << c.name;
    }
  }
}

TEST_F(NocterraTest, SignalLogIsStagedAgainOverItsRows) {
  auto facade = makeFacade();
  // A log started at 23:10 with a signal every 30 s until 06:40 the next morning.
  const Date first = env.start() + 600;
  std::vector<RegisteredSignal> signals;
  for (Date t = first; t <= first + 7.5 * kHour; t = t + 30.0) {
    const double minutes = (t - first) / 60.0;
    // A sawtooth that starts at 1.0, rises by 0.05 with each row to 9.95 and falls back every 90
    // minutes, so the staging has a changing signal to work on. The loop gives 901 rows, both ends
    // included.
    signals.push_back({t, 1.0 + std::fmod(minutes, 90.0) / 10.0});
  }
  // The date given here appears in the file name, which is how the log is found again below as
  // 23-10.
  RawSignalExporter exporter(first);
  exporter.exportSignal(signals);
  auto path = exporter.filePath();
  ASSERT_TRUE(path.ok());
  NocterraSleepSession night = facade->reanalyzeAudioData(path.value());
  // The session's times are taken from the rows: the start equals the first one, and the end lies
  // within 0.1 s of the last one, 27000 s later.
  EXPECT_EQ(night.startTime, first);
  EXPECT_NEAR(night.endTime - first, 7.5 * kHour, 0.1);
  EXPECT_EQ(night.nocterraVersionUsed, "Mot-An_v15");
  EXPECT_TRUE(night.sleepStageEntries.has_value());

  // The day's logs: the manual-session logs first, then the sonar's signal logs.
  ASSERT_TRUE(startNight(*facade));
  facade->requestSessionData(true);
  const auto logs = facade->logsForManualSessionsOfDay(env.start());
  ASSERT_EQ(logs.size(), 2U);
  EXPECT_NE(logs[0].find("ManualSessionLog_2026-03-10-23-00"), std::string::npos);
  EXPECT_NE(logs[1].find("AudioSignalLog_2026-03-10-23-10"), std::string::npos);
  // Looking up one session by its start date gives the same path as the list for the day.
  EXPECT_EQ(facade->logForManualSessionStartingAtDate(env.start()), logs[0]);

  // A file that cannot be read gives the fresh session back.
  NocterraSleepSession unread = facade->reanalyzeAudioData(env.scratchDirectory() + "/AudioSignalLog_missing.csv");
  EXPECT_FALSE(unread.sleepStageEntries.has_value());
  EXPECT_EQ(unread.nocterraVersionUsed, "Mot-An_v15");
}

}  // namespace
}  // namespace nocterra
