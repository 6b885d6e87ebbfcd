/*
 * Maps widget stages to sleep-analysis values, folds time-stamped stages into runs and turns a run
 * into a category sample. The header's template feeds `runsOf` with points that already have a
 * time and a mapped stage. Folding may yield runs of zero length, and `categorySample` is where
 * those are refused.
 */
#include "Dawnsheet/Backend and services/Sleep tracking/Apple Health Export/SleepStageInterval.h"

#include <algorithm>

namespace dawnsheet {

namespace health = platform::health;

CategoryValueSleepAnalysis hkStage(glanceboard::SleepStage stage) {
  switch (stage) {
    case glanceboard::SleepStage::deepSleep:
      return CategoryValueSleepAnalysis::asleepDeep;
    case glanceboard::SleepStage::lightSleep:
      return CategoryValueSleepAnalysis::asleepCore;
    case glanceboard::SleepStage::rem:
      return CategoryValueSleepAnalysis::asleepREM;
    // Awake shares the return below the switch, which also takes a value outside the enumerators.
    case glanceboard::SleepStage::awake:
      break;
  }
  return CategoryValueSleepAnalysis::awake;
}

health::Metadata SleepStageInterval::metadata() const {
  return {{std::string(health::kMetadataKeyTimeZone), timeZoneName}};
}

std::optional<health::CategorySample> SleepStageInterval::categorySample() const {
  const auto type = health::categoryType(health::identifier(health::SampleType::sleepAnalysis));
  if (!type) return std::nullopt;
  const double span = end.timeIntervalSince1970() - start.timeIntervalSince1970();
  // Written this way round so that a span that is not a number is refused too.
  if (!(span > 0) || !(span < kMaximumCategorySampleSpan)) return std::nullopt;
  return health::CategorySample{*type, categorySampleValue(), start, end, metadata()};
}

namespace detail {

std::vector<SleepStageInterval> runsOf(const std::vector<std::pair<platform::Date, CategoryValueSleepAnalysis>>& points,
                                       const std::string& timeZoneName, platform::Date sessionEnd) {
  std::vector<SleepStageInterval> runs;
  // A lone point gives no run, even though the session end could close it.
  if (points.size() < 2) return runs;
  auto [runStart, runStage] = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    // A repeated stage only extends the open run: deep at 0, deep at 300 and REM at 600 give deep
    // from 0 to 600, then REM from 600.
    if (points[i].second == runStage) continue;
    runs.push_back({runStart, points[i].first, runStage, timeZoneName});
    runStart = points[i].first;
    runStage = points[i].second;
  }
  // The loop closes a run only when the stage changes, so the last one is still open here.
  runs.push_back({runStart, std::max(sessionEnd, runStart), runStage, timeZoneName});
  return runs;
}

}  // namespace detail
}  // namespace dawnsheet
