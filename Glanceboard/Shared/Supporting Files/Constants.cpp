/*
 * Holds the compound constants as function-local statics handed out by reference, and turns the
 * newsletter origin into its text and back.
 */
#include "Glanceboard/Shared/Supporting Files/Constants.h"

namespace glanceboard {

const NotificationName& Constants::applicationContextDidChangeNotification() {
  static const NotificationName name{"kTRWApplicationContextDidChangeEvent"};
  return name;
}

const DateComponents& Constants::Settings::kTRWWakeupGoalDefault() {
  static const DateComponents components{.hour = 7, .minute = 0};
  return components;
}

const std::set<std::string>& Constants::SleepAid::repeatableCollectionsIdentifiers() {
  static const std::set<std::string> identifiers{"106", "102", "114", "54328", "53905"};
  return identifiers;
}

const ZonedDateComponents& Constants::SleepDetection::hourMinuteComponentsRepresentingEndOfDay() {
  // The lambda reads the environment once, so a later change of zone or locale is not seen until
  // the process restarts.
  static const ZonedDateComponents components = [] {
    const CalendarEnvironment current = currentEnvironment();
    return ZonedDateComponents{DateComponents{.hour = 23, .minute = 0, .second = 0}, current.timeZone, current.locale};
  }();
  return components;
}

std::string Constants::Newsletter::rawValue(Origin origin) {
  return origin == Origin::kOriginDiary ? "Diary" : "Settings";
}

// The match is exact: "diary" gives nullopt. A third origin needs a branch here and in `rawValue`,
// whose fallback is "Settings".
std::optional<Constants::Newsletter::Origin> Constants::Newsletter::origin(const std::string& raw) {
  if (raw == "Diary") return Origin::kOriginDiary;
  if (raw == "Settings") return Origin::kOriginSettings;
  return std::nullopt;
}

}  // namespace glanceboard
