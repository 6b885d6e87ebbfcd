/*
 * Moves a session's start and end together with its stage entries, and rounds bare dates to clock
 * hours. Trimming and limiting both look up the first and last non-awake entry, derive a new range
 * from them and hand it to pinSessionTimes, which does the writing. The date functions touch no
 * session state. Where the calendar cannot form a date, the two anchors return their input and the
 * end of day returns nothing.
 */
#include "engine/core/SessionTimeOperations.h"

#include "engine/core/SessionModel.h"

#include <algorithm>

namespace nocterra {
namespace {

// Both dates are set or neither is: they stay empty without entries or when every entry is awake.
struct AsleepBounds {
  std::optional<Date> first;
  std::optional<Date> last;
};

// The first and the last non-awake entry in timestamp order.
AsleepBounds asleepBounds(const std::optional<std::vector<NocterraSleepStageEntry>>& entries) {
  AsleepBounds bounds;
  if (!entries) {
    return bounds;
  }
  auto sorted = *entries;
  std::stable_sort(sorted.begin(), sorted.end());
  for (const auto& entry : sorted) {
    if (entry.sleepStage != NocterraSleepStage::awake) {
      if (!bounds.first) {
        bounds.first = entry.timestamp;
      }
      bounds.last = entry.timestamp;
    }
  }
  return bounds;
}

}  // namespace

void NocterraSleepSession::pinSessionTimes(Date start, Date end) {
  startTime = start;
  endTime = end;
  if (sleepStageEntries) {
    auto sorted = *sleepStageEntries;
    std::stable_sort(sorted.begin(), sorted.end());
    std::vector<NocterraSleepStageEntry> kept;
    kept.reserve(sorted.size() + 2);
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(kept),
                 [&](const auto& entry) { return start <= entry.timestamp && entry.timestamp <= end; });
    // The edge entries added below repeat the stage of the nearest entry kept, or awake when none
    // lies in the range. The filter includes both bounds, so an entry exactly on a bound stays
    // beside the one added there.
    const auto firstStage = kept.empty() ? NocterraSleepStage::awake : kept.front().sleepStage;
    const auto lastStage = kept.empty() ? NocterraSleepStage::awake : kept.back().sleepStage;
    kept.insert(kept.begin(), NocterraSleepStageEntry(start, firstStage, 0));
    kept.emplace_back(end, lastStage, 0);
    sleepStageEntries = std::move(kept);
  }
  updateNapStatus();
  updateSleepStageDurationsAndQualityForSession();
}

void NocterraSleepSession::trimLeadingAndTrailingAwakeTimes(std::optional<std::pair<Date, Date>> bounds) {
  const auto asleep = asleepBounds(sleepStageEntries);
  // Given bounds win over the entries. Without any sleep the session's own times are pinned again.
  const Date newStart = bounds ? bounds->first : asleep.first.value_or(startTime);
  const Date newEnd = bounds ? bounds->second : asleep.last.value_or(endTime);
  pinSessionTimes(newStart, newEnd);
}

void NocterraSleepSession::limitLeadingAndTrailingAwakeTimes() {
  constexpr TimeInterval kAllowed = 1800;
  const auto asleep = asleepBounds(sleepStageEntries);
  const TimeInterval leading = asleep.first ? *asleep.first - startTime : 0;
  const TimeInterval trailing = asleep.last ? endTime - *asleep.last : 0;
  // Asleep at 23:10 after a start at 22:00 is 4200 s of leading time, so the start moves 2400 s to
  // 22:40. With no sleep found both spans are 0 and nothing moves.
  const Date newStart = leading > kAllowed ? startTime + (leading - kAllowed) : startTime;
  const Date newEnd = trailing > kAllowed ? endTime - (trailing - kAllowed) : endTime;
  if (newStart != startTime || newEnd != endTime) {
    pinSessionTimes(newStart, newEnd);
  }
}

Date samplingStartAnchor(Date self) {
  const auto calendar = platform::Calendar::current();
  const int hour = calendar.component(platform::CalendarUnit::hour, self);
  return calendar.dateBySettingHour(hour, 0, 0, self).value_or(self);
}

Date samplingEndAnchor(Date self) {
  const auto calendar = platform::Calendar::current();
  const int hour = calendar.component(platform::CalendarUnit::hour, self);
  if (hour < 23) {
    return calendar.dateBySettingHour(hour + 1, 0, 0, self).value_or(self);
  }
  // At 23:40 hour + 1 would be 24, so the day is advanced first and then set to 00:00.
  const auto nextDay = calendar.dateByAdding(platform::CalendarUnit::day, 1, self);
  if (!nextDay) {
    return self;
  }
  return calendar.dateBySettingHour(0, 0, 0, *nextDay).value_or(self);
}

std::optional<Date> dateRepresentingEndOfDay(Date self, const platform::DateComponents& components) {
  if (!components.hour || !components.minute || !components.second) {
    return std::nullopt;
  }
  const auto calendar = platform::Calendar::current();
  const auto sameDay = calendar.dateBySettingHour(*components.hour, *components.minute, *components.second, self);
  if (!sameDay) {
    return std::nullopt;
  }
  // Midnight counts as an early hour: 0:00:00 for a date on the 5th gives 00:00 on the 6th.
  if (*components.hour >= 12 && *components.hour <= 23) {
    return sameDay;
  }
  // An end of day before noon means the following morning.
  return calendar.dateByAdding(platform::CalendarUnit::day, 1, *sameDay);
}

}  // namespace nocterra
