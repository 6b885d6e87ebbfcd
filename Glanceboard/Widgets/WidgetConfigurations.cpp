// The static configuration of each widget: kind, provider, content, gallery texts and families.
#include "Glanceboard/Provider/AlarmPresetsProvider.h"
#include "Glanceboard/Provider/SleepReportProvider.h"
#include "Glanceboard/Provider/WeeklyStatisticsProvider.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Widgets/WidgetViews.h"
#include "Glanceboard/Widgets/WidgetsBundle.h"

namespace glanceboard {

using platform::widgets::LocalizedText;
using platform::widgets::StaticConfiguration;
using platform::widgets::WidgetConfiguration;
using platform::widgets::WidgetFamily;

namespace {

// A gallery text looked up now, when the body is evaluated.
LocalizedText lookedUp(const char* key) { return LocalizedText::text(localizedString(key)); }

}  // namespace

// Ties three things together: the kind, a closure that makes a provider, and a closure that turns
// each of the provider's entries into a view. The entry type in the view closure must be the one
// the provider delivers. The kind tells the widgets apart, so every body passes a different one.
// The families listed are those offered for the widget, and its view has to draw each of them.
WidgetConfiguration SleepSummaryWidget::body() {
  return StaticConfiguration<WeeklyStatisticsProvider>(
             "Sleep_Summary_Widget", [] { return WeeklyStatisticsProvider(); },
             [](const WeeklyStatisticsEntry& entry) { return SleepSummaryWidgetView(entry); })
      .named("SleepSummaryWidget")
      .configurationDisplayName(lookedUp("widget.summary.displayName"))
      .configurationDescription(lookedUp("widget.summary.displayDescription"))
      .supportedFamilies({WidgetFamily::accessoryInline, WidgetFamily::accessoryRectangular});
}

// Shares the provider type of the summary widget but makes its own instance. Only the circular
// family is offered, so the view needs no layout for others.
WidgetConfiguration SleepRingsWidget::body() {
  return StaticConfiguration<WeeklyStatisticsProvider>(
             "Sleep_Rings_Widget", [] { return WeeklyStatisticsProvider(); },
             [](const WeeklyStatisticsEntry& entry) { return SleepRingsWidgetView(entry); })
      .named("SleepRingsWidget")
      .configurationDisplayName(lookedUp("widget.sleepRings.displayName"))
      .configurationDescription(lookedUp("widget.sleepRings.displayDescription"))
      .supportedFamilies({WidgetFamily::accessoryCircular});
}

// Three families lead to the same view function, which receives only the entry; the family is not
// passed to it and has to come from the environment.
WidgetConfiguration SleepQualityWidget::body() {
  return StaticConfiguration<WeeklyStatisticsProvider>(
             "Sleep_Quality_Widget", [] { return WeeklyStatisticsProvider(); },
             [](const WeeklyStatisticsEntry& entry) { return SleepQualityWidgetView(entry); })
      .named("SleepQualityWidget")
      .configurationDisplayName(lookedUp("widget.quality.displayName"))
      .configurationDescription(lookedUp("widget.quality.displayDescription"))
      .supportedFamilies(
          {WidgetFamily::accessoryCircular, WidgetFamily::accessoryInline, WidgetFamily::accessoryRectangular});
}

// The gallery texts are handed over as keys here, not as strings already looked up, so this body
// does not resolve them itself.
WidgetConfiguration SleepDurationWidget::body() {
  return StaticConfiguration<WeeklyStatisticsProvider>(
             "Sleep_Duration_Widget", [] { return WeeklyStatisticsProvider(); },
             [](const WeeklyStatisticsEntry& entry) { return SleepDurationWidgetView(entry); })
      .named("SleepDurationWidget")
      .configurationDisplayName(LocalizedText::key("widget.duration.displayName"))
      .configurationDescription(LocalizedText::key("widget.duration.displayDescription"))
      .supportedFamilies(
          {WidgetFamily::accessoryCircular, WidgetFamily::accessoryInline, WidgetFamily::accessoryRectangular});
}

// The only widget fed by sleep report entries, and the only one whose view takes a second
// argument: the name of the background colour asset, the same constant that widgetBackground()
// uses.
WidgetConfiguration Glanceboard::body() {
  return StaticConfiguration<SleepReportProvider>(
             "Glanceboard", [] { return SleepReportProvider(); },
             [](const SleepReportEntry& entry) { return GlanceboardView(entry, WidgetConstants::backgroundColorName); })
      .named("Glanceboard")
      .configurationDisplayName(lookedUp("widget.sleepReport.widgetTitle"))
      .configurationDescription(lookedUp("widget.sleepReport.description"))
      .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium});
}

// These two families match the two cases in StartSleepWidgetView. One added here alone would show
// an empty view, because the switch there has no layout for it.
WidgetConfiguration StartSleepWidget::body() {
  return StaticConfiguration<AlarmPresetsProvider>(
             "Start_Sleep_Widget", [] { return AlarmPresetsProvider(); },
             [](const AlarmPresetEntry& entry) { return StartSleepWidgetView(entry); })
      .named("StartSleepWidget")
      .configurationDisplayName(LocalizedText::key("widget.startSleep.displayName"))
      .configurationDescription(LocalizedText::key("widget.startSleep.displayDescription"))
      .supportedFamilies({WidgetFamily::accessoryCircular, WidgetFamily::accessoryRectangular});
}

// Uses a different provider type from the other weekly widgets, though its entries have the same
// type. The view leaves out the week charts for small and draws them for everything else, so a
// family added here would get the charts without further changes.
WidgetConfiguration WeekRingsWidget::body() {
  return StaticConfiguration<WeeklyRingsStatisticsProvider>(
             "Week_Rings_Widget", [] { return WeeklyRingsStatisticsProvider(); },
             [](const WeeklyStatisticsEntry& entry) { return WeekRingsWidgetView(entry); })
      .named("WeekRingsWidget")
      .configurationDisplayName(LocalizedText::key("widget.weekRings.widgetTitle"))
      .configurationDescription(LocalizedText::key("widget.weekRings.widgetDescription"))
      .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium});
}

}  // namespace glanceboard
