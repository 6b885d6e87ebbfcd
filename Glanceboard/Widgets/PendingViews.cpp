// Stand-in views until each widget's own views are drawn: the kind's name on the background.
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

using platform::ui::Text;
using platform::ui::View;

View SleepSummaryWidgetView(const WeeklyStatisticsEntry&) { return Text("Sleep summary"); }
View SleepRingsWidgetView(const WeeklyStatisticsEntry&) { return Text("Sleep rings"); }
View SleepQualityWidgetView(const WeeklyStatisticsEntry&) { return Text("Sleep quality"); }
View SleepDurationWidgetView(const WeeklyStatisticsEntry&) { return Text("Sleep duration"); }
View GlanceboardView(const SleepReportEntry&, const std::string&) { return Text("Sleep report"); }
View StartSleepWidgetView(const AlarmPresetEntry&) { return Text("Start sleep"); }
View WeekRingsWidgetView(const WeeklyStatisticsEntry&) { return Text("Week rings"); }

}  // namespace glanceboard
