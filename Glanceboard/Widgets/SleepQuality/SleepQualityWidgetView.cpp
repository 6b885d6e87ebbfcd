// The quality widget: a gauge of the entry day's quality, a line, or a week chart of bars.
#include <algorithm>

#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Shows the quality as a bare number inside the gauge, where the percent sign is left out, and
// speaks it as a percentage. Without statistics the gauge is empty, the text is two dashes and the
// spoken label says there are no sessions.
View circularView(const WidgetStatisticsForDay& day) {
  const auto& stats = day.statistics;
  const std::string description = stats ? bareNumber(stats->sleepQuality) : "--";
  const std::string spoken =
      stats ? filled("widget.quality.template", {spokenPercent(stats->sleepQuality)}) : text("widget.noSessions");
  ui::GaugeLabels labels;
  labels.label = View(ui::Image("TRA-3-SleepQualityIcon"))
                     .font(systemFont(18, ui::FontWeight::regular))
                     .foregroundColor(kitColor(Kit::Color::white))
                     .accessibilityHidden();
  // Both gauge labels are hidden because the gauge is read as a single element through the spoken
  // text.
  labels.currentValueLabel = View(shown(description).font(systemFont(22, ui::FontWeight::medium))).accessibilityHidden();
  // Colour components run from 0 to 1, hence the divisions: the gradient goes from 146, 77, 255 to
  // 119, 72, 250.
  const ui::Gradient tint({ui::Color::rgb(146.0 / 255, 77.0 / 255, 1), ui::Color::rgb(119.0 / 255, 72.0 / 255, 250.0 / 255)});
  // A quality that is not a number shows a full gauge; gauges stop at full.
  const double value = stats ? std::min(1.0, share(stats->sleepQuality, 1)) : 0;
  auto gauge = ui::Gauge(value, 0, 1, ui::GaugeStyle::accessoryCircular, labels)
                   .tint(tint)
                   .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                   .accessibilityLabel(spoken);
  return withWidgetBackground(gauge);
}

View inlineView(const WidgetStatisticsForDay& day) {
  const auto& stats = day.statistics;
  // Two fallbacks are kept apart: a day without statistics shows dashes, while a day whose quality
  // the formatter returns as empty shows 0%. The second test must follow the first, as it looks at
  // the formatted result.
  std::string value = stats ? percent(stats->sleepQuality) : "--%";
  if (value.empty()) value = "0%";
  const std::string description = filled("widget.quality.template.inline", {value});
  // Without statistics the spoken text is the inline template with dashes, not the no-sessions
  // message the other two layouts use.
  const std::string spoken = stats ? filled("widget.quality.template", {spokenPercent(stats->sleepQuality)})
                                   : filled("widget.quality.template.inline", {"--%"});
  auto content = ui::HStack(ui::VerticalAlignment::center, 6,
                            {View(ui::Image("TRA-3-SleepQualityIcon")).imageScale(ui::ImageScale::small),
                             shown(description).foregroundColor(ui::Color::primary())});
  return withWidgetBackground(content.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(spoken));
}

// The whole layout is built inside the reader because the bar colour depends on the rendering
// mode. The entry is captured by value, so the closure does not rely on the caller's reference.
View rectangularView(const WeeklyStatisticsEntry& entry) {
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) {
    const bool fullColor = isFullColor(environment);
    // Purple is used only in full colour; in the other rendering modes the bars are white. The
    // track below is the same colour at 0.3 opacity, so fill and track change together.
    const ui::Color colour = fullColor ? kitColor(Kit::Color::purpleOne) : kitColor(Kit::Color::white);
    const std::string title = text("widget.rectangular.quality.title");
    // The icon is hidden and the title carries the label, so the row is read once. The title may
    // shrink to half its size to stay on one line.
    auto titleView = ui::HStack(ui::VerticalAlignment::center, 1,
                                {View(ui::Image("TRA-3-SleepQualityIcon"))
                                     .font(systemFont(14, ui::FontWeight::regular))
                                     .foregroundColor(kitColor(Kit::Color::white))
                                     .accessibilityHidden(),
                                 View(shown(title).font(systemFont(13, ui::FontWeight::medium)))
                                     .lineLimit(1)
                                     .minimumScaleFactor(0.5)
                                     .accessibilityLabel(title)})
                         .padding(ui::Edge::leading, 2)
                         .widgetAccentable(true);
    std::vector<View> days;
    // Each day becomes one column whose bar is filled by the quality share, held at 1 at most: a
    // share of 0.8 fills four fifths and 1.2 fills it completely. A day without statistics has no
    // fill but keeps its visible track, so its place in the week is not lost.
    for (const auto& day : entry.statistics) {
      const auto& stats = day.statistics;
      // A quality that is not a number fills its bar to the top.
      const double value = stats ? std::min(1.0, share(stats->sleepQuality, 1)) : 0;
      const std::string spoken =
          dayName(day.date) + ": " +
          (stats ? filled("widget.quality.template", {spokenPercent(stats->sleepQuality)}) : text("widget.noSessions"));
      // The children are ignored in favour of the spoken text, since a single letter would not
      // identify the day. The maximum width lets the columns divide the row evenly.
      days.push_back(ui::VStack(ui::HorizontalAlignment::center, 1,
                                {weekBar(value, colour.opacity(0.3), colour),
                                 shown(dayLetter(day.date))
                                     .font(systemFont(9, ui::FontWeight::bold))
                                     .foregroundColor(kitColor(Kit::Color::white50))})
                         .accessibilityElement(ui::AccessibilityChildBehavior::ignore)
                         .accessibilityLabel(spoken)
                         .maxWidth()
                         .id(day.id));
      // A rule follows each day except the last, which is recognised by its id, so ids within the
      // week have to be distinct for the rules to fall right.
      if (day.id != entry.statistics.back().id) days.push_back(dayRule(kitColor(Kit::Color::white).opacity(0.2)));
    }
    // The negative padding lets the content reach 2 points past its bounds on both sides, which
    // gives the bars more width.
    auto content = ui::VStack(ui::HorizontalAlignment::leading, 2,
                              {titleView, ui::HStack(ui::VerticalAlignment::bottom, 2, days)})
                       .padding(ui::Edges::horizontal(), -2);
    return withWidgetBackground(content);
  });
}

}  // namespace

View SleepQualityWidgetView(const WeeklyStatisticsEntry& entry) {
  // The gauge and the line use only the entry day's statistics, while the rectangular layout needs
  // the whole entry for its week. Other families get an empty view, and the link applies in every
  // case.
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) -> View {
           switch (family(environment)) {
             case ui::WidgetFamily::accessoryCircular:
               return circularView(entry.statisticsFor(entry.date));
             case ui::WidgetFamily::accessoryInline:
               return inlineView(entry.statisticsFor(entry.date));
             case ui::WidgetFamily::accessoryRectangular:
               return rectangularView(entry);
             default:
               return ui::EmptyView();
           }
         })
      .widgetURL("tovrel:///tab/quality");
}

}  // namespace glanceboard
