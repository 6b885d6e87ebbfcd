/*
 * Pins the numbers the engine's configuration hands out: defaults, microphone levels, thresholds
 * and the user's age. Thresholds are computed from the sensitivity and the per-feature offsets on
 * each call, so the tests change fields and ask again. The year of birth differs in that it is
 * static and kept in the user defaults, not in a configuration object. The fixture's clock decides
 * the age.
 */
#include "engine/core/NTConfiguration.h"

#include "tests/engine/support/EngineFixture.h"

namespace nocterra {
namespace {

using Option = MicrphoneSensitivityOption;
using platform::Date;
// Seconds count from 2001-01-01 UTC: 9140 days of 86400 seconds.
const Date midnight(789696000);  // 2026-01-10 00:00 UTC
Date minuteOfDay(int minutes) { return midnight + minutes * 60.0; }

class NTConfigurationTest : public testing::EngineFixture {};

TEST_F(NTConfigurationTest, DefaultsAndTheMicrophoneSetting) {
  NTConfiguration configuration(0.25, 1);
  EXPECT_EQ(configuration.trackingSensitivity, 0.25);
  EXPECT_EQ(configuration.sensitivityOffsets.size(), 7u);
  EXPECT_TRUE(configuration.appleSleepCorroborationEnabled);
  EXPECT_TRUE(configuration.definiteAwakeningEndsSession);
  EXPECT_TRUE(configuration.daytimeNapsRequireMotionCoverage);
  EXPECT_FALSE(configuration.astUsualBedTime);
  EXPECT_EQ(configuration.astUsualBedTimeZone, platform::TimeZone::gmt());
  EXPECT_EQ(configuration.chirpVolumeCoefficient, 1.0);
  EXPECT_EQ(configuration.absoluteAEThreshold(), 0.95);
  EXPECT_EQ(configuration.detectionParameters().definiteAwakeningMinSleepDurationInSeconds, 14400);
  EXPECT_EQ(configuration.detectionParameters().daytimeEndOffsetBeforeBedtimeInSeconds, 7200);
  EXPECT_EQ(NTConfiguration::SensitivityOffsetKey::allCases(),
            (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5", "f6", "f7"}));

  // Raw values outside 0 to 2 all become undefined, which uses the same levels as medium: -27
  // without a watch and -30 with one.
  struct Case {
    std::int64_t raw;
    Option option;
    float withoutWatch, withWatch;
  } cases[] = {{0, Option::low, -20, -20},       {1, Option::medium, -27, -30}, {2, Option::high, -35, -45},
               {3, Option::undefined, -27, -30}, {7, Option::undefined, -27, -30}, {-1, Option::undefined, -27, -30}};
  for (const auto& c : cases) {
    NTConfiguration made(0, c.raw);
    EXPECT_EQ(made.microphoneSensitivtySetting, c.option) << c.raw;
    EXPECT_EQ(made.microphoneSensitivity(false), c.withoutWatch) << c.raw;
    EXPECT_EQ(made.microphoneSensitivity(true), c.withWatch) << c.raw;
  }
}

TEST_F(NTConfigurationTest, DerivedThresholds) {
  NTConfiguration zero(0, 1);
  EXPECT_DOUBLE_EQ(zero.thresholdF1(), 2.5);
  EXPECT_DOUBLE_EQ(zero.thresholdF2(), 0.1);
  EXPECT_DOUBLE_EQ(zero.thresholdF3(), 3);
  EXPECT_DOUBLE_EQ(zero.thresholdF5(), 1);
  EXPECT_DOUBLE_EQ(zero.activeEnergyChangeThreshold(), 0.15);
  EXPECT_DOUBLE_EQ(zero.activeEnergyAwakeThreshold(), 0.95);

  NTConfiguration raised(0.5, 1);
  // Changing an offset after construction takes effect on the next call, so thresholds are not
  // cached.
  raised.sensitivityOffsets["f6"] = -1;
  EXPECT_EQ(raised.activeEnergyChangeThreshold(), 0);  // not -0.7
  // The two energy thresholds have lower limits, 0 for the change and 0.3 for awake. A NaN offset
  // must end at the same limits and not spread into later comparisons.
  NTConfiguration floor(-1, 1);
  EXPECT_EQ(floor.activeEnergyAwakeThreshold(), 0.3);  // not -0.05
  floor.sensitivityOffsets["f7"] = std::nan("");
  EXPECT_EQ(floor.activeEnergyAwakeThreshold(), 0.3);
  floor.sensitivityOffsets["f6"] = std::nan("");
  EXPECT_EQ(floor.activeEnergyChangeThreshold(), 0);

  NTConfiguration partial(1, 1);
  // Replaces the whole map, so the other six keys are gone. With sensitivity 1, thresholdF3 still
  // rises from 3 to 7 and, once the map is empty, thresholdF2 from 0.1 to 0.7.
  partial.sensitivityOffsets = {{"f1", 0.5}};
  EXPECT_DOUBLE_EQ(partial.thresholdF1(), 7);
  EXPECT_DOUBLE_EQ(partial.thresholdF3(), 7);  // the missing "f3" reads 0
  partial.sensitivityOffsets.clear();
  EXPECT_DOUBLE_EQ(partial.thresholdF2(), 0.7);
}

// The window reaches 120 minutes to each side of bed time, both ends included. Only the time of
// day counts: bed time on January 9 at 23:30 also covers 21:30 on January 10. Bed time is read in
// its own zone, the moment in the device's.
TEST_F(NTConfigurationTest, BedTimeWindowWrapsOverMidnight) {
  struct Case {
    Date bedTime;
    platform::TimeZone bedZone;
    int momentMinute;  // minute of the device's day (UTC)
    bool inside;
    const char* why;
  } cases[] = {
      {Date(789694200), platform::TimeZone::gmt(), 80, true, "bed 23:30, 01:20: 1530 - 1440 = 90 >= 80"},
      {Date(789694200), platform::TimeZone::gmt(), 91, false, "bed 23:30, 01:31"},
      {Date(789694200), platform::TimeZone::gmt(), 1290, true, "bed 23:30, 21:30 is exactly 120 minutes before"},
      {Date(789694200), platform::TimeZone::gmt(), 1289, false, "bed 23:30, 21:29"},
      {Date(789698700), platform::TimeZone::gmt(), 1380, true, "bed 00:45, 23:00: 1440 - 75 = 1365 <= 1380"},
      {Date(789698700), platform::TimeZone::gmt(), 1360, false, "bed 00:45, 22:40"},
      {Date(789771600), platform::TimeZone::forSecondsFromGMT(3600), 1439, true, "21:00 UTC read at +1 is 22:00"},
      {Date(789771600), platform::TimeZone::forSecondsFromGMT(3600), 1199, false, "the window opens at 20:00"},
  };
  for (const auto& c : cases) {
    NTConfiguration configuration(0, 1);
    configuration.astUsualBedTime = c.bedTime;
    configuration.astUsualBedTimeZone = c.bedZone;
    // Inside the window the threshold drops by a tenth, from 0.95 to 0.855.
    const double expected = c.inside ? 0.95 * 0.9 : 0.95;
    EXPECT_DOUBLE_EQ(configuration.activeEnergyAwakeThreshold(minuteOfDay(c.momentMinute)), expected) << c.why;
  }
  NTConfiguration noBedTime(0, 1);
  EXPECT_DOUBLE_EQ(noBedTime.activeEnergyAwakeThreshold(minuteOfDay(0)), 0.95);
}

TEST_F(NTConfigurationTest, YearOfBirthAndAge) {
  EXPECT_EQ(NTConfiguration::yearOfBirth(), 0);  // nothing stored reads 0, not absent
  EXPECT_GT(NTConfiguration::age(), 2000);       // born in year 0: the oldest band

  NTConfiguration::setYearOfBirth(1990);
  EXPECT_EQ(NTConfiguration::yearOfBirth(), 1990);
  EXPECT_EQ(platform::UserDefaults::standard().integer("wemcor.nocterra.yearOfBirth"), 1990);
  // From 1 January 1990 to the pinned noon are 13344.5 days, and divided by 365 that is 36.56. A
  // year of 365.25 days would give 36.54 and miss the tolerance.
  EXPECT_NEAR(NTConfiguration::age(), 36.56, 0.01);  // mid-July 2026

  NTConfiguration::setYearOfBirth(2100);
  EXPECT_EQ(NTConfiguration::age(), 0);  // in the future: the youngest band

  // Passing no value removes the key instead of storing 0; the getter reads 0 either way, so
  // hasValue is needed to tell them apart.
  NTConfiguration::setYearOfBirth(std::nullopt);
  EXPECT_EQ(NTConfiguration::yearOfBirth(), 0);
  EXPECT_FALSE(platform::UserDefaults::standard().hasValue("wemcor.nocterra.yearOfBirth"));
}

}  // namespace
}  // namespace nocterra
