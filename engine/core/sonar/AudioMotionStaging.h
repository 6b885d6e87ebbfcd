// The audio staging of a sonar night: turns the recorded (time, intensity) pairs into sleep stages.
//
// The recording is cut into windows of 300 s: first to learn the night's own scale of activity
// (sum and mean intensity per window), then to give each window a stage from its activity against
// that scale and against the window before. Stage changes are written as the pair (t - 1 s, old),
// (t, new); the list is smoothed by `normalizeSleepStages`, and a REM check stages the night again
// at a higher immobility level while REM stays under 15 % of the night.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/SessionModel.h"
#include "engine/core/sonar/RegisteredSignal.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <vector>

namespace nocterra {

// A staging over the recorded pairs, its own copy or (`over`) a list it reads in place; the sonar
// manager makes one over its `registeredSignals` and `motionsStartDate` for each question, holding
// the list still meanwhile, because a copy of a long night's record would double the staging's
// memory. Pairs whose intensity is not finite are left out.
//
// Threads: every operation runs on its caller's thread and only reads the pairs; one staging may
// be used from several threads at once. Lines go to the console and, where their text says so, to
// the engine log through `engineLog` (the manager passes its logger's information line; absent:
// console only). The current time, where an operation needs it, is the process clock's.
class AudioMotionStaging {
 public:
  // One line for the engine log (severity information, no icon).
  using EngineLog = std::function<void(const std::string& message)>;

  AudioMotionStaging(std::vector<RegisteredSignal> signals, std::optional<platform::Date> motionsStartDate,
                     EngineLog engineLog = {});
  // A staging that reads `signals` in place: they must outlive it and stay unchanged meanwhile.
  static AudioMotionStaging over(std::span<const RegisteredSignal> signals,
                                 std::optional<platform::Date> motionsStartDate, EngineLog engineLog = {});

  // The engine-log lines as `logger`'s information messages without icon; none without a logger.
  static EngineLog engineLogFor(std::shared_ptr<Loggable> logger);

  // The stage entries from `from` (or the first pair) to `until` (or now), at immobility level p:
  // 0 from every outside caller, raised by the REM check. Nothing when there are no pairs, no start
  // date, or no statistics window (the recording from the start date is 600 s or shorter).
  std::optional<std::vector<NocterraSleepStageEntry>> calculateSleepStages(std::optional<platform::Date> until,
                                                                           std::optional<platform::Date> from,
                                                                           double immobility) const;

  // The REM check at the end of each staging: nothing at level 0.5 or above, or when the REM time
  // reaches 15 % of [from, to]; otherwise the staging again from `from` at level p + 0.15.
  std::optional<std::vector<NocterraSleepStageEntry>> validateREM(platform::Date from, platform::Date to,
                                                                   double immobility,
                                                                   platform::TimeInterval timeInREM) const;

  // The sonar's answer to the session's "which stage now": the last entry that is not awake of
  // the night staged up to now, or nothing. The date is not used.
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) const;

  std::span<const RegisteredSignal> signals() const { return borrowed_ ? *borrowed_ : std::span(owned_); }

 private:
  struct Window {
    std::size_t count = 0;
    double sum = 0.0;
    double largest = 0.0;
    double smallest = 0.0;
  };
  Window window(platform::Date first, platform::Date last) const;
  void line(const std::string& text) const;
  void line(const std::string& console, const std::string& engine) const;

  AudioMotionStaging(std::optional<platform::Date> motionsStartDate, EngineLog engineLog);

  std::vector<RegisteredSignal> owned_;
  std::optional<std::span<const RegisteredSignal>> borrowed_;  // read in place when set
  std::optional<platform::Date> motionsStartDate_;
  EngineLog engineLog_;
  bool sorted_ = true;
};

// The staging's median of a non-empty list of finite intensities: the one at position size/2 when
// sorted from the largest down.
double medianIntensity(std::span<const RegisteredSignal> pairs);

}  // namespace nocterra
