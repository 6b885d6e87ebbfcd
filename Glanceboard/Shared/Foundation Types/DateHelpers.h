// Small stateless calculations on moments, clock times, time zones and durations: the clock-time
// texts, time-zone shifts, the same clock time on another day, alarm durations, rounding to the
// minute and the bedtime shift.
//
// Every helper reads the current calendar, zone and locale (`CalendarSupport.h`) at the moment it is
// called and builds any formatter for that call only, so all may be called from any thread. Where a
// calendar step cannot form a date, each helper says what it returns instead; none fails.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "platform/format/Format.h"

namespace glanceboard {

// The two halves of a 12-hour clock.
enum class Meridiem { am, pm };

// The current locale's morning or afternoon symbol.
std::string symbol(Meridiem meridiem);

// ---- Texts of a moment ---------------------------------------------------------------------------

// A short time ("10:30 PM", "22:30") in the user's locale and zone.
std::string formatAsTime(Date date);
// The date in `style` without a time.
std::string formatAsDate(Date date, platform::format::DateStyle style);

struct TimeAndMeridiem {
  std::string time;
  std::optional<std::string> symbol;  // absent in a 24-hour locale
  bool operator==(const TimeAndMeridiem&) const = default;
};
// The short time split into the clock reading and its day-period symbol, wherever the locale puts it.
TimeAndMeridiem formatAsTimeWithSeparatedAMPMComponent(Date date);
// `text` with the byte range [start, start + length) taken out as the symbol, the rest trimmed.
// A range beyond the text is clamped to it.
TimeAndMeridiem timeStrings(const std::string& text, std::size_t start, std::size_t length);

// The hour of `date` in the user's clock convention, two digits ("07", "19", "12").
std::string formattedHourComponent(Date date);
// The minute of `date`, two digits.
std::string formattedMinuteComponent(Date date);

// ---- Time zones --------------------------------------------------------------------------------

// Shifts `date` by the difference of the zones' offsets taken now, so that the result read in
// `from` shows what `date` reads in `to`.
Date convert(Date date, const std::string& fromTimeZone, const std::string& toTimeZone);
Date convert(Date date, const std::string& toTimeZone);
// As `convert`, with the offsets taken at `date` itself.
Date convertMatchingTheDST(Date date, const std::string& fromTimeZone, const std::string& toTimeZone);
Date convertMatchingTheDST(Date date, const std::string& toTimeZone);

// The moment on `day` (or the day before, or after) whose clock time in `calendar` is the clock
// time `date` has in `timeZone`; absent when that clock time exists on none of the three days.
std::optional<Date> wallClockTime(Date date, const std::string& timeZone, Date day, const Calendar& calendar);

// ---- Spans -------------------------------------------------------------------------------------

// The two clock times only ("10:30 PM – 6:45 AM"), in order, in `timeZone`; empty when the
// clock times cannot be rebuilt.
std::string formatTimeInterval(Date from, Date to, const std::string& timeZone);
std::string formatTimeInterval(Date from, Date to);
// The span from `from` (a minute earlier with `addMinute`) to `to` in hours and minutes.
std::optional<std::string> formatDuration(
    Date from, Date to, platform::format::UnitsStyle unitsStyle = platform::format::UnitsStyle::brief,
    platform::format::ZeroFormattingBehavior zeroFormattingBehavior = platform::format::ZeroFormattingBehavior::pad,
    bool addMinute = false);

// The 12-hour clock time hour:minute:second (converted by `meridiem` when given) on the day of `date`.
std::optional<Date> dateBySettingComponentsWith(Date date, int hour, int minute, int second,
                                                std::optional<Meridiem> meridiem);

// `from`, `from` + step, ... while earlier than `end`, closed by `end` itself. Empty when `from` is
// not earlier than `end`, or when the step is not a positive finite number (it would never reach the
// end); a list longer than `maximumIntervalCount` is cut there, closed by `end`.
inline constexpr std::size_t maximumIntervalCount = 100000;
std::vector<Date> makeIntervals(Date from, TimeInterval step, Date end);

// `other` minus `date`.
TimeInterval distanceTo(Date date, Date other);
// Whole seconds from `start` to `date`, negative when `date` is earlier.
long long secondsFrom(Date date, Date start);
struct MinutesAndHours {
  std::optional<long long> minutes;  // the remainder after whole hours
  std::optional<long long> hours;
};
MinutesAndHours minutesAndHours(Date date, Date from);

// `date` unchanged when later than `reference`, otherwise the same clock time one calendar day on.
Date dateMovedForwardOneDay(Date date, Date ifBehind);

// Seconds from `now` until the next time the clock reads the hour and minute of `alarm`: a whole day
// when they read the same; counted between the instants, so a daylight-saving change in between
// lengthens or shortens the wait. An alarm later today counts from the start of `now`'s minute.
TimeInterval alarmDuration(Date now, Date alarm);

// Whether `date` lies within `allowedDelta` of `other`, both ends included.
bool isEqual(Date date, Date other, TimeInterval allowedDelta);

// `date` without its seconds and fraction.
Date zeroSeconds(Date date);
// To the nearest minute (30 s and more go up).
Date roundedToMinute(Date date);
// Up to the next full minute unless the seconds are already zero.
Date roundedUpToNextMinute(Date date);

// ---- Calendar components -----------------------------------------------------------------------

// Hours plus minutes of the components as a duration in seconds.
platform::format::DurationMeasurement hourMinuteDuration(const DateComponents& components);
// For a bedtime clock time: minus the seconds since midnight before noon, else the seconds to midnight.
TimeInterval bedtimeShift(const DateComponents& components);
// The components' clock time as a short time; absent when no date can be built.
std::optional<std::string> hourAndMinuteFormatted(const DateComponents& components);
// hour × 3600 + minute × 60 + second, absent parts 0.
double toSeconds(const DateComponents& components);
int convertHourFromTwelveHourToTwentyFourHour(int hour, Meridiem meridiem);
std::pair<int, Meridiem> convertHourFromTwentyFourHourToTwelveHour(int hour);

// ---- Numbers of seconds ------------------------------------------------------------------------

// "01h 30m": whole hours and minutes of a span of seconds, beyond 24 hours too ("25h 00m"); a
// negative span gets a leading minus, a non-finite one reads "00h 00m".
std::string hoursAndMinutes(TimeInterval seconds);

}  // namespace glanceboard
