// The sleep-tracking live activity's payload: the attributes fixed when the host application starts
// the activity for a night, the content state it replaces on every update, the display values every
// presentation derives from them, and the links the presentations hand back to the host.
//
// Both records code with their field names as keys, in declaration order, absent optionals left out;
// a required key that is missing or of the wrong kind fails decoding, as does a `type` other than 0
// and 1. URLs are absolute strings, dates seconds since the reference date, the locale
// {"identifier": "en_US"}, the alarm duration the platform's measurement form. Decoded attributes
// hold exactly the URLs that were coded; only attributes built in place get the default links.
//
// The derived values read the clock, the current calendar and locale and the sleep goal of the
// shared defaults each time they are asked, and keep nothing. Broken ranges never trap: an alarm end
// at or before the start collapses the night to its start and reads as no progress; a stored goal
// that is negative, not finite or beyond a 64-bit count of seconds reads as 8 hours.
#pragma once

#include <optional>
#include <string>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"
#include "platform/activities/Activities.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace glanceboard {

namespace LiveActivityConstants {
inline constexpr const char* urlType = "liveActivity://";
inline constexpr const char* sleepAidButton = "sleep-aid-playback";
inline constexpr const char* selectSleepAidTrackButton = "select-sleep-aid";
inline constexpr const char* stopSessionButton = "stop";
inline constexpr const char* snoozeButton = "snooze";
inline constexpr const char* resumeTrackingButton = "resume";
inline constexpr const char* openScheduledAlarmButton = "open-scheduled-alarm";
inline constexpr double maxSessionDuration = 28200;
inline constexpr const char* iPhoneSEModelNames[] = {"iPhone SE (3rd generation)", "iPhone SE (2nd generation)"};
// The goal a night falls back to when the stored one cannot be used.
inline constexpr double defaultSleepGoal = 28800;
}  // namespace LiveActivityConstants

// The link "liveActivity://<host>".
std::string liveActivityURL(const char* host);

// The sleep goal in seconds as the activity uses it: the stored goal, or 8 hours where that is
// negative, not finite or too large for whole seconds.
double liveActivitySleepGoal();

struct SleepTrackingAttributes {
  static constexpr const char* typeName = "SleepTrackingAttributes";

  struct ContentState {
    bool alarmHasGoneOff = false;
    bool isSleepAidDisabled = false;
    bool isSleepAidPlaying = false;
    std::optional<double> sleepAidTrackDuration;
    std::optional<Date> sleepAidStartTime;
    std::optional<double> originalSleepAidTrackDuration;
    std::string sleepAidTitle;
    bool sleepAidHasPlayback = false;
    std::optional<bool> isTrackExternal;
    std::optional<Date> alarmEndTime;
    Date alarmStartTime;
    std::string locale = "en_US";
    Date currentDate;
    std::optional<Date> smartAlarmStart;
    bool isSleepTrackingPaused = false;
    std::optional<DurationMeasurement> alarmDuration;

    bool operator==(const ContentState&) const = default;

    platform::json::Value encode() const;
    static platform::Result<ContentState> decode(const platform::json::Value& value);

    // ---- Derived values ----
    // Whole seconds to the alarm, or (without one) in bed so far.
    double remainingTimeToAlarmInSec() const;
    double sleepSessionDurationInSec() const;
    // Share of the night gone; passes 1 after the alarm; 0 for a night whose end is not after its start.
    double alarmProgress() const;
    bool sessionDidEnd() const { return alarmProgress() > 1; }
    // The night from its start to the alarm (or start plus the goal); never reversed.
    DateInterval timerInterval() const;
    // The playback left, from the start time on; absent without both fields.
    std::optional<DateInterval> sleepAidTimerInterval() const;
    // Where the sleep-aid countdown stands still while the aid is not playing: its start, so it shows
    // the time left.
    std::optional<Date> pauseTime() const;
    std::string remainingTimeToAlarm() const;
    std::string remainingTimeToAlarmVOLabel() const;
    std::string remainingTimeToAlarmCompactString() const;
    std::string alarmStartTimeString() const;
    std::string alarmEndTimeString() const;
    std::string sleepSessionTotal() const;
    std::string sleepSessionTotalVOLabel() const;
  };

  std::optional<AlarmPresetEntry::Kind> type;
  bool hasAlarm = false;
  std::optional<std::string> alarmTitle;
  std::optional<double> smartAlarmDurationInMin;
  bool isSnoozeEnabled = false;
  bool isMicPermissionGranted = false;
  std::optional<std::string> stopSessionUrl;
  std::optional<std::string> resumeTrackingUrl;
  std::optional<std::string> sleepAidUrl;
  std::optional<std::string> selectSleepAidTrackUrl;
  double sleepSessionDurationInSec = 0;

  // Built in place: the four links default to the activity's own.
  static SleepTrackingAttributes make(std::optional<AlarmPresetEntry::Kind> type, bool hasAlarm,
                                      std::optional<std::string> alarmTitle,
                                      std::optional<double> smartAlarmDurationInMin, bool isSnoozeEnabled,
                                      bool isMicPermissionGranted, double sleepSessionDurationInSec);

  bool operator==(const SleepTrackingAttributes&) const = default;

  platform::json::Value encode() const;
  static platform::Result<SleepTrackingAttributes> decode(const platform::json::Value& value);

  // ---- Derived values ----
  bool isDurationBased() const { return hasAlarm && type == AlarmPresetEntry::Kind::duration; }
  bool hasSmartAlarm() const { return smartAlarmDurationInMin.has_value(); }
  std::optional<double> smartAlarmDurationInSec() const;
  std::optional<std::string> snoozeSessionUrl() const;
  std::string alarmTitleString() const;
  // The clock's time now, short style, device locale.
  static std::string formattedCurrentTime();
};

using SleepTrackingContext = platform::activities::ActivityViewContext<SleepTrackingAttributes>;
using SleepTrackingActivity = platform::activities::Activity<SleepTrackingAttributes>;

// The values that need both records.
bool sessionDidEnd(const SleepTrackingContext& context);
std::string alarmEndTimeVoLabel(const SleepTrackingContext& context);

// Registers the activity type with the process's activity service (idempotent).
void registerSleepTrackingActivityType();

}  // namespace glanceboard
