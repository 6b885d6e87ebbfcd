// Time zones, locales, calendars and date formatters, on ICU.
//
// Stands in for the platform's time-zone, locale, calendar, date-components and date-formatter
// values. The user's current time zone, locale and calendar are process-wide values a host or a
// test can replace (`TimeZone::setCurrent`, `Locale::setCurrent`, `Calendar::setCurrent`); without
// that they come from the machine (the `TZ` variable or /etc/localtime, and the locale variables).
//
// Setting a clock time on a day resolves a time the day skips (a daylight-saving gap) to the first
// instant after the gap, so 02:30 on a spring-forward night becomes 03:00, and a time the day
// repeats to its first occurrence.
//
// Date formatters come in two kinds: by fixed pattern (`DateFormatter::withFormat`, for machine
// text such as file names: always the en_US_POSIX locale and the Gregorian calendar, whatever the
// user's locale) and by style (`DateFormatter::withStyles`, for people: the user's locale).
//
//     platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
//     auto formatter = platform::DateFormatter::withFormat("yyyy-MM-dd-HH-mm");
//     formatter.string(date);   // "2026-03-29-03-00"
//
// Every value here is cheap to copy and safe to use from any thread; a formatter serialises its
// own calls.
#pragma once

#include "platform/time/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A geographic or fixed-offset time zone, named by its identifier ("Europe/Berlin", "GMT").
class TimeZone {
 public:
  // A zone ICU knows by this identifier (also "UTC" and "GMT+02:00" forms); nullopt otherwise.
  static std::optional<TimeZone> named(std::string_view identifier);
  static TimeZone gmt();
  // A fixed offset east of Greenwich, in seconds.
  static TimeZone forSecondsFromGMT(int seconds);
  // The user's current zone: the injected one, else the machine's (read once, at first use).
  static TimeZone current();
  // Replaces the current zone for the whole process; nullopt goes back to the machine's.
  static void setCurrent(std::optional<TimeZone> zone);

  const std::string& identifier() const { return identifier_; }
  // Offset from GMT at that instant, daylight saving included.
  int secondsFromGMT(Date at) const;
  bool isDaylightSavingTime(Date at) const;

  bool operator==(const TimeZone& other) const { return identifier_ == other.identifier_; }

 private:
  explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
  std::string identifier_;
};

// A locale by its identifier ("en_US", "de_DE", "en_US_POSIX").
class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
  // The user's current locale: the injected one, else the machine's (from its locale variables).
  static Locale current();
  static void setCurrent(std::optional<Locale> locale);
  static Locale enUSPOSIX() { return Locale("en_US_POSIX"); }

  const std::string& identifier() const { return identifier_; }
  bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

 private:
  std::string identifier_;
};

// A set of calendar fields; absent fields are unset. `weekday` counts 1 (Sunday) to 7.
struct DateComponents {
  std::optional<int> era = std::nullopt;
  std::optional<int> year = std::nullopt;
  std::optional<int> month = std::nullopt;
  std::optional<int> day = std::nullopt;
  std::optional<int> hour = std::nullopt;
  std::optional<int> minute = std::nullopt;
  std::optional<int> second = std::nullopt;
  std::optional<int> nanosecond = std::nullopt;
  std::optional<int> weekday = std::nullopt;
  std::optional<TimeZone> timeZone = std::nullopt;

  bool operator==(const DateComponents&) const = default;
};

enum class CalendarUnit { era, year, month, day, hour, minute, second, weekday };

// A calendar system in a time zone. Operations that can fail (a date the calendar cannot form,
// components without the fields needed) return nullopt.
class Calendar {
 public:
  enum class Identifier { gregorian, iso8601 };

  explicit Calendar(Identifier identifier = Identifier::gregorian, std::optional<TimeZone> zone = std::nullopt,
                    std::optional<Locale> locale = std::nullopt);
  static Calendar gregorian() { return Calendar(Identifier::gregorian); }
  // The user's current calendar: the injected one, else Gregorian in the current zone and locale.
  // An injected calendar without a zone of its own follows `TimeZone::current()`.
  static Calendar current();
  static void setCurrent(std::optional<Calendar> calendar);

  Identifier identifier() const { return identifier_; }
  TimeZone timeZone() const { return zone_ ? *zone_ : TimeZone::current(); }
  void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }
  Locale locale() const { return locale_ ? *locale_ : Locale::current(); }
  // The first day of the week, 1 (Sunday) to 7: the one set, else 2 (Monday) for ISO 8601, else
  // the locale's (1 in en_US, 2 in de_DE).
  int firstWeekday() const;
  void setFirstWeekday(int weekday) { firstWeekday_ = weekday; }

  // Every field of the date in this calendar's zone (or `zone` when given); `timeZone` is set.
  DateComponents components(Date date, std::optional<TimeZone> zone = std::nullopt) const;
  int component(CalendarUnit unit, Date date) const;
  // The instant the components name (the components' zone, else this calendar's). Missing fields
  // take their smallest value (year 1, January, day 1, 00:00:00); a day-time in a gap moves to the
  // first instant after it, a repeated one takes its first occurrence. Out-of-range fields roll
  // over (day 32 is the next month's first), as the platform's lenient calendar does.
  std::optional<Date> date(const DateComponents& components) const;
  // That day's date at the given clock time, with the gap and repetition rule above.
  std::optional<Date> dateBySettingHour(int hour, int minute, int second, Date of) const;
  // 00:00 of the date's day (or the first instant of the day when midnight is skipped).
  Date startOfDay(Date date) const;
  // The date moved by `value` of `unit` (days keep the clock time across daylight-saving changes).
  std::optional<Date> dateByAdding(CalendarUnit unit, int value, Date to) const;
  bool isDate(Date a, Date inSameDayAs) const;
  // Whole units from `from` to `to` (negative when `to` is earlier): hours, minutes and seconds of
  // elapsed time, the other units as the calendar counts them (a month from 31 January ends on the
  // last of February). Nothing for dates beyond the calendar's reach.
  std::optional<long long> difference(CalendarUnit unit, Date from, Date to) const;

 private:
  Identifier identifier_;
  std::optional<TimeZone> zone_;
  std::optional<Locale> locale_;
  std::optional<int> firstWeekday_;
};

enum class DateStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

// Turns dates into text and back. Thread-safe: calls on one formatter are serialised.
class DateFormatter {
 public:
  // A fixed pattern (ICU/Unicode date pattern letters) in the en_US_POSIX locale and the Gregorian
  // calendar, in `zone` (the current zone when absent, read at each call).
  static DateFormatter withFormat(std::string pattern, std::optional<TimeZone> zone = std::nullopt);
  // The locale's own layout for a date style and a time style (the current locale and zone when absent).
  static DateFormatter withStyles(DateStyle dateStyle, DateStyle timeStyle, std::optional<Locale> locale = std::nullopt,
                                  std::optional<TimeZone> zone = std::nullopt);
  // The locale's best pattern for a skeleton such as "MMMd" or "EEE" (the current locale when absent).
  static DateFormatter withTemplate(std::string skeleton, std::optional<Locale> locale = std::nullopt,
                                    std::optional<TimeZone> zone = std::nullopt);

  std::string string(Date date) const;
  // The date the text names, nullopt when it does not parse as a whole.
  std::optional<Date> date(std::string_view text) const;
  // The ICU pattern in use ("yyyy-MM-dd", or the one a style or a skeleton resolved to).
  std::string pattern() const;

  struct Impl;

 private:
  explicit DateFormatter(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform
