/*
 * Carries an alarm's preset identifier through JSON, and turns an alarm's buttons into stop and
 * snooze calls on the alarm service. Registration hands the intents service a factory that builds
 * the intent with `fromParameters`; `perform` then makes the final checks and acts. The raw action
 * texts are shared by encoding, decoding and the registered enumeration, so they have to change
 * together.
 */
#include "Glanceboard/Shared/Scheduled Alarm/RecurringAlarm.h"

namespace glanceboard {

using platform::Error;
using platform::Result;
namespace json = platform::json;

json::Value RecurringAlarmMetadata::encode() const {
  json::Value v = json::Value::object();
  json::set(v, "presetID", presetID);
  return v;
}

Result<RecurringAlarmMetadata> RecurringAlarmMetadata::decode(const json::Value& value) {
  auto text = json::field<std::string>(value, "presetID");
  if (!text) return text.error();
  auto uuid = platform::alarms::parseUUID(text.value());
  if (!uuid) return Error{"data corrupted: attempted to decode UUID from invalid UUID string", "presetID"};
  // Keeps the parser's form of the UUID rather than the text received, because equality compares
  // the strings.
  return RecurringAlarmMetadata{*uuid};
}

// Whatever is not snooze reads as stop, here and in `displayTitle`, so a further action needs its
// own case in both.
const char* rawValue(RecurringAlarmAction action) {
  return action == RecurringAlarmAction::snooze ? "snooze" : "stop";
}

const char* displayTitle(RecurringAlarmAction action) {
  return action == RecurringAlarmAction::snooze ? "Snooze" : "Stop";
}

// The inverse of `rawValue`, not of `displayTitle`: "stop" is accepted, "Stop" gives none.
std::optional<RecurringAlarmAction> recurringAlarmAction(std::string_view raw) {
  if (raw == "stop") return RecurringAlarmAction::stop;
  if (raw == "snooze") return RecurringAlarmAction::snooze;
  return std::nullopt;
}

Error invalidParameter(const std::string& parameter, const std::string& why) {
  return Error{"invalid parameter: " + why, parameter};
}

Result<RecurringAlarmActionIntent> RecurringAlarmActionIntent::fromParameters(const json::Value& parameters,
                                                                              platform::alarms::AlarmManager& manager) {
  RecurringAlarmActionIntent intent;
  // Held as a bare pointer, so the manager must outlive the intent.
  intent.manager_ = &manager;
  if (!parameters.is_object()) return invalidParameter("parameters", "expected an object");
  // An absent or null value leaves the field unset and is no error yet; `perform` refuses it. The
  // text is not checked as a UUID here either.
  if (auto it = parameters.find("alarmID"); it != parameters.end() && !it->is_null()) {
    if (!it->is_string()) return invalidParameter("alarmID", "expected text");
    intent.alarmID_ = it->get<std::string>();
  }
  if (auto it = parameters.find("action"); it != parameters.end() && !it->is_null()) {
    // A value of the wrong type ends like an unknown word: 5 and "pause" both give the same error.
    auto action = it->is_string() ? recurringAlarmAction(it->get<std::string>()) : std::nullopt;
    if (!action) return invalidParameter("action", "not one of stop, snooze");
    intent.action_ = action;
  }
  return intent;
}

json::Value RecurringAlarmActionIntent::parameters() const {
  json::Value v = json::Value::object();
  json::setOptional(v, "alarmID", alarmID_);
  // An unset action is left out, which `fromParameters` reads back as unset.
  if (action_) json::set(v, "action", std::string(rawValue(*action_)));
  return v;
}

Result<platform::intents::IntentResult> RecurringAlarmActionIntent::perform() {
  // A missing identifier and a malformed one both end as none here and share one error.
  const auto uuid = alarmID_ ? platform::alarms::parseUUID(*alarmID_) : std::nullopt;
  if (!uuid) return invalidParameter("alarmID", "not an alarm identifier");
  if (!action_) return invalidParameter("action", "not one of stop, snooze");
  // Looked up before acting, so an identifier unknown to the manager is reported as a bad
  // parameter and neither call is made.
  if (!manager_->alarm(*uuid)) return invalidParameter("alarmID", "no alarm of this application");
  const platform::Status done =
      *action_ == RecurringAlarmAction::snooze ? manager_->countdown(*uuid) : manager_->stop(*uuid);
  if (!done) return done.error();
  return platform::intents::IntentResult::result();
}

void registerRecurringAlarmActionIntent(platform::intents::IntentRegistry& registry,
                                        platform::alarms::AlarmManager& manager) {
  using platform::intents::ParameterType;
  // The type name and raw values given here appear again in the "action" parameter below, and the
  // two must agree.
  registry.registerEnumeration({"RecurringAlarmAction", kRecurringAlarmActionTypeTitle,
                                {{rawValue(RecurringAlarmAction::stop), displayTitle(RecurringAlarmAction::stop)},
                                 {rawValue(RecurringAlarmAction::snooze), displayTitle(RecurringAlarmAction::snooze)}}});
  platform::intents::IntentDescription description{RecurringAlarmActionIntent::identifier,
                                                   RecurringAlarmActionIntent::title,
                                                   RecurringAlarmActionIntent::isDiscoverable, true, false};
  description.parameters = {{"alarmID", "Alarm ID", ParameterType::string, "", {}, true, false},
                            {"action", "Action", ParameterType::enumeration, "RecurringAlarmAction", {"stop", "snooze"},
                             true, false}};
  // The factory captures the manager by reference, so the manager must live as long as the
  // registry can call it.
  registry.registerIntent(
      description,
      [&manager](const json::Value& parameters) -> Result<std::unique_ptr<platform::intents::AppIntent>> {
        auto intent = RecurringAlarmActionIntent::fromParameters(parameters, manager);
        // Parameters of the wrong shape fail here, before an intent exists to perform.
        if (!intent) return intent.error();
        return std::unique_ptr<platform::intents::AppIntent>(
            std::make_unique<RecurringAlarmActionIntent>(std::move(intent).value()));
      });
}

}  // namespace glanceboard
