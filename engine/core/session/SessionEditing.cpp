/*
 * Rewrites a night's stage entries around an interval the user corrected, and shifts the
 * sensitivity settings. The rewriting functions work on their own copy of the session: they split
 * its entries around the interval, join them with a new middle and recompute the scores. The
 * sensitivity functions are separate calls that change the given configuration in place, so
 * repeating one adds its step again.
 */
#include "engine/core/session/SessionEditing.h"

#include <algorithm>

namespace nocterra::editing {
namespace {

constexpr double kCountedCutSeconds = 1200;

// A key missing from the map is skipped, not created.
void adjustOffset(NTConfiguration& configuration, const char* key, double delta) {
  auto found = configuration.sensitivityOffsets.find(key);
  if (found != configuration.sensitivityOffsets.end()) found->second += delta;
}

void sortByTimestamp(std::vector<NocterraSleepStageEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

// B, the boundary into the interval, `middle`, the boundary out of it, A.
std::vector<NocterraSleepStageEntry> spliced(const std::vector<NocterraSleepStageEntry>& before,
                                             const DateInterval& interval,
                                             const std::vector<NocterraSleepStageEntry>& middle,
                                             const std::vector<NocterraSleepStageEntry>& after) {
  std::vector<NocterraSleepStageEntry> result = before;
  // Repeats the last earlier stage so that it holds until the edit. With light at 01:50 and an
  // awake interval from 02:00 to 03:00, the list reads light 01:50, light 01:59:59, awake 02:00,
  // awake 03:00.
  if (!before.empty()) result.emplace_back(interval.start - 1.0, before.back().sleepStage, 0.0F);
  result.insert(result.end(), middle.begin(), middle.end());
  if (!after.empty()) {
    result.emplace_back(interval.end + 1.0, after.front().sleepStage, 0.0F);
    result.insert(result.end(), after.begin(), after.end());
  }
  // An entry less than a second outside the interval lies between it and the boundary entry, so
  // the joined list can be out of order. The stable sort keeps equal times in insertion order.
  sortByTimestamp(result);
  return result;
}

void rescore(NocterraSleepSession& session) {
  session.updateNapStatus();
  session.updateSleepStageDurationsAndQualityForSession();
}

}  // namespace

double sensitivityStep(double seconds) { return seconds * 0.001 / 3600.0; }

void applyTrim(NTConfiguration& configuration, const NocterraSleepSession& session, const TrimmedParts& parts) {
  if (session.usedAppleHealthNativeSleepAnalysis) return;
  // Cuts are judged one by one, then summed: 3600 s at the start and 900 s at the end count as
  // 3600 s, a step of 0.001. With no counted cut the step is 0 and the values stay as they are.
  double counted = 0;
  for (const auto& part : {parts.start, parts.end}) {
    if (part && part->duration() > kCountedCutSeconds) counted += part->duration();
  }
  const double step = sensitivityStep(counted);
  configuration.trackingSensitivity -= step;
  adjustOffset(configuration, "f6", -step);
  adjustOffset(configuration, "f7", -step);
}

NocterraSleepSession markedAwake(NocterraSleepSession session, const DateInterval& interval) {
  if (session.sleepStageEntries && !session.sleepStageEntries->empty()) {
    std::vector<NocterraSleepStageEntry> before;
    std::vector<NocterraSleepStageEntry> after;
    for (const auto& entry : *session.sleepStageEntries) {
      if (interval.start <= entry.timestamp && entry.timestamp < interval.end) continue;
      if (entry.timestamp < interval.start) before.push_back(entry);
      else if (entry.timestamp > interval.end) after.push_back(entry);
    }
    const std::vector<NocterraSleepStageEntry> awake{
        NocterraSleepStageEntry(interval.start, NocterraSleepStage::awake, 0.0F),
        NocterraSleepStageEntry(interval.end, NocterraSleepStage::awake, 0.0F)};
    session.sleepStageEntries = spliced(before, interval, awake, after);
  }
  rescore(session);
  return session;
}

void applyAwakeEditSensitivity(NTConfiguration& configuration, double intervalSeconds) {
  const double step = sensitivityStep(intervalSeconds);
  // The offsets move only above the limit, the main sensitivity for shorter edits too: 1800 s
  // takes 0.0005 off all three, 600 s takes about 0.00017 off the main value alone.
  if (intervalSeconds > kCountedCutSeconds) {
    adjustOffset(configuration, "f6", -step);
    adjustOffset(configuration, "f7", -step);
  }
  configuration.trackingSensitivity -= step;
}

AsleepEdit markedAsleep(NocterraSleepSession session, const DateInterval& interval,
                        std::vector<NocterraSleepStageEntry> staged) {
  // False for an empty list too, which leads to the light-sleep fallback below and is passed on as
  // changesConfiguration.
  const bool foundSleep = std::any_of(staged.begin(), staged.end(), [](const auto& entry) {
    return entry.sleepStage != NocterraSleepStage::awake;
  });
  if (!foundSleep) {
    staged = {NocterraSleepStageEntry(interval.start, NocterraSleepStage::light, 0.0F),
              NocterraSleepStageEntry(interval.end, NocterraSleepStage::light, 0.0F)};
  }
  std::vector<NocterraSleepStageEntry> before;
  std::vector<NocterraSleepStageEntry> after;
  // A session without entries still receives the staged ones, whereas markedAwake() leaves it
  // without any.
  if (session.sleepStageEntries) {
    for (const auto& entry : *session.sleepStageEntries) {
      if (entry.timestamp < interval.start) before.push_back(entry);
      else if (entry.timestamp > interval.end) after.push_back(entry);
    }
  }
  session.sleepStageEntries = spliced(before, interval, staged, after);
  rescore(session);
  return {std::move(session), foundSleep};
}

void applyAsleepEditSensitivity(NTConfiguration& configuration, double intervalSeconds) {
  const double step = sensitivityStep(intervalSeconds);
  adjustOffset(configuration, "f6", step);
  adjustOffset(configuration, "f7", -step);
  configuration.trackingSensitivity += 0.001;
}

}  // namespace nocterra::editing
