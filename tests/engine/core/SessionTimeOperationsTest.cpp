/*
 * Checks the calculations that reshape a recorded session and place hour anchors and the end of a
 * day. Pinning, trimming and limiting change a session in place, so each scenario begins with its
 * own copy. Inserted boundary entries carry 0 as their third value while the recorded ones carry
 * 3, 4 and 5, which lets an expected list tell them apart. The anchor and end-of-day functions
 * take no zone argument, so those tests call inZone before each row of their tables.
 */
#include "engine/core/SessionTimeOperations.h"

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "tests/engine/support/EngineFixture.h"

namespace nocterra {
namespace {

using Stage = NocterraSleepStage;
const Date midnight(789696000);  // 2026-01-10 00:00 UTC
Date clock(double hours) { return midnight + hours * 3600; }

class SessionTimeOperationsTest : public testing::EngineFixture {
 protected:
  // Light 01:00, deep 02:00, awake 06:00, from 00:30 to 07:00.
  static NocterraSleepSession night() {
    NocterraSleepSession session;
    session.startTime = clock(0.5);
    session.endTime = clock(7);
    // An entry sets the stage until the next one, so deep runs from 02:00 to 06:00 and awake from
    // 06:00 to the end at 07:00.
    session.sleepStageEntries = std::vector<NocterraSleepStageEntry>{
        {clock(1), Stage::light, 3}, {clock(2), Stage::deep, 4}, {clock(6), Stage::awake, 5}};
    return session;
  }
  static std::vector<NocterraSleepStageEntry> entries(std::initializer_list<std::pair<double, Stage>> list) {
    std::vector<NocterraSleepStageEntry> out;
    // The third value is 0, as in the entries pinning inserts, so these lists can be compared with
    // its results directly.
    for (auto [hours, stage] : list) out.emplace_back(clock(hours), stage, 0);
    return out;
  }
};

TEST_F(SessionTimeOperationsTest, PinningKeepsTheEntriesInsideBetweenBoundaryEntries) {
  auto session = night();
  // The start entry takes light, the stage at 01:00; the end entry takes deep, in force since
  // 02:00. The awake entry at 06:00 falls outside and is dropped, which leaves 3600 s of deep
  // sleep.
  session.pinSessionTimes(clock(1), clock(3));
  // The entry exactly at the start survives the filter beside the inserted one.
  std::vector<NocterraSleepStageEntry> expected{
      {clock(1), Stage::light, 0}, {clock(1), Stage::light, 3}, {clock(2), Stage::deep, 4}, {clock(3), Stage::deep, 0}};
  EXPECT_EQ(*session.sleepStageEntries, expected);
  EXPECT_TRUE(session.sessionIsNap);  // two hours
  EXPECT_EQ(session.timeInDeepSleep, 3600);

  auto empty = night();
  // No entry lies between 06:30 and 06:45, so both boundary entries take awake, the stage in force
  // since 06:00.
  empty.pinSessionTimes(clock(6.5), clock(6.75));
  EXPECT_EQ(*empty.sleepStageEntries, entries({{6.5, Stage::awake}, {6.75, Stage::awake}}));

  auto bare = night();
  // Without entries no boundary entries appear either. The stale 99 s is cleared, but quality
  // keeps its value because there are no stages to derive it from.
  bare.sleepStageEntries.reset();
  bare.quality = 0.4f;
  bare.timeInLightSleep = 99;
  bare.pinSessionTimes(clock(1), clock(2));
  EXPECT_FALSE(bare.sleepStageEntries);
  EXPECT_TRUE(bare.sessionIsNap);
  EXPECT_EQ(bare.timeInLightSleep, 0);
  EXPECT_EQ(bare.quality, 0.4f);
}

TEST_F(SessionTimeOperationsTest, TrimmingAndLimitingTheAwakeEnds) {
  auto trimmed = night();
  trimmed.trimLeadingAndTrailingAwakeTimes();
  EXPECT_EQ(trimmed.startTime, clock(1));
  EXPECT_EQ(trimmed.endTime, clock(2));  // the last non-awake entry is the deep one
  const std::vector<NocterraSleepStageEntry> expected{
      {clock(1), Stage::light, 0}, {clock(1), Stage::light, 3}, {clock(2), Stage::deep, 4}, {clock(2), Stage::deep, 0}};
  EXPECT_EQ(*trimmed.sleepStageEntries, expected);

  auto bounded = night();
  // The given bounds are wider than the 01:00 to 02:00 that trimming alone would reach, and they
  // win at both ends.
  bounded.trimLeadingAndTrailingAwakeTimes(std::pair{clock(0.75), clock(6.5)});
  EXPECT_EQ(bounded.startTime, clock(0.75));
  EXPECT_EQ(bounded.endTime, clock(6.5));

  auto limited = night();
  limited.limitLeadingAndTrailingAwakeTimes();  // leading 1800 s stays, trailing 18000 s shrinks
  EXPECT_EQ(limited.startTime, clock(0.5));
  // 1800 s remain after the last non-awake entry at 02:00, hence 02:30.
  EXPECT_EQ(limited.endTime, clock(2.5));

  // Nothing to limit: not even the stage times are recomputed.
  NocterraSleepSession small;
  small.startTime = clock(0.5);
  small.endTime = clock(3);
  small.sleepStageEntries = entries({{1, Stage::deep}, {2.75, Stage::light}});
  // A marker value: recomputing from the entries would give 6300 s, from 01:00 to 02:45. The awake
  // ends here are 1800 s and 900 s.
  small.timeInDeepSleep = 12345;
  small.limitLeadingAndTrailingAwakeTimes();
  EXPECT_EQ(small.timeInDeepSleep, 12345);

  // All awake: trimming pins to its own bounds, limiting leaves it alone.
  NocterraSleepSession awake;
  awake.startTime = clock(0);
  awake.endTime = clock(1);
  awake.sleepStageEntries = entries({{0.5, Stage::awake}});
  // Copied before trimming, which would otherwise add its boundary entries to both.
  auto awakeLimited = awake;
  awake.trimLeadingAndTrailingAwakeTimes();
  EXPECT_EQ(*awake.sleepStageEntries, entries({{0, Stage::awake}, {0.5, Stage::awake}, {1, Stage::awake}}));
  awakeLimited.limitLeadingAndTrailingAwakeTimes();
  EXPECT_EQ(awakeLimited.sleepStageEntries->size(), 1u);
}

TEST_F(SessionTimeOperationsTest, SamplingAnchorsAcrossDaylightSavingChanges) {
  struct Case {
    const char* zone;
    double at;  // seconds since the reference date, UTC
    double start;
    double end;
    const char* why;
  } cases[] = {
      {"GMT", 789778033, 789775200, 789778800, "22:47:13 → 22:00 and 23:00"},
      {"GMT", 789781200, 789778800, 789782400, "23:40 → 23:00 and 00:00 of the next day"},
      {"GMT", 789775200, 789775200, 789778800, "exactly 22:00 → 22:00 and 23:00"},
      {"Europe/Berlin", 796437000, 796435200, 796438800, "01:30 CET: the next hour, 02:00, is skipped → 03:00 CEST"},
      {"Europe/Berlin", 796439700, 796438800, 796442400, "03:15 CEST → 03:00 and 04:00"},
      {"Europe/Berlin", 814584600, 814579200, 814586400, "02:30 CET repeated: 02:00 is its first occurrence (CEST)"},
      {"America/New_York", 794644800, 794642400, 794646000, "01:40 EST → 01:00 EST and 03:00 EDT"},
      {"America/New_York", 815207400, 815202000, 815209200, "01:30 EST repeated → 01:00 EDT and 02:00 EST"},
  };
  // The anchors are not always 3600 s apart: in the rows with a repeated hour they span 7200 s, as
  // in 814586400 - 814579200.
  for (const auto& c : cases) {
    inZone(c.zone);
    EXPECT_EQ(samplingStartAnchor(Date(c.at)), Date(c.start)) << c.why;
    EXPECT_EQ(samplingEndAnchor(Date(c.at)), Date(c.end)) << c.why;
  }
  // The distance is the second date minus the first, and a negative step moves backwards.
  EXPECT_EQ(distance(Date(10), Date(25.5)), 15.5);
  EXPECT_EQ(advanced(Date(10), -4), Date(6));
}

TEST_F(SessionTimeOperationsTest, EndOfDayIsTheSameEveningOrTheNextMorning) {
  platform::DateComponents evening;
  evening.hour = 20;
  evening.minute = 0;
  evening.second = 0;
  platform::DateComponents morning = evening;
  morning.hour = 4;
  struct Case {
    const char* zone;
    double self;
    const platform::DateComponents* components;
    double expected;
    const char* why;
  } cases[] = {
      {"GMT", 789696000 + 12 * 3600, &evening, 789696000 + 20 * 3600, "20:00 of the same day"},
      {"GMT", 789696000 + 21.5 * 3600, &evening, 789696000 + 20 * 3600, "also when self is already past it"},
      {"GMT", 789696000 + 12 * 3600, &morning, 789696000 + 28 * 3600, "04:00 means the following morning"},
      {"Europe/Berlin", 796388400, &morning, 796442400, "the following morning is across the spring change: 04:00 CEST"},
  };
  // In the Berlin row self is 12:00 CET and the result lies 54000 s later, 15 hours instead of 16,
  // because the night loses one. Adding fixed hours would land on 05:00 CEST.
  for (const auto& c : cases) {
    inZone(c.zone);
    EXPECT_EQ(dateRepresentingEndOfDay(Date(c.self), *c.components), Date(c.expected)) << c.why;
  }
  platform::DateComponents noSecond = evening;
  // A missing component gives no date instead of being read as zero, and an hour outside the day
  // is refused, not carried into the next one.
  noSecond.second.reset();
  EXPECT_FALSE(dateRepresentingEndOfDay(Date(0), noSecond));
  platform::DateComponents outside = evening;
  outside.hour = 25;
  EXPECT_FALSE(dateRepresentingEndOfDay(Date(0), outside));

  const auto& shared = NTConfiguration::hourMinuteComponentsRepresentingEndOfDay();
  EXPECT_EQ(shared.hour, 20);
  // Equal addresses: both calls return a reference to one shared object, not a fresh copy.
  EXPECT_EQ(&shared, &NTConfiguration::hourMinuteComponentsRepresentingEndOfDay());
}

}  // namespace
}  // namespace nocterra
