// The date-components formatter: splits a span into calendar units and words them with ICU's
// measure formatting (its unit names, plural rules and list patterns) or writes them positionally.
#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/measure.h>
#include <unicode/measunit.h>
#include <unicode/rbnf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/format/Format.h"
#include "platform/format/IcuSupport.h"

namespace platform::format {
namespace {

using detail::icuLocale;
using detail::unicode;
using detail::utf8;

// One unit and its amount. Both callers of render store the magnitude here and pass the sign
// separately, and they list fields from the largest unit to the smallest; the code below relies on
// that order.
struct Field {
  CalendarUnit unit;
  std::int64_t value;
};

// Up to 2^53 a double holds every whole number exactly, so the casts between double and int64 in
// this file lose nothing.
constexpr std::int64_t kLargestSpan = std::int64_t{1} << 53;

// The caller takes ownership of the returned unit. A value outside the enumerators gives null with
// status untouched; the icu::Measure constructor then reports the failure.
icu::MeasureUnit* createUnit(CalendarUnit unit, UErrorCode& status) {
  switch (unit) {
    case unitDay: return icu::MeasureUnit::createDay(status);
    case unitHour: return icu::MeasureUnit::createHour(status);
    case unitMinute: return icu::MeasureUnit::createMinute(status);
    case unitSecond: return icu::MeasureUnit::createSecond(status);
  }
  return nullptr;
}

std::optional<std::string> formatMeasures(const std::vector<Field>& fields, UnitsStyle style,
                                          const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  UMeasureFormatWidth width = UMEASFMT_WIDTH_NARROW;
  switch (style) {
    // Widths alone do not tell all styles apart: short_ and brief share one, as do full and
    // spellOut. The list formatter built below makes the difference.
    case UnitsStyle::abbreviated: width = UMEASFMT_WIDTH_NARROW; break;
    case UnitsStyle::short_:
    case UnitsStyle::brief: width = UMEASFMT_WIDTH_SHORT; break;
    case UnitsStyle::full:
    case UnitsStyle::spellOut: width = UMEASFMT_WIDTH_WIDE; break;
    case UnitsStyle::positional: return std::nullopt;
  }
  // The spelled-out number rules above all cost far more to build than to format with.
  struct Formats {
    std::unique_ptr<icu::MeasureFormat> measures;
    std::unique_ptr<icu::ListFormatter> list;
  };
  // The key holds the style, not the width, because styles of equal width need different list or
  // number formatters. On a hit the lambda does not run and status stays at zero error.
  const Formats* kept = detail::keptFormat<Formats>(std::make_pair(locale, static_cast<int>(style)), 32, [&] {
    const icu::Locale loc = icuLocale(locale);  // read only when the formats are built
    auto made = std::make_unique<Formats>();
    if (style == UnitsStyle::spellOut) {
      auto* spellOut = new icu::RuleBasedNumberFormat(icu::URBNF_SPELLOUT, loc, status);
      // The measure format adopts the spell-out number format, so spellOut is not deleted here.
      made->measures = std::make_unique<icu::MeasureFormat>(loc, width, spellOut, status);
    } else {
      made->measures = std::make_unique<icu::MeasureFormat>(loc, width, status);
    }
    // A null result is not kept, so a failed build is tried again on the next call.
    if (U_FAILURE(status)) return std::unique_ptr<Formats>();
    if (style == UnitsStyle::brief || style == UnitsStyle::spellOut) {
      made->list.reset(icu::ListFormatter::createInstance(
          loc, ULISTFMT_TYPE_UNITS, style == UnitsStyle::brief ? ULISTFMT_WIDTH_NARROW : ULISTFMT_WIDTH_WIDE, status));
      if (U_FAILURE(status) || !made->list) return std::unique_ptr<Formats>();
    }
    return made;
  });
  if (kept == nullptr) return std::nullopt;
  const icu::MeasureFormat* format = kept->measures.get();

  std::vector<icu::Measure> measures;
  measures.reserve(fields.size());
  for (const Field& field : fields) {
    icu::MeasureUnit* unit = createUnit(field.unit, status);
    // The measure adopts the unit, which is why nothing in this loop deletes it. Status also
    // carries any failure from createUnit.
    measures.emplace_back(icu::Formattable(static_cast<double>(field.value)), unit, status);
    if (U_FAILURE(status)) return std::nullopt;
  }

  // ICU words all but the last measure of a list with plain digits, so the spelled-out and the
  // brief forms format each measure alone and join them with the locale's unit list pattern.
  if (style != UnitsStyle::brief && style != UnitsStyle::spellOut) {
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    return utf8(out);
  }
  std::vector<icu::UnicodeString> parts;
  for (const icu::Measure& measure : measures) {
    icu::UnicodeString part;
    icu::FieldPosition position;
    format->formatMeasures(&measure, 1, part, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    parts.push_back(part);
  }
  const icu::ListFormatter* list = kept->list.get();
  icu::UnicodeString out;
  list->format(parts.data(), static_cast<int32_t>(parts.size()), out, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(out);
}

std::string positional(const std::vector<Field>& fields, bool padLeading) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    char buffer[32];
    // Fields after the first take two digits: 7 and 5 give "7:05", or "07:05" with padLeading.
    // Wider values are not cut, so 125 stays "125".
    const bool padded = i > 0 || padLeading;
    std::snprintf(buffer, sizeof buffer, padded ? "%02lld" : "%lld", static_cast<long long>(fields[i].value));
    if (i > 0) out += ':';
    out += buffer;
  }
  return out;
}

std::optional<std::string> render(std::vector<Field> fields, bool negative, const DurationFormatter& formatter) {
  // An empty list has no text, and the fields.back() call below needs at least one element.
  if (fields.empty()) return std::nullopt;
  std::optional<std::string> text;
  if (formatter.unitsStyle == UnitsStyle::positional) {
    if (formatter.zeroFormattingBehavior == ZeroFormattingBehavior::default_) {
      // Leading zero fields go, but a time keeps its last two fields ("0:05").
      while (fields.size() > 2 && fields.front().value == 0) fields.erase(fields.begin());
    }
    text = positional(fields, formatter.zeroFormattingBehavior == ZeroFormattingBehavior::pad);
  } else {
    // Zeros go wherever they stand, so 1 hour, 0 minutes, 5 seconds keeps the hour and the
    // seconds. The other two behaviours pass all fields on.
    if (formatter.zeroFormattingBehavior == ZeroFormattingBehavior::default_) {
      std::vector<Field> kept;
      for (const Field& field : fields) {
        if (field.value != 0) kept.push_back(field);
      }
      // All zero: the smallest unit still says so ("0m").
      if (kept.empty()) kept.push_back(fields.back());
      fields = std::move(kept);
    }
    text = formatMeasures(fields, formatter.unitsStyle, formatter.locale);
  }
  // The minus goes in front of the finished text once, whatever the number of fields.
  if (text && negative) text = "-" + *text;
  return text;
}

}  // namespace

std::optional<std::string> DurationFormatter::string(TimeInterval seconds) const {
  // The range test must come before the cast below, since converting a double that int64 cannot
  // hold is undefined.
  if (!std::isfinite(seconds) || std::fabs(seconds) > static_cast<double>(kLargestSpan)) return std::nullopt;
  const bool negative = seconds < 0;
  // Dropping the sign first makes both directions truncate alike: 90.7 and -90.7 both leave 90.
  std::int64_t remaining = static_cast<std::int64_t>(std::fabs(seconds));
  std::vector<Field> fields;
  const std::pair<CalendarUnit, std::int64_t> units[] = {
      {unitDay, 86400}, {unitHour, 3600}, {unitMinute, 60}, {unitSecond, 1}};
  for (const auto& [unit, length] : units) {
    // A skipped unit leaves remaining untouched, so its share moves to the next smaller allowed
    // unit: 90000 seconds without days is 25 hours, not 1 hour.
    if ((allowedUnits & unit) == 0) continue;
    fields.push_back({unit, remaining / length});
    remaining %= length;
  }
  // Keeps the minus off a text of zeros: -0.4 truncates to 0 and is shown without a sign. The same
  // holds when the dropped remainder was all there was, such as -30 seconds shown in minutes.
  bool anyNonZero = false;
  for (const Field& field : fields) anyNonZero = anyNonZero || field.value != 0;
  return render(std::move(fields), negative && anyNonZero, *this);
}

std::optional<std::string> DurationFormatter::string(const DurationComponents& components) const {
  std::vector<Field> fields;
  bool negative = false;
  const std::pair<CalendarUnit, const std::optional<std::int64_t>*> units[] = {
      {unitDay, &components.day},
      {unitHour, &components.hour},
      {unitMinute, &components.minute},
      {unitSecond, &components.second}};
  for (const auto& [unit, value] : units) {
    // Presence decides, not value: a component set to 0 still becomes a field, and render decides
    // whether to show it. allowedUnits is not consulted.
    if (!value->has_value()) continue;
    // The bound also makes the negation below safe from overflow, which the smallest int64 would
    // cause.
    if (**value < -kLargestSpan || **value > kLargestSpan) return std::nullopt;
    negative = negative || **value < 0;
    fields.push_back({unit, **value < 0 ? -**value : **value});
  }
  return render(std::move(fields), negative, *this);
}

}  // namespace platform::format
