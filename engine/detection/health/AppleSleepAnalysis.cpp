/*
 * Answers questions about time intervals from sleep samples and turns staged samples into
 * sessions. The corroboration's constructor filters and sorts its samples once, and the interval
 * queries and the night grouping rely on that order. The session conversion works separately on
 * raw store samples: it walks them in the given order, cuts at gaps and writes two stage entries
 * per sample. The scan result wraps that conversion and decides which outcomes count as failure
 * and which as an empty success.
 */
#include "engine/detection/health/AppleSleepAnalysis.h"

#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"

#include <algorithm>

namespace nocterra {

const std::set<std::int64_t>& NocterraAppleSleepSample::asleepValues() {
  static const std::set<std::int64_t> values{1, 3, 4, 5};
  return values;
}

const std::set<std::int64_t>& NocterraAppleSleepSample::stagedValues() {
  static const std::set<std::int64_t> values{3, 4, 5};
  return values;
}

bool NocterraAppleSleepSample::isAsleep() const { return asleepValues().count(value) != 0; }

AppleSleepCorroboration::AppleSleepCorroboration(const std::vector<NocterraAppleSleepSample>& given) {
  for (const NocterraAppleSleepSample& sample : given) {
    // Value 0 is neither asleep nor awake, so it is dropped here, as are samples of zero or
    // negative length, which could never overlap an interval.
    if ((sample.isAsleep() || sample.isAwake()) && sample.endDate > sample.startDate) {
      samples.push_back(sample);
    }
  }
  const bool staged = std::any_of(samples.begin(), samples.end(), [](const NocterraAppleSleepSample& s) {
    return NocterraAppleSleepSample::stagedValues().count(s.value) != 0;
  });
  // An unspecified-asleep sample may span the same hours as the staged ones and would count that
  // time twice: two hours of both would add up to four. A single staged sample removes all the
  // unspecified ones, even where no stage overlaps them.
  if (staged) {
    std::erase_if(samples, [](const NocterraAppleSleepSample& s) { return s.value == 1; });
  }
  // The early `break` in the interval queries and the gap test in `stagedNights` both need
  // ascending starts.
  std::stable_sort(samples.begin(), samples.end(),
                   [](const NocterraAppleSleepSample& a, const NocterraAppleSleepSample& b) { return a.startDate < b.startDate; });
}

const AppleSleepCorroboration& AppleSleepCorroboration::empty() {
  static const AppleSleepCorroboration value;
  return value;
}

AppleSleepState AppleSleepCorroboration::sleepState(Date from, Date to) const {
  const double span = to - from;
  // Written as a negated comparison so that a NaN span ends here too.
  if (!(span > 0) || samples.empty()) {
    return AppleSleepState::none;
  }
  double asleepTime = 0;
  double otherTime = 0;
  for (const NocterraAppleSleepSample& sample : samples) {
    if (sample.startDate >= to) {
      break;
    }
    const double overlap = std::max(0.0, std::min(sample.endDate, to) - std::max(sample.startDate, from));
    if (overlap > 0) {
      (sample.isAsleep() ? asleepTime : otherTime) += overlap;
    }
  }
  // With a span of 600 s, 200 s asleep and 100 s awake just reach the 300 s needed, and the larger
  // share gives asleep. Overlapping samples each add their full overlap to these sums.
  if (asleepTime + otherTime >= 0.5 * span) {
    return otherTime <= asleepTime ? AppleSleepState::asleep : AppleSleepState::awake;
  }
  return AppleSleepState::none;
}

double AppleSleepCorroboration::asleepCoverage(Date from, Date to) const {
  const double span = to - from;
  if (!(span > 0) || samples.empty()) {
    return 0;
  }
  double sum = 0;
  for (const NocterraAppleSleepSample& sample : samples) {
    if (!sample.isAsleep()) {
      continue;
    }
    if (sample.startDate >= to) {
      break;
    }
    sum += std::max(0.0, std::min(sample.endDate, to) - std::max(sample.startDate, from));
  }
  return std::min(sum / span, 1.0);
}

std::vector<AppleStagedNight> AppleSleepCorroboration::stagedNights(double maxGap, double minAsleepDuration) const {
  std::vector<AppleStagedNight> nights;
  if (samples.empty()) {
    return nights;
  }
  // Awake samples hold a group together but add nothing to the night. Asleep 23:00 to 02:00, awake
  // to 02:20 and asleep to 06:00 give a night from 23:00 to 06:00 with 6 h 40 min asleep.
  const auto close = [&](const std::vector<NocterraAppleSleepSample>& group) {
    std::optional<AppleStagedNight> night;
    for (const NocterraAppleSleepSample& sample : group) {
      if (!sample.isAsleep()) {
        continue;
      }
      if (!night) {
        night = AppleStagedNight{sample.startDate, sample.endDate, 0};
      }
      // Order by start says nothing about the ends: a long sample may outlast the ones that follow
      // it, hence the maximum.
      night->end = std::max(night->end, sample.endDate);
      night->asleepDuration += sample.endDate - sample.startDate;
    }
    if (night && night->asleepDuration >= minAsleepDuration) {
      nights.push_back(*night);
    }
  };
  std::vector<NocterraAppleSleepSample> group;
  Date lastEnd = Date::distantPast();
  for (const NocterraAppleSleepSample& sample : samples) {
    if (!group.empty() && sample.startDate - lastEnd > maxGap) {
      close(group);
      group.clear();
    }
    group.push_back(sample);
    lastEnd = std::max(lastEnd, sample.endDate);
  }
  // No gap follows the last group, so the loop never closes it.
  close(group);
  return nights;
}

std::vector<NocterraSleepSession> sleepSessionsFromAppleSleepSamples(const std::vector<platform::health::Sample>& samples,
                                                                     Date /*from*/, Date /*to*/) {
  std::vector<NocterraSleepSession> sessions;
  NocterraSleepSession current = NocterraSleepSession::empty();
  std::vector<NocterraSleepStageEntry> entries;
  std::optional<Date> lastEnd;
  // Needs at least one entry, as `front()` is undefined on an empty list; both call sites test for
  // that. The stage entries must be set before the durations are updated, and the update must
  // precede the copy into the list.
  const auto finish = [&] {
    current.startTime = entries.front().timestamp;
    current.endTime = std::max_element(entries.begin(), entries.end())->timestamp;
    current.automaticSession = true;
    current.usedAppleHealthData = true;
    current.usedAppleHealthNativeSleepAnalysis = true;
    current.sleepStageEntries = entries;
    // Rounding absorbs the second added to the first start: a sample from 23:00:00 to 02:00:00
    // gives 10799 s, which rounds to 10800 and is not a nap.
    if (glanceboard::roundedToNearestMinute(current.endTime - current.startTime) < 10800) {
      current.sessionIsNap = true;
    }
    current.updateSleepStageDurationsAndQualityForSession();
    sessions.push_back(current);
  };
  for (const platform::health::Sample& sample : samples) {
    const std::int64_t value = sample.categoryValue();
    if (sample.type != platform::health::SampleType::sleepAnalysis || value < 2 || value > 5) {
      continue;
    }
    // A start exactly 60 s after the latest end continues the session; 61 s begins a new one.
    // Skipped samples don't move `lastEnd`, so they can't bridge a gap.
    if (lastEnd && sample.startDate - *lastEnd > 60) {
      if (!entries.empty()) {
        finish();
      }
      current = NocterraSleepSession::empty();
      entries.clear();
    }
    const NocterraSleepStage stage = value == 2   ? NocterraSleepStage::awake
                                     : value == 3 ? NocterraSleepStage::light
                                     : value == 4 ? NocterraSleepStage::deep
                                                  : NocterraSleepStage::rem;
    // The extra second keeps adjoining samples apart: light until 23:20:00 and deep from 23:20:00
    // give entries at 23:20:00 and 23:20:01 instead of two at one instant.
    entries.emplace_back(sample.startDate + 1, stage, 0.0f);
    entries.emplace_back(sample.endDate, stage, 0.0f);
    // The latest end so far: a sample inside a longer one must not end the session early.
    lastEnd = lastEnd ? std::max(*lastEnd, sample.endDate) : sample.endDate;
  }
  if (!entries.empty()) {
    finish();
  }
  return sessions;
}

NocterraResult<std::vector<NocterraSleepSession>> platformSleepAnalysisScanResult(
    const NocterraResult<std::vector<platform::health::Sample>>& fetched, Date from, Date to) {
  using Sessions = NocterraResult<std::vector<NocterraSleepSession>>;
  if (!fetched.ok()) {
    return Sessions(fetched.error());
  }
  const bool allSleep = std::all_of(fetched.value().begin(), fetched.value().end(), [](const platform::health::Sample& s) {
    return s.type == platform::health::SampleType::sleepAnalysis;
  });
  // `all_of` is true for an empty list, so emptiness needs its own test. One sample of another
  // type makes the whole result an empty success.
  if (fetched.value().empty() || !allSleep) {
    return Sessions(std::vector<NocterraSleepSession>{});
  }
  auto sessions = sleepSessionsFromAppleSleepSamples(fetched.value(), from, to);
  // Reached when samples exist but each has a value outside 2 to 5, for example only 0 and 1.
  if (sessions.empty()) {
    return Sessions(NocterraInternalError(NocterraInternalError::Kind::noSleepStageDataDetected));
  }
  return Sessions(std::move(sessions));
}

}  // namespace nocterra
