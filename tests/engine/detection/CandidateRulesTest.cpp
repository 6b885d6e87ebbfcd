// The detector's rules on hand-made evidence: bin verdicts, candidate validation and merging, the
// staged-night rescue, the session window and pinning.
#include "engine/detection/NTAutomaticDetector.h"

#include "engine/core/session/SessionText.h"
#include "platform/calendar/Calendar.h"
#include "platform/health/HealthStore.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

constexpr double kHour = 3600;
// 2024-05-01 00:00 UTC.
const Date kDay(736214400);

// Hours count from midnight UTC on 1 May and may be negative or exceed 24: at(-1) is 23:00 on 30
// April, at(14) is 14:00.
Date at(double hours) { return kDay + hours * kHour; }

// Holds a detector whose scan is already claimed and prepared for 36 hours, from noon on 30 April
// to midnight after 1 May. The health store lives in memory, so no data outlasts the test.
class DetectorRules : public ::testing::Test {
 protected:
  // The table tests call this again for each case. A new detector brings an empty log, no motion
  // records and no staging, and its claim is free to be taken.
  void SetUp() override {
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    auto opened = platform::health::HealthStore::open(":memory:");
    ASSERT_TRUE(opened.ok());
    host = std::make_shared<NTConfiguration>(0.0, 1);
    detector = std::make_shared<NTAutomaticDetector>(host, opened.value());
    // The claim copies the configuration. A test that changes `host` afterwards has to end the
    // scan and claim it again before the detector sees the change.
    ASSERT_TRUE(detector->tryBeginScan(*host));
    detector->prepareScan(at(-12), at(24));
  }
  void TearDown() override { platform::TimeZone::setCurrent(std::nullopt); }

  std::string log() const { return detector->sessionScanReporter->scanLogString(); }
  void motion(std::vector<MotionActivityRecord> records) { detector->coreMotionActivityManager->setActivities(records); }
  // Replaces any earlier staging with one stretch; the default value 3 is core sleep.
  void platformSleep(double fromHours, double toHours, std::int64_t value = 3) {
    detector->appleCorroboration = AppleSleepCorroboration({{at(fromHours), at(toHours), value}});
  }

  std::shared_ptr<NTConfiguration> host;
  std::shared_ptr<NTAutomaticDetector> detector;
};

// A 15-minute bin that counts as sleep by default: 0.1 kcal is far below the awake threshold of
// 0.95 and there are no stand minutes. Tests then alter one property at a time.
IntervalHealthData bin(double startHours, double energy = 0.1, double stand = 0) {
  IntervalHealthData r;
  r.intervalStart = at(startHours);
  r.intervalEnd = r.intervalStart + 900;
  r.heartRate = {r.intervalStart, r.intervalEnd, 55};
  r.activeEnergy = {r.intervalStart, r.intervalEnd, energy};
  r.standMinutes = stand;
  r.awakeThreshold = 0.95;
  return r;
}

// Compares two formatters over inputs where date arithmetic tends to slip: fractions, times before
// the reference date of 1 January 2001, and far years.
TEST(ScanLogDateText, IsThePlatformsDefaultDescription) {
  for (double seconds : {0.0, -1.0, -0.5, 59.9, 951782400.0, 1e9, -3e9, 2e10,
                         4.0 * 365.25 * 86400 - 86400}) {
    EXPECT_EQ(scanLogDateText(Date(seconds)), sessiontext::defaultDateText(Date(seconds))) << seconds;
  }
  // Steps of 31 days cover about 68 years either side of 2001 and drift through the days of the
  // month; the extra 3661 s makes the clock 01:01:01, so hour, minute and second all need their
  // leading zero.
  for (double day = -800; day < 800; day += 1) {
    const Date d(day * 86400 * 31 + 3661);
    ASSERT_EQ(scanLogDateText(d), sessiontext::defaultDateText(d)) << day;
  }
}

// Platform staging overrides stand minutes and raises the energy limit by half, from 0.95 to
// 1.425: 1.2 kcal then passes as sleep, while a value exactly at the limit is awake. It does not
// override a watch that is off the wrist.
TEST_F(DetectorRules, BinVerdicts) {
  using T = SleepDetectionStateTransition;
  auto asleep = [](IntervalHealthData r) {
    r.appleSleepState = AppleSleepState::asleep;
    return r;
  };
  auto offWrist = [](IntervalHealthData r) {
    r.watchIsOffWrist = true;
    return r;
  };
  struct Case {
    const char* what;
    IntervalHealthData r;
    T expected;
  };
  const Case cases[] = {
      {"quiet bin", bin(2), T::sleep},
      {"stand minutes", bin(2, 0.1, 2), T::awake},
      {"stand minutes, platform asleep", asleep(bin(2, 0.1, 2)), T::sleep},
      {"energy above threshold", bin(2, 1.2), T::awake},
      {"energy above threshold, below 1.5x, platform asleep", asleep(bin(2, 1.2)), T::sleep},
      {"energy at 1.5x, platform asleep", asleep(bin(2, 0.95 * 1.5)), T::awake},
      {"off wrist, platform asleep", asleep(offWrist(bin(2))), T::awake},
  };
  // All cases share one detector, so the log searched below holds the lines of the whole table.
  for (const Case& c : cases) EXPECT_EQ(detector->transition(c.r), c.expected) << c.what;
  EXPECT_NE(log().find("🍎 Apple staging asleep — accepting interval 2024-05-01 02:00:00 +0000 as sleep (stand 2 min, "
                       "mindful 0 min, AE 0.10 kcal vs relaxed threshold 1.42)"),
            std::string::npos)
      << log();
}

TEST_F(DetectorRules, ExcludedTimeAndDrivingPattern) {
  // The range runs from 22:00 to 06:30 across midnight, so its start hour is greater than its end
  // hour. The end minute itself is still excluded; 06:31 is not.
  host->astExcludeTimeEnabled = true;
  host->astExcludeTimeHoursFrom = 22;
  host->astExcludeTimeHoursTo = 6;
  host->astExcludeTimeMinutesTo = 30;
  // The running scan holds a copy of the settings made in SetUp, so it is ended and claimed again
  // to pick up the range.
  detector->endScan();
  ASSERT_TRUE(detector->tryBeginScan(*host));
  for (const auto& [hours, excluded] : {std::pair{22.0, true}, {0.0, true}, {6.5, true}, {6.5 + 1.0 / 60, false},
                                        {12.0, false}}) {
    EXPECT_EQ(detector->isInExcludedTime(at(hours)), excluded) << hours;
  }

  IntervalHealthData r = bin(14);
  // Five samples over three of five sub-intervals (3 minutes each): exactly 0.6, uniform.
  for (double minute : {0.0, 1.0, 3.5, 7.0, 8.0}) {
    r.rawActiveEnergySamples.push_back({r.intervalStart + minute * 60, r.intervalStart + minute * 60 + 30, 0.05});
  }
  EXPECT_TRUE(detector->hasUniformActiveEnergyPattern(r));
  // The third sample moves from the second sub-interval into the first, leaving samples in two of
  // five: 0.4 instead of 0.6.
  r.rawActiveEnergySamples[2].startDate = r.intervalStart + 1.5 * 60;  // two sub-intervals
  EXPECT_FALSE(detector->hasUniformActiveEnergyPattern(r));
  r.rawActiveEnergySamples[2].startDate = r.intervalStart + 3.5 * 60;

  // The mean is 61 and the population deviation about 0.82, hence 0.013. So steady a heart rate
  // vetoes the driving verdict, and the bin stays sleep despite its uniform energy.
  for (double v : {60.0, 61.0, 62.0}) r.rawHeartRateSamples.push_back({r.intervalStart, r.intervalStart, v});
  EXPECT_FALSE(detector->hasVariableHeartRate(r));  // cv ≈ 0.013
  EXPECT_EQ(detector->transition(r), SleepDetectionStateTransition::sleep);
  r.rawHeartRateSamples = {{r.intervalStart, r.intervalStart, 60}, {r.intervalStart, r.intervalStart, 80}};
  EXPECT_TRUE(detector->hasVariableHeartRate(r));  // too few samples never veto
  // With 60, 80 and 70 there are enough samples to judge, and the variation is about 8.2 / 70 =
  // 0.12, so driving is no longer vetoed.
  r.rawHeartRateSamples.push_back({r.intervalStart, r.intervalStart, 70});
  EXPECT_EQ(detector->transition(r), SleepDetectionStateTransition::awake);  // driving
}

// Takes sleep in minutes and stores seconds. A missing value stays missing rather than becoming
// zero, because validation has a case for it.
CandidateSleepSession candidate(double fromHours, double toHours, std::optional<double> sleepMinutes) {
  return {at(fromHours), at(toHours), sleepMinutes ? std::optional<double>(*sleepMinutes * 60) : std::nullopt, false};
}

// The limits are tested from both sides: a driving share equal to its threshold already rejects,
// and the required sleep ratio rises from 0.5 to 0.6 at two hours. 60 minutes of sleep pass in 119
// (0.504) but fail in 120 (0.5).
TEST_F(DetectorRules, ValidationBoundaries) {
  auto drive = [&](double fromHours, double share, double lengthHours) {
    // An automotive record at the start lasting `share` of the candidate, then a stationary one.
    motion({{at(fromHours), true, false, 2}, {at(fromHours + share * lengthHours), false, true, 2}});
  };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    CandidateSleepSession c;
    bool accepted;
    const char* line;
  };
  const Case cases[] = {
      {"50 min, 4 % driving", [&] { drive(1, 0.04, 50.0 / 60); }, candidate(1, 1 + 50.0 / 60, 45), true, nullptr},
      {"50 min, 5 % driving", [&] { drive(1, 0.05, 50.0 / 60); }, candidate(1, 1 + 50.0 / 60, 45), false,
       "❌ Candidate discarded due to driving (5% of session, threshold 5%)"},
      {"3 h, 29 % driving", [&] { drive(1, 0.29, 3); }, candidate(1, 4, 170), true, nullptr},
      {"3 h, 30 % driving", [&] { drive(1, 0.30, 3); }, candidate(1, 4, 170), false,
       "❌ Candidate discarded due to driving (30% of session, threshold 30%)"},
      {"45 min, 10 min of driving override",
       [&] { detector->aePatternOverrideIntervals = {{at(1), at(1) + 600}}; }, candidate(1, 1.75, 40), false,
       "❌ Short candidate discarded due to AE-pattern driving (22% of session, threshold 5%)"},
      {"70 min ignores the override", [&] { detector->aePatternOverrideIntervals = {{at(1), at(1) + 600}}; },
       candidate(1, 1 + 70.0 / 60, 60), true, nullptr},
      {"2 h at 14:00, motion in 5 of 12 bins",
       [&] {
         // One record a minute into each of the first five 10-minute bins covers 5 of 12, about 42
         // %, with no driving seen at all; thin coverage alone rejects a daytime candidate.
         std::vector<MotionActivityRecord> r;
         for (int i = 0; i < 5; ++i) r.push_back({at(14) + i * 600 + 60, false, true, 2});
         motion(r);
       },
       candidate(14, 16, 100), false,
       "🚫 Daytime candidate discarded: CoreMotion covers only 42% of it, driving cannot be ruled out"},
      {"2 h at 20:00 is not daytime", [] {}, candidate(20, 22, 100), true, nullptr},
      {"5 h, 2.9 h asleep", [] {}, candidate(0, 5, 174), false,
       "📊 Candidate validation: duration=300min, sleepDuration=174min, ratio=0.58, required=0.6"},
      {"5 h, 2.9 h asleep, platform staged it", [&] { platformSleep(0, 3.5); }, candidate(0, 5, 174), true,
       "🍎 Sleep ratio below gate, but Apple staging covers 70% of the candidate as asleep — accepting"},
      {"1 h 59 min needs 0.5", [] {}, candidate(0, 2 - 1.0 / 60, 60), true, "required=0.5"},
      {"2 h needs 0.6", [] {}, candidate(0, 2, 60), false, "required=0.6"},
      {"no sleep duration", [] {}, candidate(0, 2, std::nullopt), false, nullptr},
  };
  for (const Case& c : cases) {
    // The reset comes before the case's own setup, which writes into the current detector; the
    // other way round its data would be thrown away. It also empties the log, so a line found
    // below stems from this case.
    SetUp();
    c.setUp();
    EXPECT_EQ(detector->validateCandidate(c.c), c.accepted) << c.what;
    if (c.line) {
      EXPECT_NE(log().find(c.line), std::string::npos) << c.what << "\n" << log();
    }
  }
}

// A follow-up merges after a gap of 60 minutes but not 70, and with 25 minutes of sleep but not
// 20. A definite awakening before it prevents merging even at a 30-minute gap.
TEST_F(DetectorRules, MergingBoundaries) {
  struct Case {
    const char* what;
    double gapMinutes, sleepMinutes;
    bool previousDefinite;
    std::size_t count;
  };
  const Case cases[] = {
      {"60 min later, 25 min sleep", 60, 25, false, 1},
      {"60 min later, 20 min sleep", 60, 20, false, 2},
      {"70 min later", 70, 25, false, 2},
      {"after a definite awakening", 30, 25, true, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    std::vector<CandidateSleepSession> accepted{candidate(0, 4, 200)};
    accepted[0].endedByDefiniteAwakening = c.previousDefinite;
    const double start = 4 + c.gapMinutes / 60;
    CandidateSleepSession next = candidate(start, start + 0.5, c.sleepMinutes);
    next.sleepDuration = c.sleepMinutes * 60;
    const double length = 0.5 * kHour;
    // Enough sleep to pass validation is not needed here: merging is judged on its own.
    ASSERT_GT(length, 0);
    // The count serves as the expected answer, where 1 means merged into the previous candidate
    // and 2 means kept apart.
    EXPECT_EQ(detector->shouldMerge(next, accepted.back()), c.count == 1) << c.what;
  }
  // Terminating a valid follow-up merges it and adds a row with the merged span.
  std::vector<CandidateSleepSession> accepted;
  // The detector is the one from the last table case, in which no candidate has been terminated
  // yet, so its reporter starts without rows.
  detector->terminateCandidate(candidate(0, 4, 200), accepted);
  detector->terminateCandidate(candidate(5, 6, 50), accepted);
  ASSERT_EQ(accepted.size(), 1u);
  // Sleep adds up as 200 + 50 = 250 minutes. The waking hour between the two lies inside the
  // merged span but is not counted as sleep.
  EXPECT_EQ(accepted[0], (CandidateSleepSession{at(0), at(6), 250 * 60.0, false}));
  const auto rows = detector->sessionScanReporter->preliminaryCandidates();
  // The first row is kept and the merge appends a second, so the rows are a history and not the
  // list of final candidates.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].startTime, at(0));
  EXPECT_EQ(rows[1].endTime, at(6));
  EXPECT_NE(log().find("🔗 merged with final 2024-05-01 00:00:00 +0000 -> 2024-05-01 06:00:00 +0000"), std::string::npos);
}

// A staged night is proposed when candidates cover too little of it. The two partial ones cover
// 2.5 of 8 hours, about 31 %, and are replaced; a single one covering 50 % is left alone. An
// earlier candidate overlapping the night widens the span, but the sleep stays at the staged 8
// hours.
TEST_F(DetectorRules, RescueTable) {
  auto heartRate = [&](double fromHours, double toHours, double positiveShare) {
    auto& bins = detector->appleHealthManager->heartRateAggregatedValues;
    bins.clear();
    // Four bins per hour, with the positive ones first and the rest at zero, which does not count
    // as covered.
    const int n = static_cast<int>((toHours - fromHours) * 4);
    for (int i = 0; i < n; ++i) {
      const Date s = at(fromHours) + i * 900.0;
      bins.push_back({s, s + 900, i < positiveShare * n ? 55.0 : 0.0});
    }
  };
  struct Case {
    const char* what;
    std::vector<CandidateSleepSession> candidates;
    double positiveHeartRate;
    std::vector<CandidateSleepSession> expected;
    const char* line;
  };
  // Staged night 23:00–07:00, asleep throughout (core sleep).
  const Case cases[] = {
      {"no candidate", {}, 0.9, {{at(-1), at(7), 8 * kHour, false}}, "is 0% covered by Tovrel candidates"},
      {"two partial candidates",
       {candidate(-0.5, 1, 80), candidate(4, 5, 50)},
       0.9,
       {{at(-1), at(7), 8 * kHour, false}},
       "replacing 2 partial candidate(s)"},
      {"covered half", {candidate(-1, 3, 200)}, 0.9, {candidate(-1, 3, 200)}, "is 50% covered"},
      {"a candidate before the night widens it",
       {candidate(-2, -0.5, 80)},
       0.9,
       {{at(-2), at(7), 8 * kHour, false}},
       "Proposing rescue candidate 2024-04-30 22:00:00 +0000 -> 2024-05-01 07:00:00 +0000"},
      {"heart rate 40 %", {}, 0.4, {}, "🍎 Rescue deferred: heart rate covers only 40% of the staged night"},
  };
  for (const Case& c : cases) {
    SetUp();
    platformSleep(-1, 7);
    // At a share of 0.4, 8 of these 20 bins are positive and the log reports 40 %, so the share is
    // taken over the bins present and not over the 32 that would fill the night.
    heartRate(-1, 4, c.positiveHeartRate);  // 20 bins inside the night
    std::vector<CandidateSleepSession> list = c.candidates;
    detector->rescueStagedNights(at(-12), at(24), list);
    EXPECT_EQ(list, c.expected) << c.what << "\n" << log();
    EXPECT_NE(log().find(c.line), std::string::npos) << c.what << "\n" << log();
  }

  // The night starting before the window is clipped to it; the list stays in start order.
  SetUp();
  // The stretch begins two hours before the scan window, so the proposal should start at at(-12).
  // The existing candidate lies after it, which makes the insertion order visible.
  platformSleep(-14, -6);
  heartRate(-14, 9, 1);
  std::vector<CandidateSleepSession> list{candidate(2, 5, 170)};
  detector->rescueStagedNights(at(-12), at(24), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].approximateStartDate, at(-12));
  EXPECT_EQ(list[0].approximateEndDate, at(-6));

  // Corroboration switched off: never runs.
  SetUp();
  // Staging and full heart rate are supplied as in a successful rescue, so the empty result comes
  // from the switch. It takes effect through the new claim.
  host->appleSleepCorroborationEnabled = false;
  detector->endScan();
  ASSERT_TRUE(detector->tryBeginScan(*host));
  platformSleep(-1, 7);
  heartRate(-3, 9, 1);
  list.clear();
  detector->rescueStagedNights(at(-12), at(24), list);
  EXPECT_TRUE(list.empty());
}

TEST_F(DetectorRules, SessionWindowAndPinning) {
  auto& m = *detector->appleHealthManager;
  m.currentActiveEnergySamples = {{at(0) + 60, at(0) + 120, 0.1},
                                  {at(0) + 300, at(0) + 360, 0.1},
                                  {at(5.75) + 60, at(5.75) + 120, 0.1},
                                  {at(5.75) + 300, at(5.75) + 360, 0.1}};
  const auto [start, end] = detector->sessionWindow(candidate(0, 6, 300));
  EXPECT_EQ(start, at(0) + 60);
  // The end is the start of the first sample in the last quarter hour, 05:46, although another
  // sample begins there at 05:50.
  EXPECT_EQ(end, at(5.75) + 60);
  // Without energy samples in its range, a candidate keeps its own times.
  EXPECT_EQ(detector->sessionWindow(candidate(10, 12, 100)), std::make_pair(at(10), at(12)));

  NocterraSleepSession s;
  s.startTime = at(1);
  s.endTime = at(6);
  struct Case {
    const char* what;
    std::vector<NocterraAppleHealthStatisticsEntry> hr;
    Date untrimmed;
    std::pair<Date, Date> expected;
  };
  const Case cases[] = {
      {"untrimmed start stays, end moves to the last sample inside",
       {{at(1) + 100, at(1) + 160, 50}, {at(5) + 100, at(5) + 160, 50}}, at(1), {at(1), at(5) + 100}},
      {"trimmed start with a sample just before it stays",
       {{at(1) - 0.5, at(1) + 30, 50}, {at(5), at(5) + 60, 50}}, at(0), {at(1), at(5)}},
      {"trimmed start moves to the end of the first sample inside",
       {{at(1) + 100, at(1) + 160, 50}, {at(5), at(5) + 60, 50}}, at(0), {at(1) + 160, at(5)}},
      {"no sample inside", {{at(0), at(7), 50}}, at(0), {at(1), at(6)}},
      {"one sample inside: start would pass the end, times stay", {{at(2), at(3), 50}}, at(0), {at(1), at(6)}},
  };
  // An untrimmed time equal to the session start means nothing was cut there, so the start is
  // kept. Otherwise it moves to the end of the first heart rate sample inside, unless a sample
  // begins just before it; the end moves to the start of the last one. With one sample from 02:00
  // to 03:00 that would give a start after the end, so both times stay.
  for (const Case& c : cases) {
    m.currentHeartRateSamples = c.hr;
    EXPECT_EQ(detector->pinTimes(s, c.untrimmed), c.expected) << c.what;
  }
}

TEST_F(DetectorRules, ScanClaimIsAtomic) {
  // Claimed in SetUp: a second claim is refused and leaves the scan's configuration alone.
  auto before = detector->configuration;
  // The first argument becomes trackingSensitivity, so 0.5 tells this configuration from the
  // fixture's 0.0.
  NTConfiguration other(0.5, 1);
  EXPECT_FALSE(detector->tryBeginScan(other));
  EXPECT_EQ(detector->configuration, before);
  // The scan works on a copy: a host write does not reach it.
  host->trackingSensitivity = 0.9;
  EXPECT_EQ(detector->configuration->trackingSensitivity, 0.0);
  detector->endScan();
  // Ending the scan frees the claim, and the new one brings its own settings.
  EXPECT_TRUE(detector->tryBeginScan(other));
  EXPECT_EQ(detector->configuration->trackingSensitivity, 0.5);
}

}  // namespace
}  // namespace nocterra
