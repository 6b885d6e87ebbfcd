// The live activity the system shows for each scheduled alarm.
//
// Stands in for the part of the platform's alarm service that presents alarms: every alarm of a
// manager is one live activity of type "AlarmAttributes" in an activity centre, its attributes
// {"metadata": the alarm's metadata object}, its content state the alarm's presentation state
// (`AlarmPresentationState::encode`). Scheduling starts the activity, a snooze (any change of the
// presentation) updates it, a stop ends it and dismisses it at once, so a widget extension that
// presents the type re-renders on every change. Applications never start, update or end these
// activities themselves; they only render them and hand stop and snooze back to the manager.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/activities/Activities.h"
#include "platform/alarms/Alarms.h"

namespace platform::alarms {

inline constexpr const char* kAlarmActivityType = "AlarmAttributes";

// The attributes of an alarm's activity; the metadata is whatever the application scheduled with.
struct AlarmAttributes {
  json::Value metadata = json::Value::object();

  json::Value encode() const;
  static Result<AlarmAttributes> decode(const json::Value& value);
};

// Registers the activity type with `center` (attributes and state must decode as above).
void registerAlarmActivityType(activities::ActivityCenter& center);

// Brings the centre's alarm activities in step with the manager's alarms once: starts the missing,
// updates those whose presentation changed, ends (dismissing at once) those whose alarm is gone.
Status synchronizeAlarmActivities(const AlarmManager& manager, activities::ActivityCenter& center);

// The running (active or stale) activity among `listed` that shows alarm `alarmID`, or without one
// the first running one that shows an alarm; none when there is no such activity.
std::optional<activities::ActivitySnapshot> runningAlarmActivity(const std::vector<activities::ActivitySnapshot>& listed,
                                                                 const std::optional<std::string>& alarmID);

// Registers the type, synchronises, and keeps the activities in step on every change of the
// manager from now on. Calling it again for the same manager and centre only synchronises; a
// failure to follow a change is written to the console.
Status presentAlarmActivities(AlarmManager& manager, activities::ActivityCenter& center);

}  // namespace platform::alarms
