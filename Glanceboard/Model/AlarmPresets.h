// Alarm presets as moments, windows, countdowns and texts, and the sleep types of a nap or night.
//
// The members of `AlarmPresetEntry` declared in its record header under "Alarm rules" are defined
// here: they read the record, the clock, the current calendar and the shared defaults on the
// caller's thread, each time they are called, and keep no state. `AlarmSleepType` classifies a
// duration: 20-30 min a power nap, 31-50 a recovery nap, 90-120 a full-cycle nap, 420-510 the
// recommended night, anything else none.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"

namespace glanceboard {

enum class AlarmSleepType { powerNap = 0, recoveryNap = 1, fullCycleNap = 2, recommended = 3 };

inline constexpr std::array<AlarmSleepType, 4> allAlarmSleepTypes = {
    AlarmSleepType::powerNap, AlarmSleepType::recoveryNap, AlarmSleepType::fullCycleNap, AlarmSleepType::recommended};

std::optional<AlarmSleepType> alarmSleepTypeFromRawValue(long long raw);
// The localised name from "AlarmLocalizable" ("Powernap", "Recovery nap", ... when the table has none).
std::string description(AlarmSleepType type);
// The type of a duration by its whole minutes; none for a duration that is not finite.
std::optional<AlarmSleepType> convertDurationToSleepType(const DurationMeasurement& duration);

}  // namespace glanceboard
