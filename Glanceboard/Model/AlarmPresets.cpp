/*
 * Computes when a preset rings, the wake-up window before it, the countdown shown while it runs
 * and its display texts, and sorts durations into sleep types. alertTo is the base: alertFrom
 * subtracts the smart wake-up window from it, and timerInterval ends the countdown at it when
 * hasAlarm is true, or at the sleep goal otherwise. Absence travels upwards, so a preset without a
 * usable type or time gives no ring moment and the text methods fall back to their own defaults.
 * Without a startedDate the rules count from the present clock, so results can differ between
 * calls.
 */
#include "Glanceboard/Model/AlarmPresets.h"

#include <cmath>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"

namespace glanceboard {

namespace {

Date now() { return platform::currentClock().now(); }

// Eight hours in seconds. WidgetSharedStoreManager::sleepGoal falls back to the same number, so
// the two must change together.
constexpr double kDefaultSleepGoal = 28800;

// Whole seconds of a span, none when it is not finite or too large to count.
std::optional<long long> wholeSeconds(double seconds) {
  // Converting a double outside the range of long long is undefined, and this bound stays far
  // below that limit of about 9.2e18. NaN and infinity have to be caught first.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9e15) return std::nullopt;
  return static_cast<long long>(std::trunc(seconds));
}

}  // namespace

std::optional<Date> AlarmPresetEntry::alertTo() const {
  const Date base = startedDate.value_or(now());
  const auto kind = type();
  if (!kind) return std::nullopt;
  // A duration counts from the base: started at 23:00 with 20 minutes, it rings at 23:20.
  if (*kind == Kind::duration) {
    if (!alarmDuration) return std::nullopt;
    const double seconds = alarmDuration->inSeconds();
    if (!std::isfinite(seconds)) return std::nullopt;
    return base + seconds;
  }
  if (!alarmTime) return std::nullopt;
  const Calendar calendar = Calendar::current();
  // Just the hour and minute of alarmTime matter; its day is dropped. With a base of Monday 23:00,
  // an alarmTime of 07:30 first becomes Monday 07:30, which lies before the base, so the return
  // line passes both moments on.
  const DateComponents clock = calendar.components(*alarmTime);
  const auto ring = calendar.dateBySettingHour(clock.hour.value_or(0), clock.minute.value_or(0), 0, base);
  if (!ring) return std::nullopt;
  return dateMovedForwardOneDay(*ring, base);
}

std::optional<Date> AlarmPresetEntry::alertFrom() const {
  const auto ring = alertTo();
  if (!ring) return std::nullopt;
  // The window is turned into seconds because Date arithmetic here is in seconds: 30 minutes
  // become 1800, so a 07:30 ring opens at 07:00. A missing or non-finite window counts as 0, and
  // both ends coincide.
  double window = smartWakeUp ? smartWakeUp->converted(platform::format::UnitDuration::minutes()) * 60 : 0;
  if (!std::isfinite(window)) window = 0;
  return *ring - window;
}

std::optional<DateInterval> AlarmPresetEntry::timerInterval() const {
  if (!startedDate) return std::nullopt;
  const Calendar calendar = Calendar::current();
  std::optional<Date> end;
  // hasAlarm is optional, and an unset one counts as no alarm here. An alarm whose ring moment
  // cannot be computed also ends up in the sleep goal branch.
  const auto ring = hasAlarm == true ? alertTo() : std::nullopt;
  if (ring) {
    end = *ring;
    if (totalSnoozeDurationInSec > 0) {
      if (const auto snooze = wholeSeconds(totalSnoozeDurationInSec)) {
        // Snoozing extends the end from the snooze start, or from the ring when that is unset.
        // With a ring at 07:30, a snooze start at 07:32 and 540 seconds, the countdown ends at
        // 07:41.
        end = calendar.dateByAdding(CalendarUnit::second, *snooze, snoozeStartTime.value_or(*ring)).value_or(*ring);
      }
    }
  } else {
    double goal = sleepGoal();
    // A goal of zero or less (or no number at all) would end the countdown before it starts.
    if (!(goal > 0) || !wholeSeconds(goal)) goal = kDefaultSleepGoal;
    // The dereference relies on the check above, which leaves a goal that wholeSeconds accepts.
    end = calendar.dateByAdding(CalendarUnit::second, *wholeSeconds(goal), *startedDate).value_or(now());
  }
  // A countdown that would run backwards (a negative duration or a snooze moment before the start)
  // is no countdown.
  return DateInterval::between(*startedDate, *end);
}

std::string AlarmPresetEntry::alarmTimeString() const {
  // Unset and false both give an empty text here, whereas alarmWakeUpTimeString treats an unset
  // hasAlarm as a possible alarm.
  if (hasAlarm != true) return {};
  const auto kind = type();
  if (kind == Kind::time && alarmTime) {
    const TimeAndMeridiem split = formatAsTimeWithSeparatedAMPMComponent(*alarmTime);
    return split.symbol ? split.time + " " + *split.symbol : split.time;
  }
  if (kind == Kind::duration && alarmDuration) {
    return formattedAsDurationWithAbbreviatedHoursAndMinutes(*alarmDuration).value_or("");
  }
  return {};
}

std::string AlarmPresetEntry::alarmWakeUpTimeString() const {
  if (hasAlarm != false) {
    const auto kind = type();
    if (kind == Kind::time) {
      const auto from = alertFrom();
      const auto to = alertTo();
      // If either end is missing, control falls through to the "no alarm" text at the bottom.
      if (from && to) return timeOnlyIntervalString(*from, *to).value_or("");
    } else if (kind == Kind::duration && alarmDuration) {
      return formattedAsDurationWithAbbreviatedHoursAndMinutes(*alarmDuration).value_or("");
    }
  }
  return localizedString("widget.startSleep.noAlarm");
}

bool AlarmPresetEntry::isSleepTrackingInProgress() const {
  // A matching identifier is not enough: the preset must also have started and have a valid
  // countdown. The present time is not compared with the countdown's end.
  if (!startedDate || !timerInterval()) return false;
  // A preset without an identifier is never the running one, even when none is marked active.
  const auto active = WidgetSharedStoreManager::shared().activeAlarmID();
  return id && active && *id == *active;
}

double AlarmPresetEntry::sleepGoal() {
  const auto suite = AppGroupUtils::sharedUserDefaults();
  const double goal = suite ? suite->doubleValue(AppGroupUtils::SharedKeys::sleepGoal) : 0;
  // Zero stands for a missing suite or value. A negative goal passes through, which is why
  // timerInterval checks the sign again.
  return goal == 0 ? kDefaultSleepGoal : goal;
}

AlarmPresetEntry AlarmPresetEntry::createEmptyAlarmPreset() {
  AlarmPresetEntry preset;
  preset.date = now();
  return preset;
}

std::optional<AlarmSleepType> alarmSleepTypeFromRawValue(long long raw) {
  // The check precedes the cast because a cast would accept other numbers and yield a value that
  // matches no enumerator.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<AlarmSleepType>(raw);
}

std::string description(AlarmSleepType type) {
  switch (type) {
    case AlarmSleepType::powerNap: return localizedString("alarm.sleep.type.powerNap", "AlarmLocalizable", "Powernap");
    case AlarmSleepType::recoveryNap:
      return localizedString("alarm.sleep.type.recoveryNap", "AlarmLocalizable", "Recovery nap");
    case AlarmSleepType::fullCycleNap:
      return localizedString("alarm.sleep.type.fullCycleNap", "AlarmLocalizable", "Full cycle nap");
    case AlarmSleepType::recommended:
      return localizedString("alarm.sleep.type.recommended", "AlarmLocalizable", "Recommended");
  }
  return {};
}

std::optional<AlarmSleepType> convertDurationToSleepType(const DurationMeasurement& duration) {
  const double minutes = duration.converted(platform::format::UnitDuration::minutes());
  if (!std::isfinite(minutes) || std::fabs(minutes) > 1e15) return std::nullopt;
  // Truncating closes the gap between neighbouring ranges: 30.9 minutes become 30, a powerNap,
  // while 31 is a recoveryNap. 60 minutes lie between ranges and give none.
  const auto m = static_cast<long long>(std::trunc(minutes));
  if (m >= 20 && m <= 30) return AlarmSleepType::powerNap;
  if (m >= 31 && m <= 50) return AlarmSleepType::recoveryNap;
  if (m >= 90 && m <= 120) return AlarmSleepType::fullCycleNap;
  if (m >= 420 && m <= 510) return AlarmSleepType::recommended;
  return std::nullopt;
}

}  // namespace glanceboard
