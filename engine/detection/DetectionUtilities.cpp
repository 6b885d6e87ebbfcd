/*
 * Gives the detector its answers about bins and sessions without changing either. The two session
 * functions work on a time-ordered copy of the stage entries, so the stored order does not matter
 * and the caller's session stays as it was. The bin function looks at values alone and returns
 * flags that line up with its input by index.
 */
#include "engine/detection/DetectionUtilities.h"

#include "platform/calendar/Calendar.h"

#include <algorithm>

namespace nocterra {
namespace {

std::vector<NocterraSleepStageEntry> sortedEntries(const NocterraSleepSession& session) {
  // A session with no entry list is treated like one with an empty list. The stable sort keeps
  // entries that compare equal in their stored order.
  std::vector<NocterraSleepStageEntry> entries = session.sleepStageEntries.value_or(std::vector<NocterraSleepStageEntry>{});
  std::stable_sort(entries.begin(), entries.end());
  return entries;
}

std::string timeOfDay(Date date) {
  static const platform::DateFormatter formatter = platform::DateFormatter::withFormat("HH:mm:ss");
  return formatter.string(date);
}

}  // namespace

std::vector<bool> offWristFlags(const std::vector<NocterraAppleHealthStatisticsEntry>& fromHeartRate) {
  std::vector<bool> flags(fromHeartRate.size(), false);
  std::size_t i = 0;
  while (i < fromHeartRate.size()) {
    if (fromHeartRate[i].value != 0) {  // NaN compares unequal: not a zero bin
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < fromHeartRate.size() && fromHeartRate[end].value == 0) {
      ++end;
    }
    // Values 0, 0, 0, 70, 0, 0 give three true flags and then three false ones, since the last run
    // has length 2.
    if (end - i >= 3) {
      std::fill(flags.begin() + static_cast<std::ptrdiff_t>(i), flags.begin() + static_cast<std::ptrdiff_t>(end), true);
    }
    i = end;
  }
  return flags;
}

std::string sessionSummary(const NocterraSleepSession& session) {
  const auto entries = sortedEntries(session);
  std::string text = "start=" + timeOfDay(session.startTime) + " end=" + timeOfDay(session.endTime) +
                     " entries=" + std::to_string(entries.size()) + " lastAsleep=";
  auto lastAsleep = std::find_if(entries.rbegin(), entries.rend(),
                                 [](const NocterraSleepStageEntry& e) { return e.sleepStage != NocterraSleepStage::awake; });
  text += lastAsleep == entries.rend() ? std::string("n/a") : timeOfDay(lastAsleep->timestamp);
  text += " tail=[";
  // Testing the size first keeps the unsigned subtraction from wrapping: 8 entries start at index
  // 3, 4 entries at 0.
  const std::size_t first = entries.size() > 5 ? entries.size() - 5 : 0;
  for (std::size_t i = first; i < entries.size(); ++i) {
    if (i > first) text += ", ";
    text += "(" + timeOfDay(entries[i].timestamp) + ", ." + std::string(caseName(entries[i].sleepStage)) + ")";
  }
  return text + "]";
}

bool pinLandedInAwake(const NocterraSleepSession& session) {
  const auto entries = sortedEntries(session);
  if (entries.empty() || entries.back().sleepStage != NocterraSleepStage::awake) {
    return false;
  }
  return std::any_of(entries.begin(), entries.end(),
                     [](const NocterraSleepStageEntry& e) { return e.sleepStage != NocterraSleepStage::awake; });
}

}  // namespace nocterra
