// A span of time from a start moment, and the platform's JSON form of it.
#pragma once

#include <cmath>
#include <optional>

#include "platform/time/Date.h"

namespace glanceboard {

// A start and a non-negative duration in seconds; `end()` is start plus duration.
struct DateInterval {
  platform::Date start;
  platform::TimeInterval duration = 0;

  platform::Date end() const { return start + duration; }
  // From `start` to `end`; nothing when `end` lies before `start` (the platform refuses a reversed
  // interval) or either is not finite.
  static std::optional<DateInterval> between(platform::Date start, platform::Date end) {
    const double span = end - start;
    if (!std::isfinite(span) || span < 0) return std::nullopt;
    return DateInterval{start, span};
  }
  bool contains(platform::Date date) const { return start <= date && date <= end(); }
  bool operator==(const DateInterval&) const = default;
};

}  // namespace glanceboard
