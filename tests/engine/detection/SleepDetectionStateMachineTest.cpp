/*
 * Drives SleepDetectionStateMachine with strings of verdicts, one letter for each 15-minute bin,
 * and checks the state it reaches and the sessions it closes. feed() turns the letters into
 * consecutive step() calls and returns the closed sessions together with the stepped machine, so a
 * test can go on from there. Sessions come out either from step() or, for one still open when the
 * bins run out, from finalizeAtScanEnd().
 */
#include "engine/detection/SleepDetectionStateMachine.h"

#include <gtest/gtest.h>

#include <string>

namespace nocterra {
namespace {

// Seconds in a bin: 15 minutes, so an hour is 4 bins and four hours are 16.
constexpr double kBin = 900;

// Verdicts as letters: S sleep, A awake, D awake with clear activity (definite).
struct Fed {
  std::vector<CandidateSleepSession> closed;
  SleepDetectionStateMachine machine;
};

// The machine is taken by value: the caller's object keeps its state, and the advanced one is in
// the result. A startBin other than 0 continues an earlier run on the same time axis.
Fed feed(const std::string& verdicts, SleepDetectionStateMachine machine, double startBin = 0) {
  Fed run{{}, machine};
  for (std::size_t i = 0; i < verdicts.size(); ++i) {
    const char v = verdicts[i];
    const Date start((startBin + static_cast<double>(i)) * kBin);
    // Both A and D are passed as awake; only the last argument sets them apart.
    auto closed = run.machine.step(start, start + kBin,
                                   v == 'S' ? SleepDetectionStateTransition::sleep : SleepDetectionStateTransition::awake,
                                   v == 'D');
    if (closed) run.closed.push_back(*closed);
  }
  return run;
}

SleepDetectionStateMachine freshMachine(bool definiteEnds = true) {
  NTConfiguration configuration(0.0, 1);
  configuration.definiteAwakeningEndsSession = definiteEnds;
  return SleepDetectionStateMachine::forWindow(configuration, Date(0), Date(36 * 3600));
}

TEST(SleepDetectionStateMachine, VerdictSequences) {
  struct Case {
    const char* verdicts;
    SleepDetectionState state;
    std::int64_t sleepCount;
    std::vector<CandidateSleepSession> closed;
  };
  const std::string sixteen(16, 'S');
  // A session ends with the first awake bin of the run that closes it. In SSSAAA that is bin 3,
  // which ends at 4 bins (3600 s), while the sleep duration counts just the three S bins.
  const Case cases[] = {
      {"SASS", SleepDetectionState::asleep, 3, {}},
      {"SAA", SleepDetectionState::awake, 0, {}},  // dropped, nothing closed
      {"SSSAAA", SleepDetectionState::awake, 0, {{Date(0), Date(4 * kBin), 3 * kBin, false}}},
      {"SSASAAA", SleepDetectionState::awake, 0, {{Date(0), Date(5 * kBin), 3 * kBin, false}}},
      {"SSAASS", SleepDetectionState::asleep, 4, {}},  // two awake bins are absorbed after confirmation
      {"AAAA", SleepDetectionState::awake, 0, {}},
  };
  for (const Case& c : cases) {
    Fed run = feed(c.verdicts, freshMachine());
    EXPECT_EQ(run.machine.currentState, c.state) << c.verdicts;
    EXPECT_EQ(run.machine.sleepIntervalsCount, c.sleepCount) << c.verdicts;
    EXPECT_EQ(run.closed, c.closed) << c.verdicts;
  }
}

TEST(SleepDetectionStateMachine, ContinuationWithinAnHourConfirmsAtOnce) {
  // Closed at the end of bin 3 (t = 2700 + 900); a new candidate starts 50 or 70 minutes later.
  for (const auto& [gapMinutes, confirmed] : {std::pair{50.0, true}, std::pair{70.0, false}}) {
    Fed run = feed("SSSAAA", freshMachine());
    ASSERT_EQ(run.closed.size(), 1u);
    const Date end = run.closed[0].approximateEndDate;
    SleepDetectionStateMachine& m = run.machine;
    // The session ended at 3600 s, so the new candidate starts at 6600 s (50 minutes) or 7800 s
    // (70 minutes).
    const Date s1(end + gapMinutes * 60);
    // S A S is too little to confirm a fresh candidate, so reaching asleep here can only come from
    // the continuation rule.
    m.step(s1, s1 + kBin, SleepDetectionStateTransition::sleep, false);
    m.step(s1 + kBin, s1 + 2 * kBin, SleepDetectionStateTransition::awake, false);
    m.step(s1 + 2 * kBin, s1 + 3 * kBin, SleepDetectionStateTransition::sleep, false);
    EXPECT_EQ(m.currentState == SleepDetectionState::asleep, confirmed) << gapMinutes;
  }
}

TEST(SleepDetectionStateMachine, DefiniteAwakeningClosesAfterFourHours) {
  // Bins 0 to 15 are sleep, 16 and 18 definite awakenings, 17 and 19 sleep, 20 plain awake. The
  // duration of 18 bins includes bin 19, although the end date goes back to the end of bin 16.
  const std::string night = std::string(16, 'S') + "DSDSA";
  Fed run = feed(night, freshMachine());
  ASSERT_EQ(run.closed.size(), 1u);
  const CandidateSleepSession& c = run.closed[0];
  EXPECT_TRUE(c.endedByDefiniteAwakening);
  EXPECT_EQ(c.approximateStartDate, Date(0));
  EXPECT_EQ(c.approximateEndDate, Date(17 * kBin));  // end of the first D
  EXPECT_EQ(c.sleepDuration, 18 * kBin);             // 16 + the two S between the Ds
  EXPECT_EQ(run.machine.currentState, SleepDetectionState::awake);
  // Forgetting the end time keeps the next candidate from being joined to this night.
  EXPECT_FALSE(run.machine.lastSessionEndTime.has_value());
  EXPECT_TRUE(run.machine.recentIntervals.empty());
  // The next candidate is not a continuation: S A S does not confirm.
  Fed after = feed("SAS", run.machine, 21);
  // The night has 21 verdicts, numbered 0 to 20, so bin 21 follows it without a gap.
  EXPECT_EQ(after.machine.currentState, SleepDetectionState::candidateAsleep);

  // Without the rule the same verdicts close nothing.
  Fed off = feed(night, freshMachine(false));
  EXPECT_TRUE(off.closed.empty());
  EXPECT_EQ(off.machine.currentState, SleepDetectionState::candidateAwake);

  // Under four hours of confirmed sleep (12 + 2 bins): no definite awakening.
  Fed short_ = feed(std::string(12, 'S') + "DSDSA", freshMachine());
  EXPECT_TRUE(short_.closed.empty());
}

TEST(SleepDetectionStateMachine, FinalizeAtScanEnd) {
  struct Case {
    const char* verdicts;
    std::optional<CandidateSleepSession> expected;
  };
  // An open session ends with the last bin fed: SSSA gives 4 bins, with 3 of sleep. SSSAAA was
  // already closed by step(), so finalizing must not report it a second time.
  const Case cases[] = {
      {"AAS", CandidateSleepSession{Date(2 * kBin), Date(3 * kBin), kBin, false}},  // unconfirmed, one bin
      {"SSSA", CandidateSleepSession{Date(0), Date(4 * kBin), 3 * kBin, false}},
      {"SSSAAA", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    Fed run = feed(c.verdicts, freshMachine());
    // Finalizing also has to put the machine back to awake, which is why the state is checked
    // after this call.
    EXPECT_EQ(run.machine.finalizeAtScanEnd(), c.expected) << c.verdicts;
    EXPECT_EQ(run.machine.currentState, SleepDetectionState::awake) << c.verdicts;
  }
}

TEST(SleepDetectionStateMachine, WindowOfZeroKeepsOneEntry) {
  SleepDetectionStateMachine machine = freshMachine();
  machine.definiteAwakening.windowIntervals = 0;
  // Three steps are fed, so a window that was not trimmed would hold three entries.
  Fed run = feed("SSA", machine);
  EXPECT_EQ(run.machine.recentIntervals.size(), 1u);
}

}  // namespace
}  // namespace nocterra
