#include "Glanceboard/Shared/Foundation Types/Formatters.h"

#include <climits>
#include <cmath>
#include <mutex>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Shared/Foundation Types/TextSupport.h"

namespace glanceboard {

using platform::format::DateIntervalFormatter;
using platform::format::DateStyle;
using platform::format::DurationComponents;
using platform::format::DurationFormatter;
using platform::format::NumberFormatter;
using platform::format::NumberStyle;
using platform::format::UnitsStyle;
using platform::format::ZeroFormattingBehavior;

std::string timePlaceholder() { return localizedString("general.label.placeholder.time"); }

bool usesTwentyFourHourTime() { return usesTwentyFourHourTime(currentEnvironment().locale); }

bool usesTwentyFourHourTime(const std::string& locale) {
  const auto pattern = platform::format::dateFormatFromTemplate("j", locale);
  return !pattern || !patternHasDayPeriod(*pattern);
}

namespace {

// Replacing a shared formatter while another thread reads it must not tear it: both live behind one
// lock and readers take a copy.
struct SharedImportFormatters {
  std::mutex mutex;
  std::optional<DateFormatter> import;
  std::optional<DateFormatter> display;
};

SharedImportFormatters& sharedImportFormatters() {
  static SharedImportFormatters shared;
  return shared;
}

}  // namespace

DateFormatter hkImportDateFormatter() {
  auto& shared = sharedImportFormatters();
  std::lock_guard lock(shared.mutex);
  if (!shared.import) shared.import = DateFormatter::machine("yyyy-MM-dd HH:mm:ss");
  return *shared.import;
}

void setHkImportDateFormatter(DateFormatter formatter) {
  auto& shared = sharedImportFormatters();
  std::lock_guard lock(shared.mutex);
  shared.import = std::move(formatter);
}

DateFormatter hkImportDisplayDateFormatter() {
  auto& shared = sharedImportFormatters();
  std::lock_guard lock(shared.mutex);
  if (!shared.display) shared.display = DateFormatter::machine("dd/MM/yyyy");
  return *shared.display;
}

void setHkImportDisplayDateFormatter(DateFormatter formatter) {
  auto& shared = sharedImportFormatters();
  std::lock_guard lock(shared.mutex);
  shared.display = std::move(formatter);
}

namespace {

// Rebuilds `date` from the kept components in a fresh current calendar.
std::optional<Date> rebuilt(Date date, bool clockTime) {
  const Calendar calendar = Calendar::current();
  const DateComponents parts = calendar.components(date);
  if (!parts.year) return std::nullopt;
  if (clockTime) return calendar.date(onReferenceDay({.hour = parts.hour, .minute = parts.minute}));
  return calendar.date(DateComponents{.year = parts.year, .month = parts.month, .day = parts.day});
}

std::optional<std::string> intervalString(Date from, Date to, bool clockTime, DateIntervalFormatter formatter) {
  const auto start = rebuilt(from, clockTime);
  const auto end = rebuilt(to, clockTime);
  if (!start || !end) return std::nullopt;
  formatter.timeZone = currentEnvironment().timeZone;
  return formatter.string(*start, *end);
}

}  // namespace

std::optional<std::string> timeOnlyIntervalString(Date from, Date to, DateStyle timeStyle) {
  return timeOnlyIntervalString(from, to, timeStyle, currentEnvironment().locale);
}

std::optional<std::string> timeOnlyIntervalString(Date from, Date to, DateStyle timeStyle, const std::string& locale) {
  DateIntervalFormatter formatter;
  formatter.timeStyle = timeStyle;
  formatter.dateStyle = DateStyle::none;
  formatter.locale = locale;
  return intervalString(from, to, true, formatter);
}

std::optional<std::string> timeOnlyIntervalString(Date from, Date to, const DateTemplate& dateTemplate) {
  DateIntervalFormatter formatter;
  formatter.dateTemplate = dateTemplate.value;
  formatter.locale = currentEnvironment().locale;
  return intervalString(from, to, true, formatter);
}

std::optional<std::string> dateOnlyIntervalString(Date from, Date to, const std::string& locale) {
  DateIntervalFormatter formatter;
  formatter.dateTemplate = "MMM d";
  formatter.locale = locale;
  return intervalString(from, to, false, formatter);
}

namespace {

std::optional<long long> whole(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
  return static_cast<long long>(std::trunc(value));
}

std::optional<std::string> oneShot(const DurationComponents& components, UnitsStyle style) {
  DurationFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  formatter.unitsStyle = style;
  return formatter.string(components);
}

std::optional<std::string> hoursAndMinutesText(const DurationMeasurement& duration, UnitsStyle style) {
  const auto hours = whole(duration.converted(platform::format::UnitDuration::hours()));
  const auto minutes = whole(duration.converted(platform::format::UnitDuration::minutes()));
  if (!hours || !minutes) return std::nullopt;
  const HoursAndMinutes split = hoursAndMinutes(duration);
  return oneShot(DurationComponents{.hour = split.hours, .minute = split.minutes}, style);
}

std::optional<std::string> minutesText(const DurationMeasurement& duration, UnitsStyle style) {
  const auto minutes = whole(duration.converted(platform::format::UnitDuration::minutes()));
  if (!minutes) return std::nullopt;
  return oneShot(DurationComponents{.minute = *minutes}, style);
}

}  // namespace

HoursAndMinutes hoursAndMinutes(const DurationMeasurement& duration) {
  const auto hours = whole(duration.converted(platform::format::UnitDuration::hours()));
  const auto minutes = whole(duration.converted(platform::format::UnitDuration::minutes()));
  if (!hours || !minutes) return {};
  return {*hours, *minutes - *hours * 60};
}

std::optional<std::string> formattedAsDurationWithAbbreviatedHoursAndMinutes(const DurationMeasurement& duration) {
  return hoursAndMinutesText(duration, UnitsStyle::abbreviated);
}
std::optional<std::string> formattedAsDurationWithBriefHoursAndMinutes(const DurationMeasurement& duration) {
  return hoursAndMinutesText(duration, UnitsStyle::brief);
}
std::optional<std::string> formattedAsDurationWithFullHoursAndMinutes(const DurationMeasurement& duration) {
  return hoursAndMinutesText(duration, UnitsStyle::full);
}
std::optional<std::string> formattedAsDurationInMinutes(const DurationMeasurement& duration) {
  return minutesText(duration, UnitsStyle::short_);
}
std::optional<std::string> formattedAsBriefDurationInMinutes(const DurationMeasurement& duration) {
  return minutesText(duration, UnitsStyle::brief);
}
std::optional<std::string> formattedAsFullDurationInMinutes(const DurationMeasurement& duration) {
  return minutesText(duration, UnitsStyle::full);
}
std::optional<std::string> formattedAsBriefDurationInHours(const DurationMeasurement& duration) {
  const auto hours = whole(duration.converted(platform::format::UnitDuration::hours()));
  if (!hours) return std::nullopt;
  return oneShot(DurationComponents{.hour = *hours}, UnitsStyle::brief);
}

DurationMeasurement durationFrom(long long hours, long long minutes) {
  return {static_cast<double>(hours * 60 + minutes), platform::format::UnitDuration::minutes()};
}

std::optional<std::string> formatted(TimeInterval seconds, UnitsStyle style, unsigned allowedUnits,
                                     ZeroFormattingBehavior zeroFormattingBehavior, bool allowsOneLeadingZero) {
  DurationFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  formatter.unitsStyle = style;
  formatter.allowedUnits = allowedUnits;
  formatter.zeroFormattingBehavior = zeroFormattingBehavior;
  if (!allowsOneLeadingZero) return formatter.string(seconds);
  formatter.zeroFormattingBehavior = ZeroFormattingBehavior::pad;
  auto text = formatter.string(seconds);
  const auto zero = platform::format::localizedDecimal(0, formatter.locale);
  if (text && zero && !zero->empty() && text->rfind(*zero, 0) == 0) text->erase(0, zero->size());
  return text;
}

namespace WidgetStringFormatter {

namespace {
NumberFormatter numberFormatter() {
  NumberFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  return formatter;
}
DurationFormatter durationFormatter(unsigned units, UnitsStyle style) {
  DurationFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  formatter.allowedUnits = units;
  formatter.unitsStyle = style;
  return formatter;
}
DateFormatter patternFormatter(const char* pattern) {
  DateFormatter formatter = DateFormatter::current();
  formatter.dateFormat = pattern;
  return formatter;
}
constexpr unsigned kHoursAndMinutes = platform::format::unitHour | platform::format::unitMinute;
}  // namespace

NumberFormatter percentageFormatter() {
  NumberFormatter formatter = numberFormatter();
  formatter.numberStyle = NumberStyle::percent;
  formatter.maximumFractionDigits = 0;
  return formatter;
}
NumberFormatter percentageFormatterVO() {
  NumberFormatter formatter = numberFormatter();
  formatter.minimumFractionDigits = 0;
  formatter.multiplier = 100;
  formatter.numberStyle = NumberStyle::percent;
  return formatter;
}
NumberFormatter percentageFormatterWithoutSymbol() {
  NumberFormatter formatter = numberFormatter();
  formatter.percentSymbol = "";
  formatter.maximumFractionDigits = 0;
  return formatter;
}
NumberFormatter percentageFormatterVOWithoutSymbol() {
  NumberFormatter formatter = numberFormatter();
  formatter.minimumFractionDigits = 0;
  formatter.multiplier = 100;
  formatter.percentSymbol = "";
  return formatter;
}
DurationFormatter durationFormatterWithMinutes() { return durationFormatter(kHoursAndMinutes, UnitsStyle::abbreviated); }
DurationFormatter durationFormatterWithMinutesShort() { return durationFormatter(kHoursAndMinutes, UnitsStyle::short_); }
DurationFormatter durationFormatterVO() { return durationFormatter(kHoursAndMinutes, UnitsStyle::spellOut); }
DurationFormatter durationFormatterOnlyHours() {
  return durationFormatter(platform::format::unitHour, UnitsStyle::abbreviated);
}
DateFormatter dayOfWeekFormatter() { return patternFormatter("EEEEE"); }
DateFormatter dayOfWeekFormatterVO() { return patternFormatter("EEEE"); }
platform::format::MeasurementFormatter measurementFormatter() {
  platform::format::MeasurementFormatter formatter;
  formatter.locale = currentEnvironment().locale;
  formatter.unitStyle = platform::format::UnitStyle::short_;
  return formatter;
}

}  // namespace WidgetStringFormatter

}  // namespace glanceboard
