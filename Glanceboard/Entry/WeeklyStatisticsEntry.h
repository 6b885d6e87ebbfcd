// The timeline entry of the weekly widgets (summary, rings, quality, duration and week rings):
// the week's statistics as the host application left them, the sleep goal and the calendar that
// day matching uses, with the two values the views read (the entry day's statistics and the week's
// longest time asleep).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"
#include "platform/json/Json.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

struct WeeklyStatisticsEntry {
  Date date;
  std::vector<WidgetStatisticsForDay> statistics;
  double sleepGoal = 0;  // seconds
  bool previewMode = false;
  Calendar calendar = Calendar::current();
  std::optional<platform::widgets::TimelineEntryRelevance> relevance;

  WeeklyStatisticsEntry(Date entryDate, std::vector<WidgetStatisticsForDay> days, double goal, bool preview = false,
                        Calendar entryCalendar = Calendar::current(),
                        std::optional<platform::widgets::TimelineEntryRelevance> entryRelevance = std::nullopt)
      : date(entryDate),
        statistics(std::move(days)),
        sleepGoal(goal),
        previewMode(preview),
        calendar(std::move(entryCalendar)),
        relevance(entryRelevance) {}

  // The first day of the list on the same calendar day as `day`; else a new day dated at the start
  // of the current day, without statistics, with a new identifier.
  WidgetStatisticsForDay statisticsFor(Date day) const;
  WidgetStatisticsForDay currentStatistics() const { return statisticsFor(date); }
  // The largest time asleep among the days with statistics (the first of equals); absent when none.
  std::optional<double> maxTimeAsleep() const;
};

platform::json::Value entryJSON(const WeeklyStatisticsEntry& entry);

}  // namespace glanceboard
