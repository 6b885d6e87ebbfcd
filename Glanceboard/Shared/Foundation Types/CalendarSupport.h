// The calendar, time zone and locale that the widget helpers read, and date formatting by pattern
// and by style, on ICU.
//
// The helpers follow the platform's notion of "the current calendar": Gregorian, in the user's time
// zone and locale (`platform::TimeZone::current()`, `platform::Locale::current()`), read afresh at
// every call; `setCurrentEnvironment` sets both there. Unlike the platform calendar, this one knows
// the locale's first weekday and counts whole calendar units between two dates.
// Clock times set on a day resolve a daylight-saving gap to the first instant after it (02:30 → 03:00)
// and a repeated hour to its first occurrence. Every operation that may not form a date returns
// `std::nullopt` instead.
#pragma once

#include <optional>
#include <string>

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

// Calendar components; absent ones are unset. `weekday` counts 1 (Sunday) to 7 (Saturday).
struct DateComponents {
  std::optional<int> year = std::nullopt;
  std::optional<int> month = std::nullopt;
  std::optional<int> day = std::nullopt;
  std::optional<int> hour = std::nullopt;
  std::optional<int> minute = std::nullopt;
  std::optional<int> second = std::nullopt;
  std::optional<int> weekday = std::nullopt;
  std::optional<double> nanosecond = std::nullopt;

  bool operator==(const DateComponents&) const = default;
};

enum class CalendarComponent { year, month, day, hour, minute, second, weekday };

// A Gregorian calendar in one zone and locale. A cheap value; every call builds its ICU calendar.
class Calendar {
 public:
  Calendar(std::string timeZone, std::string locale);
  // The Gregorian calendar of the current environment.
  static Calendar current();

  const std::string& timeZone() const { return timeZone_; }
  const std::string& locale() const { return locale_; }
  void setTimeZone(std::string timeZone) { timeZone_ = std::move(timeZone); }
  void setLocale(std::string locale) { locale_ = std::move(locale); }

  // 1 (Sunday) to 7: the locale's first day of the week unless set.
  int firstWeekday() const;
  void setFirstWeekday(int weekday) { firstWeekday_ = weekday; }

  // Year, month, day, hour, minute, second, weekday and the fraction of `date` in this calendar.
  DateComponents components(Date date) const;
  // The moment the components name, unset ones taking the calendar's defaults (1970-01-01 00:00:00).
  // Out-of-range values carry over (day 32 of January is 1 February).
  std::optional<Date> date(const DateComponents& components) const;
  // Adds `value` of `component` without wrapping; wall-clock components keep the clock time.
  std::optional<Date> dateByAdding(CalendarComponent component, long long value, Date date) const;
  // The clock time h:m:s on the calendar day of `date`.
  std::optional<Date> dateBySetting(int hour, int minute, int second, Date date) const;
  // Whole calendar units from `from` to `to` (negative when `to` is earlier).
  std::optional<long long> difference(CalendarComponent component, Date from, Date to) const;
  Date startOfDay(Date date) const;
  bool isDate(Date date, Date inSameDayAs) const;

 private:
  std::string timeZone_;
  std::string locale_;
  std::optional<int> firstWeekday_;
};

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
