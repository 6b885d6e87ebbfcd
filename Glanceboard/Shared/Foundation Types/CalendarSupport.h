// The calendar, time zone and locale that the widget helpers read, and date formatting by pattern
// and by style, on ICU.
//
// The helpers follow the platform's notion of "the current calendar": Gregorian, in the user's time
// zone and locale (`platform::TimeZone::current()`, `platform::Locale::current()`), read afresh at
// every call; `setCurrentEnvironment` sets both there. The calendar itself is the platform's
// (platform/calendar): its first weekday follows the locale, and it counts whole calendar units
// between two dates.
#pragma once

#include <optional>
#include <string>

#include "platform/calendar/Calendar.h"
#include "platform/format/Format.h"
#include "platform/time/Date.h"

namespace glanceboard {

using platform::Date;
using platform::TimeInterval;

// The user's settings that the "current" calendar and formatters follow.
struct CalendarEnvironment {
  std::string timeZone;  // IANA identifier
  std::string locale;    // ICU identifier, e.g. "de_DE"
};

// The environment in force now (an unknown zone reads as GMT). Safe to read and replace from any thread.
CalendarEnvironment currentEnvironment();
void setCurrentEnvironment(CalendarEnvironment environment);
// Restores the host's zone and locale.
void resetCurrentEnvironment();

// Whether the platform knows a time-zone identifier.
bool isKnownTimeZone(const std::string& identifier);
// Offset from GMT, in whole seconds, of `zone` at `date` (0 for an unknown zone).
int secondsFromGMT(const std::string& zone, Date date);

// The calendar is the platform's: `Calendar::current()` is Gregorian in the current environment.
using platform::Calendar;
using platform::CalendarUnit;
using platform::DateComponents;

// The Gregorian calendar of that zone (GMT when unknown) and locale.
Calendar gregorianCalendar(const std::string& timeZone, const std::string& locale);
// The earliest day a partial clock time (hour, minute, second) is placed on, as the platform's
// components of a time of day name it: 1 January 1970.
DateComponents onReferenceDay(DateComponents clockTime);

// The platform's date formatter: a fixed pattern wins over the styles. A formatter for machine
// formats uses `machine()`: en_US_POSIX and the Gregorian calendar whatever the user's settings.
struct DateFormatter {
  std::string locale;
  std::string timeZone;
  platform::format::DateStyle dateStyle = platform::format::DateStyle::none;
  platform::format::DateStyle timeStyle = platform::format::DateStyle::none;
  std::optional<std::string> dateFormat;

  // In the current environment's locale and zone.
  static DateFormatter current();
  // A fixed-pattern formatter in en_US_POSIX and the current zone.
  static DateFormatter machine(std::string pattern);

  std::string string(Date date) const;
  std::optional<Date> date(const std::string& text) const;
  std::string amSymbol() const { return platform::format::amSymbol(locale); }
  std::string pmSymbol() const { return platform::format::pmSymbol(locale); }
};

}  // namespace glanceboard
