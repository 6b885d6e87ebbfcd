// An alarm preset: a saved way to start a night, as the host application stores it, and the
// start-sleep widget's timeline entry.
//
// A preset has a name, an optional alarm (a fixed wake-up clock time, kind 0, or a duration from the
// start, kind 1), an optional smart wake-up window before it, and the live state of a night started
// with it. Its JSON keeps the field names as keys and leaves absent optionals out; "date",
// "totalSnoozeDurationInSec" and "isSleepTrackingPaused" are required. A duration is the platform's
// measurement form {"value": 30, "unit": {"symbol": "min", "converter": {"coefficient": 60,
// "constant": 0}}} and keeps its own unit through a round trip. An "alarmType" other than 0 and 1
// decodes and has no kind. The alarm moment, countdown and texts are in `Model/AlarmPresets.h`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "platform/format/Format.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

namespace glanceboard {

using platform::Date;
using platform::TimeInterval;
using platform::format::DurationMeasurement;

struct AlarmPresetEntry {
  enum class Kind { time = 0, duration = 1 };

  std::optional<std::string> id;
  Date date;
  std::optional<Date> startedDate;
  std::optional<std::string> alarmTitle;
  std::optional<bool> hasAlarm;
  std::optional<std::int64_t> alarmType;
  std::optional<Date> alarmTime;
  std::optional<DurationMeasurement> alarmDuration;
  std::optional<DurationMeasurement> smartWakeUp;
  double totalSnoozeDurationInSec = 0;
  std::optional<Date> snoozeStartTime;
  bool isSleepTrackingPaused = false;

  // The kind of `alarmType`; absent for any value but 0 and 1.
  std::optional<Kind> type() const;

  // ---- Alarm rules (Model/AlarmPresets.cpp) ----
  // When the alarm rings, from `startedDate` or the present moment.
  std::optional<Date> alertTo() const;
  // The start of the smart wake-up window.
  std::optional<Date> alertFrom() const;
  // The countdown of a running night; absent before a start and when it would end before it starts.
  std::optional<DateInterval> timerInterval() const;
  bool isEmpty() const { return !alarmTime && !alarmDuration; }
  std::string alarmTimeString() const;
  std::string alarmWakeUpTimeString() const;
  bool isSleepTrackingInProgress() const;
  // The sleep goal in the shared defaults, 28800 s when the suite is missing or the number is 0.
  static double sleepGoal();
  static AlarmPresetEntry createEmptyAlarmPreset();

  bool operator==(const AlarmPresetEntry&) const = default;
};

namespace coding {

platform::json::Value encode(const DurationMeasurement& measurement);
platform::Result<DurationMeasurement> decodeMeasurement(const platform::json::Value& value, const std::string& path);

platform::json::Value encode(const AlarmPresetEntry& preset);
platform::Result<AlarmPresetEntry> decodePreset(const platform::json::Value& value, const std::string& path);
platform::json::Value encode(const std::vector<AlarmPresetEntry>& presets);
platform::Result<std::vector<AlarmPresetEntry>> decodePresets(const platform::json::Value& value);

}  // namespace coding
}  // namespace glanceboard
