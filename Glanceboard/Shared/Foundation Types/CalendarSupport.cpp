/*
 * Turns the platform's dates, zones and locales into ICU objects that write and read dates as
 * text, and hands calendar questions on to the platform's own types. A DateFormatter is plain
 * settings: string() gets its ICU format through cachedFormat and makeFormat, while date() has
 * makeFormat build a private one to parse with. When ICU refuses to build something, the internal
 * helpers return null and the public methods an empty string or an absent date. The state held
 * here is a per-thread cache of formats; the current zone and locale stay in the platform.
 */
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

#include "platform/calendar/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

namespace glanceboard {
namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

constexpr double kMillisecondsPerSecond = 1000.0;

// ICU counts milliseconds from 1970 where Date gives seconds, so 1.5 s becomes 1500; fromUDate
// reverses it.
UDate toUDate(Date date) { return date.timeIntervalSince1970() * kMillisecondsPerSecond; }
Date fromUDate(UDate millis) { return Date::fromUnix(millis / kMillisecondsPerSecond); }

// createTimeZone hands over a new object that the caller owns. For an identifier ICU does not know
// it returns a zone that behaves as GMT, not null.
std::unique_ptr<icu::TimeZone> makeZone(const std::string& identifier) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
}

// A Gregorian calendar whose proleptic rules apply to every date, as the platform's does.
std::unique_ptr<icu::GregorianCalendar> makeCalendar(const std::string& zone, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar constructor adopts the zone, hence release(): keeping the unique_ptr as owner
  // would delete the zone twice.
  auto calendar = std::make_unique<icu::GregorianCalendar>(makeZone(zone).release(),
                                                           icu::Locale::createFromName(locale.c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  // ICU switches from Julian to Gregorian rules in October 1582 by default; moving the switch this
  // far back leaves no Julian dates.
  calendar->setGregorianChange(-1e300, status);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  // When clocks go back and an hour occurs twice, a clock time in it resolves to the first pass.
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar->setLenient(true);
  return calendar;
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

// The empty identifier is turned down before the platform is asked.
bool isKnownTimeZone(const std::string& identifier) {
  return !identifier.empty() && platform::TimeZone::named(identifier).has_value();
}

int secondsFromGMT(const std::string& zone, Date date) {
  const auto known = isKnownTimeZone(zone) ? platform::TimeZone::named(zone) : std::nullopt;
  // A date out of range also gives 0, so zone shifts built on this treat it as if both zones were
  // GMT.
  if (!known || !inCalendarRange(date)) return 0;
  return known->secondsFromGMT(date);
}

Calendar gregorianCalendar(const std::string& timeZone, const std::string& locale) {
  return Calendar(Calendar::Identifier::gregorian, platform::TimeZone::named(timeZone).value_or(platform::TimeZone::gmt()),
                  platform::Locale(locale));
}

// Fills in the year only, and only when it is absent; a month or day already set is kept.
DateComponents onReferenceDay(DateComponents clockTime) {
  if (!clockTime.year) clockTime.year = 1970;
  return clockTime;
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
  // The fixed locale keeps the user's language and digits out of machine text, while the zone is
  // still the user's, read once here. A later change of environment does not reach a formatter
  // already made.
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
  // An explicit pattern wins, even an empty one; the styles are consulted only when there is none.
  std::string pattern = formatter.dateFormat
                            ? *formatter.dateFormat
                            : platform::format::patternForStyles(formatter.dateStyle, formatter.timeStyle,
                                                                 formatter.locale);
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
  if (U_FAILURE(status)) return nullptr;
  auto calendar = makeCalendar(formatter.timeZone, formatter.locale);
  // The calendar brings the formatter's zone, which the format built above was not given.
  // adoptCalendar takes ownership. It must happen before date() calls setLenient(false), because
  // that setting also applies to the calendar held at that moment.
  if (calendar) format->adoptCalendar(calendar.release());
  return format;
}

// Formats kept for formatting, per thread (an ICU format is not safe to share): building one
// loads its locale's data and costs far more than formatting, and views format the same few
// patterns (weekday letters, hours) for every frame they draw.
icu::SimpleDateFormat* cachedFormat(const DateFormatter& formatter) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> formats;
  // Every setting that makeFormat reads must be in this key, or two different formatters would
  // share one format. The separator keeps neighbouring fields from running together, and the "p"
  // prefix tells an explicit pattern from "-", which stands for none.
  std::string key = formatter.locale + '\x1f' + formatter.timeZone + '\x1f' +
                    std::to_string(static_cast<int>(formatter.dateStyle)) + '\x1f' +
                    std::to_string(static_cast<int>(formatter.timeStyle)) + '\x1f' +
                    (formatter.dateFormat ? "p" + *formatter.dateFormat : std::string("-"));
  if (auto it = formats.find(key); it != formats.end()) return it->second.get();
  auto format = makeFormat(formatter);
  if (!format) return nullptr;
  // Clearing before the insertion keeps at most 64 formats per thread, but destroys the ones
  // handed out earlier. The returned pointer belongs to the cache and should be used at once, as
  // string() does, not kept across another call.
  if (formats.size() >= 64) formats.clear();
  return formats.emplace(std::move(key), std::move(format)).first->second.get();
}

}  // namespace

std::string DateFormatter::string(Date date) const {
  if (!dateFormat && dateStyle == platform::format::DateStyle::none &&
      timeStyle == platform::format::DateStyle::none) {
    return {};
  }
  // Checked before ICU sees the value, so infinities and NaN give an empty text.
  if (!inCalendarRange(date)) return {};
  icu::SimpleDateFormat* format = cachedFormat(*this);
  if (!format) return {};
  icu::UnicodeString out;
  format->format(toUDate(date), out);
  return utf8(out);
}

std::optional<Date> DateFormatter::date(const std::string& text) const {
  // Parsing needs its own format: the strict setting below would otherwise stay on the cached one
  // that string() shares.
  auto format = makeFormat(*this);
  if (!format) return std::nullopt;
  // Strict parsing refuses impossible dates: with "yyyy-MM-dd", "2024-02-30" is rejected, not
  // rolled over to 1 March.
  format->setLenient(false);
  UErrorCode status = U_ZERO_ERROR;
  icu::ParsePosition position(0);
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  const UDate millis = format->parse(input, position);
  (void)status;
  // ICU stops quietly at the first text it cannot use, so the whole input must have been consumed.
  // With "yyyy-MM-dd", "2024-05-01x" stops at index 10 of 11 and is refused.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  return fromUDate(millis);
}

}  // namespace glanceboard
