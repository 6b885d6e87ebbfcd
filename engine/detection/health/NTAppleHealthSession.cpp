/*
 * Turns the health data of one session into a timeline of sleep stages. A finished fetch enters at
 * stageAfterFetch, which copies the manager's lists into the session and then runs analyzeStages
 * over the session or a given interval. That analysis narrows the binned lists to the range, flags
 * bins where the watch was off the wrist, and walks the bins as a state machine whose choices
 * depend on the stage reached so far. finishStages closes the timeline and, for a whole session
 * with too little REM, starts the analysis again with a higher energy threshold. The lists and
 * counters are unlocked shared state, so adopt the data before staging and stage a session from
 * one thread at a time.
 */
#include "engine/detection/health/NTAppleHealthSession.h"

#include "engine/detection/health/NTAppleHealthManager.h"
#include "platform/console/Console.h"

#include <algorithm>
#include <cmath>

namespace nocterra {

namespace {

using Entry = NocterraAppleHealthStatisticsEntry;
using Stage = NocterraSleepStage;

// Samples whose start lies in [from, to], in list order; a binary search when the list is sorted.
std::vector<Entry> samplesStartingIn(const std::vector<Entry>& samples, Date from, Date to, bool sorted) {
  std::vector<Entry> chosen;
  if (sorted) {
    // Both the search and the early stop of the loop below rely on ascending starts; on an
    // unsorted list they would drop samples. Both ends are inclusive, so a sample starting exactly
    // on the boundary of two bins is returned for both.
    auto first = std::lower_bound(samples.begin(), samples.end(), from,
                                  [](const Entry& e, Date d) { return e.startDate < d; });
    for (auto it = first; it != samples.end() && it->startDate <= to; ++it) chosen.push_back(*it);
    return chosen;
  }
  for (const auto& s : samples) {
    if (s.startDate >= from && s.startDate <= to) chosen.push_back(s);
  }
  return chosen;
}

bool sortedByStart(const std::vector<Entry>& samples) {
  return std::is_sorted(samples.begin(), samples.end(),
                        [](const Entry& a, const Entry& b) { return a.startDate < b.startDate; });
}

}  // namespace

NTAppleHealthSession::NTAppleHealthSession(Date startDate_, Date endDate_,
                                           std::shared_ptr<NTConfiguration> configuration_)
    : configuration(std::move(configuration_)),
      startDate(startDate_),
      endDate(endDate_),
      appleCorroboration(AppleSleepCorroboration::empty()) {}

// Assignment replaces the previous lists, so staging again after another fetch does not mix two
// windows.
void NTAppleHealthSession::adoptHealthData(const NTAppleHealthManager& m) {
  activeEnergyAggregatedValues = m.activeEnergyAggregatedValues;
  heartRateAggregatedValues = m.heartRateAggregatedValues;
  standMinuteAggregatedValues = m.standMinutesAggregatedValues;
  activeEnergySamples = m.currentActiveEnergySamples;
  heartRateSamples = m.currentHeartRateSamples;
  appleSleepSamples = m.appleSleepSamples;
}

// Calls the completion once on every path. A failed fetch still yields a timeline when the user's
// interval is declared asleep, namely light sleep from its start to its end; otherwise the result
// is absent. The result is also absent when the caller needs data up to the session's end and the
// samples stop too early, although the session has then already adopted them.
void NTAppleHealthSession::stageAfterFetch(const NocterraResult<bool>& fetched, const NTAppleHealthManager& manager,
                                           std::optional<DateInterval> interval,
                                           std::optional<SleepDetectionState> state, const LockStateList& lockStateData,
                                           bool requireDataUntilEnd, const StagingCompletion& completion) {
  if (!fetched.ok()) {
    if (interval && state == SleepDetectionState::asleep) {
      completion(std::vector<NocterraSleepStageEntry>{{interval->start, Stage::light}, {interval->end, Stage::light}});
    } else {
      completion(std::nullopt);
    }
    return;
  }
  adoptHealthData(manager);
  if (!requireDataUntilEnd || healthDataReachesSessionEnd()) {
    completion(analyzeStages(interval, state, lockStateData, 0));
  } else {
    completion(std::nullopt);
  }
}

// Needs at least one sample of each kind starting inside the session, but measures the gap from
// whichever ends later. With energy ending at 06:50, heart rate at 06:58 and the session at 07:00,
// the gap is 120 seconds. A sample that runs past the session's end gives a negative gap and
// passes. The last match in list order is taken, so the lists are expected in time order.
bool NTAppleHealthSession::healthDataReachesSessionEnd() const {
  auto lastIn = [&](const std::vector<Entry>& samples) -> const Entry* {
    const Entry* last = nullptr;
    for (const auto& s : samples) {
      if (s.startDate >= startDate && s.startDate <= endDate) last = &s;
    }
    return last;
  };
  const Entry* ae = lastIn(activeEnergySamples);
  const Entry* hr = lastIn(heartRateSamples);
  if (!ae || !hr) return false;
  const Date latest = std::max(ae->endDate, hr->endDate);
  return endDate - latest <= configuration->detectionParameters().maxAllowedTimeFromLastSampleToEndOfSessionInSeconds;
}

NTAppleHealthSession::FilteredAnalysisData NTAppleHealthSession::filteredAnalysisData(Date from, Date to) const {
  FilteredAnalysisData f;
  auto keep = [&](const std::vector<Entry>& list) {
    std::vector<Entry> kept;
    for (const auto& e : list) {
      // A bin that ends exactly at the start is left out, while one that starts exactly at the end
      // is kept. For a range from 23:00, the bin 22:55 to 23:00 is dropped here but can still be
      // found below as the preceding entry.
      if (e.endDate > from && e.startDate <= to) kept.push_back(e);
    }
    return kept;
  };
  f.activeEnergy = keep(activeEnergyAggregatedValues);
  f.heartRate = keep(heartRateAggregatedValues);
  f.standMinutes = keep(standMinuteAggregatedValues);
  auto first = [](const std::vector<Entry>& list) {
    return list.empty() ? std::optional<Entry>() : std::optional<Entry>(list.front());
  };
  f.precedingHeartRate = precedingEntry(first(f.heartRate), heartRateAggregatedValues);
  f.precedingActiveEnergy = precedingEntry(first(f.activeEnergy), activeEnergyAggregatedValues);
  return f;
}

// Finds the latest-ending entry that is over by the time the first one starts, and accepts it only
// if the gap is at most 60 seconds. An older one would make the first bin's change in energy or
// heart rate meaningless.
std::optional<Entry> NTAppleHealthSession::precedingEntry(const std::optional<Entry>& first,
                                                          const std::vector<Entry>& list) {
  if (!first) return std::nullopt;
  const Entry* best = nullptr;
  for (const auto& e : list) {
    if (e.endDate <= first->startDate && e.startDate < first->startDate) {
      if (!best || e.endDate > best->endDate) best = &e;
    }
  }
  if (!best || first->startDate - best->endDate > 60.0) return std::nullopt;
  return *best;
}

// Returns mean heart rate, population standard deviation, summed active energy and summed heart
// rate, in the order analyzeStages reads by index. Bins with a heart rate of 0 count in the mean
// and widen the deviation.
std::optional<NTAppleHealthSession::Statistics> NTAppleHealthSession::heartRateStatistics(
    const FilteredAnalysisData& f) {
  if (f.heartRate.empty()) return std::nullopt;
  const double n = static_cast<double>(f.heartRate.size());
  double total = 0;
  for (const auto& e : f.heartRate) total += e.value;
  const double mean = total / n;
  double squares = 0;
  for (const auto& e : f.heartRate) squares += (e.value - mean) * (e.value - mean);
  double energy = 0;
  for (const auto& e : f.activeEnergy) energy += e.value;
  return Statistics{mean, std::sqrt(squares / n), energy, total};
}

// Looks at each unbroken run of bins with zero heart rate and flags the whole run or none of it.
// The evidence is the number of bins in the run that also have zero energy. One is enough when a
// neighbouring bin shows a worn, active watch; otherwise two are needed. The bin before the run is
// consulted first, and the bin after it only if that one does not decide.
std::vector<bool> NTAppleHealthSession::offWristFlags(const std::vector<Entry>& h, const std::vector<Entry>& a,
                                                      const std::vector<Entry>& s) const {
  std::vector<bool> flags(h.size(), false);
  auto threshold = [&](const Entry& e) { return configuration->activeEnergyAwakeThreshold(e.startDate); };
  std::size_t i = 0;
  while (i < h.size()) {
    if (h[i].value != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < h.size() && h[end].value == 0) ++end;
    std::size_t t = 0;
    for (std::size_t j = i; j < end; ++j) {
      if (j < a.size() && a[j].value == 0) ++t;
    }
    bool mark = false;
    bool decided = false;
    // Example: heart rate 62, 0, 0, 70, energy 0.3, 0, 0.2, 0.1 and stand 1, 0, 0, 0. The run
    // covers bins 1 and 2, one of them has no energy, and the stand value before it decides, so
    // both are flagged. The size checks matter because the energy and stand lists may be shorter
    // than the heart-rate list.
    if (i >= 1 && i <= a.size() && h[i - 1].value > 0) {
      if (i <= s.size() && s[i - 1].value > 0) {
        mark = t >= 1;
        decided = true;
      } else if (a[i - 1].value > threshold(a[i - 1])) {
        mark = t >= 1;
        decided = true;
      }
    }
    if (!decided) {
      if (end < h.size() && end < a.size() && h[end].value > 0) {
        if (end < s.size() && s[end].value > 0) {
          mark = t >= 1;
        } else if (t >= 2) {
          mark = true;
        } else if (t == 1 && a[end].value > threshold(a[end])) {
          mark = true;
        }
      } else {
        mark = t >= 2;
      }
    }
    if (mark) {
      for (std::size_t j = i; j < end; ++j) flags[j] = true;
    }
    i = end;
  }
  return flags;
}

// Gathers what the stage decision needs to know about bin i. The lists are paired by index, so i
// must be valid for both heart rate and active energy; a missing stand bin counts as 0.
IntervalAnalysisContext NTAppleHealthSession::analysisContext(std::size_t i, const FilteredAnalysisData& f,
                                                              bool watchIsOffWrist, Date analysisStart,
                                                              const LockStateList& lockStateData,
                                                              const std::optional<DateInterval>& interval,
                                                              const std::optional<SleepDetectionState>& state) const {
  IntervalAnalysisContext c;
  const Entry& hr = f.heartRate[i];
  // The first bin may begin before the analysed range, so its samples and its transition time are
  // cut to the analysis start.
  c.earliestTransitionTime = std::max(analysisStart, hr.startDate);
  c.heartRate = hr;
  c.activeEnergy = f.activeEnergy[i];
  c.standMinutes = i < f.standMinutes.size() ? f.standMinutes[i] : Entry(hr.startDate, hr.endDate, 0);
  // Without a preceding entry the first bin serves as its own predecessor, which makes its change
  // in energy 0 instead of a false jump.
  c.previousHeartRate = i > 0 ? f.heartRate[i - 1] : f.precedingHeartRate.value_or(f.heartRate[0]);
  c.previousActiveEnergy = i > 0 ? f.activeEnergy[i - 1] : f.precedingActiveEnergy.value_or(f.activeEnergy[0]);
  c.heartRateSamplesForInterval =
      samplesStartingIn(heartRateSamples, c.earliestTransitionTime, hr.endDate, sortedByStart(heartRateSamples));
  c.activeEnergySamplesForInterval =
      samplesStartingIn(activeEnergySamples, c.earliestTransitionTime, hr.endDate, sortedByStart(activeEnergySamples));
  c.intervalStartTime = hr.startDate;
  c.intervalEndTime = hr.endDate;
  if (!c.heartRateSamplesForInterval.empty()) {
    c.actualStartTime = c.heartRateSamplesForInterval.front().startDate;
    auto [lo, hi] = std::minmax_element(c.heartRateSamplesForInterval.begin(), c.heartRateSamplesForInterval.end(),
                                        [](const Entry& x, const Entry& y) { return x.value < y.value; });
    c.maxHeartRateForInterval = hi->value;
    c.minHeartRateForInterval = lo->value;
  }
  c.heartRateRangeForInterval = c.maxHeartRateForInterval - c.minHeartRateForInterval;
  if (lockStateData) {
    c.isDeviceUnlocked = std::any_of(lockStateData->begin(), lockStateData->end(), [&](const NocterraLockStateEntry& e) {
      return !e.locked && e.timestamp >= hr.startDate && e.timestamp <= hr.endDate;
    });
  }
  c.watchIsOffWrist = watchIsOffWrist;
  c.intervalIsManuallySetAsAsleep = interval && c.earliestTransitionTime >= interval->start &&
                                    c.earliestTransitionTime <= interval->end && state == SleepDetectionState::asleep;
  c.awakeThreshold = configuration->activeEnergyAwakeThreshold(c.activeEnergy.startDate);
  c.appleSleepState = appleCorroboration.sleepState(hr.startDate, hr.endDate);
  return c;
}

// Any one of stand time, high energy or an unlocked device proves wakefulness, but never against
// an interval the user declared asleep. Platform sleep cancels the stand evidence and, with
// corroboration enabled, scales the energy threshold. Unlocking counts only if the lock data holds
// at least one locked entry.
bool NTAppleHealthSession::isDefinitelyAwake(const IntervalAnalysisContext& ctx, bool hasLocked) const {
  const bool platformAsleep = ctx.appleSleepState == AppleSleepState::asleep;
  const double multiplier = configuration->appleSleepCorroborationEnabled && platformAsleep
                                ? configuration->detectionParameters().appleCorroboratedAEAwakeThresholdMultiplier
                                : 1.0;
  const bool evidence = (ctx.standMinutes.value > 0 && !platformAsleep) ||
                        ctx.activeEnergy.value > ctx.awakeThreshold * multiplier ||
                        (hasLocked && ctx.isDeviceUnlocked);
  return evidence && !ctx.intervalIsManuallySetAsAsleep;
}

// Picks the next stage for a bin whose energy exceeds the pass's threshold but does not prove
// wakefulness. REM older than 20 minutes ends in light sleep first of all. Otherwise a rise above
// the configured threshold lightens sleep, and an equally large drop takes awake to light and
// light to deep. Deep is entered only in the first three quarters of the session, so before 05:00
// in a session from 23:00 to 07:00.
NocterraSleepStage NTAppleHealthSession::activeEnergyTransition(const IntervalAnalysisContext& ctx, Stage from,
                                                                Date stageStart) const {
  const double p = (ctx.activeEnergy.startDate - startDate) / (endDate - startDate);
  const double t = configuration->activeEnergyChangeThreshold();
  if (from == Stage::rem && ctx.intervalStartTime - stageStart > 1200.0) return Stage::light;
  const double change = ctx.activeEnergy.value - ctx.previousActiveEnergy.value;
  if (std::fabs(change) > t) {
    if (change > 0) return from == Stage::awake ? Stage::awake : Stage::light;
    if (from == Stage::light) return p < 0.75 ? Stage::deep : Stage::light;
    if (from == Stage::awake) return Stage::light;
    return from;
  }
  return from;
}

// Makes a direct awakening from deep sleep pass through REM. With deep recorded at 1001 and an
// awakening at 3000, it adds deep at 2400 and REM at 2401. With an awakening at 1500, only 499
// seconds have passed, so the entry at 1001 itself becomes REM.
void NTAppleHealthSession::insertREMBeforeAwakening(Date now, std::vector<NocterraSleepStageEntry>& entries) {
  const Date ref = entries.empty() ? now : entries.back().timestamp;
  if (now - ref > 600.0) {
    entries.emplace_back(now - 600.0, Stage::deep);
    entries.emplace_back(now - 599.0, Stage::rem);
  } else if (!entries.empty()) {
    entries.back() = NocterraSleepStageEntry(entries.back().timestamp, Stage::rem);
  }
}

std::vector<NocterraSleepStageEntry> NTAppleHealthSession::analyzeStages(std::optional<DateInterval> interval,
                                                                         std::optional<SleepDetectionState> state,
                                                                         const LockStateList& lockStateData,
                                                                         double x) {
  const Date from = interval ? interval->start : startDate;
  const Date to = interval ? interval->end : endDate;
  appleCorroboration = configuration->appleSleepCorroborationEnabled ? AppleSleepCorroboration(appleSleepSamples)
                                                                     : AppleSleepCorroboration::empty();
  // A value of 0 for x selects the configured threshold. The repeated passes use 0.18, 0.21, 0.24
  // and 0.27 for x from 0.1 to 0.4.
  const double changeThreshold = x == 0 ? configuration->activeEnergyChangeThreshold() : 0.3 * x + 0.15;
  const FilteredAnalysisData filtered = filteredAnalysisData(from, to);
  const auto statistics = heartRateStatistics(filtered);
  const bool declaredAsleep = interval && state == SleepDetectionState::asleep;
  // Heart rate that sums to 0, or almost no energy over the whole range, is too little to stage,
  // so a fixed answer is returned instead of invented stages.
  const bool partial = statistics && (std::get<2>(*statistics) <= 0.21 || std::get<3>(*statistics) == 0);
  if (!statistics || partial) {
    if (partial) platform::console::printLine("[NT] Partial health data");
    if (declaredAsleep) return {{from, Stage::light}, {to, Stage::light}};
    return {{from, Stage::awake}};
  }
  const double mean = std::get<0>(*statistics);
  const double deviation = std::get<1>(*statistics);

  // Reset in each pass, so that a repeated analysis does not count the same motions again.
  grossMotionsInSession = 0;
  const Stage initial = interval ? Stage::light : Stage::awake;
  std::vector<NocterraSleepStageEntry> entries{{from, initial}};
  Stage current = initial;
  Date stageStart = from;
  // Starting at the range's start keeps REM out of the first 35 minutes.
  Date lastREMEnd = from;
  const std::vector<bool> flags = offWristFlags(filtered.heartRate, filtered.activeEnergy, filtered.standMinutes);
  const bool hasLocked = lockStateData && std::any_of(lockStateData->begin(), lockStateData->end(),
                                                      [](const NocterraLockStateEntry& e) { return e.locked; });

  const std::size_t n = std::min(filtered.heartRate.size(), filtered.activeEnergy.size());
  // The last bin is never staged, and with fewer than two bins the timeline holds just its initial
  // entry before finishing.
  for (std::size_t i = 0; n >= 2 && i + 1 < n; ++i) {
    const IntervalAnalysisContext ctx =
        analysisContext(i, filtered, i < flags.size() && flags[i], from, lockStateData, interval, state);
    const Date now = ctx.actualStartTime.value_or(ctx.earliestTransitionTime);
    safeToWake = false;
    const bool manual = ctx.intervalIsManuallySetAsAsleep;
    Stage next = current;
    // The order of these branches sets their priority: missing data and an unworn watch come
    // before motion, and quiet bins come last. A single empty bin is not enough here; the one
    // before it must be empty too.
    if (ctx.heartRate.value == 0 && ctx.activeEnergy.value == 0 && ctx.previousHeartRate.value == 0 &&
        ctx.previousActiveEnergy.value == 0 && !manual) {
      next = Stage::awake;
    } else if (ctx.watchIsOffWrist && !manual) {
      next = Stage::awake;
    } else if (isDefinitelyAwake(ctx, hasLocked)) {
      grossMotionsInSession += 2;
      if (current == Stage::deep) insertREMBeforeAwakening(now, entries);
      next = Stage::awake;
      if (manual) next = Stage::light;
    } else if (ctx.activeEnergy.value > changeThreshold) {
      next = activeEnergyTransition(ctx, current, stageStart);
      if (manual && next == Stage::awake) next = Stage::light;
    } else {
      // REM needs more than 35 minutes since the last REM ended, more than an hour since the
      // session began, and a sleeper who is not awake. The heart must also show some arousal:
      // above the previous bin, above the mean, or varying by more than a third of the deviation.
      // REM lasting over 30 minutes returns to light.
      const bool eligible = ctx.intervalStartTime - lastREMEnd > 2100.0 &&
                            ctx.activeEnergy.startDate - startDate > 3600.0 && current != Stage::awake;
      const bool aroused = ctx.previousHeartRate.value < ctx.maxHeartRateForInterval ||
                           ctx.heartRateRangeForInterval > deviation / 3.0 || mean < ctx.maxHeartRateForInterval;
      if (eligible && aroused) {
        next = current == Stage::rem && ctx.activeEnergy.startDate - stageStart > 1800.0 ? Stage::light : Stage::rem;
      } else {
        const double p = (ctx.activeEnergy.startDate - startDate) / (endDate - startDate);
        if (current == Stage::awake) {
          next = Stage::light;
        } else if (current == Stage::light) {
          next = p < 0.75 ? Stage::deep : Stage::light;
        }
      }
    }
    if (next == Stage::light || next == Stage::awake) safeToWake = true;
    if (next != current) {
      // Each change is written as two entries one second apart, the old stage's end and the new
      // one's start. The old stage is read from the list and not from current, because
      // insertREMBeforeAwakening may just have turned it into REM.
      entries.emplace_back(now, entries.back().sleepStage);
      entries.emplace_back(now + 1.0, next);
      if (current == Stage::rem) lastREMEnd = now;
      stageStart = now;
      current = next;
    }
  }
  return finishStages(std::move(entries), interval, to, filtered, lockStateData, x);
}

std::vector<NocterraSleepStageEntry> NTAppleHealthSession::finishStages(std::vector<NocterraSleepStageEntry> entries,
                                                                        const std::optional<DateInterval>& interval,
                                                                        Date to, const FilteredAnalysisData& filtered,
                                                                        const LockStateList& lockStateData, double x) {
  const Stage last = entries.empty() ? Stage::awake : entries.back().sleepStage;
  // An interval keeps its last stage to its end, with neither a closing awakening nor a REM check,
  // since sleep may go on after it.
  if (interval && to >= interval->start && to <= interval->end) {
    entries.emplace_back(to, last);
    return entries;
  }
  if (last != Stage::awake) {
    Date t = to;
    if (!filtered.heartRate.empty()) {
      t = filtered.heartRate.back().startDate + 1.0;
    } else if (!filtered.activeEnergy.empty()) {
      t = filtered.activeEnergy.back().startDate + 1.0;
    }
    entries.emplace_back(t, last);
    entries.emplace_back(t + 1.0, Stage::awake);
  }
  entries.emplace_back(to, Stage::awake);

  // This bound ends the recursion: after at most five passes the timeline is accepted whatever its
  // REM share.
  if (x >= 0.4) return entries;
  double totalREM = 0;
  std::optional<Date> remStart;
  // Sums each run from its first REM entry to the next entry of another stage. REM at 1001 and
  // 2500 followed by light at 2501 counts 1500 seconds. The closing awake entry ends a run that is
  // still open.
  for (const auto& e : entries) {
    if (e.sleepStage == Stage::rem) {
      if (!remStart) remStart = e.timestamp;
    } else if (remStart) {
      totalREM += e.timestamp - *remStart;
      remStart.reset();
    }
  }
  // An eight-hour session needs 4320 seconds of REM. A higher threshold sends more bins to the
  // quiet branch, where REM can be chosen.
  if (totalREM < 0.15 * (endDate - startDate)) return analyzeStages(std::nullopt, std::nullopt, lockStateData, x + 0.1);
  return entries;
}

}  // namespace nocterra
