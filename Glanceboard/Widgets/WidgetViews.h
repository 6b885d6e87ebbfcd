// The content view of each widget, one function per widget (each in its widget's folder).
#pragma once

#include <string>
#include <vector>

#include "Glanceboard/Entry/AlarmPresetTimelineEntry.h"
#include "Glanceboard/Entry/SleepReportEntry.h"
#include "Glanceboard/Entry/WeeklyStatisticsEntry.h"
#include "Glanceboard/Utils/WidgetConstants.h"
#include "Glanceboard/Widgets/WeekRings/ProgressViewsTheme.h"
#include "platform/ui/View.h"

namespace glanceboard {

platform::ui::View SleepSummaryWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepRingsWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepQualityWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepDurationWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View GlanceboardView(const SleepReportEntry& entry, const std::string& backgroundColorName);
platform::ui::View StartSleepWidgetView(const AlarmPresetEntry& entry);
platform::ui::View WeekRingsWidgetView(const WeeklyStatisticsEntry& entry);

// The week-rings widget's seven-column bar chart, `height` points tall (values are fractions of
// the bars' height).
platform::ui::View WeekBarChartView(const std::vector<double>& values, const std::vector<std::string>& voLabels,
                                    const std::vector<std::string>& xLegend, const std::vector<std::string>& yLegend,
                                    ProgressViewsTheme theme, bool tinted, double height);
// The start-sleep widget's spoken label.
std::string startSleepSpokenLabel(const AlarmPresetEntry& entry);

}  // namespace glanceboard
