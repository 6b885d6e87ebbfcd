/*
 * Looks up days in the week's statistics and prints the entry with both looked-up values included.
 * Day matching goes through the entry's own calendar, so its time zone decides where one day ends
 * and the next begins.
 */
#include "Glanceboard/Entry/WeeklyStatisticsEntry.h"

#include "platform/time/Date.h"

namespace glanceboard {

WidgetStatisticsForDay WeeklyStatisticsEntry::statisticsFor(Date day) const {
  for (const auto& element : statistics) {
    if (calendar.isDate(element.date, day)) return element;
  }
  return WidgetStatisticsForDay(calendar.startOfDay(platform::currentClock().now()), std::nullopt);
}

std::optional<double> WeeklyStatisticsEntry::maxTimeAsleep() const {
  std::optional<double> longest;
  for (const auto& day : statistics) {
    // A day without statistics is skipped rather than counted as zero, so a week without data
    // gives null in the JSON, while a recorded zero gives 0.
    if (!day.statistics) continue;
    if (!longest || day.statistics->timeAsleep > *longest) longest = day.statistics->timeAsleep;
  }
  return longest;
}

platform::json::Value entryJSON(const WeeklyStatisticsEntry& entry) {
  platform::json::Value value = platform::json::Value::object();
  value["statistics"] = coding::encode(entry.statistics);
  value["sleepGoal"] = entry.sleepGoal;
  value["previewMode"] = entry.previewMode;
  value["calendar"] = {{"timeZone", entry.calendar.timeZone().identifier()}, {"locale", entry.calendar.locale().identifier()}};
  value["currentStatistics"] = coding::encode(entry.currentStatistics());
  const auto longest = entry.maxTimeAsleep();
  value["maxTimeAsleep"] = longest ? platform::json::Value(*longest) : platform::json::Value(nullptr);
  return value;
}

}  // namespace glanceboard
