/*
 * Answers time zone, locale, calendar and date text questions by building ICU objects from small
 * values that hold little more than identifiers. A date operation builds a fresh ICU calendar,
 * loads an instant or fields into it and converts the result back, so calendar calls share no ICU
 * state. The replaceable current zone, locale and calendar sit behind one mutex, held just long
 * enough to copy or replace a value. A formatter instead keeps one ICU format behind its own lock:
 * a call applies the zone, then looks for cached text, then tries the clock-only path, then asks
 * ICU.
 */
#include "platform/calendar/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/intl/Icu.h"

namespace platform {
namespace {

// ICU counts milliseconds since 1970 and Date::fromUnix takes seconds, so 1500 becomes 1.5.
Date fromUDate(UDate udate) { return Date::fromUnix(udate / 1000.0); }

// ICU hands back a zone even for an identifier it does not know (its "Etc/Unknown" zone, which
// behaves as GMT), so callers use the result without a null check.
std::unique_ptr<icu::TimeZone> icuZone(const TimeZone& zone) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(intl::unicode(zone.identifier())));
}

// An absent value means nothing was injected, and the matching current() falls back to its
// default. The mutex is not recursive: code that holds it must not call a current() or
// setCurrent().
struct Injected {
  std::mutex mutex;
  std::optional<TimeZone> zone;
  std::optional<Locale> locale;
  std::optional<Calendar> calendar;
};
Injected& injected() {
  static auto* shared = new Injected();  // process lifetime: read by formatters until exit
  return *shared;
}

// A lenient ICU calendar for the calendar's system and zone that resolves a skipped wall time to
// the first valid instant after it and a repeated one to its first occurrence.
std::unique_ptr<icu::Calendar> icuCalendar(const Calendar& calendar, const TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // The ICU calendar adopts the zone, hence the release(). The fixed locale keeps the user's
  // locale out of field arithmetic; the week rules it would bring are overwritten below.
  auto result = std::make_unique<icu::GregorianCalendar>(icuZone(zone).release(), icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) {
    return nullptr;
  }
  result->setLenient(true);
  result->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  result->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  // Both identifiers use the same Gregorian arithmetic and differ in their week rules: an ISO week
  // starts on Monday, and week 1 is the first with at least four days in the year.
  if (calendar.identifier() == Calendar::Identifier::iso8601) {
    result->setFirstDayOfWeek(UCAL_MONDAY);
    result->setMinimalDaysInFirstWeek(4);
  } else {
    result->setFirstDayOfWeek(UCAL_SUNDAY);
    result->setMinimalDaysInFirstWeek(1);
  }
  return result;
}

// Gives the ICU field for a unit. UCAL_MONTH counts from 0 while this API counts from 1, so code
// that reads or sets a month has to shift it.
UCalendarDateFields fieldOf(CalendarUnit unit) {
  switch (unit) {
    case CalendarUnit::era:
      return UCAL_ERA;
    case CalendarUnit::year:
      return UCAL_YEAR;
    case CalendarUnit::month:
      return UCAL_MONTH;
    case CalendarUnit::day:
      return UCAL_DATE;
    case CalendarUnit::hour:
      return UCAL_HOUR_OF_DAY;
    case CalendarUnit::minute:
      return UCAL_MINUTE;
    case CalendarUnit::second:
      return UCAL_SECOND;
    case CalendarUnit::weekday:
      return UCAL_DAY_OF_WEEK;
  }
  return UCAL_DATE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TimeZone

std::optional<TimeZone> TimeZone::named(std::string_view identifier) {
  if (identifier.empty()) {
    return std::nullopt;
  }
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(intl::unicode(identifier)));
  icu::UnicodeString id;
  zone->getID(id);
  // An unknown identifier does not fail in ICU but yields this placeholder zone, so the id is the
  // way to tell.
  if (id == icu::UnicodeString(u"Etc/Unknown")) {
    return std::nullopt;
  }
  // Keeps the caller's spelling, not ICU's id. Zones compare by identifier, so two aliases of one
  // zone are unequal.
  return TimeZone(std::string(identifier));
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
  // Zero takes the plain name, so the result equals gmt() under the identifier comparison.
  if (seconds == 0) {
    return gmt();
  }
  // The sign is written separately, so the divisions work on a positive number: -12600 gives
  // 12600, then 3 hours and 210 % 60 = 30 minutes, "GMT-03:30".
  const int magnitude = std::abs(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
  return TimeZone(text);
}

TimeZone TimeZone::current() {
  {
    // The inner block drops the lock before the host zone is detected, so a slow first detection
    // does not hold up other users of the injected values.
    std::lock_guard lock(injected().mutex);
    if (injected().zone) {
      return *injected().zone;
    }
  }
  // The machine's zone is read once; a host or test that wants another one injects it.
  static const TimeZone host = [] {
    std::unique_ptr<icu::TimeZone> detected(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    detected->getID(id);
    auto zone = named(intl::utf8(id));
    // A host zone that ICU cannot identify becomes GMT, so callers get a usable zone in any case.
    return zone ? *zone : gmt();
  }();
  return host;
}

void TimeZone::setCurrent(std::optional<TimeZone> zone) {
  std::lock_guard lock(injected().mutex);
  injected().zone = std::move(zone);
}

int TimeZone::secondsFromGMT(Date at) const {
  auto zone = icuZone(*this);
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says the instant is in UTC, not local wall time. Both offsets come back in
  // milliseconds: Berlin in summer gives 3600000 + 3600000, so 7200 seconds. A failure reads as
  // offset 0.
  zone->getOffset(intl::icuDate(at), false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
  auto zone = icuZone(*this);
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone->getOffset(intl::icuDate(at), false, raw, dst, status);
  return U_SUCCESS(status) && dst != 0;
}

// ---------------------------------------------------------------------------------------------
// Locale

Locale Locale::current() {
  {
    std::lock_guard lock(injected().mutex);
    if (injected().locale) {
      return *injected().locale;
    }
  }
  // Asked anew at each call, unlike the machine's zone, which is kept after the first use.
  return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrent(std::optional<Locale> locale) {
  std::lock_guard lock(injected().mutex);
  injected().locale = std::move(locale);
}

// ---------------------------------------------------------------------------------------------
// Calendar

Calendar::Calendar(Identifier identifier, std::optional<TimeZone> zone, std::optional<Locale> locale)
    : identifier_(identifier), zone_(std::move(zone)), locale_(std::move(locale)) {}

Calendar Calendar::current() {
  std::lock_guard lock(injected().mutex);
  if (injected().calendar) {
    return *injected().calendar;
  }
  // No zone or locale is filled in here. The calendar looks them up when asked, after this lock is
  // released; looking them up now would lock the same mutex twice.
  return Calendar(Identifier::gregorian);
}

void Calendar::setCurrent(std::optional<Calendar> calendar) {
  std::lock_guard lock(injected().mutex);
  injected().calendar = std::move(calendar);
}

DateComponents Calendar::components(Date date, std::optional<TimeZone> zone) const {
  const TimeZone in = zone ? *zone : timeZone();
  DateComponents result;
  result.timeZone = in;
  auto calendar = icuCalendar(*this, in);
  // Without an ICU calendar the result carries the zone and no fields.
  if (!calendar) {
    return result;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(intl::icuDate(date), status);
  // ICU calls do nothing once the status holds a failure, so the reads can run in a row and be
  // checked once at the end.
  auto get = [&](UCalendarDateFields field) { return calendar->get(field, status); };
  result.era = get(UCAL_ERA);
  result.year = get(UCAL_YEAR);
  result.month = get(UCAL_MONTH) + 1;
  result.day = get(UCAL_DATE);
  result.hour = get(UCAL_HOUR_OF_DAY);
  result.minute = get(UCAL_MINUTE);
  result.second = get(UCAL_SECOND);
  result.weekday = get(UCAL_DAY_OF_WEEK);
  // The fraction comes from the date itself, since ICU's fields stop at milliseconds. Flooring
  // keeps it positive before the reference date: -0.25 floors to -1, which leaves 0.75, or
  // 750000000 ns.
  const double seconds = date.timeIntervalSinceReferenceDate();
  result.nanosecond = static_cast<int>(std::floor((seconds - std::floor(seconds)) * 1e9));
  if (U_FAILURE(status)) {
    // Drops the fields read so far, so a failure cannot leave a mix of real and meaningless
    // values.
    DateComponents empty;
    empty.timeZone = in;
    return empty;
  }
  return result;
}

// Returns 0 on failure. Months are shifted to start at 1, as in components().
int Calendar::component(CalendarUnit unit, Date date) const {
  auto calendar = icuCalendar(*this, timeZone());
  if (!calendar) {
    return 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(intl::icuDate(date), status);
  int value = calendar->get(fieldOf(unit), status);
  if (unit == CalendarUnit::month) {
    ++value;
  }
  return U_SUCCESS(status) ? value : 0;
}

std::optional<Date> Calendar::date(const DateComponents& c) const {
  auto calendar = icuCalendar(*this, c.timeZone ? *c.timeZone : timeZone());
  if (!calendar) {
    return std::nullopt;
  }
  // A new ICU calendar holds the present moment; without clearing it, fields that are not set
  // below would leak in from now.
  calendar->clear();
  // With no era given, ICU takes the year as AD. The weekday component is not read, so it cannot
  // contradict the day.
  if (c.era) {
    calendar->set(UCAL_ERA, *c.era);
  }
  calendar->set(UCAL_YEAR, c.year.value_or(1));
  // ICU's January is 0. Because the calendar is lenient, month 13 becomes 12 here and rolls over
  // to January of the next year.
  calendar->set(UCAL_MONTH, c.month.value_or(1) - 1);
  calendar->set(UCAL_DATE, c.day.value_or(1));
  calendar->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
  calendar->set(UCAL_MINUTE, c.minute.value_or(0));
  calendar->set(UCAL_SECOND, c.second.value_or(0));
  calendar->set(UCAL_MILLISECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  const UDate udate = calendar->getTime(status);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  // Nanoseconds are added after the conversion, as ICU would round them to milliseconds.
  return fromUDate(udate) + c.nanosecond.value_or(0) / 1e9;
}

std::optional<Date> Calendar::dateBySettingHour(int hour, int minute, int second, Date of) const {
  // Checked here because the lenient calendar would accept the values and roll over: 24:00 would
  // silently become the next day.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // The components carry the zone they were read in, and date() prefers that zone, so the day is
  // read and rebuilt in the same one.
  DateComponents day = components(of);
  day.hour = hour;
  day.minute = minute;
  day.second = second;
  day.nanosecond = 0;
  return date(day);
}

// If the day's start cannot be formed, the date comes back unchanged.
Date Calendar::startOfDay(Date date) const { return dateBySettingHour(0, 0, 0, date).value_or(date); }

std::optional<Date> Calendar::dateByAdding(CalendarUnit unit, int value, Date to) const {
  auto calendar = icuCalendar(*this, timeZone());
  if (!calendar) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The part below a second is set aside and added back at the end, so it does not pass through
  // ICU's milliseconds. For 10.25 the calendar moves 10 and the 0.25 returns afterwards.
  const double fraction = to.timeIntervalSinceReferenceDate() - std::floor(to.timeIntervalSinceReferenceDate());
  calendar->setTime(intl::icuDate(Date(std::floor(to.timeIntervalSinceReferenceDate()))), status);
  // ICU's add pins the day to the length of the target month: 31 January plus one month is the
  // last day of February, not a day in March.
  calendar->add(fieldOf(unit), value, status);
  const UDate udate = calendar->getTime(status);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  return fromUDate(udate) + fraction;
}

int Calendar::firstWeekday() const {
  if (firstWeekday_) {
    return *firstWeekday_;
  }
  if (identifier_ == Identifier::iso8601) {
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale::createFromName(locale().identifier().c_str()), status));
  if (U_FAILURE(status) || !calendar) {
    return 1;
  }
  const int first = calendar->getFirstDayOfWeek(status);
  return U_FAILURE(status) ? 1 : first;
}

std::optional<long long> Calendar::difference(CalendarUnit unit, Date from, Date to) const {
  // Rejects NaN and infinities, and bounds the span to 2e15 seconds so that the casts to long long
  // below stay in range.
  const auto inReach = [](Date date) {
    const double seconds = date.timeIntervalSinceReferenceDate();
    return std::isfinite(seconds) && std::fabs(seconds) < 1e15;
  };
  if (!inReach(from) || !inReach(to)) {
    return std::nullopt;
  }
  const double span = to - from;
  // These units have a fixed length, so plain division is enough. Truncation goes towards zero:
  // -90 seconds is -1 minute, not -2.
  switch (unit) {
    case CalendarUnit::second:
      return static_cast<long long>(std::trunc(span));
    case CalendarUnit::minute:
      return static_cast<long long>(std::trunc(span / 60));
    case CalendarUnit::hour:
      return static_cast<long long>(std::trunc(span / 3600));
    default:
      break;
  }
  auto calendar = icuCalendar(*this, timeZone());
  if (!calendar) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(intl::icuDate(from), status);
  // The remaining units vary in length, so the calendar does the counting: from noon to noon
  // across a daylight-saving change is one day, though 23 or 25 hours pass.
  const int32_t count = calendar->fieldDifference(intl::icuDate(to), fieldOf(unit), status);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  return count;
}

bool Calendar::isDate(Date a, Date inSameDayAs) const {
  const auto x = components(a);
  const auto y = components(inSameDayAs);
  // The era is compared as well, since year numbers occur in both BC and AD.
  return x.era == y.era && x.year == y.year && x.month == y.month && x.day == y.day;
}

// ---------------------------------------------------------------------------------------------
// DateFormatter

namespace {

// One field or literal of a pattern made only of clock fields ("HH:mm:ss.S").
struct ClockToken {
  char field = 0;  // 'H', 'm', 's' or 'S'; 0 for a literal
  // Number of pattern letters, which is the least number of digits written; not used for a
  // literal.
  int width = 0;
  char literal = 0;
};

// The tokens of `pattern` when it holds only hours of the day, minutes, seconds, up to three digits
// of fraction and punctuation; nullopt otherwise (dates, quotes and other fields need the calendar).
std::optional<std::vector<ClockToken>> clockTokens(std::string_view pattern) {
  std::vector<ClockToken> tokens;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    std::size_t run = 1;
    // Measures the run of equal characters. "HH:mm" gives an 'H' of width 2, a ':' literal and an
    // 'm' of width 2.
    while (i + run < pattern.size() && pattern[i + run] == c) {
      ++run;
    }
    if (c == 'H' || c == 'm' || c == 's' || c == 'S') {
      // Longer runs ask for more padding than this path covers, so the whole pattern is left to
      // ICU.
      if (run > (c == 'S' ? 3u : 2u)) {
        return std::nullopt;
      }
      tokens.push_back({c, static_cast<int>(run), 0});
    } else if (c == ':' || c == '.' || c == ',' || c == '-' || c == ' ' || c == '/') {
      for (std::size_t k = 0; k < run; ++k) {
        tokens.push_back({0, 0, c});
      }
    } else {
      return std::nullopt;
    }
    i += run;
  }
  return tokens;
}

// Writes a value, which must not be negative, with at least `width` digits: 7 at width 2 gives
// "07", and 123 stays "123". Digits are collected from the last to the first and then written
// backwards; the do loop makes 0 yield one digit.
void appendPadded(std::string& out, int value, int width) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int k = count; k < width; ++k) {
    out += '0';
  }
  while (count > 0) {
    out += digits[--count];
  }
}

}  // namespace

// The state behind a DateFormatter. Copies of a formatter share one Impl, so they also share its
// lock, its applied zone and its cached text.
struct DateFormatter::Impl {
  // Held through a whole format or parse, because these change the ICU format's calendar as well
  // as the fields below.
  std::mutex mutex;
  std::unique_ptr<icu::SimpleDateFormat> format;  // null when both styles are none
  std::optional<TimeZone> zone;                    // absent: follow the current zone at each call
  // Empty at first, so the first call installs a zone whatever ICU put in the format by default.
  std::string appliedZone;                         // identifier of the zone the ICU format holds
  // Set for clock-only fixed patterns: formatted from the zone's offset, without the calendar,
  // because the signal log formats tens of thousands of times per export.
  std::optional<std::vector<ClockToken>> clock;
  // The last call's instant, zone and text: a logger stamps bursts of lines with one instant.
  std::optional<UDate> lastDate;
  // Part of the cache key: a formatter that follows the current zone may get the same instant
  // again after the zone has changed.
  std::string lastZone;
  std::string lastText;
};

namespace {

// The clock-only pattern's text, with the fields the ICU calendar would compute: the wall
// milliseconds of the day, floored. Nullopt where ICU must decide (far dates, a zone failure).
std::optional<std::string> clockText(const DateFormatter::Impl& impl, UDate udate) {
  // Within a few thousand years, where wall milliseconds stay exact in a double.
  if (!(std::fabs(udate) < 1e14)) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t dst = 0;
  // Reads the zone held by the ICU format, so applyZone() must have run before this.
  impl.format->getTimeZone().getOffset(udate, false, raw, dst, status);
  if (U_FAILURE(status)) {
    return std::nullopt;
  }
  constexpr double kDay = 86400000.0;
  const double local = udate + static_cast<double>(raw + dst);
  // Flooring, not truncating, gives the right day before 1970: a local time of -1 ms falls in day
  // -1 and leaves 86399999 ms, which is 23:59:59.999.
  const double days = std::floor(local / kDay);
  const auto millisInDay = static_cast<int32_t>(local - days * kDay);
  // Example: 45296789 ms splits into 12 hours, 34 minutes, 56 seconds and 789 ms.
  const int fields[] = {millisInDay / 3600000, millisInDay / 60000 % 60, millisInDay / 1000 % 60, millisInDay % 1000};
  std::string text;
  for (const ClockToken& token : *impl.clock) {
    switch (token.field) {
      case 'H':
        appendPadded(text, fields[0], token.width);
        break;
      case 'm':
        appendPadded(text, fields[1], token.width);
        break;
      case 's':
        appendPadded(text, fields[2], token.width);
        break;
      case 'S':  // left-justified fraction: "S" is tenths, "SS" hundredths
        // The fraction is cut, not rounded: 789 ms is "7", "78" or "789" by width, and 50 ms at
        // width 2 is "05".
        appendPadded(text, fields[3] / (token.width == 1 ? 100 : token.width == 2 ? 10 : 1), token.width);
        break;
      default:
        text += token.literal;
    }
  }
  return text;
}

icu::DateFormat::EStyle icuStyle(DateStyle style) {
  switch (style) {
    case DateStyle::none:
      return icu::DateFormat::kNone;
    case DateStyle::shortStyle:
      return icu::DateFormat::kShort;
    case DateStyle::mediumStyle:
      return icu::DateFormat::kMedium;
    case DateStyle::longStyle:
      return icu::DateFormat::kLong;
    case DateStyle::fullStyle:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

// Points the formatter at its zone for one call; the caller holds the formatter's lock.
// Building an ICU zone costs far more than a format, so a formatter that keeps one zone reuses it.
void applyZone(DateFormatter::Impl& impl) {
  // This may take the injected values' lock while the formatter's is held, so code holding the
  // injected lock must not call a formatter.
  const TimeZone zone = impl.zone ? *impl.zone : TimeZone::current();
  if (impl.appliedZone == zone.identifier()) {
    return;
  }
  // The format adopts the zone, hence the release(). The recorded identifier must change along
  // with it, since both the check above and the text cache rely on it.
  impl.format->adoptTimeZone(icuZone(zone).release());
  impl.appliedZone = zone.identifier();
}

}  // namespace

DateFormatter DateFormatter::withFormat(std::string pattern, std::optional<TimeZone> zone) {
  auto impl = std::make_shared<Impl>();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale posix("en_US_POSIX");
  impl->format = std::make_unique<icu::SimpleDateFormat>(intl::unicode(pattern), posix, status);
  if (U_FAILURE(status)) {
    // A pattern ICU rejects leaves no format; string() and pattern() then give empty text and
    // date() gives nullopt.
    impl->format.reset();
  } else {
    UErrorCode calendarStatus = U_ZERO_ERROR;
    auto gregorian = std::make_unique<icu::GregorianCalendar>(posix, calendarStatus);
    if (U_SUCCESS(calendarStatus)) {
      // The new calendar brings its own zone, which does no harm here: the first call applies the
      // right one.
      impl->format->adoptCalendar(gregorian.release());
    }
    // Has to follow adoptCalendar(), because leniency is also kept in the calendar. With it off,
    // date() refuses text such as hour 25 and does not roll it over.
    impl->format->setLenient(false);
    impl->clock = clockTokens(pattern);
  }
  impl->zone = std::move(zone);
  return DateFormatter(std::move(impl));
}

DateFormatter DateFormatter::withStyles(DateStyle dateStyle, DateStyle timeStyle, std::optional<Locale> locale,
                                        std::optional<TimeZone> zone) {
  auto impl = std::make_shared<Impl>();
  impl->zone = std::move(zone);
  if (dateStyle == DateStyle::none && timeStyle == DateStyle::none) {
    return DateFormatter(std::move(impl));
  }
  // The locale is fixed when the formatter is made, while an absent zone is looked up again at
  // each call.
  const icu::Locale icuLocale = intl::icuLocale((locale ? *locale : Locale::current()).identifier());
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale));
  // Ownership moves across just when the cast succeeds, since pattern() needs the concrete type.
  // Otherwise `format` frees the object and the formatter stays without one.
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
    format.release();
    impl->format.reset(simple);
  }
  return DateFormatter(std::move(impl));
}

DateFormatter DateFormatter::withTemplate(std::string skeleton, std::optional<Locale> locale,
                                          std::optional<TimeZone> zone) {
  auto impl = std::make_shared<Impl>();
  impl->zone = std::move(zone);
  const icu::Locale icuLocale = intl::icuLocale((locale ? *locale : Locale::current()).identifier());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_SUCCESS(status)) {
    // Turns a list of wanted fields into the locale's order and punctuation: "MMMd" becomes "MMM
    // d" in en_US.
    const icu::UnicodeString pattern = generator->getBestPattern(intl::unicode(skeleton), status);
    if (U_SUCCESS(status)) {
      impl->format = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
      if (U_FAILURE(status)) {
        impl->format.reset();
      }
    }
  }
  return DateFormatter(std::move(impl));
}

std::string DateFormatter::string(Date date) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) {
    return "";
  }
  // Must come before the cache check, which compares against the zone applied now.
  applyZone(*impl_);
  const UDate udate = intl::icuDate(date);
  // An unset lastDate equals no instant, so the first call always formats.
  if (impl_->lastDate == udate && impl_->lastZone == impl_->appliedZone) {
    return impl_->lastText;
  }
  std::optional<std::string> text = impl_->clock ? clockText(*impl_, udate) : std::nullopt;
  // Reached for patterns with other fields, and for instants the clock path declined.
  if (!text) {
    icu::UnicodeString formatted;
    impl_->format->format(udate, formatted);
    text = intl::utf8(formatted);
  }
  impl_->lastDate = udate;
  impl_->lastZone = impl_->appliedZone;
  impl_->lastText = *text;
  return std::move(*text);
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) {
    return std::nullopt;
  }
  applyZone(*impl_);
  const icu::UnicodeString input = intl::unicode(text);
  icu::ParsePosition position(0);
  const UDate udate = impl_->format->parse(input, position);
  // Text left over is a failure: for "HH:mm", the input "12:30x" stops at index 5 of 6. Both
  // numbers count UTF-16 units of the converted input, not bytes of `text`.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
    return std::nullopt;
  }
  return fromUDate(udate);
}

std::string DateFormatter::pattern() const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->format) {
    return "";
  }
  icu::UnicodeString pattern;
  impl_->format->toPattern(pattern);
  return intl::utf8(pattern);
}

}  // namespace platform
