/*
 * Works in three passes: the entries are cut into runs of one stage, a single forward walk merges
 * short runs into their neighbours, and the surviving runs are flattened back into start and end
 * entries. The walk compares each run with the one last written to the result, merged or not, so
 * one merge can feed the next.
 */
#include "engine/core/sonar/AudioStageNormalization.h"

#include "engine/core/sonar/SonarText.h"

namespace nocterra {

namespace {

constexpr TimeInterval kShortRun = 300.0;

bool isShort(const NocterraSleepStageInterval& run) { return !(run.duration() > kShortRun); }

std::string span(const NocterraSleepStageInterval& run, const char* separator) {
  return sonartext::dateDescription(run.startEntry.timestamp) + separator +
         sonartext::dateDescription(run.endEntry.timestamp);
}

}  // namespace

std::vector<NocterraSleepStageEntry> normalizeSleepStages(const std::vector<NocterraSleepStageEntry>& entries) {
  const std::size_t n = entries.size();
  if (n < 2) {
    return {};
  }
  sonartext::print("[NT] [Audio Analysis] Starting sleep stage normalization");

  std::vector<NocterraSleepStageInterval> runs;
  NocterraSleepStageEntry current = entries[0];
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (entries[i + 1].sleepStage != current.sleepStage) {
      // A run ends at the last entry of its own stage, so the step to the next stage's first entry
      // belongs to neither run.
      runs.push_back({current, entries[i]});
      current = entries[i + 1];
    }
  }
  // The final run is always formed by the last two entries.
  runs.push_back({entries[n - 2], entries[n - 1]});

  std::vector<NocterraSleepStageInterval> result{runs[0]};
  // Kept equal to `result.back()`; the merge below relies on this when it overwrites that element.
  NocterraSleepStageInterval last = runs[0];
  std::size_t i = 1;
  while (i + 1 < runs.size()) {
    const NocterraSleepStageInterval& cur = runs[i];
    const NocterraSleepStageInterval& next = runs[i + 1];
    sonartext::print("[NT] [Audio Analysis] Examining interval " + span(cur, " to "));
    if (next.sleepStage() != last.sleepStage() || !isShort(cur)) {
      result.push_back(cur);
      last = cur;
      i += 1;
    } else if (!isShort(last) || !isShort(next)) {
      // Deep 0-900, rem 901-1100, deep 1101-2000 becomes deep 0-2000, which may then absorb
      // further short runs.
      last = {last.startEntry, next.endEntry};
      result.back() = last;
      sonartext::print("[NT] [Audio Analysis] Appending normalized " + span(last, " -> "));
      i += 2;
    } else if (cur.sleepStage() == NocterraSleepStage::deep || cur.sleepStage() == NocterraSleepStage::rem) {
      // With all three runs short, the middle one wins: it takes over the time of `next`, while
      // the run before it stays in the result.
      last = {{cur.startEntry.timestamp, cur.sleepStage(), 0}, {next.endEntry.timestamp, cur.sleepStage(), 0}};
      result.push_back(last);
      sonartext::print("[NT] [Audio Analysis] Appending normalized deep or rem " + span(last, " -> "));
      i += 2;
    } else {
      result.push_back(cur);
      last = cur;
      i += 1;
    }
  }
  // The last run, unless the loop absorbed it or it is the only one.
  if (runs.size() > 1 && i < runs.size()) {
    result.push_back(runs.back());
  }

  std::vector<NocterraSleepStageEntry> flat;
  flat.reserve(2 * result.size() + 1);
  for (const NocterraSleepStageInterval& run : result) {
    flat.push_back(run.startEntry);
    flat.push_back(run.endEntry);
  }
  const std::size_t m = flat.size();
  if (flat[m - 2].sleepStage != flat[m - 1].sleepStage) {
    sonartext::print("[\u039D\u03A4] [Audio Analysis] adding closing point");
    // Ending in (1000, deep), (1600, rem) gives (1000, deep), (1001, rem), (1600, rem).
    const NocterraSleepStageEntry closing{flat[m - 2].timestamp + 1.0, flat[m - 1].sleepStage, 0};
    flat.insert(flat.end() - 1, closing);
  }
  return flat;
}

}  // namespace nocterra
