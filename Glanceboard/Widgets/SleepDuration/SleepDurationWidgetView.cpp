// The duration widget: a gauge of the entry day's time asleep against the goal, a line, or a
// week chart with an hour axis.
#include <cmath>
#include <cstdio>

#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"
#include "platform/strings/Case.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Writes seconds as hours with one decimal: 27000 gives 7.5. A negative time is raised to zero and
// gives 0.0, while one that is not finite gives a plain 0. The buffer bounds the output, so a huge
// value is cut to 31 characters instead of overrunning it.
std::string hoursText(double seconds) {
  if (!std::isfinite(seconds)) return "0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::max(0.0, seconds) / 3600);
  return buffer;
}

View circularView(const WeeklyStatisticsEntry& entry) {
  // The day is held in a local because `stats` is a reference into it and is used to the end of
  // the function.
  const auto day = entry.currentStatistics();
  const auto& stats = day.statistics;
  // The gauge runs from 0 to 1, so it takes the capped ratio to the goal; a day without statistics
  // leaves it at 0.
  const double value = stats ? cappedRatio(stats->timeAsleep, entry.sleepGoal) : 0;
  const std::string label =
      stats ? filled("widget.duration.template", {spokenDuration(stats->timeAsleep)}) : text("widget.noSessions");
  ui::GaugeLabels labels;
  labels.label = View(ui::Image("SleepDurationIcon")).font(systemFont(14, ui::FontWeight::regular)).foregroundColor(ui::Color::white()).accessibilityHidden();
  auto gauge = ui::Gauge(value, 0, 1, ui::GaugeStyle::accessoryCircular, labels)
                   .tint(kitColor(Kit::Color::white80))
                   .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                   .accessibilityLabel(label);
  // The hours are laid over the gauge as a separate view, not passed as one of its labels. They
  // are hidden from accessibility because the gauge's own label already speaks the duration.
  auto centre = View(shown(stats ? hoursText(stats->timeAsleep) : "0").font(systemFont(20, ui::FontWeight::medium)))
                    .frame(std::nullopt, 26)
                    .accessibilityHidden();
  return withWidgetBackground(ui::ZStack(ui::Alignment::center(), {gauge, centre}));
}

View inlineView(const WidgetStatisticsForDay& day) {
  const auto& stats = day.statistics;
  const std::string value = stats ? filled("widget.sleepRings.asleep.template", {shortDuration(stats->timeAsleep)}) : "--";
  const std::string label =
      stats ? filled("widget.sleepRings.asleep.template", {spokenDuration(stats->timeAsleep)}) : text("widget.noSessions");
  // The first version that fits is used: icon and text, or the text alone when the line is too
  // narrow for both.
  auto content = ui::ViewThatFits({ui::HStack({View(ui::Image("SleepDurationIcon")).imageScale(ui::ImageScale::small), shown(value)}),
                                   shown(value)});
  return withWidgetBackground(content.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(label));
}

// Draws the week chart. `top` is in whole hours and sets both the axis labels and the bar scale,
// so the two must keep using the same value. With a top of 10, the labels are 10, 5 and 0, and a
// night of 27000 seconds fills 27000 / 36000 = 0.75 of its bar.
View rectangularView(const WeeklyStatisticsEntry& entry) {
  const long long top = maxYAxisValue(entry.maxTimeAsleep());
  const ui::Color white50 = kitColor(Kit::Color::white50);
  const auto axisFont = systemFont(9, ui::FontWeight::bold);
  auto axisLabel = [&](long long hours) {
    return View(shown(platform::strings::capitalized(axisHours(hours))).font(axisFont).foregroundColor(white50))
        .accessibilityHidden();
  };
  // The axis keeps its natural width and the bars share what is left; the spacers spread the three
  // labels over the height.
  auto axis = ui::VStack(ui::HorizontalAlignment::center, 0,
                         {axisLabel(top), ui::Spacer(), axisLabel(top / 2), ui::Spacer(), axisLabel(0)})
                  .fixedSize(true, false);
  std::vector<View> columns;
  const double goal = usableGoal(entry.sleepGoal);
  for (std::size_t i = 0; i < entry.statistics.size(); ++i) {
    const auto& day = entry.statistics[i];
    const auto& stats = day.statistics;
    // A time that is not finite or is negative counts as zero here, so the division and the goal
    // comparison below work on an ordinary number.
    const double asleep = stats && std::isfinite(stats->timeAsleep) ? std::max(0.0, stats->timeAsleep) : 0;
    const double fraction = stats ? std::min(1.0, asleep / (static_cast<double>(top) * 3600)) : 0;
    // The track tells a missing day from a short night: without statistics a faint full track
    // shows, while a day with statistics has an invisible track and just its fill.
    const ui::Color track = ui::Color::white().opacity(stats ? 0 : 0.1);
    // A night that reaches the goal is solid white and a shorter one is dimmed. Against a goal of
    // 28800 seconds, 30600 gives 1.0 and 27000 gives 0.6.
    const ui::Color fill = ui::Color::white().opacity(asleep >= goal ? 1.0 : 0.6);
    const std::string spoken = dayName(day.date) + ": " +
                               (stats ? filled("widget.duration.template.inline", {spokenDuration(stats->timeAsleep)})
                                      : text("widget.noSessions"));
    // Each column may grow to the full width, so the days divide the row evenly. Bar and letter
    // are read as one element with the day's name and time.
    columns.push_back(ui::VStack(ui::HorizontalAlignment::center, 1,
                                 {weekBar(fraction, track, fill),
                                  View(shown(dayLetter(day.date)).font(axisFont).foregroundColor(white50)).fixedSize(true, false)})
                          .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                          .accessibilityLabel(spoken)
                          .maxWidth()
                          .id(day.id));
    // Rules go between days, not after the last one, so seven days with distinct ids get six
    // rules. Calling back() is valid because the loop body runs only when the list has entries.
    if (day.id != entry.statistics.back().id) columns.push_back(dayRule(kitColor(Kit::Color::white).opacity(0.2)));
  }
  auto bars = ui::HStack(ui::VerticalAlignment::center, 0, columns).padding(ui::Edge::bottom, -1);
  const std::string title = text("widget.rectangular.duration.title");
  // The title stays on one line and may shrink to half its size before it is cut off.
  auto titleRow = ui::HStack(ui::VerticalAlignment::center, 4,
                             {View(ui::Image("SleepDurationIcon")).font(systemFont(12, ui::FontWeight::regular)).accessibilityHidden(),
                              View(shown(title).font(systemFont(13, ui::FontWeight::medium)))
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.5)
                                  .accessibilityLabel(title)})
                      .widgetAccentable(true);
  auto content = ui::VStack(ui::HorizontalAlignment::leading, 2,
                            {titleRow, ui::HStack(ui::VerticalAlignment::bottom, 0, {axis, bars}).frame(std::nullopt, 50)})
                     .padding(ui::Edge::trailing, -3)
                     .padding(ui::Edge::leading, 2);
  return withWidgetBackground(content);
}

}  // namespace

View SleepDurationWidgetView(const WeeklyStatisticsEntry& entry) {
  // The entry is captured by value for the deferred closure. The link is attached outside it, so
  // it covers whichever layout the family selects, the empty view included.
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) -> View {
           switch (family(environment)) {
             case ui::WidgetFamily::accessoryCircular:
               return circularView(entry);
             case ui::WidgetFamily::accessoryInline:
               return inlineView(entry.statisticsFor(entry.date));
             case ui::WidgetFamily::accessoryRectangular:
               return rectangularView(entry);
             default:
               return ui::EmptyView();
           }
         })
      .widgetURL("tovrel:///tab/duration");
}

}  // namespace glanceboard
