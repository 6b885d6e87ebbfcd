/*
 * Pins the arithmetic of a sleep session: stage times, quality score, validation, nap flag and the
 * rule for an unlocked device. Stage entries are turned into totals, and the totals feed the score
 * and the validation, so many tests set the totals directly and skip the first step. The penalty
 * functions are checked alone at their band edges, then together through the score. Most tests
 * pass the age in; the last one lets it come from the stored year of birth and the fixture's
 * clock.
 */
#include "engine/core/SessionModel.h"

#include "engine/core/Errors.h"
#include "engine/core/NTConfiguration.h"
#include "tests/engine/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

using Stage = NocterraSleepStage;
const Date t0(789696000);  // 2026-01-10 00:00 UTC

// Places an entry by minutes from t0; the third field stays 0 because these tests do not use it.
NocterraSleepStageEntry at(double minutes, Stage stage) { return {t0 + minutes * 60, stage, 0}; }

// The entry list is always present, even when empty. A test that needs an absent list has to reset
// it afterwards.
NocterraSleepSession sessionOf(double startMinutes, double endMinutes, std::vector<NocterraSleepStageEntry> entries,
                               bool automatic = false) {
  NocterraSleepSession session;
  session.startTime = t0 + startMinutes * 60;
  session.endTime = t0 + endMinutes * 60;
  session.sleepStageEntries = std::move(entries);
  session.automaticSession = automatic;
  return session;
}

// Time counts for a stage only between neighbours that share it, so single entries add a second
// each and round to 0. In the third case the last sleep entry is at minute 30 of 100, hence 70
// minutes or 4200 s until stopping. Three awake entries less the opening and the final one leave 1
// awakening.
TEST(SessionModel, StageDurationsAndAwakenings) {
  struct Case {
    const char* name;
    NocterraSleepSession session;
    double awake, light, deep, rem, toSleep, untilStopping;
    std::int64_t awakenings;
  } cases[] = {
      // The walk adds 1 s for the first entry (compared with itself) and 601 s for the pair: 602 s rounds to 600.
      {"deep pair", sessionOf(0, 10, {at(0, Stage::deep), at(10, Stage::deep)}), 0, 0, 600, 0, 0, 0, 0},
      {"all awake", sessionOf(0, 10, {at(0, Stage::awake), at(10, Stage::awake)}), 600, 0, 0, 0, 0, 0, 0},
      // The opening awake entry never counts; the final wake-up is taken off.
      {"awake deep awake light awake",
       sessionOf(0, 100, {at(0, Stage::awake), at(10, Stage::deep), at(20, Stage::awake), at(30, Stage::light),
                          at(40, Stage::awake)}),
       0, 0, 0, 0, 600, 4200, 1},
      // A trailing sleep entry at the end: no final wake-up to take off.
      {"ends asleep",
       sessionOf(0, 60, {at(0, Stage::light), at(20, Stage::awake), at(30, Stage::rem), at(60, Stage::rem)}), 0, 0, 0,
       1800, 0, 0, 1},
      {"out of order",
       sessionOf(0, 60, {at(60, Stage::light), at(0, Stage::awake), at(30, Stage::light)}), 0, 1800, 0, 0, 1800, 0, 0},
  };
  for (auto& c : cases) {
    // Copied first because the update has to sort by time for its walk, as the "out of order" case
    // shows, yet must not reorder what is stored.
    const auto stored = c.session.sleepStageEntries;
    c.session.updateSleepStageDurationsAndQualityForSession(30);
    EXPECT_EQ(c.session.timeAwake, c.awake) << c.name;
    EXPECT_EQ(c.session.timeInLightSleep, c.light) << c.name;
    EXPECT_EQ(c.session.timeInDeepSleep, c.deep) << c.name;
    EXPECT_EQ(c.session.timeInREMSleep, c.rem) << c.name;
    EXPECT_EQ(c.session.timeToSleep, c.toSleep) << c.name;
    EXPECT_EQ(c.session.timeAwakeUntilStopping, c.untilStopping) << c.name;
    EXPECT_EQ(c.session.numberOfAwakenings, c.awakenings) << c.name;
    EXPECT_EQ(c.session.sleepStageEntries, stored) << c.name << ": the stored list keeps its order";
  }
}

// An all-awake night is a real result and overwrites the old quality with 0. Without a list there
// is nothing to score, so stage times and awakenings are cleared while timeToSleep and quality
// keep their former values.
TEST(SessionModel, AllAwakeScoresZeroAndAbsentEntriesKeepQuality) {
  auto awake = sessionOf(0, 60, {at(0, Stage::awake), at(60, Stage::awake)});
  awake.quality = 0.5f;
  awake.updateSleepStageDurationsAndQualityForSession(30);
  EXPECT_EQ(awake.quality, 0.0f);

  auto bare = sessionOf(0, 60, {});
  bare.sleepStageEntries.reset();
  bare.quality = 0.7f;
  bare.timeToSleep = 12;
  bare.timeInDeepSleep = 500;
  bare.numberOfAwakenings = 3;
  bare.updateSleepStageDurationsAndQualityForSession(30);
  EXPECT_EQ(bare.timeInDeepSleep, 0);
  EXPECT_EQ(bare.numberOfAwakenings, 0);
  EXPECT_EQ(bare.timeToSleep, 12);
  EXPECT_EQ(bare.quality, 0.7f);
}

// The stages add up to 28800 s, or 8 hours, of 29400 s in bed, an efficiency of 0.98 that costs
// nothing. Light sleep is half of the total and costs one point at this age, which leaves 0.99.
TEST(SessionModel, QualityOfTheSeventyYearOldsNight) {
  NocterraSleepSession session = sessionOf(0, 490, {});
  session.timeToSleep = 300;
  session.timeAwakeUntilStopping = 300;
  session.timeInDeepSleep = 7200;
  session.timeInREMSleep = 7200;
  session.timeInLightSleep = 14400;
  session.updateSleepQuality(70);
  EXPECT_FLOAT_EQ(session.quality, 0.99f);
  // Younger sleepers have narrower bands and get the light-share point too; the score stays in [0, 1].
  session.updateSleepQuality(30);
  EXPECT_GT(session.quality, 0.0f);
  EXPECT_LE(session.quality, 1.0f);
}

// Ages split at 50 and 65, with the limit belonging to the older band, and a limit in hours
// belongs to the milder step: 3.99 costs 24 but 4 costs 20. For naps age makes no difference, and
// too long is penalised as well, from 3 points at 1 hour to 24 at 3.5. A negative length costs
// nothing at night but the full 24 for a nap.
TEST(SessionModel, TotalSleepPenaltyByAgeBandAndForNaps) {
  struct Case {
    double hours;
    bool nap;
    int young, middle, old;
  } cases[] = {
      {0, false, 24, 24, 24},     {3.99, false, 24, 24, 24}, {4, false, 20, 20, 20},  {4.5, false, 16, 14, 12},
      {5, false, 12, 9, 7},       {5.5, false, 9, 5, 3},     {6, false, 6, 3, 1},     {6.5, false, 4, 2, 1},
      {7, false, 2, 1, 0},        {7.5, false, 0, 0, 0},     {-1, false, 0, 0, 0},    {0.1, true, 15, 15, 15},
      {0.25, true, 10, 10, 10},   {0.5, true, 5, 5, 5},      {1, true, 3, 3, 3},      {2.5, true, 4, 4, 4},
      {3.5, true, 24, 24, 24},    {-1, true, 24, 24, 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quality::totalSleepPenalty(c.hours, c.nap, 49.9), c.young) << c.hours;
    EXPECT_EQ(quality::totalSleepPenalty(c.hours, c.nap, 50), c.middle) << c.hours;
    EXPECT_EQ(quality::totalSleepPenalty(c.hours, c.nap, 65), c.old) << c.hours;
  }
}

TEST(SessionModel, EfficiencyAwakeningAndStageSharePenalties) {
  // From 0.65 upwards each step of 0.05 takes off 3 points, until 0.95 costs nothing. Negative,
  // infinite and NaN ratios, such as a division by a zero length can give, also cost nothing.
  struct Efficiency {
    double e;
    int points;
  } efficiencies[] = {{0, 21},   {0.649, 21}, {0.65, 18}, {0.7, 15}, {0.75, 12}, {0.8, 9},
                      {0.85, 6}, {0.9, 3},    {0.95, 0},  {-0.1, 0}, {1.0 / 0.0, 0}};
  for (const auto& c : efficiencies) EXPECT_EQ(quality::sleepEfficiencyPenalty(c.e), c.points) << c.e;
  EXPECT_EQ(quality::sleepEfficiencyPenalty(std::nan("")), 0);

  // Age matters only for one or two awakenings; from three on the bands agree. The cost then grows
  // more slowly, with 7 still at 5 points and 8 at 6. A negative count costs nothing.
  struct Awakenings {
    std::int64_t n;
    int young, middle, old;
  } awakenings[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 1, 0}, {3, 3, 3, 3}, {4, 4, 4, 4},
                    {5, 5, 5, 5}, {7, 5, 5, 5}, {8, 6, 6, 6}, {-1, 0, 0, 0}};
  for (const auto& c : awakenings) {
    EXPECT_EQ(quality::awakeningsPenalty(c.n, 30), c.young) << c.n;
    EXPECT_EQ(quality::awakeningsPenalty(c.n, 55), c.middle) << c.n;
    EXPECT_EQ(quality::awakeningsPenalty(c.n, 70), c.old) << c.n;
  }

  // The distance from the band's centre is divided by a quarter of the band's width and rounded,
  // and outside the band each started 0.05 adds a point. For a deep share of 0 that is 0.24 / 0.03
  // = 8 plus ceil(0.18 / 0.05) = 4, so 12, which the cap brings down to 10.
  struct Share {
    Stage stage;
    double share;
    bool nap;
    double age;
    int points;
    const char* why;
  } shares[] = {
      {Stage::deep, 0.24, false, 30, 0, "centre of 0.18 to 0.30"},
      {Stage::deep, 0.18, false, 30, 2, "lower edge: |0.06| / 0.03 = 2"},
      {Stage::deep, 0.10, false, 30, 7, "outside: round(4.67) = 5, plus ceil(0.08 / 0.05) = 2"},
      {Stage::deep, 0.0, false, 30, 10, "far outside: capped at 10"},
      {Stage::deep, 0.25, false, 70, 0, "1 point times 0.7 truncates to 0"},
      {Stage::rem, 0.14, true, 30, 2, "nap band 0.05 to 0.15: round(0.04 / 0.025)"},
      {Stage::light, 0.5, false, 70, 1, "no age factor for light"},
      {Stage::light, 0.5, false, 30, 4, "young light band 0.25 to 0.45: base 3, plus 1 outside"},
  };
  for (const auto& c : shares) {
    EXPECT_EQ(quality::stageSharePenalty(c.stage, c.share, c.nap, c.age), c.points) << c.why;
  }
}

// Lengths are rounded to whole minutes before they are compared, so 880 s passes the manual limit
// of 900 s and 869 s does not. Automatic sessions must also pass the upper length, quality, sleep
// time and ratio checks. The skip flag lifts the length check for manual sessions only.
TEST(SessionModel, ValidationBoundaries) {
  struct Case {
    const char* name;
    bool automatic;
    double minutes;  // session length
    double asleepSeconds;
    float quality;
    bool skip;
    std::optional<NocterraSleepSessionValidationError> expected;
  } cases[] = {
      {"auto exactly 1800 s", true, 30, 1800, 0.5f, false, std::nullopt},
      {"auto 1769 s rounds to 1740", true, 29.49, 1800, 0.5f, false, NocterraSleepSessionValidationError::tooShortSession},
      {"auto exactly 57600 s", true, 960, 57600 * 0.5, 0.5f, false, std::nullopt},
      {"auto 57660 s", true, 961, 57600 * 0.5, 0.5f, false, NocterraSleepSessionValidationError::tooLongSession},
      {"auto zero quality", true, 480, 20000, 0.0f, false, NocterraSleepSessionValidationError::zeroQuality},
      {"auto little sleep", true, 480, 1799, 0.5f, false, NocterraSleepSessionValidationError::sleepTimeTooLow},
      {"auto ratio exactly 0.4", true, 480, 11520, 0.5f, false, std::nullopt},
      {"auto ratio under 0.4", true, 480, 11519, 0.5f, false, NocterraSleepSessionValidationError::inBedRatioTooLow},
      {"auto short ratio exactly 0.7", true, 100, 4200, 0.5f, false, std::nullopt},
      {"auto short ratio 0.69", true, 100, 4140, 0.5f, false, NocterraSleepSessionValidationError::inBedRatioTooLow},
      {"auto ignores skip", true, 10, 0, 0.5f, true, NocterraSleepSessionValidationError::tooShortSession},
      {"manual 880 s rounds to 900", false, 880.0 / 60, 0, 0.0f, false, std::nullopt},
      {"manual 869 s rounds to 840", false, 869.0 / 60, 0, 0.0f, false, NocterraSleepSessionValidationError::tooShortSession},
      {"manual 869 s skipped", false, 869.0 / 60, 0, 0.0f, true, std::nullopt},
      {"manual needs nothing else", false, 600, 0, 0.0f, false, std::nullopt},
  };
  for (const auto& c : cases) {
    auto session = sessionOf(0, c.minutes, {}, c.automatic);
    // Validation reads the stored totals, so the sleep time can be set here without any stage
    // entries.
    session.timeInLightSleep = c.asleepSeconds;
    session.quality = c.quality;
    EXPECT_EQ(session.validationError(c.skip), c.expected) << c.name;
    EXPECT_EQ(session.isValid(c.skip), !c.expected.has_value()) << c.name;
  }
}

// An automatic session under 10800 s becomes wholly awake once the device was seen unlocked three
// times within it. The 10740 s rows are one minute under that limit.
TEST(SessionModel, LockTrailTurnsShortAutomaticSessionsAwake) {
  const auto unlockedAt = [](std::initializer_list<double> minutes) {
    std::vector<NocterraLockStateEntry> trail;
    for (double m : minutes) trail.emplace_back(false, t0 + m * 60);
    // If this locked moment were counted, the row with two unlocks would reach three and fail.
    trail.emplace_back(true, t0 + 5 * 60);  // locked moments never count
    return trail;
  };
  struct Case {
    const char* name;
    bool automatic;
    double lengthSeconds;
    std::vector<NocterraLockStateEntry> trail;
    bool turnedAwake;
  } cases[] = {
      {"two unlocks keep the staging", true, 10740, unlockedAt({10, 20}), false},
      {"three, one exactly at the start", true, 10740, unlockedAt({0, 10, 20}), true},
      {"one outside does not count", true, 10740, unlockedAt({10, 20, 200}), false},
      {"10800 s is long enough", true, 10800, unlockedAt({0, 10, 20}), false},
      {"manual sessions are never changed", false, 3600, unlockedAt({0, 10, 20}), false},
  };
  for (auto& c : cases) {
    auto session = sessionOf(0, c.lengthSeconds / 60, {at(0, Stage::awake), at(30, Stage::deep)}, c.automatic);
    session.markAwakeIfDeviceUnlocked(c.trail);
    // The old stages are replaced as a whole by two awake entries at the start and the end, so the
    // session still covers its full length.
    const std::vector<NocterraSleepStageEntry> awake{{session.startTime, Stage::awake, 0},
                                                     {session.endTime, Stage::awake, 0}};
    EXPECT_EQ(*session.sleepStageEntries == awake, c.turnedAwake) << c.name;
  }
  auto untouched = sessionOf(0, 60, {at(0, Stage::deep)}, true);
  // No trail at all means nothing is known about the lock state, and the staging stays as it is.
  untouched.markAwakeIfDeviceUnlocked(std::nullopt);
  EXPECT_EQ(untouched.sleepStageEntries->size(), 1u);
}

// The update can only set the flag: under 180 minutes it becomes true, at 180 it is left alone. A
// session of 240 minutes already marked as a nap therefore stays one.
TEST(SessionModel, NapFlagIsNeverCleared) {
  auto session = sessionOf(0, 240, {});
  session.sessionIsNap = true;
  session.updateNapStatus();
  EXPECT_TRUE(session.sessionIsNap);
  auto shortOne = sessionOf(0, 179, {});
  shortOne.updateNapStatus();
  EXPECT_TRUE(shortOne.sessionIsNap);
  auto longOne = sessionOf(0, 180, {});
  longOne.updateNapStatus();
  EXPECT_FALSE(longOne.sessionIsNap);
}

// Raw numbers and tags outside the known set give no value instead of a default. Stages start at
// 0, whereas detection state 0 is refused.
TEST(SessionModel, RawValuesAndTags) {
  EXPECT_EQ(sleepStageFromRawValue(0), Stage::deep);
  EXPECT_EQ(sleepStageFromRawValue(3), Stage::awake);
  EXPECT_FALSE(sleepStageFromRawValue(4));
  EXPECT_FALSE(sleepStageFromRawValue(-1));
  EXPECT_LT(Stage::deep, Stage::awake);
  for (const char* tag : {"Mot-An_v15", "Auto-D_v38-An_v38", "Man-An_v7"}) {
    ASSERT_TRUE(versionFromRawValue(tag)) << tag;
    EXPECT_EQ(rawValue(*versionFromRawValue(tag)), tag);
  }
  EXPECT_FALSE(versionFromRawValue("Mot-An_v14"));
  EXPECT_FALSE(versionFromRawValue(""));
  EXPECT_FALSE(detectionStateFromRawValue(0));
  EXPECT_FALSE(detectionStateFromRawValue(5));
  EXPECT_EQ(detectionStateFromRawValue(4), SleepDetectionState::asleep);

  // Entries order by time alone and are equal only when every field is.
  const NocterraSleepStageEntry a(t0, Stage::deep, 1), b(t0, Stage::deep, 2);
  EXPECT_FALSE(a < b || b < a);
  EXPECT_NE(a, b);
  // The one named low starts later but has the smaller value, so these entries sort by value and
  // not by time.
  const NocterraAppleHealthStatisticsEntry low(t0 + 100, t0 + 200, 1), high(t0, t0 + 1, 2);
  EXPECT_LT(low, high);
  // An interval takes its stage from its first entry, and its duration keeps the half second.
  const NocterraSleepStageInterval interval{{t0, Stage::rem, 0}, {t0 + 90.5, Stage::deep, 0}};
  EXPECT_EQ(interval.duration(), 90.5);
  EXPECT_EQ(interval.sleepStage(), Stage::rem);
}

// An unknown error without a message shows a stock text, and the message takes part in equality
// along with the kind.
TEST(SessionModel, ErrorTextsAndEquality) {
  using Kind = NocterraInternalError::Kind;
  struct Case {
    NocterraInternalError error;
    const char* text;
  } cases[] = {
      {NocterraInternalError::unknown(), "No Error message provided"},
      {NocterraInternalError::unknown("disk full"), "disk full"},
      {NocterraInternalError(Kind::automaticScanInInProgress), "Automatic scan in progress"},
      {NocterraInternalError(Kind::accelerometerUpdatesFailed), "Accelerometer failed"},
      {NocterraInternalError(Kind::gyroscopeUpdatesFailed), "Gyroscope failed"},
      {NocterraInternalError(Kind::permissionsUndetermined), "Permission Undetermined"},
      {NocterraInternalError(Kind::unknownQuantityType), "Unknown quantity type"},
      {NocterraInternalError(Kind::insufficientData), "Insufficient data"},
      {NocterraInternalError(Kind::invalidDatesProvided), "Invalid Dates Provided"},
      {NocterraInternalError(Kind::tooSmallInterval), "The period you selected to edit is less than 10 minutes"},
      {NocterraInternalError(Kind::noSleepStageDataDetected), "No sleep stage data detected"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.errorDescription(), c.text);
  EXPECT_EQ(NocterraInternalError::unknown(), NocterraInternalError::unknown());
  EXPECT_NE(NocterraInternalError::unknown(), NocterraInternalError::unknown("x"));
  EXPECT_EQ(NocterraInternalError::unknown("x"), NocterraInternalError::unknown("x"));
  EXPECT_NE(NocterraInternalError(Kind::insufficientData), NocterraInternalError(Kind::tooSmallInterval));
}

// Needs the fixture for its clock and stored defaults, which the plain tests above do not touch.
class SessionModelAgeTest : public testing::EngineFixture {};

TEST_F(SessionModelAgeTest, EmptySessionAndTheConfiguredAgeFeedTheScore) {
  const auto empty = NocterraSleepSession::empty();
  EXPECT_EQ(empty.startTime, clock_->now());
  EXPECT_EQ(empty.endTime, clock_->now());
  EXPECT_FALSE(empty.sleepStageEntries);
  EXPECT_EQ(empty.nocterraVersionUsed, "");
  EXPECT_EQ(empty.timezone, platform::TimeZone::gmt());

  // Light share 0.5 scores a point in the young band (0.25 to 0.45) but none for the oldest.
  auto night = sessionOf(0, 490, {at(0, Stage::awake), at(5, Stage::deep), at(125, Stage::deep), at(125, Stage::rem),
                                  at(245, Stage::rem), at(245, Stage::light), at(485, Stage::light),
                                  at(485, Stage::awake), at(490, Stage::awake)});
  NTConfiguration::setYearOfBirth(std::nullopt);  // nothing stored: born in year 0, the oldest band
  night.updateSleepStageDurationsAndQualityForSession();
  EXPECT_FLOAT_EQ(night.quality, 0.99f);
  // Born in 1996 means about 30 at the pinned clock. The entries are the same, so the drop from
  // 0.99 to 0.95 comes from age alone and shows that the year is read again on every update.
  NTConfiguration::setYearOfBirth(1996);
  night.updateSleepStageDurationsAndQualityForSession();
  EXPECT_FLOAT_EQ(night.quality, 0.95f);
}

}  // namespace
}  // namespace nocterra
