/*
 * Turns numbers, single-unit durations, dates and date ranges into localised text through ICU, and
 * looks up locale patterns and AM/PM symbols. Number and date texts go through keptFormat: a key
 * made of the settings finds this thread's ICU format or builds it, and the value is then
 * formatted with it. Those keys must therefore hold every setting that shapes the kept object. The
 * remaining functions build their ICU objects on each call. ICU failures end as nullopt or an
 * empty string, except that the AM/PM lookup falls back to English.
 */
#include "platform/format/Format.h"

#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/measfmt.h>
#include <unicode/measure.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/format/IcuSupport.h"

namespace platform::format {

using detail::icuDate;
using detail::icuLocale;
using detail::unicode;
using detail::utf8;

namespace {

// A decimal format for the formatter's locale, style and digits; null when ICU cannot make one.
std::unique_ptr<icu::DecimalFormat> makeDecimalFormat(const NumberFormatter& formatter, int defaultMaxFraction) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc = icuLocale(formatter.locale);
  std::unique_ptr<icu::NumberFormat> format;
  switch (formatter.numberStyle) {
    case NumberStyle::none: {
      auto symbols = std::make_unique<icu::DecimalFormatSymbols>(loc, status);
      if (U_FAILURE(status)) return nullptr;
      // The pattern "0" has no grouping, so 1234 stays "1234" in any locale, while the digits and
      // signs still come from the locale's symbols. The format adopts the released symbols.
      format = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"0"), symbols.release(), status);
      break;
    }
    case NumberStyle::decimal: format.reset(icu::NumberFormat::createInstance(loc, status)); break;
    case NumberStyle::percent: format.reset(icu::NumberFormat::createPercentInstance(loc, status)); break;
  }
  if (U_FAILURE(status) || !format) return nullptr;
  // ICU's factories return the base class, but the symbol setters below exist only on
  // DecimalFormat.
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (decimal == nullptr) return nullptr;
  // The multiplier is applied by the caller so that fractional multipliers work too.
  decimal->setMultiplier(1);
  const int maxFraction = formatter.maximumFractionDigits.value_or(defaultMaxFraction);
  const int minFraction = formatter.minimumFractionDigits.value_or(0);
  // The minimum wins over a smaller maximum. With style none and a minimum of 2, the default
  // maximum 0 is raised to 2 and 1.5 gives "1.50".
  decimal->setMaximumFractionDigits(std::max(maxFraction, minFraction));
  decimal->setMinimumFractionDigits(minFraction);
  // Ties go to the even neighbour: without fraction digits 2.5 gives "2" and 3.5 gives "4".
  decimal->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
  if (formatter.percentSymbol) {
    // The getter returns a read-only view, so the symbols are copied, changed and set back.
    icu::DecimalFormatSymbols symbols(*decimal->getDecimalFormatSymbols());
    symbols.setSymbol(icu::DecimalFormatSymbols::kPercentSymbol, unicode(*formatter.percentSymbol));
    decimal->setDecimalFormatSymbols(symbols);
  }
  // Both pointers name one object; letting go here before wrapping it again keeps it from being
  // deleted twice.
  format.release();
  return std::unique_ptr<icu::DecimalFormat>(decimal);
}

// What a kept decimal format is made from (the multiplier is applied apart).
struct DecimalFormatKey {
  std::string locale;
  NumberStyle numberStyle;
  std::optional<int> maximumFractionDigits;
  std::optional<int> minimumFractionDigits;
  std::optional<std::string> percentSymbol;

  auto operator<=>(const DecimalFormatKey&) const = default;
};

// What a kept date format is made from.
struct DateFormatKey {
  std::string locale;
  DateStyle dateStyle;
  DateStyle timeStyle;
  std::string timeZone;

  auto operator<=>(const DateFormatKey&) const = default;
};

}  // namespace

std::optional<std::string> NumberFormatter::string(double value) const {
  if (!std::isfinite(value)) return std::nullopt;
  const int defaultMaxFraction = numberStyle == NumberStyle::decimal ? 3 : 0;
  const double defaultMultiplier = numberStyle == NumberStyle::percent ? 100.0 : 1.0;
  const DecimalFormatKey key{locale, numberStyle, maximumFractionDigits, minimumFractionDigits, percentSymbol};
  icu::DecimalFormat* format = detail::keptFormat<icu::DecimalFormat>(
      key, 64, [&] { return makeDecimalFormat(*this, defaultMaxFraction); });
  if (format == nullptr) return std::nullopt;
  // Percent scales here: 0.256 becomes 25.6 and, with no fraction digits, reads "26%" in en_US.
  // The format's own multiplier stays 1, so nothing is scaled twice.
  const double scaled = value * multiplier.value_or(defaultMultiplier);
  // A finite value can still overflow when scaled, as 1e308 does with a multiplier of 100.
  if (!std::isfinite(scaled)) return std::nullopt;
  icu::UnicodeString out;
  format->format(scaled, out);
  return utf8(out);
}

// With the style's default of three fraction digits, 1234.5678 in en_US gives "1,234.568".
std::optional<std::string> localizedDecimal(double value, const std::string& locale) {
  NumberFormatter formatter;
  formatter.locale = locale;
  formatter.numberStyle = NumberStyle::decimal;
  return formatter.string(value);
}

namespace {

// The caller owns the result. An unknown symbol gives null without setting status, so callers must
// test the pointer as well.
icu::MeasureUnit* createDurationUnit(const std::string& symbol, UErrorCode& status) {
  if (symbol == "s" || symbol == "sec") return icu::MeasureUnit::createSecond(status);
  if (symbol == "ms") return icu::MeasureUnit::createMillisecond(status);
  if (symbol == "min") return icu::MeasureUnit::createMinute(status);
  if (symbol == "hr" || symbol == "h") return icu::MeasureUnit::createHour(status);
  if (symbol == "d") return icu::MeasureUnit::createDay(status);
  if (symbol == "wk") return icu::MeasureUnit::createWeek(status);
  return nullptr;
}

icu::DateFormat::EStyle icuStyle(DateStyle style) {
  switch (style) {
    case DateStyle::none: return icu::DateFormat::kNone;
    case DateStyle::short_: return icu::DateFormat::kShort;
    case DateStyle::medium: return icu::DateFormat::kMedium;
    case DateStyle::long_: return icu::DateFormat::kLong;
    case DateStyle::full: return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

}  // namespace

std::optional<std::string> MeasurementFormatter::string(const DurationMeasurement& measurement) const {
  if (!std::isfinite(measurement.value)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::MeasureUnit* unit = createDurationUnit(measurement.unit.symbol, status);
  // Only the symbol picks the unit; its coefficient and constant play no part in the text. Until a
  // Measure adopts the unit it has to be deleted by hand, and deleting null does nothing.
  if (unit == nullptr || U_FAILURE(status)) {
    delete unit;
    return std::nullopt;
  }
  // The names are shifted by one step: short_ maps to ICU's narrow width and medium to ICU's short
  // width.
  const UMeasureFormatWidth width = unitStyle == UnitStyle::short_ ? UMEASFMT_WIDTH_NARROW
                                    : unitStyle == UnitStyle::medium ? UMEASFMT_WIDTH_SHORT
                                                                     : UMEASFMT_WIDTH_WIDE;
  icu::MeasureFormat format(icuLocale(locale), width, status);
  icu::Measure measure(icu::Formattable(measurement.value), unit, status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString out;
  icu::FieldPosition position;
  format.formatMeasures(&measure, 1, out, position, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(out);
}

std::optional<std::string> formattedDate(Date date, DateStyle dateStyle, DateStyle timeStyle, const std::string& locale,
                                         const std::string& timeZone) {
  if (dateStyle == DateStyle::none && timeStyle == DateStyle::none) return std::nullopt;
  const DateFormatKey key{locale, dateStyle, timeStyle, timeZone};
  icu::DateFormat* format = detail::keptFormat<icu::DateFormat>(key, 32, [&] {
    std::unique_ptr<icu::DateFormat> made(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(locale)));
    // The format takes ownership of the zone. ICU answers an unknown identifier with a zone that
    // behaves as GMT, not with null.
    if (made) made->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone)));
    return made;
  });
  if (format == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out;
  icu::FieldPosition position;
  format->format(icuDate(date), out, position, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(out);
}

std::string patternForStyles(DateStyle dateStyle, DateStyle timeStyle, const std::string& locale) {
  if (dateStyle == DateStyle::none && timeStyle == DateStyle::none) return {};
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(locale)));
  // Only SimpleDateFormat can report its pattern; any other kind of format gives the empty string,
  // which DateIntervalFormatter turns into nullopt.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (simple == nullptr) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return utf8(pattern);
}

std::optional<std::string> DateIntervalFormatter::string(Date from, Date to) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString skeleton;
  if (dateTemplate) {
    skeleton = unicode(*dateTemplate);
  } else {
    const std::string pattern = patternForStyles(dateStyle, timeStyle, locale);
    if (pattern.empty()) return std::nullopt;
    // A skeleton keeps the fields and drops literals and their order: "MMM d, y" becomes "yMMMd".
    // ICU then picks the locale's interval pattern for those fields.
    skeleton = icu::DateTimePatternGenerator::staticGetSkeleton(unicode(pattern), status);
    if (U_FAILURE(status)) return std::nullopt;
  }
  std::unique_ptr<icu::DateIntervalFormat> format(
      icu::DateIntervalFormat::createInstance(skeleton, icuLocale(locale), status));
  if (U_FAILURE(status) || !format) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(timeZone)));
  // Unlike adoptTimeZone, this copies the zone, so the local pointer still owns and frees its own.
  format->setTimeZone(*zone);
  icu::DateInterval interval(icuDate(from), icuDate(to));
  icu::UnicodeString out;
  icu::FieldPosition position;
  format->format(&interval, out, position, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(out);
}

std::optional<std::string> dateFormatFromTemplate(const std::string& dateTemplate, const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
  if (U_FAILURE(status) || !generator) return std::nullopt;
  icu::UnicodeString pattern = generator->getBestPattern(unicode(dateTemplate), status);
  if (U_FAILURE(status) || pattern.isEmpty()) return std::nullopt;
  return utf8(pattern);
}

namespace {

// Index 0 is the morning symbol and 1 the afternoon one. A failed load, or a list too short for
// the index, gives the English symbol, so callers always get a text.
std::string amPmSymbol(const std::string& locale, int index) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icuLocale(locale), status);
  if (U_FAILURE(status)) return index == 0 ? "AM" : "PM";
  int32_t count = 0;
  const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
  if (strings == nullptr || count <= index) return index == 0 ? "AM" : "PM";
  return utf8(strings[index]);
}

}  // namespace

std::string amSymbol(const std::string& locale) { return amPmSymbol(locale, 0); }
std::string pmSymbol(const std::string& locale) { return amPmSymbol(locale, 1); }

}  // namespace platform::format
