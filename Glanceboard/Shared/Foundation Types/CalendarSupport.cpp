#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

#include "platform/calendar/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace glanceboard {
namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

constexpr double kMillisecondsPerSecond = 1000.0;

UDate toUDate(Date date) { return date.timeIntervalSince1970() * kMillisecondsPerSecond; }
Date fromUDate(UDate millis) { return Date::fromUnix(millis / kMillisecondsPerSecond); }

std::unique_ptr<icu::TimeZone> makeZone(const std::string& identifier) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

// A Gregorian calendar whose proleptic rules apply to every date, as the platform's does.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zone, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(makeZone(zone).release(),
                                                           icu::Locale::createFromName(locale.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  calendar->setGregorianChange(-1e300, status);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar->setLenient(true);
  return calendar;
}

UCalendarDateFields field(CalendarComponent component) {
  switch (component) {
    case CalendarComponent::year: return UCAL_YEAR;
    case CalendarComponent::month: return UCAL_MONTH;
    case CalendarComponent::day: return UCAL_DATE;
    case CalendarComponent::hour: return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute: return UCAL_MINUTE;
    case CalendarComponent::second: return UCAL_SECOND;
    case CalendarComponent::weekday: return UCAL_DAY_OF_WEEK;
  }
  return UCAL_DATE;
}

// Dates beyond what a calendar can hold (about ±290 million years) are refused up front.
bool inCalendarRange(Date date) {
  const double seconds = date.timeIntervalSinceReferenceDate();
  return std::isfinite(seconds) && std::fabs(seconds) < 1e15;
}

}  // namespace

// The platform's current zone and locale are the one source of "current", so a host or a test
// that sets them there sets them for these helpers too.
CalendarEnvironment currentEnvironment() {
  return {platform::TimeZone::current().identifier(), platform::Locale::current().identifier()};
}

void setCurrentEnvironment(CalendarEnvironment environment) {
  platform::TimeZone::setCurrent(platform::TimeZone::named(environment.timeZone));
  platform::Locale::setCurrent(platform::Locale(std::move(environment.locale)));
}

void resetCurrentEnvironment() {
  platform::TimeZone::setCurrent(std::nullopt);
  platform::Locale::setCurrent(std::nullopt);
}

bool isKnownTimeZone(const std::string& identifier) {
  if (identifier.empty()) return false;
  auto zone = makeZone(identifier);
  return *zone != icu::TimeZone::getUnknown();
}

int secondsFromGMT(const std::string& zone, Date date) {
  if (!isKnownTimeZone(zone) || !inCalendarRange(date)) return 0;
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t dst = 0;
  makeZone(zone)->getOffset(toUDate(date), false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 1000;
}

Calendar::Calendar(std::string timeZone, std::string locale)
    : timeZone_(std::move(timeZone)), locale_(std::move(locale)) {}

Calendar Calendar::current() {
  CalendarEnvironment environment = currentEnvironment();
  return Calendar(environment.timeZone, environment.locale);
}

int Calendar::firstWeekday() const {
  if (firstWeekday_) return *firstWeekday_;
  auto calendar = makeCalendar(timeZone_, locale_);
  if (!calendar) return 1;
  UErrorCode status = U_ZERO_ERROR;
  const int first = calendar->getFirstDayOfWeek(status);
  return U_FAILURE(status) ? 1 : first;
}

DateComponents Calendar::components(Date date) const {
  DateComponents out;
  auto calendar = makeCalendar(timeZone_, locale_);
  if (!calendar || !inCalendarRange(date)) return out;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(date), status);
  auto get = [&](UCalendarDateFields f) { return calendar->get(f, status); };
  const int era = get(UCAL_ERA);
  const int year = get(UCAL_YEAR);
  out.year = era == icu::GregorianCalendar::BC ? 1 - year : year;
  out.month = get(UCAL_MONTH) + 1;
  out.day = get(UCAL_DATE);
  out.hour = get(UCAL_HOUR_OF_DAY);
  out.minute = get(UCAL_MINUTE);
  out.second = get(UCAL_SECOND);
  out.weekday = get(UCAL_DAY_OF_WEEK);
  const double seconds = date.timeIntervalSinceReferenceDate();
  out.nanosecond = (seconds - std::floor(seconds)) * 1e9;
  if (U_FAILURE(status)) return DateComponents{};
  return out;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
  auto calendar = makeCalendar(timeZone_, locale_);
  if (!calendar) return std::nullopt;
  calendar->clear();
  const int year = components.year.value_or(1970);
  if (year <= 0) {
    calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
    calendar->set(UCAL_YEAR, 1 - year);
  } else {
    calendar->set(UCAL_YEAR, year);
  }
  calendar->set(UCAL_MONTH, components.month.value_or(1) - 1);
  calendar->set(UCAL_DATE, components.day.value_or(1));
  calendar->set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
  calendar->set(UCAL_MINUTE, components.minute.value_or(0));
  calendar->set(UCAL_SECOND, components.second.value_or(0));
  UErrorCode status = U_ZERO_ERROR;
  const UDate millis = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  Date result = fromUDate(millis);
  if (components.nanosecond) result += *components.nanosecond / 1e9;
  return result;
}

std::optional<Date> Calendar::dateByAdding(CalendarComponent component, long long value, Date date) const {
  if (!inCalendarRange(date)) return std::nullopt;
  if (component == CalendarComponent::second || component == CalendarComponent::minute ||
      component == CalendarComponent::hour) {
    // Fixed-length units: plain arithmetic, exact for any count.
    const double unit = component == CalendarComponent::second ? 1 : component == CalendarComponent::minute ? 60 : 3600;
    const Date result = date + static_cast<double>(value) * unit;
    if (!inCalendarRange(result)) return std::nullopt;
    return result;
  }
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  auto calendar = makeCalendar(timeZone_, locale_);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const double fraction = date.timeIntervalSinceReferenceDate() - std::floor(date.timeIntervalSinceReferenceDate());
  calendar->setTime(toUDate(Date(std::floor(date.timeIntervalSinceReferenceDate()))), status);
  calendar->add(field(component), static_cast<int32_t>(value), status);
  const UDate millis = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(millis) + fraction;
}

std::optional<Date> Calendar::dateBySetting(int hour, int minute, int second, Date date) const {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  DateComponents day = components(date);
  if (!day.year) return std::nullopt;
  return this->date(DateComponents{.year = day.year, .month = day.month, .day = day.day,
                                   .hour = hour, .minute = minute, .second = second});
}

std::optional<long long> Calendar::difference(CalendarComponent component, Date from, Date to) const {
  if (!inCalendarRange(from) || !inCalendarRange(to)) return std::nullopt;
  const double span = to - from;
  switch (component) {
    case CalendarComponent::second: return static_cast<long long>(std::trunc(span));
    case CalendarComponent::minute: return static_cast<long long>(std::trunc(span / 60));
    case CalendarComponent::hour: return static_cast<long long>(std::trunc(span / 3600));
    default: break;
  }
  auto calendar = makeCalendar(timeZone_, locale_);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(from), status);
  const int32_t count = calendar->fieldDifference(toUDate(to), field(component), status);
  if (U_FAILURE(status)) return std::nullopt;
  return count;
}

Date Calendar::startOfDay(Date date) const {
  DateComponents day = components(date);
  if (!day.year) return date;
  return this->date(DateComponents{.year = day.year, .month = day.month, .day = day.day}).value_or(date);
}

bool Calendar::isDate(Date date, Date inSameDayAs) const {
  const DateComponents a = components(date);
  const DateComponents b = components(inSameDayAs);
  return a.year && a.year == b.year && a.month == b.month && a.day == b.day;
}

DateFormatter DateFormatter::current() {
  CalendarEnvironment environment = currentEnvironment();
  DateFormatter formatter;
  formatter.locale = environment.locale;
  formatter.timeZone = environment.timeZone;
  return formatter;
}

DateFormatter DateFormatter::machine(std::string pattern) {
  DateFormatter formatter;
  formatter.locale = "en_US_POSIX";
  formatter.timeZone = currentEnvironment().timeZone;
  formatter.dateFormat = std::move(pattern);
  return formatter;
}

namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const DateFormatter& formatter) {
  UErrorCode status = U_ZERO_ERROR;
  // Fixed patterns are machine formats when the locale is POSIX; ICU then uses the Gregorian calendar.
  const icu::Locale locale = icu::Locale::createFromName((formatter.locale + "@calendar=gregorian").c_str());
  std::string pattern = formatter.dateFormat
                            ? *formatter.dateFormat
                            : platform::format::patternForStyles(formatter.dateStyle, formatter.timeStyle,
                                                                 formatter.locale);
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
  if (U_FAILURE(status)) return nullptr;
  auto calendar = makeCalendar(formatter.timeZone, formatter.locale);
  if (calendar) format->adoptCalendar(calendar.release());
  return format;
}

}  // namespace

std::string DateFormatter::string(Date date) const {
  if (!dateFormat && dateStyle == platform::format::DateStyle::none &&
      timeStyle == platform::format::DateStyle::none) {
    return {};
  }
  if (!inCalendarRange(date)) return {};
  auto format = makeFormat(*this);
  if (!format) return {};
  icu::UnicodeString out;
  format->format(toUDate(date), out);
  return utf8(out);
}

std::optional<Date> DateFormatter::date(const std::string& text) const {
  auto format = makeFormat(*this);
  if (!format) return std::nullopt;
  format->setLenient(false);
  UErrorCode status = U_ZERO_ERROR;
  icu::ParsePosition position(0);
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  const UDate millis = format->parse(input, position);
  (void)status;
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return fromUDate(millis);
}

}  // namespace glanceboard
