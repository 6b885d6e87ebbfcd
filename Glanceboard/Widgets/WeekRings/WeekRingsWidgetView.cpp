// The week-rings widget: the entry day's two rings with a quality and an asleep line, and in the
// medium family two bar charts of the week (quality, and time asleep on an hour axis).
#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Complications/RingViews.h"
#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"
#include "platform/strings/Case.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Stands in for a legend entry that a chart was not given.
const char* const kDash = "\u2013";

// The white ring is inset by the stroke width plus 2 points, which keeps it clear of the purple
// one: a width of 15 insets it by 17 on each side. Only the purple ring joins the accent group, so
// the two stay distinct when the system tints the widget.
View WeekRingsCirclesView(double qualityPercentage, double asleepPercentage, double width) {
  return ui::ZStack(ui::Alignment::center(),
                    {ProgressRingView(width, qualityPercentage, ProgressViewsTheme::purple).widgetAccentable(true),
                     ProgressRingView(width, asleepPercentage, ProgressViewsTheme::white).padding(width + 2)});
}

// Not-a-number is handled before the clamp because std::clamp would hand it back unchanged and the
// frame would get an invalid height. In a bar 60 points high, 0.85 fills 51 points and 1.3 fills
// all 60.
View BarView(double value, ProgressViewsTheme theme, double width, double height) {
  const double fraction = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
  return ui::ZStack(ui::Alignment::bottom(),
                    {ui::RoundedRectangle(width / 2, ui::CornerStyle::continuous).fill(backColor(theme)).frame(width, height),
                     ui::RoundedRectangle(width / 2, ui::CornerStyle::continuous)
                         .fill(progressColor(theme))
                         .frame(width, fraction * height)})
      .frame(width, height, ui::Alignment::bottom());
}

// Points a column's label takes under its bar.
constexpr double kLegendHeight = 12;

// Reads past the end give the fallback, so lists of different lengths can share one loop. T is
// deduced from both the list and the fallback, so the fallback must have exactly the element type;
// a bare string literal would not compile for a list of std::string.
template <class T>
T at(const std::vector<T>& list, std::size_t i, T fallback) {
  return i < list.size() ? list[i] : fallback;
}

}  // namespace

// Draws seven columns whatever the lengths of the lists: a missing value is an empty bar, a
// missing legend a dash, and entries after the seventh are ignored.
View WeekBarChartView(const std::vector<double>& values, const std::vector<std::string>& voLabels,
                      const std::vector<std::string>& xLegend, const std::vector<std::string>& yLegend,
                      ProgressViewsTheme theme, bool tinted, double height) {
  // The legend and the 2-point gap of the column come off the height first: 70 leaves 56 for the
  // bar. The lower bound of 0 covers heights too small for the legend.
  const double barHeight = std::max(0.0, height - kLegendHeight - 2);
  const auto legendFont = kitFont(Kit::Font::xxBoldRound);
  const ui::Color white50 = kitColor(Kit::Color::white50);
  std::vector<View> columns;
  for (std::size_t i = 0; i < 7; ++i) {
    View bar = BarView(at(values, i, 0.0), theme, 8, barHeight).accessibilityLabel(at(voLabels, i, std::string()));
    // Bars and rules are tinted together, so a tinted chart keeps one accent colour.
    if (tinted) bar = bar.widgetAccentable(true);
    // The column is only 8 points wide, so the label keeps its own size and may reach beyond it
    // instead of being cut.
    columns.push_back(ui::VStack(ui::HorizontalAlignment::center, 2,
                                 {bar, View(shown(at(xLegend, i, std::string(kDash))).font(legendFont).foregroundColor(white50))
                                           .fixedSize()
                                           .frame(std::nullopt, kLegendHeight)
                                           .padding(ui::Edge::bottom, -2)
                                           .accessibilityHidden()})
                          .frame(8, height));
    // Rules stand between columns, so the last column has none. The row is then 7 × 8 for the
    // bars, 6 × 5 for the rules with their spacers, and 24 gaps of 2, which makes 134 points.
    if (i < 6) {
      View rule = ui::RoundedRectangle(1, ui::CornerStyle::continuous).fill(dividerColor(theme)).frame(1, height);
      if (tinted) rule = rule.widgetAccentable(true);
      columns.push_back(ui::Spacer().frame(2, std::nullopt));
      columns.push_back(rule);
      columns.push_back(ui::Spacer().frame(2, std::nullopt));
    }
  }
  auto legend = [&](std::size_t i) {
    return View(shown(at(yLegend, i, std::string(kDash))).font(legendFont).foregroundColor(white50)).fixedSize();
  };
  // Each label is followed by an equal spacer, so the three start at the top, at one third and at
  // two thirds of the height, and the last one sits above the bottom edge.
  auto axis = ui::VStack(ui::HorizontalAlignment::leading, 0,
                         {legend(0), ui::Spacer(), legend(1), ui::Spacer(), legend(2), ui::Spacer()})
                  .frame(std::nullopt, height)
                  .padding(ui::Edge::leading, -2)
                  .accessibilityHidden();
  return ui::HStack({ui::ZStack(ui::Alignment::center(), {ui::HStack(ui::VerticalAlignment::center, 2, columns)}), axis});
}

// Works out the day's texts and ring values first, then stacks rings over lines, and adds the
// charts only when the family has room for them.
View WeekRingsWidgetView(const WeeklyStatisticsEntry& entry) {
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) {
    const auto day = entry.statisticsFor(entry.date);
    const auto& stats = day.statistics;
    // Preview mode counts as having no data even when statistics exist. The later conditional
    // expressions rely on this flag to dereference stats only when it holds a value.
    const bool noData = !stats || entry.previewMode;
    const std::string qualityPercent = noData ? std::string() : percent(stats->sleepQuality);
    // An empty percentage means the formatter gave no text; it gets the same dash as a day without
    // data.
    const std::string qualityValue = noData || qualityPercent.empty() ? std::string("\u2013%") : qualityPercent;
    const std::string noTime = text("widget.weekRings.noTime");
    const std::string qualityString = filled("widget.weekRings.quality.template", {qualityValue});
    const std::string qualityVO = noData ? filled("widget.weekRings.vo.quality.noData", {"\u2013%"})
                                         : filled("widget.weekRings.vo.quality.template", {qualityValue});
    const std::string asleepString =
        filled("widget.weekRings.asleep.template", {noData ? noTime : shortDuration(stats->timeAsleep)});
    const std::string asleepVO = noData ? filled("widget.weekRings.vo.asleep.noData", {noTime})
                                        : filled("widget.weekRings.vo.asleep.template", {spokenDuration(stats->timeAsleep)});
    // Rings: quality as stored (not capped), time asleep against the goal capped at a full ring.
    const double quality = stats ? share(stats->sleepQuality) : 0;
    // For instance 6 hours against a goal of 8 gives 21600 / 28800 = 0.75.
    const double asleep = stats ? cappedRatio(stats->timeAsleep, entry.sleepGoal) : 0;
    // The rings take the largest square that fits, and the spacer pushes them to the leading edge.
    // Their stroke follows the side, rounded up to whole points: a side of 100 gives 14.4, so 15.
    auto rings = ui::GeometryReader([quality, asleep](const ui::GeometryProxy& proxy) {
      const double s = std::min(proxy.size.width, proxy.size.height);
      return ui::HStack(ui::VerticalAlignment::center, 0,
                        {WeekRingsCirclesView(quality, asleep, std::ceil(s * 0.144)).frame(s, s).accessibilityHidden(),
                         ui::Spacer()});
    });
    auto lines = ui::VStack(
        ui::HorizontalAlignment::leading, 0,
        {View(shown(qualityString).font(kitFont(Kit::Font::baseSemiboldRound)).foregroundColor(kitColor(Kit::Color::purpleOne)))
             .lineLimit(1)
             .minimumScaleFactor(0.5)
             .accessibilityLabel(qualityVO)
             .widgetAccentable(true),
         View(shown(asleepString).font(kitFont(Kit::Font::baseSemiboldRound)).foregroundColor(ui::Color::white()))
             .lineLimit(1)
             .minimumScaleFactor(0.5)
             .accessibilityLabel(asleepVO)});
    std::vector<View> row{ui::VStack(ui::HorizontalAlignment::leading, 4, {rings, lines}).maxHeight()};
    // Every family other than small gets the charts, not just medium.
    if (family(environment) != ui::WidgetFamily::systemSmall) {
      // The axis top is also the divisor of the sleep bars below, so the bars and the hour labels
      // keep the same scale.
      const long long top = entry.previewMode ? 8 : maxYAxisValue(entry.maxTimeAsleep());
      std::vector<double> qualityValues, sleepValues;
      std::vector<std::string> qualityVOs, sleepVOs, xLabels;
      // Each pass appends exactly one item to every list, so an index means the same day in all of
      // them. A day without statistics must still push its zeros and labels, or the later days
      // would shift.
      for (const auto& d : entry.statistics) {
        const bool empty = entry.previewMode || !d.statistics;
        // Unlike the ring, a bar cannot show more than full, so quality is capped at 1 here.
        qualityValues.push_back(empty ? 0 : std::min(1.0, share(d.statistics->sleepQuality)));
        sleepValues.push_back(empty ? 0 : cappedRatio(d.statistics->timeAsleep, static_cast<double>(top) * 3600));
        const std::string name = dayName(d.date);
        qualityVOs.push_back(empty ? filled("widget.weekRings.vo.quality.chartElement.noData", {name})
                                   : filled("widget.weekRings.vo.quality.chartElement.template",
                                            {name, percent(d.statistics->sleepQuality)}));
        sleepVOs.push_back(empty ? filled("widget.weekRings.vo.asleep.chartElement.noData", {name})
                                 : filled("widget.weekRings.vo.asleep.chartElement.template",
                                          {name, spokenDuration(d.statistics->timeAsleep)}));
        xLabels.push_back(dayLetter(d.date));
      }
      // Gives the preview seven empty bars however many days the entry holds.
      if (entry.previewMode) {
        qualityValues.assign(7, 0);
        sleepValues.assign(7, 0);
      }
      // Without any days the chart would show seven dashes. Noon keeps the weekday right under
      // time-zone shifts of less than twelve hours.
      if (xLabels.empty()) {
        // The very short weekday symbols, from Sunday: noon of the week of 7 January 2001.
        for (int i = 0; i < 7; ++i) xLabels.push_back(dayLetter(Date((6 + i) * 86400.0 + 43200)));
      }
      auto hours = [](long long h) { return platform::strings::uppercased(axisHours(h), ""); };
      row.push_back(ui::Spacer());
      // The halving is an integer division, so an odd top rounds the middle label down: 9 gives 9,
      // 4 and 0.
      const std::vector<std::string> hourLabels{hours(top), hours(top / 2), hours(0)};
      // The two charts share the height the widget offers, 12 points apart.
      row.push_back(ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
                      // A height of 152 leaves 70 points for each chart; less than 12 gives 0
                      // instead of a negative frame.
                      const double chartHeight = std::max(0.0, (proxy.size.height - 12) / 2);
                      return ui::VStack(ui::HorizontalAlignment::leading, 12,
                                        {WeekBarChartView(qualityValues, qualityVOs, xLabels, {"100%", "50%", "0%"},
                                                          ProgressViewsTheme::purple, true, chartHeight),
                                         WeekBarChartView(sleepValues, sleepVOs, xLabels, hourLabels,
                                                          ProgressViewsTheme::white, false, chartHeight)});
                    }).frame(190, std::nullopt));
    }
    // The link is set on the outermost view, so it covers rings, lines and charts alike.
    return withWidgetBackground(ui::HStack(row).maxSize().padding(2)).widgetURL("tovrel:///tab/rings");
  });
}

}  // namespace glanceboard
