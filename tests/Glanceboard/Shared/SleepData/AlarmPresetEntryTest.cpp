/*
 * Checks how alarm presets are read from JSON and written back. A table settles which keys must be
 * present and which types are accepted; a second test encodes a filled preset, compares the exact
 * text, decodes it again and then repeats the trip with a list. Decoding reports failure through a
 * result object, so ok() is checked or expected before a value is used.
 */
#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"

#include <gtest/gtest.h>

namespace glanceboard {
namespace {

namespace json = platform::json;
using platform::format::UnitDuration;

json::Value parse(const char* text) { return json::parse(text).value(); }

TEST(AlarmPresetEntry, DecodingTable) {
  struct Case {
    const char* json;
    bool decodes;
  };
  // The date, snooze total and paused flag must be present. Other fields may be missing or null,
  // but once present they must have the right form: a fractional alarmType, a duration without a
  // unit or a text in place of a duration fails the whole preset.
  const Case cases[] = {
      {R"({"date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", true},
      {R"({"totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", false},
      {R"({"date": 1, "isSleepTrackingPaused": false})", false},
      {R"({"date": 1, "totalSnoozeDurationInSec": 0})", false},
      {R"({"date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": 0})", false},  // Booleans only
      {R"({"id": null, "hasAlarm": null, "date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": true})", true},
      {R"({"alarmType": 7, "date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", true},
      {R"({"alarmType": 0.5, "date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", false},
      {R"({"alarmDuration": {"value": 30}, "date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", false},
      {R"({"smartWakeUp": "30 min", "date": 1, "totalSnoozeDurationInSec": 0, "isSleepTrackingPaused": false})", false},
  };
  for (const Case& c : cases) EXPECT_EQ(coding::decodePreset(parse(c.json), "").ok(), c.decodes) << c.json;

  // Index 6 is the row with alarmType 7, so a row inserted above it would shift this lookup.
  auto seven = coding::decodePreset(parse(cases[6].json), "");
  EXPECT_EQ(seven.value().alarmType, 7);
  // A number without a matching kind still decodes: the raw 7 is kept and type() is empty.
  EXPECT_EQ(seven.value().type(), std::nullopt);
}

TEST(AlarmPresetEntry, RoundTripKeepsUnitsAndOmitsAbsentFields) {
  AlarmPresetEntry preset;
  preset.id = "preset-1";
  preset.date = Date(10);
  preset.alarmTitle = "Weekdays";
  preset.hasAlarm = true;
  preset.alarmType = 1;
  // The unit travels with the value: this stays 8 with the symbol "hr" and is not turned into
  // 28800 seconds.
  preset.alarmDuration = DurationMeasurement{8, UnitDuration::hours()};
  preset.smartWakeUp = DurationMeasurement{30, UnitDuration::minutes()};
  preset.totalSnoozeDurationInSec = 540;

  const json::Value written = coding::encode(preset);
  // Comparing the whole text also fixes the key order and the decimal form of doubles, such as
  // 10.0. The paused flag was never set above and is written as false.
  EXPECT_EQ(written.dump(),
            R"({"id":"preset-1","date":10.0,"alarmTitle":"Weekdays","hasAlarm":true,"alarmType":1,)"
            R"("alarmDuration":{"value":8.0,"unit":{"symbol":"hr","converter":{"coefficient":3600.0,"constant":0.0}}},)"
            R"("smartWakeUp":{"value":30.0,"unit":{"symbol":"min","converter":{"coefficient":60.0,"constant":0.0}}},)"
            R"("totalSnoozeDurationInSec":540.0,"isSleepTrackingPaused":false})");
  auto again = coding::decodePreset(written, "");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), preset);
  EXPECT_EQ(again.value().type(), AlarmPresetEntry::Kind::duration);

  // A default preset decodes too, because its required fields are written even when nobody set
  // them.
  auto list = coding::decodePresets(coding::encode(std::vector<AlarmPresetEntry>{preset, AlarmPresetEntry{}}));
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(list.value().size(), 2u);
  // One incomplete element fails the whole list.
  EXPECT_FALSE(coding::decodePresets(parse(R"([{"date": 1}])")).ok());
}

}  // namespace
}  // namespace glanceboard
