// The sleep-duration trend of an insight: the figures of two periods and the texts and bar heights
// derived from them.
//
// Durations are seconds and shown in whole minutes; a duration that is not finite, negative or too
// long to count in hours reads as zero, and a bar whose divisor is zero is drawn empty rather than
// at a non-finite height.
#pragma once

#include <cstdint>
#include <string>

#include "platform/json/Json.h"
#include "platform/time/Date.h"

namespace leafcast {

struct SignificantSleepDurationTrendData {
  platform::Date firstDateIntervalStart;
  platform::Date firstDateIntervalEnd;
  double firstDuration = 0;
  platform::Date secondDateIntervalStart;
  platform::Date secondDateIntervalEnd;
  double secondDuration = 0;
  double percentageDifference = 0;  // already in percent: 12 means 12 %
  bool isIncrease = false;

  std::string firstIntervalString() const;
  std::string secondIntervalString() const;
  std::string firstDurationString() const;
  std::string secondDurationString() const;
  // Whole-minute absolute difference of the two durations, in seconds.
  std::int64_t durationDiff() const;
  std::string durationDiffString() const;
  std::string durationDiffVoString() const;
  std::string percentDiffString() const;

  // The chart's bar heights for a bar height constant.
  double firstBarHeight(double maximum) const;
  double secondBarHeight(double maximum) const;

  bool operator==(const SignificantSleepDurationTrendData&) const = default;
};

// Hours truncated, the remaining minutes rounded half away from zero, back in seconds; 0 for a
// duration outside the countable range.
std::int64_t wholeMinuteDuration(double seconds);

namespace coding {
platform::json::Value encode(const SignificantSleepDurationTrendData& data);
platform::Result<SignificantSleepDurationTrendData> decodeTrendData(const platform::json::Value& value);
}  // namespace coding

}  // namespace leafcast
