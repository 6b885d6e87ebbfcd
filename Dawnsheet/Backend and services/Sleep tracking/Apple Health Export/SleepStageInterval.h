// A run of one sleep stage as the health store takes it, the stage values it is written with, and
// how a list of stage samples becomes runs.
//
// A run becomes a sleep-analysis category sample carrying the session's time zone; runs of no
// length and runs of four days or more are not written. Saving the samples is the host
// application's business: nothing here opens the health store.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "Glanceboard/Shared/Sleep Data/SleepStage.h"
#include "platform/health/CategorySample.h"
#include "platform/time/Date.h"

namespace dawnsheet {

using platform::health::CategoryValueSleepAnalysis;

// The health store's value of a widget stage: deep 4, light 3 (core), REM 5, awake 2.
CategoryValueSleepAnalysis hkStage(glanceboard::SleepStage stage);

// A run's span must be shorter than this (96 hours) to be written.
inline constexpr platform::TimeInterval kMaximumCategorySampleSpan = 345600;

struct SleepStageInterval {
  platform::Date start;
  platform::Date end;
  CategoryValueSleepAnalysis stage = CategoryValueSleepAnalysis::inBed;
  std::string timeZoneName;

  // The run's time zone under the store's time-zone key.
  platform::health::Metadata metadata() const;
  std::int64_t categorySampleValue() const { return platform::health::rawValue(stage); }
  // The sleep-analysis sample of the run; none when the store has no sleep-analysis type, or the
  // run lasts no time, less than none, or 96 hours or more.
  std::optional<platform::health::CategorySample> categorySample() const;

  bool operator==(const SleepStageInterval&) const = default;
};

// A stage sample the export can read: an optional time stamp and a widget stage.
template <typename P>
concept SharableSleepStageDataPoint = requires(const P& point) {
  { point.timeStamp() } -> std::convertible_to<std::optional<platform::Date>>;
  { point.stage() } -> std::convertible_to<glanceboard::SleepStage>;
};

namespace detail {
// Runs of the time-stamped stages in the order given (see `stageIntervalsFrom`).
std::vector<SleepStageInterval> runsOf(const std::vector<std::pair<platform::Date, CategoryValueSleepAnalysis>>& points,
                                       const std::string& timeZoneName, platform::Date sessionEnd);
}  // namespace detail

// The runs of equal stages among `points`, used in the order given (nothing is sorted). A run starts
// at its first point and ends where the next run begins; the last ends at `sessionEnd` (at its own
// start should the session end before it). Points without a time stamp are skipped; with fewer
// than two time-stamped points there are no runs.
template <std::ranges::input_range Points>
  requires SharableSleepStageDataPoint<std::ranges::range_value_t<Points>>
std::vector<SleepStageInterval> stageIntervalsFrom(const Points& points, const std::string& timeZoneName,
                                                   platform::Date sessionEnd) {
  std::vector<std::pair<platform::Date, CategoryValueSleepAnalysis>> stamped;
  for (const auto& point : points) {
    if (const std::optional<platform::Date> time = point.timeStamp()) stamped.emplace_back(*time, hkStage(point.stage()));
  }
  return detail::runsOf(stamped, timeZoneName, sessionEnd);
}

}  // namespace dawnsheet
