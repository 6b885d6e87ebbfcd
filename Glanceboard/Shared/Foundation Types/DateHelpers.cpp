/*
 * Computes clock texts, zone shifts, durations and roundings, often by reading a moment's
 * components from a calendar, changing some and asking the calendar for a moment again. That last
 * step can fail, so its result is optional and the helpers fall back to the input, zero or an
 * absent value. No state is held here: zone and locale are read from the current environment at
 * the call, and the present time comes from the platform clock through now(). Some helpers measure
 * elapsed seconds and others compare clock readings; the two differ across a daylight-saving
 * change, so one cannot simply replace the other.
 */
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"

#include <cmath>
#include <cstdio>

#include "Glanceboard/Shared/Foundation Types/TextSupport.h"

namespace glanceboard {

using platform::format::DateStyle;

namespace {

// Pads to at least two digits and never cuts: 7 gives "07", 125 gives "125".
std::string twoDigits(long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld", value);
  return buffer;
}

// The date style stays at none, so the text holds the time alone.
DateFormatter shortTimeFormatter() {
  DateFormatter formatter = DateFormatter::current();
  formatter.timeStyle = DateStyle::short_;
  return formatter;
}

// The present is read through the platform's clock, so replacing that clock also changes what
// convert and bedtimeShift see.
Date now() { return platform::currentClock().now(); }

}  // namespace

std::string symbol(Meridiem meridiem) {
  const std::string locale = currentEnvironment().locale;
  return meridiem == Meridiem::am ? platform::format::amSymbol(locale) : platform::format::pmSymbol(locale);
}

std::string formatAsTime(Date date) { return shortTimeFormatter().string(date); }

std::string formatAsDate(Date date, DateStyle style) {
  DateFormatter formatter = DateFormatter::current();
  formatter.dateStyle = style;
  return formatter.string(date);
}

TimeAndMeridiem timeStrings(const std::string& text, std::size_t start, std::size_t length) {
  // The start is clamped first, so that the subtraction on the next line cannot wrap below zero.
  // For "10:30 PM" with start 6 and length 2, the symbol is "PM" and the rest, "10:30 ", is
  // trimmed to "10:30".
  start = std::min(start, text.size());
  length = std::min(length, text.size() - start);
  std::string rest = text.substr(0, start) + text.substr(start + length);
  return {trimmedWhitespaceAndNewlines(rest), text.substr(start, length)};
}

TimeAndMeridiem formatAsTimeWithSeparatedAMPMComponent(Date date) {
  const DateFormatter formatter = shortTimeFormatter();
  const std::string text = formatter.string(date);
  for (const std::string& candidate : {formatter.amSymbol(), formatter.pmSymbol()}) {
    // An empty symbol would be found at position 0 and reported as present, so it is skipped.
    if (candidate.empty()) continue;
    if (std::size_t at = text.find(candidate); at != std::string::npos) {
      return timeStrings(text, at, candidate.size());
    }
  }
  return {text, std::nullopt};
}

std::string formattedHourComponent(Date date) {
  int hour = Calendar::current().components(date).hour.value_or(0);
  // The template "j" asks for the hour in the locale's preferred form; a day period in the
  // resulting pattern means a 12-hour clock. Then 0 becomes 12 and 19 becomes 7. Without a pattern
  // the 24-hour reading stays.
  const auto pattern = platform::format::dateFormatFromTemplate("j", currentEnvironment().locale);
  if (pattern && patternHasDayPeriod(*pattern)) {
    if (hour == 0) {
      hour = 12;
    } else if (hour > 12) {
      hour -= 12;
    }
  }
  return twoDigits(hour);
}

std::string formattedMinuteComponent(Date date) {
  return twoDigits(Calendar::current().components(date).minute.value_or(0));
}

Date convert(Date date, const std::string& fromTimeZone, const std::string& toTimeZone) {
  const Date reference = now();
  // Both offsets are taken at the present moment, whatever the season of the date. In January, a
  // July date converted from GMT to Europe/Paris moves by 3600 s, although Paris is 7200 s ahead
  // in July.
  const int shift = secondsFromGMT(toTimeZone, reference) - secondsFromGMT(fromTimeZone, reference);
  return Calendar::current().dateByAdding(CalendarUnit::second, shift, date).value_or(date);
}

Date convert(Date date, const std::string& toTimeZone) {
  return convert(date, currentEnvironment().timeZone, toTimeZone);
}

Date convertMatchingTheDST(Date date, const std::string& fromTimeZone, const std::string& toTimeZone) {
  // With the offsets taken at the date itself, a July date converted from GMT to Europe/Paris
  // moves by 7200 s in any season.
  const int shift = secondsFromGMT(toTimeZone, date) - secondsFromGMT(fromTimeZone, date);
  return Calendar::current().dateByAdding(CalendarUnit::second, shift, date).value_or(date);
}

Date convertMatchingTheDST(Date date, const std::string& toTimeZone) {
  return convertMatchingTheDST(date, currentEnvironment().timeZone, toTimeZone);
}

std::optional<Date> wallClockTime(Date date, const std::string& timeZone, Date day, const Calendar& calendar) {
  const Calendar zoned = gregorianCalendar(timeZone, calendar.locale().identifier());
  const DateComponents clock = zoned.components(date);
  if (!clock.hour || !clock.minute) return std::nullopt;
  // The given day is tried first, then the day before, then the day after; the first that really
  // shows the clock time wins.
  for (int offset : {0, -1, 1}) {
    const auto shifted = calendar.dateByAdding(CalendarUnit::day, offset, day);
    if (!shifted) continue;
    const auto candidate = calendar.dateBySettingHour(*clock.hour, *clock.minute, 0, *shifted);
    if (!candidate) continue;
    // Read back because a clock time skipped by a daylight-saving change may come out as another
    // one; a mismatch moves on to the next day. Seconds are set to 0 and take no part in the
    // comparison.
    const DateComponents read = calendar.components(*candidate);
    if (read.hour == clock.hour && read.minute == clock.minute) return candidate;
  }
  return std::nullopt;
}

std::string formatTimeInterval(Date from, Date to, const std::string& timeZone) {
  const Calendar calendar = gregorianCalendar(timeZone, Calendar::current().locale().identifier());
  platform::format::DateIntervalFormatter formatter;
  formatter.locale = calendar.locale().identifier();
  formatter.timeZone = timeZone;
  formatter.timeStyle = DateStyle::short_;
  auto clockTime = [&](Date date) -> std::optional<Date> {
    const DateComponents parts = calendar.components(date);
    if (!parts.hour) return std::nullopt;
    // Both ends go onto the same reference day, so the interval formatter has no difference in
    // date to show. 10:30 PM to 6:45 AM the next morning thus reaches it with the end earlier than
    // the start.
    return calendar.date(onReferenceDay({.hour = parts.hour, .minute = parts.minute, .second = parts.second}));
  };
  const auto start = clockTime(from);
  const auto end = clockTime(to);
  // Should the clock times not rebuild, the moments themselves still say the times.
  return formatter.string(start.value_or(from), end && start ? *end : to).value_or("");
}

std::string formatTimeInterval(Date from, Date to) { return formatTimeInterval(from, to, currentEnvironment().timeZone); }

std::optional<std::string> formatDuration(Date from, Date to, platform::format::UnitsStyle unitsStyle,
                                          platform::format::ZeroFormattingBehavior zeroFormattingBehavior,
                                          bool addMinute) {
  platform::format::DurationFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  formatter.allowedUnits = platform::format::unitHour | platform::format::unitMinute;
  formatter.unitsStyle = unitsStyle;
  formatter.zeroFormattingBehavior = zeroFormattingBehavior;
  // Moving the start back lengthens the span: 10:00 to 11:00 becomes 3660 s, or 61 minutes.
  const Date start = addMinute ? from - 60 : from;
  return formatter.string(to - start);
}

std::optional<Date> dateBySettingComponentsWith(Date date, int hour, int minute, int second,
                                                std::optional<Meridiem> meridiem) {
  const Calendar calendar = Calendar::current();
  DateComponents parts = calendar.components(date);
  if (!parts.year) return std::nullopt;
  // The weekday and fraction were read from the old moment; they are dropped so that only the date
  // and the new clock time determine the result.
  parts.weekday.reset();
  parts.nanosecond.reset();
  parts.second = second;
  parts.minute = minute;
  parts.hour = meridiem ? convertHourFromTwelveHourToTwentyFourHour(hour, *meridiem) : hour;
  return calendar.date(parts);
}

std::vector<Date> makeIntervals(Date from, TimeInterval step, Date end) {
  std::vector<Date> moments;
  // Written as a negated comparison so that a NaN step is refused along with zero and negative
  // ones.
  if (!(step > 0) || !std::isfinite(step)) return moments;
  // The count limit also ends the loop when the step is too small to change the date value at all.
  for (Date current = from; current < end && moments.size() < maximumIntervalCount; current += step) {
    moments.push_back(current);
  }
  // Adds the end as the last, possibly shorter, step: from 0 by 40 to 100 gives 0, 40, 80, 100. It
  // comes on top of the limit, so a cut list holds maximumIntervalCount + 1 moments.
  if (!moments.empty() && moments.back() < end) moments.push_back(end);
  return moments;
}

TimeInterval distanceTo(Date date, Date other) { return other - date; }

long long secondsFrom(Date date, Date start) {
  return Calendar::current().difference(CalendarUnit::second, start, date).value_or(0);
}

MinutesAndHours minutesAndHours(Date date, Date from) {
  const double span = date - from;
  // Beyond this size the conversion to a 64-bit integer could overflow, so both fields stay
  // absent.
  if (!std::isfinite(span) || std::fabs(span) > 9e15) return {};
  const auto hours = static_cast<long long>(std::trunc(span / 3600));
  // Truncation toward zero gives both parts the sign of the span: -5400 s is -1 hour and -30
  // minutes.
  const auto minutes = static_cast<long long>(std::trunc((span - static_cast<double>(hours) * 3600) / 60));
  return {minutes, hours};
}

Date dateMovedForwardOneDay(Date date, Date ifBehind) {
  // Equal moments count as behind, so the date is moved then too.
  if (date - ifBehind > 0) return date;
  const Calendar calendar = Calendar::current();
  DateComponents parts = calendar.components(date);
  if (!parts.day) return date;
  parts.weekday.reset();
  parts.nanosecond.reset();
  // On the last day of a month this gives a number past its end, such as 32, which the calendar
  // has to carry into the next month. Adding a calendar day, not 86400 s, keeps the clock reading
  // across a daylight-saving change.
  parts.day = *parts.day + 1;
  return calendar.date(parts).value_or(date);
}

TimeInterval alarmDuration(Date now, Date alarm) {
  const Calendar calendar = Calendar::current();
  const DateComponents a = calendar.components(alarm);
  const DateComponents r = calendar.components(now);
  // Only the alarm's hour and minute matter; its day is ignored. Minutes since midnight decide
  // whether it rings today or tomorrow.
  const int alarmMinutes = a.hour.value_or(0) * 60 + a.minute.value_or(0);
  const int nowMinutes = r.hour.value_or(0) * 60 + r.minute.value_or(0);
  if (alarmMinutes == nowMinutes) return 86400;
  if (alarmMinutes < nowMinutes) {
    const auto tomorrow = calendar.dateByAdding(CalendarUnit::day, 1, now);
    if (!tomorrow) return 0;
    const auto ring = calendar.dateBySettingHour(a.hour.value_or(0), a.minute.value_or(0), 0, *tomorrow);
    // Counted from the exact moment, seconds included: without a clock change, 22:00:40 to an
    // alarm at 06:30 is 30560 s.
    return ring ? *ring - now : 0;
  }
  // Later today: between the instants, so a daylight-saving change tonight counts.
  const auto ring = calendar.dateBySettingHour(a.hour.value_or(0), a.minute.value_or(0), 0, now);
  // Counted from the start of the current minute: 06:00:40 to an alarm at 06:30 gives 1800 s, not
  // 1760.
  return ring ? *ring - zeroSeconds(now) : 0;
}

bool isEqual(Date date, Date other, TimeInterval allowedDelta) {
  return other - allowedDelta <= date && date <= other + allowedDelta;
}

// Rounding works on the instant itself: rebuilding the clock reading would land on the first pass
// of a repeated daylight-saving hour when the moment lies in the second.
Date zeroSeconds(Date date) {
  const DateComponents parts = Calendar::current().components(date);
  if (!parts.second) return date;
  return date - (*parts.second + parts.nanosecond.value_or(0) / 1e9);
}

Date roundedToMinute(Date date) {
  const DateComponents parts = Calendar::current().components(date);
  const Date whole = zeroSeconds(date);
  // The seconds must come from the original date, since the rounded-down one has none. The
  // fraction is not considered: 10:15:29.9 goes down to 10:15.
  return parts.second.value_or(0) >= 30 ? whole + 60 : whole;
}

Date roundedUpToNextMinute(Date date) {
  const DateComponents parts = Calendar::current().components(date);
  // Only whole seconds count, so 10:15:00.5 is returned as it is, fraction included.
  if (parts.second.value_or(0) < 1) return date;
  return zeroSeconds(date) + 60;
}

// Seconds in the components are left out: 7 hours 30 minutes gives 27000 s.
platform::format::DurationMeasurement hourMinuteDuration(const DateComponents& components) {
  return {components.hour.value_or(0) * 3600.0 + components.minute.value_or(0) * 60.0,
          platform::format::UnitDuration::seconds()};
}

TimeInterval bedtimeShift(const DateComponents& components) {
  const int hour = components.hour.value_or(0);
  const int minute = components.minute.value_or(0);
  const int second = components.second.value_or(0);
  // The clock time must exist today; its distance from midnight is the clock reading itself, so a
  // daylight-saving day does not move the shift by an hour.
  if (!Calendar::current().dateBySettingHour(hour, minute, second, now())) return 0;
  const double x = hour * 3600.0 + minute * 60.0 + second;
  // Measures from the nearest side of midnight: 01:15 gives -4500 and 22:30 gives 5400. Noon
  // itself falls in the second case and gives 43200.
  return x < 43200 ? -x : 86400 - x;
}

std::optional<std::string> hourAndMinuteFormatted(const DateComponents& components) {
  const auto date = Calendar::current().date(onReferenceDay(components));
  if (!date) return std::nullopt;
  return shortTimeFormatter().string(*date);
}

double toSeconds(const DateComponents& components) {
  return components.hour.value_or(0) * 3600.0 + components.minute.value_or(0) * 60.0 + components.second.value_or(0);
}

int convertHourFromTwelveHourToTwentyFourHour(int hour, Meridiem meridiem) {
  // 12 PM stays 12 and 12 AM becomes 0, while 7 PM becomes 19. Hours outside the 12-hour clock
  // pass through unchanged.
  if (meridiem == Meridiem::pm) return hour >= 1 && hour <= 11 ? hour + 12 : hour;
  return hour == 12 ? 0 : hour;
}

// The reverse conversion: 0 gives 12 AM, 12 gives 12 PM, 19 gives 7 PM. An hour outside 0 to 23
// comes back unchanged, marked AM.
std::pair<int, Meridiem> convertHourFromTwentyFourHourToTwelveHour(int hour) {
  if (hour == 0) return {12, Meridiem::am};
  if (hour >= 1 && hour <= 11) return {hour, Meridiem::am};
  if (hour == 12) return {12, Meridiem::pm};
  if (hour >= 13 && hour <= 23) return {hour - 12, Meridiem::pm};
  return {hour, Meridiem::am};
}

std::string hoursAndMinutes(TimeInterval seconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9e15) return "00h 00m";
  // The sign appears only from a full minute on, so -59 s reads "00h 00m" without a minus and -60
  // s reads "-00h 01m".
  const bool negative = seconds <= -60;
  // The digits come from the absolute value, so neither part carries a sign of its own; 90000 s
  // gives "25h 00m".
  const auto whole = static_cast<long long>(std::fabs(seconds));
  return std::string(negative ? "-" : "") + twoDigits(whole / 3600) + "h " + twoDigits(whole % 3600 / 60) + "m";
}

}  // namespace glanceboard
