// The summary widget: the entry day's quality and time asleep, as a line or as a card with bars.
#include <cmath>

#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// Draws a bar whose fill is `progress` times the width: 0.75 of 200 points is 150. Nothing here
// limits the value, so callers must pass 0 to 1, or the fill would run past the track.
View progressBar(double progress, double fillOpacity, ui::Color color) {
  return ui::GeometryReader([=](const ui::GeometryProxy& proxy) {
    const double w = proxy.size.width;
    const double h = 11;
    // Leading alignment makes the fill grow from the leading edge; centred, it would spread to
    // both sides. The corner radius is more than half the height, which rounds the ends fully.
    return ui::ZStack(ui::Alignment::leading(),
                      {ui::RoundedRectangle(12, ui::CornerStyle::continuous).fill(color.opacity(0.1)).frame(w, h),
                       ui::RoundedRectangle(12, ui::CornerStyle::continuous)
                           .fill(color.opacity(fillOpacity))
                           .frame(progress * w, h)})
        .frame(w, proxy.size.height);
  }).frame(std::nullopt, 11);
}

// Stacks the quality text, its bar, the sleep bar and the sleep text, so the two bars lie next to
// each other in the middle. The day is captured by value, and `stats` refers to that copy.
View rectangularView(const WidgetStatisticsForDay& day, double sleepGoal) {
  return ui::EnvironmentReader([day, sleepGoal](const ui::EnvironmentValues& environment) {
    const bool fullColor = isFullColor(environment);
    const auto& stats = day.statistics;
    const std::string qualityLabel = text("widget.sleepRings.quality");
    const std::string sleepLabel = text("widget.sleepRings.sleep");
    // Without statistics the two values become placeholder texts and both bars are empty, so the
    // card keeps its layout.
    const std::string qualityValue = stats ? percent(stats->sleepQuality) : text("widget.placeholder.percent");
    const std::string durationValue = stats ? shortDuration(stats->timeAsleep) : text("general.label.placeholder.time");
    // Both bars share this colour. Outside full colour the quality bar is drawn at 0.8 opacity and
    // the sleep bar at 1.0, which keeps them distinguishable when both are white.
    const ui::Color barColor = fullColor ? kitColor(Kit::Color::purpleOne) : kitColor(Kit::Color::white);
    const auto rowFont = systemFont(12, ui::FontWeight::medium);
    // A quality that is not a number fills its bar; a time asleep that is not a number leaves it empty.
    const double quality = stats ? std::min(1.0, share(stats->sleepQuality, 1)) : 0;
    // The ratio to the goal is capped because the bar has no room for more than a full width: a
    // night longer than the goal looks the same as one that just meets it.
    const double asleep = stats ? cappedRatio(stats->timeAsleep, sleepGoal, 1) : 0;
    auto content =
        ui::VStack(ui::HorizontalAlignment::leading, 0,
                   {ui::HStack(ui::VerticalAlignment::center, 2,
                               {View(ui::Image("TRA-3-SleepQualityIcon")).font(systemFont(14, ui::FontWeight::regular, false)),
                                shown(qualityLabel).font(rowFont),
                                shown(qualityValue).font(rowFont).foregroundColor(ui::Color::white())})
                        .padding(ui::Edge::leading, -2),
                    ui::Spacer(2), progressBar(quality, fullColor ? 1.0 : 0.8, barColor), ui::Spacer(2),
                    progressBar(asleep, 1.0, barColor), ui::Spacer(2),
                    ui::HStack(ui::VerticalAlignment::center, 2,
                               {View(ui::Image("SleepDurationIcon")).imageScale(ui::ImageScale::small),
                                shown(sleepLabel).font(rowFont),
                                shown(durationValue).font(rowFont).foregroundColor(ui::Color::white())})});
    // The spoken label reuses the visible quality text but gives the time in its spoken form.
    const std::string label = stats ? qualityLabel + ": " + qualityValue + ", " + sleepLabel + ": " +
                                          spokenDuration(stats->timeAsleep)
                                    : text("widget.noSessions");
    return withWidgetBackground(content.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(label));
  });
}

// Builds the one-line form. Each fallback is tested on the finished text, so it covers both a day
// without statistics and a formatter that returns an empty string.
View inlineView(const WidgetStatisticsForDay& day) {
  const auto& stats = day.statistics;
  std::string quality = stats ? percent(stats->sleepQuality) : "";
  if (quality.empty()) quality = "--%";
  std::string duration = stats ? shortDuration(stats->timeAsleep) : "";
  if (duration.empty()) duration = "0h 0m";
  // The pieces are joined into a single text, which lets the quality be purple and the rest
  // primary while the line is still laid out as one.
  const auto line = shown(quality).foregroundColor(kitColor(Kit::Color::purpleOne)) +
                    shown(text(" \u2022 ")).foregroundColor(ui::Color::primary()) +
                    shown(duration).foregroundColor(ui::Color::primary());
  // The time in bed is spoken although the line does not show it.
  const std::string label =
      stats ? filled("widget.quality.template.inline", {spokenPercent(stats->sleepQuality)}) + ", " +
                  filled("widget.sleepRings.asleep.template", {spokenDuration(stats->timeAsleep)}) + ", " +
                  filled("widget.sleepRings.inBed.template", {spokenDuration(stats->timeInBed)})
            : text("widget.noSessions");
  auto content = ui::HStack(ui::VerticalAlignment::center, 6,
                            {View(ui::Image("TRA-3-SleepQualityIcon")).imageScale(ui::ImageScale::small), line});
  return withWidgetBackground(content.accessibilityElement(ui::AccessibilityChildBehavior::ignore).accessibilityLabel(label));
}

}  // namespace

View SleepSummaryWidgetView(const WeeklyStatisticsEntry& entry) {
  // Two layouts are offered; the circular family, like all others, falls to the empty view. The
  // card alone needs the goal, because the line shows the time asleep without comparing it.
  return ui::EnvironmentReader([entry](const ui::EnvironmentValues& environment) -> View {
           switch (family(environment)) {
             case ui::WidgetFamily::accessoryRectangular:
               return rectangularView(entry.statisticsFor(entry.date), entry.sleepGoal);
             case ui::WidgetFamily::accessoryInline:
               return inlineView(entry.statisticsFor(entry.date));
             default:
               return ui::EmptyView();
           }
         })
      .widgetURL("tovrel:///tab/rings");
}

}  // namespace glanceboard
