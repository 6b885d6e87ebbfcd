// The platform's own sleep analysis: its samples as corroboration of the engine's detection, the
// nights the watch staged on its own, and their conversion into sessions for the watch path.
//
// The watch writes sleep-analysis samples with category values 0 (in bed), 1 (asleep, unspecified),
// 2 (awake), 3 (core), 4 (deep) and 5 (REM). Everything here is a pure computation on values.
#pragma once

#include "engine/core/SessionModel.h"
#include "engine/core/NocterraResult.h"
#include "platform/health/HealthTypes.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace nocterra {

// One platform sleep-analysis sample.
struct NocterraAppleSleepSample {
  Date startDate;
  Date endDate;
  std::int64_t value = 0;

  static const std::set<std::int64_t>& asleepValues();  // {1, 3, 4, 5}
  static const std::set<std::int64_t>& stagedValues();  // {3, 4, 5}

  NocterraAppleSleepSample() = default;
  NocterraAppleSleepSample(Date startDate_, Date endDate_, std::int64_t value_)
      : startDate(startDate_), endDate(endDate_), value(value_) {}
  bool isAsleep() const;
  bool isAwake() const { return value == 2; }
  bool operator==(const NocterraAppleSleepSample&) const = default;
};

enum class AppleSleepState { none, awake, asleep };

// One stretch of watch-staged sleep.
struct AppleStagedNight {
  Date start;
  Date end;
  double asleepDuration = 0;  // seconds
  bool operator==(const AppleStagedNight&) const = default;
};

// The platform's sleep staging of a window, ready to be asked about intervals.
struct AppleSleepCorroboration {
  // Asleep and awake samples with a length, sorted by start (stable); the unspecified-asleep ones
  // are dropped when any staged sample is present.
  std::vector<NocterraAppleSleepSample> samples;

  AppleSleepCorroboration() = default;
  explicit AppleSleepCorroboration(const std::vector<NocterraAppleSleepSample>& given);
  static const AppleSleepCorroboration& empty();

  // Asleep or awake when the samples cover at least half of [from, to] (a tie of the two is
  // asleep), else none; none for an empty or reversed interval.
  AppleSleepState sleepState(Date from, Date to) const;
  // The share of [from, to] covered by asleep samples (overlaps count twice), capped at 1.
  double asleepCoverage(Date from, Date to) const;
  // Groups samples whose start lies within `maxGap` of the latest end so far; a group with at least
  // `minAsleepDuration` seconds of asleep samples is a night, from its first asleep start to its
  // latest asleep end.
  std::vector<AppleStagedNight> stagedNights(double maxGap, double minAsleepDuration) const;
};

// Sessions from the platform's staged samples (awake and the three stages), in the store's start
// order: samples more than 60 s apart start a new session. The window does not change the result.
//
// A session ends at the latest end among its samples, so overlapping samples never leave it ending
// before one of its own entries.
std::vector<NocterraSleepSession> sleepSessionsFromAppleSleepSamples(const std::vector<platform::health::Sample>& samples,
                                                                     Date from, Date to);

// The scan's result from the static sleep fetch's result: the fetch's failure unchanged; success
// with no sessions when it gave no samples; `noSleepStageDataDetected` when none could be converted.
// The detector clears its `scanInProgress` before handing this to the scan's completion.
NocterraResult<std::vector<NocterraSleepSession>> platformSleepAnalysisScanResult(
    const NocterraResult<std::vector<platform::health::Sample>>& fetched, Date from, Date to);

}  // namespace nocterra
