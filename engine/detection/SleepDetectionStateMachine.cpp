/*
 * Turns a time-ordered series of bin verdicts into closed sleep periods. `forWindow` sets the
 * machine up, `step` takes one bin at a time and returns a period when one closes, and
 * `finalizeAtScanEnd` collects what is still open after the last bin. A period moves from awake
 * through candidate asleep to asleep, and back through candidate awake. A definite awakening can
 * close it sooner than the usual run of three awake bins.
 */
#include "engine/detection/SleepDetectionStateMachine.h"

#include <algorithm>

namespace nocterra {

DefiniteAwakeningRule DefiniteAwakeningRule::from(const NTConfiguration& configuration) {
  const auto& p = configuration.detectionParameters();
  return {configuration.definiteAwakeningEndsSession, p.definiteAwakeningMinSleepDurationInSeconds,
          p.definiteAwakeningWindowIntervals, p.definiteAwakeningMinAwakeIntervals,
          p.definiteAwakeningMinDefiniteIntervals};
}

SleepDetectionStateMachine SleepDetectionStateMachine::forWindow(const NTConfiguration& configuration, Date from,
                                                                 Date to) {
  SleepDetectionStateMachine machine;
  machine.candidateSession = {from, to, 0.0, false};
  // Minutes to seconds: a setting of 5 gives bins of 300 s.
  machine.intervalDuration =
      static_cast<double>(configuration.detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
  machine.lastIntervalEnd = from;
  machine.definiteAwakening = DefiniteAwakeningRule::from(configuration);
  return machine;
}

// Leaves `candidateSession` and `lastSessionEndTime` alone: `finalizeAtScanEnd` returns the
// candidate after this call.
void SleepDetectionStateMachine::resetCounters() {
  currentState = SleepDetectionState::awake;
  sleepIntervalsCount = 0;
  consecutiveSleepIntervals = 0;
  consecutiveAwakeIntervals = 0;
  absorbedAwakeIntervalsInCandidate = 0;
  totalCandidateSleepIntervals = 0;
  isContinuationCandidate = false;
}

std::optional<CandidateSleepSession> SleepDetectionStateMachine::step(Date intervalStart, Date intervalEnd,
                                                                      SleepDetectionStateTransition verdict,
                                                                      bool definite) {
  lastIntervalEnd = intervalEnd;
  recentIntervals.push_back({intervalStart, verdict, definite});
  // At least one bin is kept even for a window of zero or less, which also keeps a negative value
  // out of the unsigned cast.
  const std::size_t keep = static_cast<std::size_t>(std::max<std::int64_t>(1, definiteAwakening.windowIntervals));
  if (recentIntervals.size() > keep) {
    recentIntervals.erase(recentIntervals.begin(),
                          recentIntervals.begin() + static_cast<std::ptrdiff_t>(recentIntervals.size() - keep));
  }

  if (verdict == SleepDetectionStateTransition::awake) {
    // Runs before the counters and state change, while the sleep so far is still recorded. The
    // current bin is already in `recentIntervals` and counts.
    if (auto closed = checkDefiniteAwakening()) return closed;
    consecutiveSleepIntervals = 0;
    consecutiveAwakeIntervals += 1;
    switch (currentState) {
      case SleepDetectionState::awake:
        break;
      case SleepDetectionState::candidateAwake:
        if (consecutiveAwakeIntervals >= 3) {
          // The end of the run's first awake bin.
          const Date end =
              intervalEnd + (intervalDuration - intervalDuration * static_cast<double>(consecutiveAwakeIntervals));
          // With 300 s bins, awake bins starting at 1000, 1300 and 1600 close on the third, which
          // ends at 1900: 1900 + (300 - 900) = 1300.
          candidateSession.approximateEndDate = end;
          // Counts sleep bins only, so brief awakenings inside the period shorten the duration but
          // not the span.
          candidateSession.sleepDuration = intervalDuration * static_cast<double>(sleepIntervalsCount);
          lastSessionEndTime = end;
          currentState = SleepDetectionState::awake;
          sleepIntervalsCount = 0;
          consecutiveAwakeIntervals = 0;
          return candidateSession;
        }
        break;
      case SleepDetectionState::candidateAsleep:
        absorbedAwakeIntervalsInCandidate += 1;
        // One awake bin is tolerated before sleep is confirmed; a second drops the candidate, even
        // when sleep lies between them.
        if (absorbedAwakeIntervalsInCandidate > 1) currentState = SleepDetectionState::awake;
        break;
      case SleepDetectionState::asleep:
        consecutiveAwakeIntervals = 1;
        currentState = SleepDetectionState::candidateAwake;
        break;
    }
    return std::nullopt;
  }

  consecutiveAwakeIntervals = 0;
  consecutiveSleepIntervals += 1;
  const std::int64_t run = consecutiveSleepIntervals;
  switch (currentState) {
    case SleepDetectionState::awake:
      consecutiveSleepIntervals = 1;
      candidateSession.approximateStartDate = intervalStart;
      currentState = SleepDetectionState::candidateAsleep;
      absorbedAwakeIntervalsInCandidate = 0;
      totalCandidateSleepIntervals = 1;
      // Sleep resuming at most an hour after the last normal close needs less proof: after a close
      // at 10000, a bin starting at 13600 qualifies and one at 13900 does not.
      isContinuationCandidate = lastSessionEndTime && intervalStart - *lastSessionEndTime <= 3600.0;
      break;
    case SleepDetectionState::candidateAwake:
      currentState = SleepDetectionState::asleep;
      sleepIntervalsCount += 1;
      break;
    case SleepDetectionState::candidateAsleep:
      totalCandidateSleepIntervals += 1;
      // Normally two sleep bins in a row are needed: sleep, awake, sleep, sleep confirms on the
      // fourth bin with a count of 3. A continuation already confirms on the third.
      if (isContinuationCandidate || run >= 2) {
        currentState = SleepDetectionState::asleep;
        sleepIntervalsCount = totalCandidateSleepIntervals;
        isContinuationCandidate = false;
      }
      break;
    case SleepDetectionState::asleep:
      sleepIntervalsCount += 1;
      break;
  }
  return std::nullopt;
}

// Closes a long enough sleep once the recent window holds enough awake bins, enough of them
// definite. They need not be consecutive. The end is set one bin after the start of the earliest
// awake bin still in the window.
std::optional<CandidateSleepSession> SleepDetectionStateMachine::checkDefiniteAwakening() {
  const DefiniteAwakeningRule& rule = definiteAwakening;
  if (!rule.enabled) return std::nullopt;
  if (currentState != SleepDetectionState::candidateAwake && currentState != SleepDetectionState::asleep) {
    return std::nullopt;
  }
  const double slept = static_cast<double>(sleepIntervalsCount) * intervalDuration;
  if (!(rule.minSleepDuration <= slept)) return std::nullopt;
  std::vector<RecentInterval> awakeRecent;
  for (const auto& entry : recentIntervals) {
    if (entry.transition == SleepDetectionStateTransition::awake) awakeRecent.push_back(entry);
  }
  if (!(static_cast<std::int64_t>(awakeRecent.size()) >= rule.minAwakeIntervals)) return std::nullopt;
  const auto definiteCount = std::count_if(awakeRecent.begin(), awakeRecent.end(),
                                           [](const RecentInterval& entry) { return entry.definite; });
  if (!(definiteCount >= rule.minDefiniteIntervals) || awakeRecent.empty()) return std::nullopt;

  candidateSession.approximateEndDate = awakeRecent.front().intervalStart + intervalDuration;
  candidateSession.sleepDuration = slept;
  candidateSession.endedByDefiniteAwakening = true;
  // Copied before the flag is cleared, so the flag leaves with this period and does not carry over
  // to the next.
  CandidateSleepSession result = candidateSession;
  // Without a last end time, the next sleep cannot count as a continuation and must be confirmed
  // in full.
  lastSessionEndTime.reset();
  resetCounters();
  // Awake bins already used here must not help close the next period.
  recentIntervals.clear();
  candidateSession.endedByDefiniteAwakening = false;
  return result;
}

std::optional<CandidateSleepSession> SleepDetectionStateMachine::finalizeAtScanEnd() {
  if ((currentState == SleepDetectionState::candidateAwake || currentState == SleepDetectionState::asleep) &&
      sleepIntervalsCount >= 1) {
    candidateSession.sleepDuration = intervalDuration * static_cast<double>(sleepIntervalsCount);
  } else if (currentState == SleepDetectionState::candidateAsleep && totalCandidateSleepIntervals >= 1) {
    // Sleep not yet confirmed is reported too, so a single sleep bin at the end of the scan yields
    // a one-bin candidate.
    candidateSession.sleepDuration = intervalDuration * static_cast<double>(totalCandidateSleepIntervals);
  } else {
    return std::nullopt;
  }
  // The end is that of the last bin, even when it was awake. A second call returns nothing, as the
  // reset leaves the machine awake.
  candidateSession.approximateEndDate = lastIntervalEnd;
  resetCounters();
  return candidateSession;
}

}  // namespace nocterra
