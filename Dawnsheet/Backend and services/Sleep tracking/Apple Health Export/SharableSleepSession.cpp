/*
 * Adapts the session record to the export interface. Its start and end make the in-bed run, and
 * its stage entries, sorted by time, go to the header's generic `stageIntervals`, which closes the
 * last run at the in-bed end.
 */
#include "Dawnsheet/Backend and services/Sleep tracking/Apple Health Export/SharableSleepSession.h"

#include <algorithm>

namespace dawnsheet {

std::string timeZoneName(const UniversalSleepSession& session) { return session.timezone.identifier(); }

SleepStageInterval inBedInterval(const UniversalSleepSession& session) {
  return {session.startTime, session.endTime, CategoryValueSleepAnalysis::inBed, timeZoneName(session)};
}

SleepStageInterval inBedIntervalBeforeEdit(const UniversalSleepSession& session) { return inBedInterval(session); }

std::vector<SleepStageInterval> stageIntervals(const UniversalSleepSession& session) {
  // Sorting works on a copy, so the session's own entries keep their order. Absent entries count
  // as an empty list and give no runs.
  std::vector<UniversalSleepSession::SleepStageEntry> entries = session.sleepStageEntries.value_or(
      std::vector<UniversalSleepSession::SleepStageEntry>{});
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
  // The second argument selects the header's template, not this function again.
  return stageIntervals(session, entries);
}

bool usedAppleHealthNativeSleepAnalysis(const UniversalSleepSession& session) {
  return session.analysisAlgorithm == AnalysisAlgorithm::appleHealth;
}

}  // namespace dawnsheet
