/*
 * Turns the health and motion data of a time window into sleep sessions. Control runs in steps:
 * tryBeginScan claims the detector and fixes its settings, prepareScan empties the state of the
 * last scan, scan fills the managers, and handleFetchedScanData classes the bins, feeds them to a
 * state machine and filters, merges or rescues the candidates that come out. The accepted
 * candidates are then fetched and staged one by one and gathered through a dispatch group. The
 * fetched lists, override intervals and corroboration are members that these steps share, so two
 * scans must not overlap on one detector.
 */
#include "engine/detection/NTAutomaticDetector.h"

#include "engine/core/SessionTimeOperations.h"
#include "engine/core/session/SessionText.h"
#include "engine/detection/DetectionUtilities.h"
#include "engine/detection/health/NTAppleHealthSession.h"
#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"
#include "platform/calendar/Calendar.h"
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nocterra {

namespace {

using glanceboard::roundedToNearestMinute;
using sessiontext::numberText;
using sessiontext::truncatedWholeNumberText;

std::string twoDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Used for log text. A very large value can need more than 64 characters; snprintf then cuts the
// text and still ends it with a null.
std::string wholeNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

// Takes a share, not a percentage: 0.3 gives "30". Callers add the percent sign themselves.
std::string percent(double share) { return wholeNumber(share * 100.0); }

// Formatters are made once: making one costs far more than a scan's arithmetic. Calls on one
// formatter are serialised, and one without a zone reads the current zone at each call.
std::string clockText(Date date) {
  static const platform::DateFormatter formatter = platform::DateFormatter::withFormat("HH:mm:ss");
  return formatter.string(date);
}

}  // namespace

std::string scanLogDateText(Date date) { return date.description(); }

namespace {

std::string defaultDateText(Date date) { return scanLogDateText(date); }


}  // namespace

// The parameter configuration_ is moved from in the initialiser list, so the body has to use the
// member configuration.
NTAutomaticDetector::NTAutomaticDetector(std::shared_ptr<NTConfiguration> configuration_,
                                         std::shared_ptr<platform::health::HealthStore> healthStore)
    : configuration(std::move(configuration_)), healthStore_(std::move(healthStore)) {
  appleHealthManager = healthStore_ ? std::make_shared<NTAppleHealthManager>(configuration, healthStore_)
                                    : std::make_shared<NTAppleHealthManager>(configuration);
  // Read back from the manager, because without a store from the caller the manager was built from
  // the configuration alone. convertCandidates hands this store to the managers it makes for the
  // candidates.
  healthStore_ = appleHealthManager->healthStore;
  coreMotionActivityManager = std::make_shared<NTCoreMotionManager>();
}

// The compare-and-exchange lets one caller through while the flag is clear; others get false and
// change nothing. The winner has to see the scan through to handleFetchedScanData or clear the
// flag itself, or later attempts keep failing.
bool NTAutomaticDetector::tryBeginScan(const NTConfiguration& hostConfiguration) {
  bool expected = false;
  if (!scanInProgress.compare_exchange_strong(expected, true)) return false;
  // The scan works on its own copy, so assignments to the host's object do not reach it. The
  // manager must be given the same new pointer, or fetching and detection would run on different
  // settings.
  configuration = std::make_shared<NTConfiguration>(hostConfiguration);
  appleHealthManager->configuration = configuration;
  return true;
}

void NTAutomaticDetector::log(const std::string& message) const {
  if (sessionScanReporter) sessionScanReporter->appendToScanLog(message);
}

// Scan ----------------------------------------------------------------------------------------------

void NTAutomaticDetector::clearFetchedHealthData() {
  auto& m = *appleHealthManager;
  m.currentActiveEnergySamples.clear();
  m.currentHeartRateSamples.clear();
  m.heartRateAggregatedValues.clear();
  m.activeEnergyAggregatedValues.clear();
  m.standMinutesAggregatedValues.clear();
  m.mindfulMinutesAggregatedValues.clear();
  m.appleSleepSamples.clear();
  m.queryErrors.clear();
}

// Must run before scan, because it clears the very lists that the fetch fills. It also needs to
// come before the first log call, since messages go to the reporter created here, and those logged
// before it land in the previous report or nowhere.
void NTAutomaticDetector::prepareScan(Date from, Date to) {
  scanInProgress.store(true);
  clearFetchedHealthData();
  aePatternOverrideIntervals.clear();
  appleCorroboration = AppleSleepCorroboration::empty();
  sessionScanReporter = std::make_shared<SessionScanReporter>(from, from, to);
}

// Needs at least four bins with a positive value. Zero bins and NaN bins both fail the comparison
// and do not count, so a long list of empty bins is still too little data.
bool NTAutomaticDetector::hasEnoughHeartRateData() const {
  const auto& bins = appleHealthManager->heartRateAggregatedValues;
  return std::count_if(bins.begin(), bins.end(), [](const auto& e) { return e.value > 0; }) > 3;
}

// Fetches health data first, then motion data, and reports through one completion. The health
// fetch's own result is ignored: whether there is enough to work on is decided by the heart-rate
// bins that arrived, while a motion error ends the scan at once. Detection does not start here;
// the caller passes the outcome on to handleFetchedScanData.
void NTAutomaticDetector::scan(Date from, Date to, ScanCompletion completion) {
  std::weak_ptr<NTAutomaticDetector> weak = weak_from_this();
  appleHealthManager->fetchAllHealthData(from, to, [weak, from, to, completion](NocterraResult<bool>) {
    // The detector is held weakly during the health fetch and strongly from here on, so that it
    // lives until the motion query answers. If it has gone in the meantime, the completion still
    // gets an error instead of silence.
    auto self = weak.lock();
    if (!self) {
      completion(NocterraInternalError::unknown("Reference not found"));
      return;
    }
    self->coreMotionActivityManager->queryMotionActivities(
        from, to, [self, completion](NocterraResult<bool> motion) {
          if (!motion.ok()) {
            completion(motion.error());
            return;
          }
          if (self->hasEnoughHeartRateData()) {
            completion(true);
          } else {
            completion(NocterraInternalError(NocterraInternalError::Kind::insufficientData));
          }
        });
  });
}

std::string NTAutomaticDetector::fetchSummary() const {
  const auto& m = *appleHealthManager;
  // Counts values above zero, the same test as hasEnoughHeartRateData, so the first non-zero
  // figure in the log explains an insufficientData result.
  auto nz = [](const std::vector<NocterraAppleHealthStatisticsEntry>& list) {
    return std::to_string(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.value > 0; }));
  };
  std::string text = "📦 Fetched: HR intervals " + std::to_string(m.heartRateAggregatedValues.size()) + " (" +
                     nz(m.heartRateAggregatedValues) + " non-zero), AE intervals " +
                     std::to_string(m.activeEnergyAggregatedValues.size()) + " (" + nz(m.activeEnergyAggregatedValues) +
                     " non-zero), stand " + std::to_string(m.standMinutesAggregatedValues.size()) + ", mindful " +
                     std::to_string(m.mindfulMinutesAggregatedValues.size()) + ", HR samples " +
                     std::to_string(m.currentHeartRateSamples.size()) + ", AE samples " +
                     std::to_string(m.currentActiveEnergySamples.size()) + ", Apple sleep samples " +
                     std::to_string(m.appleSleepSamples.size()) + ", motion rows " +
                     std::to_string(coreMotionActivityManager->activities().size());
  if (!m.queryErrors.empty()) {
    text += "\n❗️ HealthKit query errors: ";
    for (std::size_t i = 0; i < m.queryErrors.size(); ++i) {
      if (i) text += " | ";
      text += m.queryErrors[i];
    }
  }
  return text;
}

// Logs what was fetched, then either runs detection or aborts. The report is saved here on the
// abort path; on the success path convertCandidates saves it once its rows are in.
void NTAutomaticDetector::handleFetchedScanData(const NocterraResult<bool>& result, Date from, Date to,
                                                std::optional<std::vector<NocterraLockStateEntry>> lockStateData,
                                                SessionsCompletion completion) {
  log(fetchSummary());
  if (result.ok()) {
    auto self = shared_from_this();
    detectSleepSessions(from, to, std::move(lockStateData),
                        [self, completion](NocterraResult<std::vector<NocterraSleepSession>> sessions) {
                          // The flag is released before the completion runs, here and on the abort
                          // path below, so a completion may begin the next scan straight away.
                          self->scanInProgress.store(false);
                          completion(std::move(sessions));
                        });
    return;
  }
  if (sessionScanReporter) {
    log("❗️ Scan aborted: " + std::string(caseName(result.error().kind())));
    sessionScanReporter->save();
  }
  scanInProgress.store(false);
  completion(result.error());
}

// Runs the bins through the state machine in time order and collects accepted candidates. The
// order matters: makeIntervalHealthData also sets the corroboration that the later steps read, the
// open candidate must be closed before the rescue compares nights with the list, and conversion
// needs the final list.
void NTAutomaticDetector::detectSleepSessions(Date from, Date to,
                                              std::optional<std::vector<NocterraLockStateEntry>> lockStateData,
                                              SessionsCompletion completion) {
  SleepDetectionStateMachine machine = SleepDetectionStateMachine::forWindow(*configuration, from, to);
  const std::vector<IntervalHealthData> intervals = makeIntervalHealthData();
  std::vector<CandidateSleepSession> accepted;
  for (const auto& interval : intervals) intervalStep(interval, machine, accepted);
  // A sleep still open at the last bin has not been returned by any step, so without this call a
  // night that reaches the end of the window would be lost.
  if (auto last = machine.finalizeAtScanEnd()) {
    log("📍 Finalizing in-progress session at end of scan: " + defaultDateText(last->approximateStartDate) + " -> " +
        defaultDateText(last->approximateEndDate));
    terminateCandidate(*last, accepted);
  }
  rescueStagedNights(from, to, accepted);
  convertCandidates(accepted, std::move(lockStateData), std::move(completion));
}

// Interval evidence ---------------------------------------------------------------------------------

std::vector<IntervalHealthData> NTAutomaticDetector::makeIntervalHealthData() {
  const auto& m = *appleHealthManager;
  // Rebuilt here because transition, validateCandidate and rescueStagedNights all consult it. With
  // the setting off it stays empty, and the rescue then returns early.
  appleCorroboration = configuration->appleSleepCorroborationEnabled ? AppleSleepCorroboration(m.appleSleepSamples)
                                                                     : AppleSleepCorroboration::empty();
  if (!appleCorroboration.samples.empty()) {
    log("🍎 Apple native staging available: " + std::to_string(appleCorroboration.samples.size()) +
        " samples in scan window");
  }
  // Bins are paired by index, not by date, so both lists must start at the same time and use the
  // same bin width. The shorter list sets the count: 288 heart-rate bins and 280 energy bins give
  // 280 records.
  const std::size_t n = std::min(m.heartRateAggregatedValues.size(), m.activeEnergyAggregatedValues.size());
  std::vector<IntervalHealthData> records;
  if (n == 0) return records;
  // Computed over the full heart-rate list rather than the first n bins, so a zero run that
  // crosses the cut at n keeps its true length.
  const std::vector<bool> flags = offWristFlags(m.heartRateAggregatedValues);
  records.reserve(n);

  // Both sample lists are in time order from the fetch, so one cursor each finds a bin's samples.
  auto samplesIn = [](const std::vector<NocterraAppleHealthStatisticsEntry>& samples, Date from, Date to) {
    std::vector<NocterraAppleHealthStatisticsEntry> chosen;
    for (const auto& s : samples) {
      if (s.startDate >= from && s.startDate < to) chosen.push_back(s);
    }
    return chosen;
  };
  // The binary search in sortedRange is valid only on sorted data, so the order is checked once
  // per list and an unsorted list falls back to a full pass for each bin. Both ways take samples
  // whose start lies in the half-open bin, so a sample that starts exactly on a boundary belongs
  // to the later bin and is not counted twice.
  const bool aeSorted = std::is_sorted(m.currentActiveEnergySamples.begin(), m.currentActiveEnergySamples.end(),
                                       [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
  const bool hrSorted = std::is_sorted(m.currentHeartRateSamples.begin(), m.currentHeartRateSamples.end(),
                                       [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
  auto sortedRange = [](const std::vector<NocterraAppleHealthStatisticsEntry>& samples, Date from, Date to) {
    auto first = std::lower_bound(samples.begin(), samples.end(), from,
                                  [](const auto& e, Date d) { return e.startDate < d; });
    auto last = std::lower_bound(first, samples.end(), to, [](const auto& e, Date d) { return e.startDate < d; });
    return std::vector<NocterraAppleHealthStatisticsEntry>(first, last);
  };

  for (std::size_t i = 0; i < n; ++i) {
    IntervalHealthData r;
    r.heartRate = m.heartRateAggregatedValues[i];
    r.activeEnergy = m.activeEnergyAggregatedValues[i];
    // A missing stand or mindful bin becomes 0, which counts as no sign of being awake. Unlike
    // energy and heart rate, a short list here does not reduce the number of records.
    r.standMinutes = i < m.standMinutesAggregatedValues.size() ? m.standMinutesAggregatedValues[i].value : 0.0;
    r.mindfulMinutes = i < m.mindfulMinutesAggregatedValues.size() ? m.mindfulMinutesAggregatedValues[i] : 0.0;
    r.intervalStart = r.activeEnergy.startDate;
    r.intervalEnd = r.activeEnergy.endDate;
    r.watchIsOffWrist = i < flags.size() && flags[i];
    r.awakeThreshold = configuration->activeEnergyAwakeThreshold(r.intervalStart);
    r.rawActiveEnergySamples = aeSorted ? sortedRange(m.currentActiveEnergySamples, r.intervalStart, r.intervalEnd)
                                        : samplesIn(m.currentActiveEnergySamples, r.intervalStart, r.intervalEnd);
    r.rawHeartRateSamples = hrSorted ? sortedRange(m.currentHeartRateSamples, r.intervalStart, r.intervalEnd)
                                     : samplesIn(m.currentHeartRateSamples, r.intervalStart, r.intervalEnd);
    r.appleSleepState = appleCorroboration.sleepState(r.intervalStart, r.intervalEnd);
    records.push_back(std::move(r));
  }
  return records;
}

// Compares minutes since midnight in the current calendar, with both ends included. A range whose
// end is smaller than its start crosses midnight: 22:30 to 06:15 becomes 1350 to 375, so 23:00
// (1380) matches the first test and 06:15 (375) the second. Equal ends exclude that single minute.
bool NTAutomaticDetector::isInExcludedTime(Date t) const {
  if (!configuration->astExcludeTimeEnabled) return false;
  const auto c = platform::Calendar::current().components(t);
  if (!c.hour || !c.minute) return false;
  const std::int64_t m = std::int64_t{*c.hour} * 60 + *c.minute;
  const std::int64_t from = configuration->astExcludeTimeHoursFrom * 60 + configuration->astExcludeTimeMinutesFrom;
  const std::int64_t to = configuration->astExcludeTimeHoursTo * 60 + configuration->astExcludeTimeMinutesTo;
  if (to < from) return m >= from || m <= to;
  return from <= m && m <= to;
}

// Splits the bin into k equal parts and measures how many contain the start of an energy sample.
// For example, a 300 second bin with k = 5 has parts of 60 seconds; samples in four of them give 4
// / 5 = 0.8, which is compared with the threshold. Several samples in one part count once, so it
// is the spread and not the number that matters.
bool NTAutomaticDetector::hasUniformActiveEnergyPattern(const IntervalHealthData& r) const {
  const auto& p = configuration->detectionParameters();
  const std::int64_t k = p.aePatternSubIntervalCount;
  if (static_cast<std::int64_t>(r.rawActiveEnergySamples.size()) < p.aePatternMinSampleCount) return false;
  if (k <= 0) return false;
  const double w = (r.intervalEnd - r.intervalStart) / static_cast<double>(k);
  // Written as a negation so that a NaN width is turned away along with zero and negative ones.
  if (!(w > 0)) return false;
  std::int64_t hits = 0;
  for (std::int64_t j = 0; j < k; ++j) {
    const Date a = r.intervalStart + w * static_cast<double>(j);
    const Date b = r.intervalStart + w * static_cast<double>(j + 1);
    if (std::any_of(r.rawActiveEnergySamples.begin(), r.rawActiveEnergySamples.end(),
                    [&](const auto& s) { return s.startDate >= a && s.startDate < b; })) {
      ++hits;
    }
  }
  return p.aePatternUniformityThreshold <= static_cast<double>(hits) / static_cast<double>(k);
}

// Compares the standard deviation, divided by the mean, with a threshold. Samples of 60 and 80
// have mean 70 and deviation 10, so the ratio is about 0.14.
bool NTAutomaticDetector::hasVariableHeartRate(const IntervalHealthData& r) const {
  const auto& p = configuration->detectionParameters();
  const auto n = static_cast<std::int64_t>(r.rawHeartRateSamples.size());
  // Too few samples count as variable. Callers require this result together with the uniform
  // energy pattern, so when heart rate cannot tell, the energy pattern decides alone.
  if (n < p.hrVariabilityMinSampleCount || n == 0) return true;
  double sum = 0;
  for (const auto& s : r.rawHeartRateSamples) sum += s.value;
  const double mean = sum / static_cast<double>(n);
  if (!(mean > 0)) return true;
  double squares = 0;
  for (const auto& s : r.rawHeartRateSamples) squares += (s.value - mean) * (s.value - mean);
  const double sd = std::sqrt(squares / static_cast<double>(n));
  return p.hrVariabilityCVThreshold <= sd / mean;
}

// Classes one bin as sleep or awake. Without Apple's asleep state, all the conditions in sleepLike
// must hold. With it, stand and mindful minutes no longer matter and the energy limit is scaled by
// the corroboration multiplier, but an off-wrist watch or an excluded time still means awake. The
// driving pattern is tested last and overrides both routes.
SleepDetectionStateTransition NTAutomaticDetector::transition(const IntervalHealthData& r) {
  using T = SleepDetectionStateTransition;
  const bool sleepLike = r.standMinutes == 0 && !r.watchIsOffWrist && r.activeEnergy.value < r.awakeThreshold &&
                         r.mindfulMinutes == 0 && !isInExcludedTime(r.intervalStart);
  if (r.appleSleepState == AppleSleepState::asleep) {
    if (r.watchIsOffWrist) return T::awake;
    const double relaxed = configuration->appleSleepCorroborationEnabled
                               ? r.awakeThreshold * configuration->detectionParameters().appleCorroboratedAEAwakeThresholdMultiplier
                               : r.awakeThreshold;
    // The negated comparison also sends a NaN energy value to awake.
    if (!(relaxed > r.activeEnergy.value)) return T::awake;
    if (isInExcludedTime(r.intervalStart)) return T::awake;
    if (!sleepLike) {
      log("🍎 Apple staging asleep — accepting interval " + defaultDateText(r.intervalStart) + " as sleep (stand " +
          truncatedWholeNumberText(r.standMinutes) + " min, mindful " + truncatedWholeNumberText(r.mindfulMinutes) +
          " min, AE " + twoDecimals(r.activeEnergy.value) + " kcal vs relaxed threshold " + twoDecimals(relaxed) +
          ")");
    }
  } else if (!sleepLike) {
    return T::awake;
  }
  if (hasUniformActiveEnergyPattern(r) && hasVariableHeartRate(r)) return T::awake;
  return T::sleep;
}

// Stricter than awake: it needs stand minutes or energy well above the threshold. With a threshold
// of 5 and a multiplier of 2, energy of 7 is awake but only 10 or more is definite. A bin classed
// as sleep is never definite, even if it has stand minutes that Apple staging outweighed.
bool NTAutomaticDetector::isDefiniteAwake(const IntervalHealthData& r, SleepDetectionStateTransition t) const {
  return t == SleepDetectionStateTransition::awake &&
         (r.standMinutes > 0 ||
          r.activeEnergy.value >= configuration->detectionParameters().definiteAwakeAEMultiplier * r.awakeThreshold);
}

void NTAutomaticDetector::intervalStep(const IntervalHealthData& r, SleepDetectionStateMachine& machine,
                                       std::vector<CandidateSleepSession>& accepted) {
  const SleepDetectionStateTransition t = transition(r);
  const bool awake = t == SleepDetectionStateTransition::awake;
  // The pattern is tested again because transition returns awake for several reasons without
  // saying which. A bin that was awake for another reason is recorded too if it shows the pattern,
  // and aePatternOverrideShare later counts it against short candidates.
  if (awake && hasUniformActiveEnergyPattern(r) && hasVariableHeartRate(r)) {
    aePatternOverrideIntervals.push_back({r.intervalStart, r.intervalEnd});
    log("🚗 Driving override: AE " + std::to_string(r.rawActiveEnergySamples.size()) + " samples (uniform), HR " +
        std::to_string(r.rawHeartRateSamples.size()) + " samples (variable)");
  }
  // This runs once per bin, so the check avoids building the text when there is no reporter to
  // take it.
  if (sessionScanReporter) {
    log(std::string(awake ? "⬆️" : "⬇️") + " transitioning to ." + (awake ? "awake" : "sleep") + " for interval " +
        defaultDateText(r.intervalStart) + " -> " + defaultDateText(r.intervalEnd));
  }
  // The machine returns a candidate only when this bin closes one; otherwise the bin just moves
  // its state on.
  if (auto closed = machine.step(r.intervalStart, r.intervalEnd, t, isDefiniteAwake(r, t))) {
    if (closed->endedByDefiniteAwakening) {
      log("🌅 Definite awakening — session closed at " + defaultDateText(closed->approximateEndDate) +
          "; later sleep needs a fresh candidate");
    }
    terminateCandidate(*closed, accepted);
  }
}

// Validation and merging ----------------------------------------------------------------------------

void NTAutomaticDetector::terminateCandidate(const CandidateSleepSession& c,
                                             std::vector<CandidateSleepSession>& accepted) {
  log("🏁 Candidate terminated at " + defaultDateText(c.approximateEndDate) + " with sleep duration " +
      (c.sleepDuration ? "Optional(" + numberText(*c.sleepDuration) + ")" : std::string("nil")));
  if (!validateCandidate(c)) return;
  log("✅ Candidate validated\n");
  std::optional<CandidateSleepSession> previous;
  // A copy, because the list itself is moved into mergeCandidate and replaced below.
  if (!accepted.empty()) previous = accepted.back();
  if (shouldMerge(c, previous)) {
    accepted = mergeCandidate(c, std::move(accepted));
    log("↔️ Candidate merged with previous\n");
  } else {
    accepted.push_back(c);
  }
  const auto& last = accepted.back();
  if (sessionScanReporter) {
    sessionScanReporter->addAnalysisCandidate(last.approximateStartDate, last.approximateEndDate,
                                              last.sleepDuration.value_or(0));
  }
}

// Applies the gates in order: driving seen by motion data, driving guessed from energy, motion
// coverage for daytime naps, and last the share of time asleep. The first failed gate rejects the
// candidate. The rescue runs its proposals through the same gates.
bool NTAutomaticDetector::validateCandidate(const CandidateSleepSession& c) {
  const auto& p = configuration->detectionParameters();
  const Date s = c.approximateStartDate;
  const Date e = c.approximateEndDate;
  const double d = e - s;

  const double share = coreMotionActivityManager->automotiveShare(s, e);
  // Under an hour the limit is 5%, otherwise 30%. Six minutes of driving reject a 40 minute
  // candidate (15%) but not an 8 hour one (1.25%). The negated test below also rejects a NaN
  // share.
  const double limit = d < 3600 ? 0.05 : 0.3;
  if (!(share < limit)) {
    log("❌ Candidate discarded due to driving (" + percent(share) + "% of session, threshold " + percent(limit) +
        "%)");
    return false;
  }
  if (d < 3600) {
    const double share2 = aePatternOverrideShare(s, e);
    if (!(share2 < 0.05)) {
      log("❌ Short candidate discarded due to AE-pattern driving (" + percent(share2) + "% of session, threshold " +
          wholeNumber(5) + "%)");
      return false;
    }
  }
  // Applies to short daytime candidates when the setting is on. With little motion data a driving
  // share of zero proves nothing, so too little coverage rejects the candidate.
  if (configuration->daytimeNapsRequireMotionCoverage && d < p.daytimeNapMaxDurationInSeconds &&
      isDaytimeCandidate(c)) {
    const double cov = coreMotionActivityManager->activityCoverage(s, e, p.motionCoverageBinInSeconds);
    if (!(p.daytimeNapMinMotionCoverage <= cov)) {
      log("🚫 Daytime candidate discarded: CoreMotion covers only " + percent(cov) +
          "% of it, driving cannot be ruled out");
      return false;
    }
  }
  // Must stay ahead of the ratio, which dereferences the optional.
  if (!c.sleepDuration) return false;
  const double required =
      d >= 7200 ? p.candidateSleepTimeThresholdLongSessions : p.candidateSleepTimeThresoldShortSessions;
  // Five hours asleep in a six hour candidate give 18000 / 21600, about 0.83. Candidates of two
  // hours or more are held to the long-session limit.
  const double ratio = *c.sleepDuration / d;
  log("📊 Candidate validation: duration=" + truncatedWholeNumberText(d / 60) + "min, sleepDuration=" +
      truncatedWholeNumberText(*c.sleepDuration / 60) + "min, ratio=" + twoDecimals(ratio) +
      ", required=" + numberText(required));
  if (ratio < required) {
    // A ratio that is too low can still pass when Apple's asleep samples cover enough of the
    // candidate. This bypasses the ratio alone; the driving and coverage gates above have already
    // been passed.
    const double cov2 = appleCorroboration.asleepCoverage(s, e);
    if (p.appleAsleepCoverageToBypassSleepRatioGate <= cov2) {
      log("🍎 Sleep ratio below gate, but Apple staging covers " + percent(cov2) +
          "% of the candidate as asleep — accepting");
      return true;
    }
  }
  return required <= ratio;
}

// Sums the parts of the override bins that lie inside the span; bins outside it add zero through
// the max. One 5 minute bin inside a 40 minute candidate gives 0.125, enough to fail the 5% limit
// in validateCandidate. An empty or reversed span gives 0, which avoids dividing by zero.
double NTAutomaticDetector::aePatternOverrideShare(Date a, Date b) const {
  const double span = b - a;
  if (!(span > 0)) return 0;
  double sum = 0;
  for (const auto& interval : aePatternOverrideIntervals) {
    sum += std::max(0.0, std::min(b, interval.end) - std::max(a, interval.start));
  }
  return sum / span;
}

bool NTAutomaticDetector::isDaytimeCandidate(const CandidateSleepSession& c) const {
  const auto& p = configuration->detectionParameters();
  platform::Calendar calendar = platform::Calendar::current();
  const auto components = calendar.components(c.approximateStartDate);
  // Worked out before the calendar's zone is changed below: the candidate is read in the current
  // zone, the usual bedtime in the zone stored with it.
  const std::int64_t m = std::int64_t{components.hour.value_or(0)} * 60 + components.minute.value_or(0);
  std::int64_t start = p.defaultDaytimeStartHour * 60;
  std::int64_t end = p.defaultDaytimeEndHour * 60;
  if (configuration->astUsualBedTime) {
    calendar.setTimeZone(configuration->astUsualBedTimeZone);
    const auto bed = calendar.components(*configuration->astUsualBedTime);
    const std::int64_t b = std::int64_t{bed.hour.value_or(23)} * 60 + bed.minute.value_or(0);
    const auto startOffset = static_cast<std::int64_t>(p.daytimeStartOffsetFromBedtimeInSeconds / 60);
    const auto endOffset = static_cast<std::int64_t>(p.daytimeEndOffsetBeforeBedtimeInSeconds / 60);
    // The double modulo keeps the result between 0 and 1439 even for a negative sum. A bedtime of
    // 23:00 is 1380; with an offset of 600 minutes the start is 1980 % 1440 = 540, or 09:00.
    start = ((b + startOffset) % 1440 + 1440) % 1440;
    end = ((b - endOffset + 1440) % 1440 + 1440) % 1440;
  }
  // An end below the start means that the daytime window crosses midnight, as it can for someone
  // who goes to bed in the morning. The start is included and the end is not.
  if (end < start) return m < end || m >= start;
  return start <= m && m < end;
}

// Merging needs a short gap and a new candidate with enough sleep of its own. A previous candidate
// that ended in a definite awakening stays closed, however short the gap.
bool NTAutomaticDetector::shouldMerge(const CandidateSleepSession& c,
                                      const std::optional<CandidateSleepSession>& previous) const {
  if (!previous || !c.sleepDuration || previous->endedByDefiniteAwakening) return false;
  const auto& p = configuration->detectionParameters();
  const double gap = c.approximateStartDate - previous->approximateEndDate;
  return gap < static_cast<double>(p.preliminaryBedTimesMergingThresholdInMinutes) * 60.0 &&
         *c.sleepDuration > static_cast<double>(p.preliminarySleepDurationMergingThresholdInMinutes) * 60.0;
}

std::vector<CandidateSleepSession> NTAutomaticDetector::mergeCandidate(const CandidateSleepSession& c,
                                                                       std::vector<CandidateSleepSession> accepted) {
  if (accepted.empty()) return {c};
  const CandidateSleepSession& p = accepted.back();
  // Spans both candidates but adds up only their sleep, so the gap counts as time awake. 23:00 to
  // 02:00 with 2.5 hours asleep and 02:20 to 06:00 with 3 hours become 23:00 to 06:00 with 5.5
  // hours.
  CandidateSleepSession merged{p.approximateStartDate, c.approximateEndDate,
                               c.sleepDuration.value_or(0) + p.sleepDuration.value_or(0), false};
  log("🔗 merged with final " + defaultDateText(merged.approximateStartDate) + " -> " +
      defaultDateText(merged.approximateEndDate));
  accepted.back() = merged;
  return accepted;
}

// Rescue --------------------------------------------------------------------------------------------

double NTAutomaticDetector::heartRateCoverage(Date a, Date b) const {
  std::size_t bins = 0;
  std::size_t positive = 0;
  for (const auto& e : appleHealthManager->heartRateAggregatedValues) {
    if (e.endDate > a && e.startDate < b) {
      ++bins;
      if (e.value > 0) ++positive;
    }
  }
  return bins == 0 ? 0.0 : static_cast<double>(positive) / static_cast<double>(bins);
}

// Looks for nights that Apple staged but the candidates mostly miss, and replaces the fragments
// with one candidate for the whole night. The list is updated inside the loop, so a later night is
// measured against rescues already made.
void NTAutomaticDetector::rescueStagedNights(Date a, Date b, std::vector<CandidateSleepSession>& list) {
  if (!configuration->appleSleepCorroborationEnabled || appleCorroboration.samples.empty()) return;
  const auto& p = configuration->detectionParameters();
  const auto nights =
      appleCorroboration.stagedNights(p.appleStagedNightMaxGapInSeconds, p.appleStagedNightMinAsleepDurationInSeconds);
  for (const auto& night : nights) {
    // Clipped to the scan window, since a staged night can reach beyond it; a night with nothing
    // left inside is skipped.
    const Date cs = std::max(a, night.start);
    const Date ce = std::min(b, night.end);
    const double d = ce - cs;
    if (!(d > 0)) continue;
    std::vector<CandidateSleepSession> overlapping;
    for (const auto& c : list) {
      if (c.approximateEndDate > cs && c.approximateStartDate < ce) overlapping.push_back(c);
    }
    double covered = 0;
    for (const auto& c : overlapping) {
      covered += std::max(0.0, std::min(c.approximateEndDate, ce) - std::max(c.approximateStartDate, cs));
    }
    // A night from 23:00 to 07:00 with one candidate from 01:00 to 03:00 is covered by 2 / 8 =
    // 0.25. Whether that is low enough for a rescue depends on the configured limit.
    const double coverage = covered / d;
    log("🍎 Apple staged night " + defaultDateText(cs) + " -> " + defaultDateText(ce) + " (asleep " +
        truncatedWholeNumberText(night.asleepDuration / 60) + " min) is " + percent(coverage) +
        "% covered by Tovrel candidates");
    if (!(coverage < p.appleStagedNightMaxCandidateCoverageForRescue)) continue;
    // Requires enough heart rate across the night first. Otherwise the night is left alone and its
    // existing candidates stay in the list.
    const double hr = heartRateCoverage(cs, ce);
    if (!(p.appleRescueMinHeartRateCoverage <= hr)) {
      log("🍎 Rescue deferred: heart rate covers only " + percent(hr) + "% of the staged night");
      continue;
    }
    // The range grows to take in the fragments whole, so that replacing them loses no time. A
    // fragment from 22:30 to 00:30 moves the start of a 23:00 night back to 22:30.
    Date rs = cs;
    Date re = ce;
    double sum = 0;
    for (const auto& c : overlapping) {
      rs = std::min(rs, c.approximateStartDate);
      re = std::max(re, c.approximateEndDate);
      sum += c.sleepDuration.value_or(0);
    }
    const double asleep = appleCorroboration.asleepCoverage(rs, re) * (re - rs);
    // Takes the larger of the fragments' total sleep and Apple's asleep time over the widened
    // range. Adding the two would count the same sleep twice.
    CandidateSleepSession rescue{rs, re, std::max(sum, asleep), false};
    log("🍎 Proposing rescue candidate " + defaultDateText(rs) + " -> " + defaultDateText(re) + ", replacing " +
        std::to_string(overlapping.size()) + " partial candidate(s)");
    if (validateCandidate(rescue)) {
      // The fragments were copied, so they are found again by start and end. They are removed only
      // after the rescue has passed validation; a failed one leaves the list unchanged.
      std::erase_if(list, [&](const CandidateSleepSession& c) {
        return std::any_of(overlapping.begin(), overlapping.end(), [&](const CandidateSleepSession& o) {
          return o.approximateStartDate == c.approximateStartDate && o.approximateEndDate == c.approximateEndDate;
        });
      });
      list.push_back(rescue);
      // Restores the order by start, which appending the rescue may have broken.
      std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
        return x.approximateStartDate < y.approximateStartDate;
      });
      if (sessionScanReporter) sessionScanReporter->addAnalysisCandidate(rs, re, *rescue.sleepDuration);
    } else {
      log("🍎 Rescue candidate rejected by validation\n");
    }
  }
}

// Conversion ----------------------------------------------------------------------------------------

namespace {

// Collects the output of the conversions, which may finish on different threads. The lock guards
// both vectors while conversions are still running.
struct ConversionResults {
  std::mutex lock;
  std::vector<NocterraSleepSession> sessions;
  std::vector<SessionCandidate> rows;
};

}  // namespace

// Refines the candidate's bin-based times with single energy samples. The start becomes the start
// of the first sample lying wholly within x seconds after it, the end that of the first sample
// lying wholly within the last x seconds. Without such a sample the candidate's own time stands.
std::pair<Date, Date> NTAutomaticDetector::sessionWindow(const CandidateSleepSession& c) const {
  const double x = static_cast<double>(configuration->detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
  const auto& samples = appleHealthManager->currentActiveEnergySamples;
  auto firstWithin = [&](Date from, Date to, Date fallback) {
    for (const auto& s : samples) {
      if (s.startDate >= from && s.startDate <= to && s.endDate >= from && s.endDate <= to) return s.startDate;
    }
    return fallback;
  };
  return {firstWithin(c.approximateStartDate, c.approximateStartDate + x, c.approximateStartDate),
          firstWithin(c.approximateEndDate - x, c.approximateEndDate, c.approximateEndDate)};
}

// Moves the session's ends onto heart-rate samples: the start to the end of the first sample
// inside, the end to the start of the last one. untrimmedStart is the start before trimming and
// shows whether trimming moved it.
std::pair<Date, Date> NTAutomaticDetector::pinTimes(const NocterraSleepSession& session, Date untrimmedStart) const {
  if (!(session.startTime < session.endTime)) return {session.startTime, session.endTime};
  const auto& all = appleHealthManager->currentHeartRateSamples;
  const NocterraAppleHealthStatisticsEntry* firstInside = nullptr;
  const NocterraAppleHealthStatisticsEntry* lastInside = nullptr;
  bool sampleAtStart = false;
  for (const auto& s : all) {
    if (s.startDate >= session.startTime && s.endDate <= session.endTime && s.startDate <= session.endTime &&
        s.endDate >= session.startTime) {
      if (!firstInside) firstInside = &s;
      lastInside = &s;
    }
    if (s.startDate >= session.startTime - 1.0 && s.startDate <= session.startTime) sampleAtStart = true;
  }
  Date ps = session.startTime;
  // The start is left alone if a sample begins at it or up to a second before, or if trimming
  // moved it by no more than a second. For a start trimmed from 23:00 to 23:10 and a first sample
  // from 23:12:00 to 23:12:05, it becomes 23:12:05.
  if (!sampleAtStart && !(session.startTime - untrimmedStart <= 1.0) && firstInside) ps = firstInside->endDate;
  const Date pe = lastInside ? lastInside->startDate : session.endTime;
  // A single long sample or overlapping samples can put the pinned start after the pinned end; the
  // session then keeps its times rather than turning inside out.
  if (ps > pe) return {session.startTime, session.endTime};
  return {ps, pe};
}

// Brings a staged session to its final times. Entries must be in place before the unlock marks,
// and those before the durations are updated; trimming then works on the marked entries, and
// pinning on the trimmed times.
void NTAutomaticDetector::finishCandidateSession(NocterraSleepSession& s,
                                                 std::optional<std::vector<NocterraSleepStageEntry>> entries,
                                                 const NTAppleHealthSession& hs,
                                                 const std::optional<std::vector<NocterraLockStateEntry>>& trail) {
  s.sleepStageEntries = std::move(entries);
  s.grossMotionsInSession = hs.grossMotionsInSession;
  // Judged on the length before trimming, with three hours or more not a nap. The later trims do
  // not bring this method back to the question.
  if (roundedToNearestMinute(s.endTime - s.startTime) < 10800) s.sessionIsNap = true;
  s.markAwakeIfDeviceUnlocked(trail);
  s.updateSleepStageDurationsAndQualityForSession();
  log("🔧 Pre-trim: " + sessionSummary(s));
  // Saved before the first trim, because both calls of pinTimes compare the current start with
  // this one.
  const Date untrimmed = s.startTime;
  const bool limit = configuration->astDetectTimeToSleep;
  auto awakeEnds = [&](const char* trimLabel) {
    if (limit) {
      s.limitLeadingAndTrailingAwakeTimes();
      log(std::string(trimLabel ? trimLabel : "✂️ After limitLeadingAndTrailingAwakeTimes: ") + sessionSummary(s));
    } else {
      s.trimLeadingAndTrailingAwakeTimes(std::nullopt);
      log(std::string(trimLabel ? trimLabel : "✂️ After trimLeadingAndTrailingAwakeTimes: ") + sessionSummary(s));
    }
  };
  awakeEnds(nullptr);
  auto [ps, pe] = pinTimes(s, untrimmed);
  log("📌 pinSessionTimes: start=" + clockText(ps) + " end=" + clockText(pe));
  s.pinSessionTimes(ps, pe);
  log("✂️ After post-pin trim: " + sessionSummary(s));
  // The pin may leave awake time at the end. One more round of trimming and pinning follows, and
  // no third, so the work stays bounded.
  if (pinLandedInAwake(s)) {
    log("🔁 Pin landed in awake region — re-trimming and re-pinning\n");
    awakeEnds("✂️ After re-trim: ");
    auto [ps2, pe2] = pinTimes(s, untrimmed);
    log("📌 re-pinSessionTimes: start=" + clockText(ps2) + " end=" + clockText(pe2));
    s.pinSessionTimes(ps2, pe2);
    log("✂️ After final trim: " + sessionSummary(s));
  }
}

// Starts a fetch for each candidate and answers once, after all have finished. Each enter needs
// exactly one leave: a conversion that never calls back would keep the completion from running.
void NTAutomaticDetector::convertCandidates(const std::vector<CandidateSleepSession>& candidates,
                                            std::optional<std::vector<NocterraLockStateEntry>> lockStateData,
                                            SessionsCompletion completion) {
  auto group = std::make_shared<platform::dispatch::DispatchGroup>();
  auto results = std::make_shared<ConversionResults>();
  auto self = shared_from_this();
  auto trail = std::make_shared<const std::optional<std::vector<NocterraLockStateEntry>>>(std::move(lockStateData));
  // tryBeginScan replaces the configuration pointer, so the callbacks keep this one and judge the
  // sessions by the settings they were fetched with.
  const auto snapshot = configuration;

  for (const auto& candidate : candidates) {
    group->enter();
    const auto [start, end] = sessionWindow(candidate);
    NocterraSleepSession session(start, end, platform::TimeZone::current(), std::vector<NocterraSleepStageEntry>{}, 0,
                                 std::nullopt, false, 0, 0, 0, 0, 0, 0, 0, true, true, 0, std::nullopt,
                                 std::string(rawValue(NTVersion::automaticDetection)));
    auto hs = std::make_shared<NTAppleHealthSession>(start, end, snapshot);
    // Each candidate has its own manager, so parallel fetches do not write into the same lists,
    // nor into the scan's lists that pinTimes reads. The callback holds the manager and so keeps
    // it alive until the data arrive.
    auto manager = std::make_shared<NTAppleHealthManager>(snapshot, healthStore_);
    std::weak_ptr<NTAutomaticDetector> weak = self;
    manager->fetchAllHealthData(
        samplingStartAnchor(start), samplingEndAnchor(end),
        [weak, hs, manager, session, trail, results, group, snapshot](NocterraResult<bool> fetched) mutable {
          hs->stageAfterFetch(
              fetched, *manager, std::nullopt, std::nullopt, *trail, false,
              [&](std::optional<std::vector<NocterraSleepStageEntry>> entries) {
                std::optional<SessionCandidate> row;
                if (auto detector = weak.lock()) {
                  detector->finishCandidateSession(session, std::move(entries), *hs, *trail);
                  if (detector->sessionScanReporter) {
                    const bool skip = snapshot->shouldSkipDurationValidation;
                    row = SessionCandidate{session.startTime,
                                           session.endTime,
                                           roundedToNearestMinute(session.endTime - session.startTime),
                                           session.timeInREMSleep + session.timeInDeepSleep + session.timeInLightSleep,
                                           session.isValid(skip),
                                           false,
                                           session.validationError(skip)};
                  }
                }
                {
                  std::lock_guard guard(results->lock);
                  results->sessions.push_back(session);
                  if (row) results->rows.push_back(*row);
                }
                // Comes after the results are stored, because the last leave releases the notify
                // block, which reads them without the lock.
                group->leave();
              });
        });
  }

  group->notify(platform::dispatch::DispatchQueue::global(platform::dispatch::QualityOfService::userInitiated),
                [self, results, group, completion, snapshot] {
                  // Conversions finish in any order; sessions and report rows go out by start.
                  auto byStart = [](const auto& a, const auto& b) { return a.startTime < b.startTime; };
                  std::stable_sort(results->sessions.begin(), results->sessions.end(), byStart);
                  std::stable_sort(results->rows.begin(), results->rows.end(), byStart);
                  // The report is written before the loop below moves sessions out and before the
                  // caller hears the outcome.
                  if (self->sessionScanReporter) {
                    for (auto& row : results->rows) self->sessionScanReporter->addSessionCandidate(row);
                    self->sessionScanReporter->save();
                  }
                  std::vector<NocterraSleepSession> valid;
                  for (auto& session : results->sessions) {
                    if (session.isValid(snapshot->shouldSkipDurationValidation)) valid.push_back(std::move(session));
                  }
                  completion(std::move(valid));
                });
}

}  // namespace nocterra
