// Number, percent, measurement, duration and date-interval texts, formatted on ICU.
//
// Stands in for the platform's number formatter, measurement formatter, date-components formatter
// (durations such as "7h 5m" or "7:05"), date-interval formatter and the date-format template
// lookup ("j" gives "h a" or "HH"). Each formatter is a small value: set its fields, then ask it for
// a text. Locales are ICU identifiers ("en_US", "de_DE"); time zones are IANA identifiers. Nothing
// here reads a process-wide "current" locale or zone: callers pass them, so output is reproducible.
// A text that cannot be formed (unknown unit, ICU failure, a non-finite number) is `std::nullopt`.
// Every formatter is safe to use from any thread; one value may not be changed while in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/Date.h"

namespace platform::format {

// ---- Numbers -----------------------------------------------------------------------------------

enum class NumberStyle { none, decimal, percent };

// The platform's number formatter. Unset fields take the style's defaults: `none` has no grouping
// and no fraction digits, `decimal` the locale's pattern with up to 3 fraction digits, `percent`
// the locale's percent pattern, a multiplier of 100 and no fraction digits. Rounding is half-even.
struct NumberFormatter {
  std::string locale = "en_US_POSIX";
  NumberStyle numberStyle = NumberStyle::none;
  std::optional<int> minimumFractionDigits;
  std::optional<int> maximumFractionDigits;
  std::optional<double> multiplier;
  // Replaces the locale's percent sign where the pattern has one.
  std::optional<std::string> percentSymbol;

  std::optional<std::string> string(double value) const;
};

// The localised text of `value` in decimal style (the platform's one-shot number formatting).
std::optional<std::string> localizedDecimal(double value, const std::string& locale);

// ---- Measurements of duration ------------------------------------------------------------------

// A unit of duration: its symbol and its linear conversion to seconds (value × coefficient + constant).
struct UnitDuration {
  std::string symbol;
  double coefficient = 1.0;
  double constant = 0.0;

  static UnitDuration seconds() { return {"s", 1.0, 0.0}; }
  static UnitDuration minutes() { return {"min", 60.0, 0.0}; }
  static UnitDuration hours() { return {"hr", 3600.0, 0.0}; }
  static UnitDuration milliseconds() { return {"ms", 0.001, 0.0}; }

  bool operator==(const UnitDuration&) const = default;
};

// A duration measurement: a value in its own unit.
struct DurationMeasurement {
  double value = 0.0;
  UnitDuration unit = UnitDuration::seconds();

  double inSeconds() const { return value * unit.coefficient + unit.constant; }
  // The same span in `target` units.
  double converted(const UnitDuration& target) const {
    return (inSeconds() - target.constant) / target.coefficient;
  }
  bool operator==(const DurationMeasurement&) const = default;
};

enum class UnitStyle { short_, medium, long_ };

// The platform's measurement formatter with the provided-unit option: the measurement is shown in
// its own unit, never converted. A unit whose symbol is not one of the known duration symbols
// ("s", "ms", "min", "hr", "h", "d", "wk") gives no text.
struct MeasurementFormatter {
  std::string locale = "en_US";
  UnitStyle unitStyle = UnitStyle::medium;

  std::optional<std::string> string(const DurationMeasurement& measurement) const;
};

// ---- Durations as calendar units (the date-components formatter) --------------------------------

enum class UnitsStyle { positional, abbreviated, short_, full, spellOut, brief };

// `none` shows every allowed unit, zeros included; `default_` drops zero units (in the positional
// style only the leading ones, keeping the last two fields); `pad` keeps zeros and, positionally,
// pads the leading field to two digits.
enum class ZeroFormattingBehavior { none, default_, pad };

enum CalendarUnit : unsigned {
  unitDay = 1u << 0,
  unitHour = 1u << 1,
  unitMinute = 1u << 2,
  unitSecond = 1u << 3,
};

// Components of a duration; absent ones are not shown.
struct DurationComponents {
  std::optional<std::int64_t> day = std::nullopt;
  std::optional<std::int64_t> hour = std::nullopt;
  std::optional<std::int64_t> minute = std::nullopt;
  std::optional<std::int64_t> second = std::nullopt;
};

// The platform's date-components formatter. A span of seconds is split into the allowed units from
// the largest down, the remainder below the smallest unit dropped (never rounded up); a negative span
// is shown with a leading minus. "Brief" is the short unit names in the locale's narrow list form,
// "spell-out" the full unit names with the numbers spelled out. A span that is not finite, or beyond
// ±2^53 seconds, gives no text; so does an empty set of allowed units.
struct DurationFormatter {
  std::string locale = "en_US";
  UnitsStyle unitsStyle = UnitsStyle::positional;
  unsigned allowedUnits = unitHour | unitMinute | unitSecond;
  ZeroFormattingBehavior zeroFormattingBehavior = ZeroFormattingBehavior::default_;

  std::optional<std::string> string(TimeInterval seconds) const;
  // The given components as they stand (no carrying between units); the allowed units are those set.
  std::optional<std::string> string(const DurationComponents& components) const;
};

// ---- Date intervals ----------------------------------------------------------------------------

enum class DateStyle { none, short_, medium, long_, full };

// The platform's date-interval formatter: a template (skeleton, such as "MMM d") wins over the
// styles. Both styles `none` without a template give no text. Shared fields collapse ("Mar 3 – 5").
struct DateIntervalFormatter {
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  DateStyle dateStyle = DateStyle::none;
  DateStyle timeStyle = DateStyle::none;
  std::optional<std::string> dateTemplate;

  std::optional<std::string> string(Date from, Date to) const;
};

// The text of `date` in the locale's date and time styles in `timeZone` ("8:30 AM" for a short
// time in en_US); none when both styles are `none` or ICU cannot form it.
std::optional<std::string> formattedDate(Date date, DateStyle dateStyle, DateStyle timeStyle, const std::string& locale,
                                         const std::string& timeZone);

// ---- Patterns and symbols ----------------------------------------------------------------------

// The locale's date format for a template ("j" → "h a" in en_US, "HH" in de_DE); none on failure.
std::optional<std::string> dateFormatFromTemplate(const std::string& dateTemplate, const std::string& locale);

// The locale's morning and afternoon symbols ("AM"/"PM", "vorm."/"nachm.", "오전"/"오후").
std::string amSymbol(const std::string& locale);
std::string pmSymbol(const std::string& locale);

// The locale's pattern for a date and time style ("h:mm a" for en_US short time); empty when both
// are `none`.
std::string patternForStyles(DateStyle dateStyle, DateStyle timeStyle, const std::string& locale);

}  // namespace platform::format
