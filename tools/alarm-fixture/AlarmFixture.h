// The alarm presets and the one scheduled alarm that `exthost` runs with when given nothing else,
// kept between runs so that one run snoozes the alarm or picks a preset and the next one sees it.
//
// The kept state lives in one directory (by default "alarm-state" in the private temporary
// directory, beside the live-activity store):
//   defaults/<app group>.json   the application group's suite: the sample week of the widget fixture
//                               with the presets below, the current and the selected preset; what the
//                               extension writes there (the control's fallback preset) stays too;
//   alarms.json                 the alarm service's store: the scheduled alarm.
// The first use writes the fixture; later uses read what earlier runs left (a stopped alarm stays
// stopped until `resetAlarmState`). A suite or store that does not read is an error naming the file,
// which is left on disk as it is.
//
// Readers need nothing from here once the state is open: the presets come from
// `WidgetSharedStoreManager` (the suite is the process's application group suite), the alarms from
// `platform::alarms::AlarmManager::shared()`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"
#include "platform/alarms/Alarms.h"
#include "platform/base/Result.h"
#include "platform/time/Date.h"

namespace glanceboard::fixture {

// The presets' identifiers, UUIDs as the host application makes them.
inline constexpr const char* kWeekdaysPresetID = "3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B01";
inline constexpr const char* kPowerNapPresetID = "3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B02";
inline constexpr const char* kUntitledTimePresetID = "3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B03";
inline constexpr const char* kUntitledDurationPresetID = "3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B04";
// The scheduled alarm, rung by the weekdays preset.
inline constexpr const char* kScheduledAlarmID = "9D4E7A2C-1B3F-4C5D-8E6F-0A1B2C3D4E5F";
inline constexpr platform::TimeInterval kScheduledAlarmSnooze = 540;

// "Weekdays" (wake at 06:45, 30 min smart window), "Power nap" (25 min), an untitled time preset
// (07:30) and an untitled duration preset (8 h), dated on the day of `now`.
std::vector<AlarmPresetEntry> samplePresets(Date now);
// The weekdays preset's alarm, ringing, with {"presetID": kWeekdaysPresetID} as metadata.
platform::alarms::Alarm sampleAlarm();

struct AlarmState {
  std::string directory;
  std::string defaultsDirectory;  // the suite's storage directory
  std::string suiteFile;
  std::string alarmsFile;
  bool seeded = false;  // this call wrote the fixture
};

// The default state directory: "alarm-state" in the private temporary directory.
platform::Result<std::string> defaultAlarmStateDirectory();

// Opens the kept state (writing the fixture on first use, dated from `now`): points the defaults'
// storage at its suite and attaches the manager's store.
platform::Result<AlarmState> openAlarmState(
    Date now, std::optional<std::string> directory = std::nullopt,
    platform::alarms::AlarmManager& manager = platform::alarms::AlarmManager::shared());
// Removes the kept suite and store and opens the state afresh, the fixture written again.
platform::Result<AlarmState> resetAlarmState(
    Date now, std::optional<std::string> directory = std::nullopt,
    platform::alarms::AlarmManager& manager = platform::alarms::AlarmManager::shared());

}  // namespace glanceboard::fixture
