/*
 * Codes the activity's two records to and from JSON and derives the texts, intervals and progress
 * shown from them. Decoding runs each field through small helpers that stop at the first error, so
 * a caller gets a whole record or an error. The derived values build on each other: the remaining
 * seconds feed the progress, which with the alarm flag decides whether the session has ended.
 * Where a night has no alarm end, the sleep goal stands in for its length. Most of these values
 * measure against the state's own currentDate, so they move on when the state is updated, not with
 * the clock.
 */
#include "Glanceboard/Live Activity/Utils/SleepTrackingAttributes.h"

#include <cmath>
#include <mutex>

#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/strings/Strings.h"

namespace glanceboard {

namespace json = platform::json;
using platform::Error;
using platform::Result;
using platform::format::UnitsStyle;
using platform::format::ZeroFormattingBehavior;

namespace {

// The largest count of seconds a 64-bit integer holds, as a double that is itself below it.
constexpr double kMaxWholeSeconds = 9.2e18;

// The locale is the caller's choice, but the time zone is always the current environment's.
std::string shortTime(Date date, const std::string& locale) {
  DateFormatter formatter;
  formatter.locale = locale;
  formatter.timeZone = currentEnvironment().timeZone;
  formatter.timeStyle = platform::format::DateStyle::short_;
  return formatter.string(date);
}

// The remaining time in hours and minutes from an hour on, in minutes and seconds below.
std::string remainingText(double seconds, UnitsStyle style, ZeroFormattingBehavior zeros) {
  // 5400 s gives 1 hour 30 minutes and 90 s gives 1 minute 30 seconds. Negative values, as after
  // the alarm, also take the minutes and seconds branch.
  const unsigned units = seconds >= 3600 ? (platform::format::unitHour | platform::format::unitMinute)
                                         : (platform::format::unitMinute | platform::format::unitSecond);
  return formatted(seconds, style, units, zeros).value_or("");
}

// Moves a decoded value into its field and returns true, or stores the error and returns false
// with the field untouched. The bool result lets decode chain the fields with ||.
template <class T>
bool take(Result<T> decoded, T& into, Error& error) {
  if (!decoded) {
    error = decoded.error();
    return false;
  }
  into = std::move(decoded).value();
  return true;
}

// As take, but an absent value is a success that leaves the field empty; only a value that fails
// to decode is an error.
template <class T>
bool takeOptional(Result<std::optional<T>> decoded, std::optional<T>& into, Error& error) {
  if (!decoded) {
    error = decoded.error();
    return false;
  }
  into = std::move(decoded).value();
  return true;
}

Result<std::optional<std::string>> optionalURL(const json::Value& object, const char* key) {
  auto it = object.find(key);
  // A missing key and an explicit null both read as no link. Any other value has to decode as a
  // URL, or the whole record is refused.
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  auto url = platform::activities::decodeURL(*it, key);
  if (!url) return url.error();
  return std::optional<std::string>(std::move(url).value());
}

void setURL(json::Value& object, const char* key, const std::optional<std::string>& url) {
  // An absent link leaves its key out instead of writing null.
  if (url) object[key] = platform::activities::encodeURL(*url);
}

}  // namespace

std::string liveActivityURL(const char* host) { return std::string(LiveActivityConstants::urlType) + host; }

// The result is always finite and above 0. alarmProgress() divides by it and timerInterval() casts
// it to a 64-bit integer, so both rely on these checks.
double liveActivitySleepGoal() {
  const double goal = AlarmPresetEntry::sleepGoal();
  // Zero is refused along with negative goals. The finite test covers NaN, which the two
  // comparisons would let through.
  if (!std::isfinite(goal) || goal <= 0 || goal >= kMaxWholeSeconds) return LiveActivityConstants::defaultSleepGoal;
  return goal;
}

// ---- Attributes ---------------------------------------------------------------------------------

SleepTrackingAttributes SleepTrackingAttributes::make(std::optional<AlarmPresetEntry::Kind> type, bool hasAlarm,
                                                      std::optional<std::string> alarmTitle,
                                                      std::optional<double> smartAlarmDurationInMin,
                                                      bool isSnoozeEnabled, bool isMicPermissionGranted,
                                                      double sleepSessionDurationInSec) {
  SleepTrackingAttributes a;
  a.type = type;
  a.hasAlarm = hasAlarm;
  a.alarmTitle = std::move(alarmTitle);
  a.smartAlarmDurationInMin = smartAlarmDurationInMin;
  a.isSnoozeEnabled = isSnoozeEnabled;
  a.isMicPermissionGranted = isMicPermissionGranted;
  // The links are set whatever the other arguments say. The snooze link is not stored:
  // snoozeSessionUrl() derives it from isSnoozeEnabled.
  a.stopSessionUrl = liveActivityURL(LiveActivityConstants::stopSessionButton);
  a.resumeTrackingUrl = liveActivityURL(LiveActivityConstants::resumeTrackingButton);
  a.sleepAidUrl = liveActivityURL(LiveActivityConstants::sleepAidButton);
  a.selectSleepAidTrackUrl = liveActivityURL(LiveActivityConstants::selectSleepAidTrackButton);
  a.sleepSessionDurationInSec = sleepSessionDurationInSec;
  return a;
}

json::Value SleepTrackingAttributes::encode() const {
  json::Value v = json::Value::object();
  // The kind is stored as its integer value, so changing the enum's numbering would change what
  // already coded records mean.
  if (type) json::set(v, "type", static_cast<int>(*type));
  json::set(v, "hasAlarm", hasAlarm);
  json::setOptional(v, "alarmTitle", alarmTitle);
  json::setOptional(v, "smartAlarmDurationInMin", smartAlarmDurationInMin);
  json::set(v, "isSnoozeEnabled", isSnoozeEnabled);
  json::set(v, "isMicPermissionGranted", isMicPermissionGranted);
  setURL(v, "stopSessionUrl", stopSessionUrl);
  setURL(v, "resumeTrackingUrl", resumeTrackingUrl);
  setURL(v, "sleepAidUrl", sleepAidUrl);
  setURL(v, "selectSleepAidTrackUrl", selectSleepAidTrackUrl);
  json::set(v, "sleepSessionDurationInSec", sleepSessionDurationInSec);
  return v;
}

Result<SleepTrackingAttributes> SleepTrackingAttributes::decode(const json::Value& v) {
  if (!v.is_object()) return Error{"type mismatch: expected an object", "(root)"};
  SleepTrackingAttributes a;
  Error error;
  std::optional<int> rawType;
  // The kind is read as a plain integer first, so that an unknown number is refused before the
  // cast to the enum.
  if (!takeOptional(json::optionalField<int>(v, "type"), rawType, error)) return error;
  if (rawType) {
    if (*rawType != 0 && *rawType != 1) return Error{"data corrupted: cannot initialize Kind from invalid value", "type"};
    a.type = static_cast<AlarmPresetEntry::Kind>(*rawType);
  }
  // The || chain stops at the first field that fails, so `error` describes the earliest bad field
  // in this order. The fields go into a local record, which is dropped on failure.
  if (!take(json::field<bool>(v, "hasAlarm"), a.hasAlarm, error) ||
      !takeOptional(json::optionalField<std::string>(v, "alarmTitle"), a.alarmTitle, error) ||
      !takeOptional(json::optionalField<double>(v, "smartAlarmDurationInMin"), a.smartAlarmDurationInMin, error) ||
      !take(json::field<bool>(v, "isSnoozeEnabled"), a.isSnoozeEnabled, error) ||
      !take(json::field<bool>(v, "isMicPermissionGranted"), a.isMicPermissionGranted, error) ||
      !takeOptional(optionalURL(v, "stopSessionUrl"), a.stopSessionUrl, error) ||
      !takeOptional(optionalURL(v, "resumeTrackingUrl"), a.resumeTrackingUrl, error) ||
      !takeOptional(optionalURL(v, "sleepAidUrl"), a.sleepAidUrl, error) ||
      !takeOptional(optionalURL(v, "selectSleepAidTrackUrl"), a.selectSleepAidTrackUrl, error) ||
      !take(json::field<double>(v, "sleepSessionDurationInSec"), a.sleepSessionDurationInSec, error)) {
    return error;
  }
  return a;
}

std::optional<double> SleepTrackingAttributes::smartAlarmDurationInSec() const {
  // Minutes become seconds: 30 gives 1800. No smart alarm stays none and does not turn into 0.
  if (!smartAlarmDurationInMin) return std::nullopt;
  return *smartAlarmDurationInMin * 60;
}

std::optional<std::string> SleepTrackingAttributes::snoozeSessionUrl() const {
  if (!isSnoozeEnabled) return std::nullopt;
  return liveActivityURL(LiveActivityConstants::snoozeButton);
}

std::string SleepTrackingAttributes::alarmTitleString() const {
  // An empty title is treated like a missing one and gets the localized default.
  if (alarmTitle && !alarmTitle->empty()) return *alarmTitle;
  return localizedString("liveActivity.sleepTracking.defaultTitle");
}

std::string SleepTrackingAttributes::formattedCurrentTime() {
  // Uses the device's locale, while the state's start and end times are normally written in the
  // locale stored with the state.
  return shortTime(platform::currentClock().now(), currentEnvironment().locale);
}

// ---- Content state ------------------------------------------------------------------------------

json::Value SleepTrackingAttributes::ContentState::encode() const {
  json::Value v = json::Value::object();
  json::set(v, "alarmHasGoneOff", alarmHasGoneOff);
  json::set(v, "isSleepAidDisabled", isSleepAidDisabled);
  json::set(v, "isSleepAidPlaying", isSleepAidPlaying);
  json::setOptional(v, "sleepAidTrackDuration", sleepAidTrackDuration);
  json::setOptional(v, "sleepAidStartTime", sleepAidStartTime);
  json::setOptional(v, "originalSleepAidTrackDuration", originalSleepAidTrackDuration);
  json::set(v, "sleepAidTitle", sleepAidTitle);
  json::set(v, "sleepAidHasPlayback", sleepAidHasPlayback);
  json::setOptional(v, "isTrackExternal", isTrackExternal);
  json::setOptional(v, "alarmEndTime", alarmEndTime);
  json::set(v, "alarmStartTime", alarmStartTime);
  // The locale and the alarm duration have coded forms of their own, so they are written by their
  // own encoders and not by json::set.
  v["locale"] = platform::activities::encodeLocale(locale);
  json::set(v, "currentDate", currentDate);
  json::setOptional(v, "smartAlarmStart", smartAlarmStart);
  json::set(v, "isSleepTrackingPaused", isSleepTrackingPaused);
  if (alarmDuration) v["alarmDuration"] = coding::encode(*alarmDuration);
  return v;
}

Result<SleepTrackingAttributes::ContentState> SleepTrackingAttributes::ContentState::decode(const json::Value& v) {
  if (!v.is_object()) return Error{"type mismatch: expected an object", "(root)"};
  ContentState s;
  Error error;
  if (!take(json::field<bool>(v, "alarmHasGoneOff"), s.alarmHasGoneOff, error) ||
      !take(json::field<bool>(v, "isSleepAidDisabled"), s.isSleepAidDisabled, error) ||
      !take(json::field<bool>(v, "isSleepAidPlaying"), s.isSleepAidPlaying, error) ||
      !takeOptional(json::optionalField<double>(v, "sleepAidTrackDuration"), s.sleepAidTrackDuration, error) ||
      !takeOptional(json::optionalField<Date>(v, "sleepAidStartTime"), s.sleepAidStartTime, error) ||
      !takeOptional(json::optionalField<double>(v, "originalSleepAidTrackDuration"), s.originalSleepAidTrackDuration,
                    error) ||
      !take(json::field<std::string>(v, "sleepAidTitle"), s.sleepAidTitle, error) ||
      !take(json::field<bool>(v, "sleepAidHasPlayback"), s.sleepAidHasPlayback, error) ||
      !takeOptional(json::optionalField<bool>(v, "isTrackExternal"), s.isTrackExternal, error) ||
      !takeOptional(json::optionalField<Date>(v, "alarmEndTime"), s.alarmEndTime, error) ||
      !take(json::field<Date>(v, "alarmStartTime"), s.alarmStartTime, error)) {
    return error;
  }
  auto locale = v.find("locale");
  // The locale is looked up by hand because its form needs decodeLocale; a missing key is an error
  // here, as for the other required fields.
  if (locale == v.end()) return Error{"key not found", "locale"};
  if (!take(platform::activities::decodeLocale(*locale, "locale"), s.locale, error) ||
      !take(json::field<Date>(v, "currentDate"), s.currentDate, error) ||
      !takeOptional(json::optionalField<Date>(v, "smartAlarmStart"), s.smartAlarmStart, error) ||
      !take(json::field<bool>(v, "isSleepTrackingPaused"), s.isSleepTrackingPaused, error)) {
    return error;
  }
  auto duration = v.find("alarmDuration");
  // A missing or null duration leaves the field empty; a present one that is malformed fails the
  // whole decode.
  if (duration != v.end() && !duration->is_null()) {
    auto measurement = coding::decodeMeasurement(*duration, "alarmDuration");
    if (!measurement) return measurement.error();
    s.alarmDuration = measurement.value();
  }
  return s;
}

// The meaning turns with alarmEndTime: with one the value counts down and goes negative once
// currentDate passes it; without one it counts up from the start. Callers that show it get either
// from the same call.
double SleepTrackingAttributes::ContentState::remainingTimeToAlarmInSec() const {
  if (alarmEndTime) return static_cast<double>(secondsFrom(*alarmEndTime, currentDate));
  return static_cast<double>(secondsFrom(currentDate, alarmStartTime));
}

// Computed from the state's dates, or the sleep goal without an alarm end; the attributes' stored
// field of the same name is not consulted.
double SleepTrackingAttributes::ContentState::sleepSessionDurationInSec() const {
  if (alarmEndTime) return static_cast<double>(secondsFrom(*alarmEndTime, alarmStartTime));
  return liveActivitySleepGoal();
}

// For a night from 23:00 to 07:00 the total is 28800 s. At 01:00 there are 21600 s left, so the
// result is 7200 / 28800 = 0.25. At 07:10 the remaining time is -600, giving about 1.02. The value
// is not clamped: sessionDidEnd() needs to see it pass 1, so drawing code must clamp it itself.
double SleepTrackingAttributes::ContentState::alarmProgress() const {
  if (!alarmEndTime) return static_cast<double>(secondsFrom(currentDate, alarmStartTime)) / liveActivitySleepGoal();
  const double total = static_cast<double>(secondsFrom(*alarmEndTime, alarmStartTime));
  // Written as a negated comparison and placed before the division, so a zero or negative length
  // never becomes a divisor.
  if (!(total > 0)) return 0;  // an end at or before the start: a night of no length
  return (total - remainingTimeToAlarmInSec()) / total;
}

DateInterval SleepTrackingAttributes::ContentState::timerInterval() const {
  Date end;
  if (alarmEndTime) {
    end = *alarmEndTime;
  } else {
    // Calendar arithmetic takes whole seconds, so a fraction in the goal is cut off. The bound in
    // liveActivitySleepGoal() keeps this cast in range.
    const auto goal = static_cast<long long>(liveActivitySleepGoal());
    end = Calendar::current()
              .dateByAdding(CalendarUnit::second, goal, alarmStartTime)
              .value_or(platform::currentClock().now());
  }
  // When no interval can be made from the two dates, as with an end before the start, the night
  // becomes a zero-length interval at its start.
  return DateInterval::between(alarmStartTime, end).value_or(DateInterval{alarmStartTime, 0});
}

std::optional<DateInterval> SleepTrackingAttributes::ContentState::sleepAidTimerInterval() const {
  if (!sleepAidStartTime || !sleepAidTrackDuration) return std::nullopt;
  // A negative or non-finite duration, which a decoded state may carry, becomes 0, so the interval
  // never runs backwards.
  const double duration = std::isfinite(*sleepAidTrackDuration) ? std::max(0.0, *sleepAidTrackDuration) : 0.0;
  return DateInterval{*sleepAidStartTime, duration};
}

std::optional<Date> SleepTrackingAttributes::ContentState::pauseTime() const {
  // While the aid plays there is no pause time and the countdown runs. Otherwise it stands at the
  // interval's start: with 180 s left it keeps showing 180 s.
  if (!sleepAidStartTime || !sleepAidTrackDuration || isSleepAidPlaying) return std::nullopt;
  return *sleepAidStartTime;
}

std::string SleepTrackingAttributes::ContentState::remainingTimeToAlarm() const {
  // The paused text replaces the time altogether. The spoken label below makes the same choice, so
  // screen and voice agree; keep the two in step.
  if (isSleepTrackingPaused) return localizedString("liveActivity.sleepTracking.paused");
  return remainingText(remainingTimeToAlarmInSec(), UnitsStyle::abbreviated, ZeroFormattingBehavior::default_);
}

std::string SleepTrackingAttributes::ContentState::remainingTimeToAlarmVOLabel() const {
  if (isSleepTrackingPaused) return localizedString("liveActivity.sleepTracking.paused");
  return remainingText(remainingTimeToAlarmInSec(), UnitsStyle::spellOut, ZeroFormattingBehavior::default_);
}

// Unlike the two texts above, this one does not look at isSleepTrackingPaused and gives the time
// even while paused. Padding keeps leading zeros in the positional form.
std::string SleepTrackingAttributes::ContentState::remainingTimeToAlarmCompactString() const {
  return remainingText(remainingTimeToAlarmInSec(), UnitsStyle::positional, ZeroFormattingBehavior::pad);
}

std::string SleepTrackingAttributes::ContentState::alarmStartTimeString() const {
  return shortTime(alarmStartTime, locale);
}

std::string SleepTrackingAttributes::ContentState::alarmEndTimeString() const {
  // Without an alarm end this is a length, the sleep goal, and not a time of day.
  if (!alarmEndTime) return formatted(liveActivitySleepGoal()).value_or("");
  // Rounding up keeps the seconds from being cut off, which would show a minute earlier than the
  // alarm: 07:00:20 reads as 07:01.
  const Date end = roundedUpToNextMinute(*alarmEndTime);
  if (!smartAlarmStart) return shortTime(end, locale);
  // With a smart alarm the text is a range from the window's start to the rounded end. If the
  // range cannot be formed, the end time alone is shown.
  if (auto range = timeOnlyIntervalString(*smartAlarmStart, end, platform::format::DateStyle::short_, locale)) {
    return *range;
  }
  return shortTime(end, currentEnvironment().locale);
}

std::string SleepTrackingAttributes::ContentState::sleepSessionTotal() const {
  // A night without an alarm end has no fixed total, so the text is empty; callers should expect
  // that.
  if (!alarmEndTime) return {};
  return formatDuration(alarmStartTime, *alarmEndTime, UnitsStyle::abbreviated, ZeroFormattingBehavior::default_, true)
      .value_or("");
}

std::string SleepTrackingAttributes::ContentState::sleepSessionTotalVOLabel() const {
  if (!alarmEndTime) return {};
  return formatDuration(alarmStartTime, *alarmEndTime, UnitsStyle::spellOut, ZeroFormattingBehavior::default_, true)
      .value_or("");
}

// ---- Both records -------------------------------------------------------------------------------

bool sessionDidEnd(const SleepTrackingContext& context) {
  // Without an alarm the session does not end here, even when progress passes 1 because the goal
  // has been exceeded. This differs from ContentState::sessionDidEnd(), which looks at progress
  // alone. The alarm flag can end the session before progress passes 1.
  return context.attributes.hasAlarm && (context.state.alarmProgress() > 1 || context.state.alarmHasGoneOff);
}

std::string alarmEndTimeVoLabel(const SleepTrackingContext& context) {
  if (context.attributes.hasAlarm) {
    // The sentence is picked by the attributes' smart alarm duration, but whether the time put
    // into it is a range depends on the state's smartAlarmStart. The host has to set both for the
    // wording and the time to match.
    const char* key = context.attributes.smartAlarmDurationInMin ? "liveActivity.sleepTracking.alarmEndWithSmartAlarm.voLabel"
                                                                 : "liveActivity.sleepTracking.alarmEnd.voLabel";
    return platform::strings::format(localizedString(key), {context.state.alarmEndTimeString()});
  }
  // The goal is cut to whole seconds before it is spelled out, as timerInterval() does for the
  // night's end.
  const double goal = std::trunc(liveActivitySleepGoal());
  const std::string spoken = formatted(goal, UnitsStyle::spellOut).value_or("");
  return platform::strings::format(localizedString("liveActivity.sleepTracking.sleepGoal.voLabel"), {spoken});
}

void registerSleepTrackingActivityType() {
  platform::activities::registerActivityType<SleepTrackingAttributes>();
}

}  // namespace glanceboard
