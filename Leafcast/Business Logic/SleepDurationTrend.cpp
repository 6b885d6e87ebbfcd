/*
 * Derives display texts and chart bar heights from the figures of two periods, and carries those
 * figures to and from JSON. The text methods pass durations through wholeMinuteDuration before
 * durationText formats them, while the bar heights work on the raw seconds through barHeight.
 * isIncrease is read as stored and not worked out from the durations: it picks both the sign of
 * the difference and the bar that is drawn full. Where a formatter yields no text, the result is
 * an empty string.
 */
#include "Leafcast/Business Logic/SleepDurationTrend.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace leafcast {

namespace format = platform::format;
namespace json = platform::json;

namespace {

// Far beyond any night, well inside the formatter's and the integers' range.
constexpr double kLongestDuration = 1.0e9;

// The formatter is built anew on each call, so the locale in force at that moment applies. Only
// hours and minutes are allowed units, which is why callers round to whole minutes first.
std::string durationText(std::int64_t seconds, format::UnitsStyle style) {
  format::DurationFormatter formatter;
  formatter.locale = glanceboard::currentEnvironment().locale;
  formatter.unitsStyle = style;
  formatter.allowedUnits = format::unitHour | format::unitMinute;
  return formatter.string(static_cast<double>(seconds)).value_or("");
}

// The finite test is needed besides the sign test because positive infinity would pass a plain
// comparison with zero.
double usable(double duration) { return std::isfinite(duration) && duration > 0 ? duration : 0; }

double barHeight(double maximum, double numerator, double divisor) {
  const double top = usable(divisor);
  if (top <= 0) return 0;
  // The cap holds the bar within the chart when the numerator exceeds the divisor, which happens
  // if isIncrease disagrees with the two durations.
  return std::min(maximum, maximum * usable(numerator) / top);
}

}  // namespace

std::int64_t wholeMinuteDuration(double seconds) {
  // This test must come before the casts: converting a NaN or a double outside the integer's range
  // to an integer is undefined in C++.
  if (!std::isfinite(seconds) || std::fabs(seconds) > kLongestDuration) return 0;
  const auto hours = static_cast<std::int64_t>(std::trunc(seconds / 3600.0));
  const double remainder = std::fmod(seconds, 3600.0);
  // Rounding can give 60 minutes, and the sum below carries it into the hour: 7199 s is 1 h and
  // 3599 s, 59.98 rounds to 60, and the result is 7200.
  const auto minutes = static_cast<std::int64_t>(std::round(remainder / 60.0));
  return hours * 3600 + minutes * 60;
}

std::string SignificantSleepDurationTrendData::firstIntervalString() const {
  return glanceboard::dateOnlyIntervalString(firstDateIntervalStart, firstDateIntervalEnd,
                                             glanceboard::currentEnvironment().locale)
      .value_or("");
}

std::string SignificantSleepDurationTrendData::secondIntervalString() const {
  return glanceboard::dateOnlyIntervalString(secondDateIntervalStart, secondDateIntervalEnd,
                                             glanceboard::currentEnvironment().locale)
      .value_or("");
}

std::string SignificantSleepDurationTrendData::firstDurationString() const {
  return durationText(wholeMinuteDuration(firstDuration), format::UnitsStyle::abbreviated);
}

std::string SignificantSleepDurationTrendData::secondDurationString() const {
  return durationText(wholeMinuteDuration(secondDuration), format::UnitsStyle::abbreviated);
}

// Subtracts first and rounds once, so the figure can be a minute off the difference of the two
// displayed durations. For example, 25200 and 27000 give 1800, shown as 30 minutes.
std::int64_t SignificantSleepDurationTrendData::durationDiff() const {
  return wholeMinuteDuration(std::fabs(secondDuration - firstDuration));
}

// durationDiff carries no sign, so the sign comes from isIncrease alone and is present even when
// the difference rounds to zero.
std::string SignificantSleepDurationTrendData::durationDiffString() const {
  return std::string(isIncrease ? "+" : "-") + durationText(durationDiff(), format::UnitsStyle::abbreviated);
}

std::string SignificantSleepDurationTrendData::durationDiffVoString() const {
  return durationText(durationDiff(), format::UnitsStyle::spellOut);
}

std::string SignificantSleepDurationTrendData::percentDiffString() const {
  format::NumberFormatter formatter;
  formatter.locale = glanceboard::currentEnvironment().locale;
  formatter.numberStyle = format::NumberStyle::percent;
  // The stored figure is already a percentage, so it must not be scaled again; a multiplier of 100
  // would turn 12 into 1200 %.
  formatter.multiplier = 1;
  return formatter.string(percentageDifference).value_or("");
}

// Exactly one of the two bars is scaled and the other gets the full height. With an increase from
// 21600 to 28800 and a maximum of 100, this one is 75 and the second is 100.
double SignificantSleepDurationTrendData::firstBarHeight(double maximum) const {
  return isIncrease ? barHeight(maximum, firstDuration, secondDuration) : maximum;
}

double SignificantSleepDurationTrendData::secondBarHeight(double maximum) const {
  return isIncrease ? maximum : barHeight(maximum, secondDuration, firstDuration);
}

namespace coding {

// Writes the raw durations, not the rounded ones, so rounding stays a matter of display on the
// reading side.
json::Value encode(const SignificantSleepDurationTrendData& data) {
  json::Value object = json::Value::object();
  json::set(object, "firstDateIntervalStart", data.firstDateIntervalStart);
  json::set(object, "firstDateIntervalEnd", data.firstDateIntervalEnd);
  json::set(object, "firstDuration", data.firstDuration);
  json::set(object, "secondDateIntervalStart", data.secondDateIntervalStart);
  json::set(object, "secondDateIntervalEnd", data.secondDateIntervalEnd);
  json::set(object, "secondDuration", data.secondDuration);
  json::set(object, "percentageDifference", data.percentageDifference);
  json::set(object, "isIncrease", data.isIncrease);
  return object;
}

// Each field is required, and the keys must stay the same as those in encode.
platform::Result<SignificantSleepDurationTrendData> decodeTrendData(const json::Value& object) {
  SignificantSleepDurationTrendData data;
  GB_TRY(data.firstDateIntervalStart, json::field<platform::Date>(object, "firstDateIntervalStart"));
  GB_TRY(data.firstDateIntervalEnd, json::field<platform::Date>(object, "firstDateIntervalEnd"));
  GB_TRY(data.firstDuration, json::field<double>(object, "firstDuration"));
  GB_TRY(data.secondDateIntervalStart, json::field<platform::Date>(object, "secondDateIntervalStart"));
  GB_TRY(data.secondDateIntervalEnd, json::field<platform::Date>(object, "secondDateIntervalEnd"));
  GB_TRY(data.secondDuration, json::field<double>(object, "secondDuration"));
  GB_TRY(data.percentageDifference, json::field<double>(object, "percentageDifference"));
  GB_TRY(data.isIncrease, json::field<bool>(object, "isIncrease"));
  return data;
}

}  // namespace coding
}  // namespace leafcast
