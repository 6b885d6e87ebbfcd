/*
 * Converts alarm presets and their duration measurements to and from JSON. Encoding builds nested
 * objects from the inside out and omits optionals that are unset. Decoding reads the same keys
 * through GB_TRY, which returns the first error to the caller, so the outcome is either a complete
 * preset or an error with the path of the failing member. The list functions run the single-preset
 * ones over the elements in order, and a preset hands its two measurements to the measurement
 * functions. Encoder and decoder must agree on key names, so rename a key in both.
 */
#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"

#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace glanceboard {

namespace json = platform::json;
using platform::Error;
using platform::Result;

// An empty `alarmType` compares unequal to both numbers, so a preset without one has no kind
// either.
std::optional<AlarmPresetEntry::Kind> AlarmPresetEntry::type() const {
  if (alarmType == 0) return Kind::time;
  if (alarmType == 1) return Kind::duration;
  return std::nullopt;
}

namespace coding {

// The value is written in its own unit and not multiplied by the coefficient, so a reader needs
// the converter to get seconds.
json::Value encode(const DurationMeasurement& measurement) {
  json::Value converter = json::Value::object();
  json::set(converter, "coefficient", measurement.unit.coefficient);
  json::set(converter, "constant", measurement.unit.constant);
  json::Value unit = json::Value::object();
  json::set(unit, "symbol", measurement.unit.symbol);
  unit["converter"] = std::move(converter);
  json::Value object = json::Value::object();
  json::set(object, "value", measurement.value);
  object["unit"] = std::move(unit);
  return object;
}

// The path grows with each level, so an error in the coefficient points at the converter inside
// the unit and not just at the measurement. `asObject` checks the shape and hands the nested value
// back, so a missing, null or non-object `unit` fails before its members are read.
Result<DurationMeasurement> decodeMeasurement(const json::Value& value, const std::string& path) {
  DurationMeasurement measurement;
  GB_TRY(measurement.value, json::field<double>(value, "value", path));
  json::Value unit;
  GB_TRY(unit, detail::requiredRecord<json::Value>(value, "unit", path, detail::asObject));
  const std::string unitPath = json::memberPath(path, "unit");
  GB_TRY(measurement.unit.symbol, json::field<std::string>(unit, "symbol", unitPath));
  json::Value converter;
  GB_TRY(converter, detail::requiredRecord<json::Value>(unit, "converter", unitPath, detail::asObject));
  const std::string converterPath = json::memberPath(unitPath, "converter");
  GB_TRY(measurement.unit.coefficient, json::field<double>(converter, "coefficient", converterPath));
  GB_TRY(measurement.unit.constant, json::field<double>(converter, "constant", converterPath));
  return measurement;
}

json::Value encode(const AlarmPresetEntry& preset) {
  json::Value object = json::Value::object();
  json::setOptional(object, "id", preset.id);
  json::set(object, "date", preset.date);
  json::setOptional(object, "startedDate", preset.startedDate);
  json::setOptional(object, "alarmTitle", preset.alarmTitle);
  json::setOptional(object, "hasAlarm", preset.hasAlarm);
  json::setOptional(object, "alarmType", preset.alarmType);
  json::setOptional(object, "alarmTime", preset.alarmTime);
  if (preset.alarmDuration) object["alarmDuration"] = encode(*preset.alarmDuration);
  if (preset.smartWakeUp) object["smartWakeUp"] = encode(*preset.smartWakeUp);
  json::set(object, "totalSnoozeDurationInSec", preset.totalSnoozeDurationInSec);
  json::setOptional(object, "snoozeStartTime", preset.snoozeStartTime);
  json::set(object, "isSleepTrackingPaused", preset.isSleepTrackingPaused);
  return object;
}


// An empty `path` means the preset is the whole document, and a type error then names "(root)".
Result<AlarmPresetEntry> decodePreset(const json::Value& value, const std::string& path) {
  if (!value.is_object()) return Error{"type mismatch: expected an object", path.empty() ? "(root)" : path};
  AlarmPresetEntry preset;
  GB_TRY(preset.id, json::optionalField<std::string>(value, "id", path));
  GB_TRY(preset.date, json::field<Date>(value, "date", path));
  GB_TRY(preset.startedDate, json::optionalField<Date>(value, "startedDate", path));
  GB_TRY(preset.alarmTitle, json::optionalField<std::string>(value, "alarmTitle", path));
  GB_TRY(preset.hasAlarm, json::optionalField<bool>(value, "hasAlarm", path));
  GB_TRY(preset.alarmType, json::optionalField<std::int64_t>(value, "alarmType", path));
  GB_TRY(preset.alarmTime, json::optionalField<Date>(value, "alarmTime", path));
  // Absent or null leaves the measurement empty, but a present one that is malformed fails the
  // whole preset.
  GB_TRY(preset.alarmDuration, detail::optionalRecord<DurationMeasurement>(value, "alarmDuration", path, decodeMeasurement));
  GB_TRY(preset.smartWakeUp, detail::optionalRecord<DurationMeasurement>(value, "smartWakeUp", path, decodeMeasurement));
  GB_TRY(preset.totalSnoozeDurationInSec, json::field<double>(value, "totalSnoozeDurationInSec", path));
  GB_TRY(preset.snoozeStartTime, json::optionalField<Date>(value, "snoozeStartTime", path));
  GB_TRY(preset.isSleepTrackingPaused, json::field<bool>(value, "isSleepTrackingPaused", path));
  return preset;
}

json::Value encode(const std::vector<AlarmPresetEntry>& presets) {
  json::Value list = json::Value::array();
  for (const auto& preset : presets) list.push_back(encode(preset));
  return list;
}

// With three presets and a bad second one, the result is the error under "[1]" and the first
// preset is discarded. An empty array gives an empty list, while null is a type mismatch.
Result<std::vector<AlarmPresetEntry>> decodePresets(const json::Value& value) {
  if (!value.is_array()) return Error{"type mismatch: expected an array", "(root)"};
  std::vector<AlarmPresetEntry> presets;
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto preset = decodePreset(value[i], "[" + std::to_string(i) + "]");
    if (!preset) return preset.error();
    presets.push_back(std::move(preset).value());
  }
  return presets;
}

}  // namespace coding
}  // namespace glanceboard
