// The rings widget: the entry day's quality (outer) and time asleep against the goal (inner).
#include "Glanceboard/Shared/Complications/RingViews.h"
#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Unlike the gauges, the rings get uncapped values: nine hours asleep against a goal of eight is
// 1.125 and is passed on as it is. Without statistics both rings are at 0.
View circularView(const WidgetStatisticsForDay& day, double sleepGoal, bool isPreview) {
  const auto& stats = day.statistics;
  const double quality = stats ? share(stats->sleepQuality) : 0;
  // Rings keep values above 1: a night longer than the goal closes the inner ring and goes on.
  const double duration = stats ? ratio(stats->timeAsleep, sleepGoal) : 0;
  // The spoken text also gives the time in bed, which has no ring of its own.
  const std::string spoken =
      stats ? filled("widget.quality.template.inline", {spokenPercent(stats->sleepQuality)}) + ", " +
                  filled("widget.sleepRings.asleep.template", {spokenDuration(stats->timeAsleep)}) + ", " +
                  filled("widget.sleepRings.inBed.template", {spokenDuration(stats->timeInBed)})
            : text("widget.noSessions");
  // The fields are filled by position. Quality and duration are both doubles, so swapping them
  // would still compile and would exchange the outer and inner rings.
  SleepRingsView rings{quality, duration, 7, 3, isPreview, spoken};
  return withWidgetBackground(rings.body()).widgetURL("tovrel:///tab/rings");
}

// Shows quality and time asleep on one line, with a sleep symbol between them. Without statistics,
// placeholder texts take the two places, so the line keeps its shape.
View inlineView(const WidgetStatisticsForDay& day) {
  const auto& stats = day.statistics;
  const std::string description =
      stats ? percent(stats->sleepQuality) + " \U0001F4A4 " + shortDuration(stats->timeAsleep)
            : text("widget.placeholder.percent") + " \U0001F4A4 " + text("general.label.placeholder.time");
  // The spoken text is built separately from the visible one, so the symbol is not read out and
  // the time is given in its spoken form.
  const std::string spoken = stats ? filled("widget.quality.template.inline", {spokenPercent(stats->sleepQuality)}) + ", " +
                                         filled("widget.sleepRings.asleep.template", {spokenDuration(stats->timeAsleep)})
                                   : text("widget.noSessions");
  // The icon is dropped when it does not fit beside the text.
  auto content = ui::ViewThatFits({ui::HStack({ui::Image("QualityInlineIcon"), shown(description)}), shown(description)});
  return withWidgetBackground(content.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(spoken))
      .widgetURL("tovrel:///tab/rings");
}

}  // namespace

View SleepRingsWidgetView(const WeeklyStatisticsEntry& entry) {
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) -> View {
           switch (family(environment)) {
             case ui::WidgetFamily::accessoryCircular:
               // The goal and the preview flag are passed along with the day because they belong
               // to the entry, not to a day's statistics.
               return circularView(entry.statisticsFor(entry.date), entry.sleepGoal, entry.previewMode);
             case ui::WidgetFamily::accessoryInline:
               return inlineView(entry.statisticsFor(entry.date));
             default:
               return ui::EmptyView();
           }
         })
      .widgetURL("tovrel:///tab/rings");
}

}  // namespace glanceboard
