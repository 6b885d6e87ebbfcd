// The automatic detector's state machine: sleep and awake verdicts of consecutive bins in, candidate
// sleep periods out.
//
// A period begins at a sleep bin, is confirmed by a second sleep bin in a row (or at once when it
// begins within an hour of the previous period's end), absorbs short awake stretches and ends after
// three awake bins in a row, at a definite awakening after long sleep, or at the end of the scan.
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

// One candidate sleep period.
struct CandidateSleepSession {
  Date approximateStartDate;
  Date approximateEndDate;
  std::optional<double> sleepDuration;  // seconds: bin width × sleep bins
  bool endedByDefiniteAwakening = false;

  bool operator==(const CandidateSleepSession&) const = default;
};

// After long sleep, a cluster of clearly awake bins ends the period at once.
struct DefiniteAwakeningRule {
  bool enabled = true;
  double minSleepDuration = 14400;
  std::int64_t windowIntervals = 6;
  std::int64_t minAwakeIntervals = 3;
  std::int64_t minDefiniteIntervals = 2;

  static DefiniteAwakeningRule from(const NTConfiguration& configuration);
};

// A plain value owned by one detection run; not shared between threads.
struct SleepDetectionStateMachine {
  struct RecentInterval {
    Date intervalStart;
    SleepDetectionStateTransition transition = SleepDetectionStateTransition::awake;
    bool definite = false;
  };

  SleepDetectionState currentState = SleepDetectionState::awake;
  CandidateSleepSession candidateSession;
  std::int64_t sleepIntervalsCount = 0;
  std::int64_t consecutiveSleepIntervals = 0;
  std::int64_t consecutiveAwakeIntervals = 0;
  double intervalDuration = 900;
  Date lastIntervalEnd;
  std::optional<Date> lastSessionEndTime;
  bool isContinuationCandidate = false;
  std::int64_t absorbedAwakeIntervalsInCandidate = 0;
  std::int64_t totalCandidateSleepIntervals = 0;
  DefiniteAwakeningRule definiteAwakening;
  std::vector<RecentInterval> recentIntervals;

  // The machine of a scan window [from, to].
  static SleepDetectionStateMachine forWindow(const NTConfiguration& configuration, Date from, Date to);

  // Feeds one bin's verdict (`definite`: an awake bin with clear activity). Returns the period the
  // bin closed, if any; a dropped unconfirmed candidate closes nothing.
  std::optional<CandidateSleepSession> step(Date intervalStart, Date intervalEnd, SleepDetectionStateTransition verdict,
                                            bool definite);
  // On an awake verdict: closes the period by the definite-awakening rule when it applies.
  std::optional<CandidateSleepSession> checkDefiniteAwakening();
  // After the last bin: the open period (confirmed or not), closed at the last bin's end.
  std::optional<CandidateSleepSession> finalizeAtScanEnd();

 private:
  void resetCounters();
};

}  // namespace nocterra
