/*
 * Checks a short sleep summary in its JSON form and in totals over a list, together with heart
 * rate samples and device placement. The coding cases decode a fixed JSON text, encode the result
 * and compare it with the parsed original, then damage fresh copies to see where decoding stops.
 * The totals run on summaries built by a small helper from literal seconds, so the expected values
 * can be worked out by hand.
 */
#include "Dawnsheet/WatchApp Shared/Model/SimpleSleepSession.h"

#include <gtest/gtest.h>

#include "Dawnsheet/01. Onboarding wizard/DevicePlacement.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;

// The quality 0.75 has an exact binary form, so it passes through a float and back without a
// rounding difference and the encoded value can be compared for plain equality.
const char* kSummary =
    R"({"startTime": 788914800, "endTime": 788943600, "timeAsleep": 25200, "quality": 0.75, "isDeleted": false, "identifier": "n1"})";

SimpleSleepSession summary(double start, double end, double asleep, float quality) {
  return {Date(start), Date(end), asleep, quality, false, "s"};
}

TEST(SimpleSleepSession, Coding) {
  auto decoded = coding::parseSimpleSleepSession(kSummary);
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  EXPECT_EQ(decoded.value(), (SimpleSleepSession{Date(788914800), Date(788943600), 25200, 0.75f, false, "n1"}));
  EXPECT_EQ(coding::encode(decoded.value()), json::parse(kSummary).value());

  // A fresh document loses one key per turn, so an earlier removal can't hide a later one. The
  // error has to name the key that was removed.
  for (const char* key : {"startTime", "endTime", "timeAsleep", "quality", "isDeleted", "identifier"}) {
    json::Value value = json::parse(kSummary).value();
    value.erase(key);
    auto failed = coding::decodeSimpleSleepSession(value);
    ASSERT_FALSE(failed.ok()) << key;
    EXPECT_EQ(failed.error().where, key);
  }
  json::Value wrong = json::parse(kSummary).value();
  // The number 0 is not accepted as false.
  wrong["isDeleted"] = 0;
  EXPECT_FALSE(coding::decodeSimpleSleepSession(wrong).ok());
  wrong = json::parse(kSummary).value();
  wrong["extra"] = "ignored";
  EXPECT_TRUE(coding::decodeSimpleSleepSession(wrong).ok());
}

TEST(SimpleSleepSession, Totals) {
  const std::vector<SimpleSleepSession> two{summary(0, 28800, 3600, 0.5f), summary(86400, 86400 + 9000, 7200, 0.8f)};
  // The average is weighted by time asleep: (0.5 * 3600 + 0.8 * 7200) / 10800 = 0.7. A plain mean
  // would give 0.65.
  EXPECT_DOUBLE_EQ(averageQuality(two), 0.7);
  EXPECT_DOUBLE_EQ(totalTimeAsleep(two), 10800);
  EXPECT_DOUBLE_EQ(totalTimeInBed(two), 28800 + 9000);
  // The duration of a list is its time in bed, not its time asleep.
  EXPECT_DOUBLE_EQ(totalDuration(two), 37800);

  const std::vector<SimpleSleepSession> none;
  EXPECT_DOUBLE_EQ(averageQuality(none), 0);
  EXPECT_DOUBLE_EQ(totalTimeAsleep(none), 0);
  EXPECT_DOUBLE_EQ(totalTimeInBed(none), 0);
  EXPECT_DOUBLE_EQ(totalDuration(none), 0);
  // No time asleep means a total weight of zero; the result is 0 rather than a division by zero,
  // even though the quality is 0.9.
  EXPECT_DOUBLE_EQ(averageQuality(std::vector<SimpleSleepSession>{summary(0, 1, 0, 0.9f)}), 0);

  // 23:00 to 07:00 is 28800 s in bed whatever the time asleep; a reversed summary adds nothing.
  const std::vector<SimpleSleepSession> reversed{summary(0, 28800, 0, 0), summary(50000, 40000, 600, 0)};
  EXPECT_DOUBLE_EQ(totalTimeInBed(reversed), 28800);
  EXPECT_DOUBLE_EQ(totalDuration(reversed), 28800);
  // The reversed summary still counts here: its 600 s asleep don't depend on its start and end.
  EXPECT_DOUBLE_EQ(totalTimeAsleep(reversed), 600);
}

TEST(SimpleSleepSession, AverageRoundsHalvesAwayFromZero) {
  // 0.125 exactly: one session carries the whole weight.
  EXPECT_DOUBLE_EQ(averageQuality(std::vector<SimpleSleepSession>{summary(0, 1, 60, 0.125f)}), 0.13);
  // 0.375 is exact in binary too, so this is a true half: 37.5 hundredths become 38.
  EXPECT_DOUBLE_EQ(averageQuality(std::vector<SimpleSleepSession>{summary(0, 1, 60, 0.375f)}), 0.38);
}

TEST(HeartRate, EqualityAndCoding) {
  EXPECT_NE((HeartRate{Date(10), 60}), (HeartRate{Date(10), 61}));
  EXPECT_EQ((HeartRate{Date(10), 60}), (HeartRate{Date(10), 60}));
  auto decoded = coding::decodeHeartRate(json::parse(R"({"timestamp": 10, "value": 61})").value());
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), (HeartRate{Date(10), 61}));
  // The value is a whole number; 61.5 is refused, not rounded.
  EXPECT_FALSE(coding::decodeHeartRate(json::parse(R"({"timestamp": 10, "value": 61.5})").value()).ok());
  EXPECT_FALSE(coding::decodeHeartRate(json::parse(R"({"timestamp": 10})").value()).ok());
}

TEST(DevicePlacement, RawValuesNamesAndTexts) {
  // Raw values start at 1, so 0 and 3 are the nearest values outside the range on either side.
  EXPECT_FALSE(devicePlacementFromRawValue(0));
  EXPECT_EQ(devicePlacementFromRawValue(1), DevicePlacement::nightstand);
  EXPECT_EQ(devicePlacementFromRawValue(2), DevicePlacement::mattress);
  EXPECT_FALSE(devicePlacementFromRawValue(3));
  EXPECT_EQ(allDevicePlacements[0], DevicePlacement::nightstand);
  EXPECT_EQ(imageName(DevicePlacement::nightstand), "phoneOnNightStand");
  EXPECT_EQ(imageName(DevicePlacement::mattress), "phoneOnMattress");
  EXPECT_EQ(iPadImageName(DevicePlacement::nightstand), "iPadOnNightStand");
  EXPECT_EQ(iPadImageName(DevicePlacement::mattress), "iPadOnMattress");

  // The table outlives this statement and is seen by later lookups, hence the clearing at the end
  // of the test.
  glanceboard::registerLocalizedTable("", {{"devicePlacement.mattress.title", "On the mattress"}});
  EXPECT_EQ(title(DevicePlacement::mattress), "On the mattress");
  // A key no table holds reads as itself.
  EXPECT_EQ(shortTitle(DevicePlacement::nightstand), "devicePlacement.nightstand.shortTitle");
  glanceboard::clearLocalizedTables();
}

}  // namespace
}  // namespace dawnsheet
