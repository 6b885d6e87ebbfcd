// The content view of each widget, one function per widget (each in its widget's folder).
#pragma once

#include <string>

#include "Glanceboard/Entry/AlarmPresetTimelineEntry.h"
#include "Glanceboard/Entry/SleepReportEntry.h"
#include "Glanceboard/Entry/WeeklyStatisticsEntry.h"
#include "Glanceboard/Utils/WidgetConstants.h"
#include "platform/ui/View.h"

namespace glanceboard {

platform::ui::View SleepSummaryWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepRingsWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepQualityWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View SleepDurationWidgetView(const WeeklyStatisticsEntry& entry);
platform::ui::View GlanceboardView(const SleepReportEntry& entry, const std::string& backgroundColorName);
platform::ui::View StartSleepWidgetView(const AlarmPresetEntry& entry);
platform::ui::View WeekRingsWidgetView(const WeeklyStatisticsEntry& entry);

}  // namespace glanceboard
