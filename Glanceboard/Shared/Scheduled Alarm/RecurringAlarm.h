// The tie between a scheduled system alarm and the alarm preset it came from, and the intent behind
// the stop and snooze buttons of that alarm's live activity.
//
// `RecurringAlarmMetadata` travels with the alarm as {"presetID": UUID}; the host application builds
// the same record when it schedules. `RecurringAlarmActionIntent` stops or snoozes one alarm by its
// identifier, acting only on an alarm this application scheduled: a malformed or foreign identifier,
// or an action other than stop and snooze, fails with an invalid-parameter error rather than passing
// for success. Errors of the alarm service itself pass on unchanged. Performed off the main queue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/alarms/Alarms.h"
#include "platform/intents/Intents.h"

namespace glanceboard {

struct RecurringAlarmMetadata {
  std::string presetID;  // canonical upper-case UUID

  platform::json::Value encode() const;
  // Fails with the decoder's error when "presetID" is missing or not a UUID.
  static platform::Result<RecurringAlarmMetadata> decode(const platform::json::Value& value);
  bool operator==(const RecurringAlarmMetadata&) const = default;
};

enum class RecurringAlarmAction { stop, snooze };
inline constexpr const char* kRecurringAlarmActionTypeTitle = "Scheduled Alarm Action";
const char* rawValue(RecurringAlarmAction action);
const char* displayTitle(RecurringAlarmAction action);  // "Stop", "Snooze"
// Exactly "stop" or "snooze".
std::optional<RecurringAlarmAction> recurringAlarmAction(std::string_view raw);

// The error of a parameter the intent cannot act on.
platform::Error invalidParameter(const std::string& parameter, const std::string& why);

class RecurringAlarmActionIntent final : public platform::intents::AppIntent {
 public:
  static constexpr const char* identifier = "RecurringAlarmActionIntent";
  static constexpr const char* title = "Scheduled Alarm Action";
  static constexpr bool isDiscoverable = false;

  RecurringAlarmActionIntent() = default;
  RecurringAlarmActionIntent(std::string alarmID, RecurringAlarmAction action,
                             platform::alarms::AlarmManager& manager = platform::alarms::AlarmManager::shared())
      : alarmID_(std::move(alarmID)), action_(action), manager_(&manager) {}

  // {"alarmID": text, "action": "stop" | "snooze"}; anything else is an invalid parameter.
  static platform::Result<RecurringAlarmActionIntent> fromParameters(
      const platform::json::Value& parameters,
      platform::alarms::AlarmManager& manager = platform::alarms::AlarmManager::shared());
  platform::json::Value parameters() const;

  const std::optional<std::string>& alarmID() const { return alarmID_; }
  std::optional<RecurringAlarmAction> action() const { return action_; }

  platform::Result<platform::intents::IntentResult> perform() override;

 private:
  std::optional<std::string> alarmID_;
  std::optional<RecurringAlarmAction> action_;
  platform::alarms::AlarmManager* manager_ = &platform::alarms::AlarmManager::shared();
};

void registerRecurringAlarmActionIntent(platform::intents::IntentRegistry& registry =
                                            platform::intents::IntentRegistry::shared(),
                                        platform::alarms::AlarmManager& manager =
                                            platform::alarms::AlarmManager::shared());

}  // namespace glanceboard
