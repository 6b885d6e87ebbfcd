#include "engine/detection/health/AppleSleepAnalysis.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

namespace health = platform::health;
const Date kNight(800000000);  // 23:00 of some night, for reading offsets in minutes

NocterraAppleSleepSample at(double fromMinutes, double toMinutes, std::int64_t value) {
  return {kNight + fromMinutes * 60, kNight + toMinutes * 60, value};
}

health::Sample staged(double fromSeconds, double toSeconds, std::int64_t value) {
  health::Sample s;
  s.type = health::SampleType::sleepAnalysis;
  s.startDate = kNight + fromSeconds;
  s.endDate = kNight + toSeconds;
  s.value = static_cast<double>(value);
  return s;
}

TEST(AppleSleepCorroboration, KeepsTheUsefulSamples) {
  // Unspecified sleep gives way to staged samples; in-bed and zero-length samples never count.
  EXPECT_EQ(AppleSleepCorroboration({at(0, 480, 1), at(30, 120, 3)}).samples, (std::vector{at(30, 120, 3)}));
  EXPECT_EQ(AppleSleepCorroboration({at(-60, 480, 0), at(240, 250, 2), at(10, 10, 3)}).samples, (std::vector{at(240, 250, 2)}));
  EXPECT_EQ(AppleSleepCorroboration({at(0, 480, 1)}).samples, (std::vector{at(0, 480, 1)}));
  EXPECT_EQ(AppleSleepCorroboration({at(60, 70, 4), at(0, 50, 3), at(60, 65, 5)}).samples,
            (std::vector{at(0, 50, 3), at(60, 70, 4), at(60, 65, 5)}));  // equal starts keep their order
}

TEST(AppleSleepCorroboration, StateAndCoverage) {
  const AppleSleepCorroboration awakeAtThree({at(-60, 480, 0), at(240, 250, 2)});
  const AppleSleepCorroboration overlapping({at(0, 30, 3), at(10, 40, 4), at(40, 50, 2)});
  struct Case {
    const char* what;
    const AppleSleepCorroboration& corroboration;
    double from, to;  // minutes
    AppleSleepState state;
    double coverage;
  };
  const Case cases[] = {
      {"half covered by awake", awakeAtThree, 240, 260, AppleSleepState::awake, 0},
      {"under half covered", awakeAtThree, 239, 260, AppleSleepState::none, 0},
      {"asleep and awake tie", overlapping, 35, 45, AppleSleepState::asleep, 0.5},
      {"overlaps count twice, capped", overlapping, 10, 30, AppleSleepState::asleep, 1},
      {"empty interval", overlapping, 20, 20, AppleSleepState::none, 0},
      {"reversed interval", overlapping, 30, 20, AppleSleepState::none, 0},
      {"no samples", AppleSleepCorroboration::empty(), 0, 60, AppleSleepState::none, 0},
  };
  for (const Case& c : cases) {
    const Date from = kNight + c.from * 60, to = kNight + c.to * 60;
    EXPECT_EQ(c.corroboration.sleepState(from, to), c.state) << c.what;
    EXPECT_DOUBLE_EQ(c.corroboration.asleepCoverage(from, to), c.coverage) << c.what;
  }
}

TEST(AppleSleepCorroboration, StagedNightsAtTheirLimits) {
  const double hour = 3600;
  // Four hours asleep, then a gap of exactly an hour from the latest end, then three hours.
  const AppleSleepCorroboration corroboration(
      {at(0, 180, 3), at(30, 240, 4), at(240, 245, 2), at(305, 485, 5), at(546, 560, 3)});
  auto nights = corroboration.stagedNights(hour, 3 * hour);
  ASSERT_EQ(nights.size(), 1u);
  EXPECT_EQ(nights[0].start, kNight);
  EXPECT_EQ(nights[0].end, kNight + 485 * 60.0);  // the latest asleep end
  EXPECT_DOUBLE_EQ(nights[0].asleepDuration, (180 + 210 + 180) * 60.0);  // overlaps add up
  // One more second of gap splits the group, and neither part is long enough then.
  const AppleSleepCorroboration split({at(0, 180, 3), at(240 + 1.0 / 60, 300, 3)});
  EXPECT_EQ(split.stagedNights(hour, 3 * hour).size(), 1u);
  EXPECT_TRUE(split.stagedNights(hour, 3 * hour + 1).empty());
  EXPECT_TRUE(AppleSleepCorroboration({at(0, 600, 2)}).stagedNights(hour, 0).empty());  // only awake
  EXPECT_TRUE(AppleSleepCorroboration::empty().stagedNights(hour, 0).empty());
}

TEST(AppleSleepSessions, Conversion) {
  // 60 s apart: one session; 61 s: two.
  auto one = sleepSessionsFromAppleSleepSamples({staged(0, 3600, 3), staged(3660, 12000, 4)}, kNight, kNight);
  ASSERT_EQ(one.size(), 1u);
  const auto& entries = *one[0].sleepStageEntries;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], NocterraSleepStageEntry(kNight + 1, NocterraSleepStage::light));
  EXPECT_EQ(entries[3], NocterraSleepStageEntry(kNight + 12000, NocterraSleepStage::deep));
  EXPECT_EQ(one[0].startTime, kNight + 1);
  EXPECT_EQ(one[0].endTime, kNight + 12000);
  EXPECT_TRUE(one[0].automaticSession && one[0].usedAppleHealthData && one[0].usedAppleHealthNativeSleepAnalysis);
  EXPECT_FALSE(one[0].sessionIsNap);  // 3 h 20 min
  EXPECT_GT(one[0].timeInDeepSleep, 0);

  auto two = sleepSessionsFromAppleSleepSamples({staged(0, 3600, 5), staged(3661, 7200, 2)}, kNight, kNight);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two[0].sessionIsNap);
  // In-bed and unspecified samples are not used.
  EXPECT_TRUE(sleepSessionsFromAppleSleepSamples({staged(0, 36000, 0), staged(0, 36000, 1)}, kNight, kNight).empty());
}

TEST(AppleSleepSessions, OverlappingSamplesNeverEndASessionEarly) {
  // The deep sample lies inside the core one: the session ends with the core sample, and the REM
  // sample 30 s after that latest end belongs to the same session.
  auto sessions = sleepSessionsFromAppleSleepSamples(
      {staged(0, 14400, 3), staged(3600, 5400, 4), staged(14430, 15000, 5)}, kNight, kNight);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].endTime, kNight + 15000);
  for (const auto& e : *sessions[0].sleepStageEntries) EXPECT_LE(e.timestamp, sessions[0].endTime);

  auto inner = sleepSessionsFromAppleSleepSamples({staged(0, 14400, 3), staged(3600, 5400, 4)}, kNight, kNight);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].endTime, kNight + 14400);
}

TEST(AppleSleepSessions, ScanResult) {
  using Fetched = NocterraResult<std::vector<health::Sample>>;
  const auto denied = NocterraInternalError(NocterraInternalError::Kind::permissionsUndetermined);
  EXPECT_EQ(platformSleepAnalysisScanResult(Fetched(denied), kNight, kNight).error(), denied);
  EXPECT_TRUE(platformSleepAnalysisScanResult(Fetched(std::vector<health::Sample>{}), kNight, kNight).value().empty());
  EXPECT_EQ(platformSleepAnalysisScanResult(Fetched(std::vector{staged(0, 3600, 1)}), kNight, kNight).error(),
            NocterraInternalError(NocterraInternalError::Kind::noSleepStageDataDetected));
  EXPECT_EQ(platformSleepAnalysisScanResult(Fetched(std::vector{staged(0, 3600, 4)}), kNight, kNight).value().size(), 1u);
}

}  // namespace
}  // namespace nocterra
