// The report widget: a title row (time asleep, time in bed, quality), the night's stage diagram
// and a bottom row of heart-rate and recording figures.
#include <cmath>

#include "Glanceboard/Entry/SleepReportEntry.h"
#include "Glanceboard/Shared/Business logic/SleepSessionDiagramGenerator.h"
#include "Glanceboard/Shared/DeepLinking/DeepLinking.h"
#include "Glanceboard/Widgets/Report/ReportElements.h"
#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "Glanceboard/Widgets/WidgetViews.h"

namespace glanceboard {

namespace ui = platform::ui;
using namespace views;

namespace {

// A preview entry counts as having no data even when it carries a session, so the title falls back
// to its placeholders there.
bool hasData(const SleepReportEntry& entry) { return entry.mostRecentSession && !entry.previewMode; }

// A duration the formatter can write: a finite number of seconds.
std::string durationText(double seconds) { return std::isfinite(seconds) ? shortDuration(seconds) : std::string(); }
// As with durationText, a time that is not finite gives an empty string instead of reaching the
// formatter.
std::string spokenDurationText(double seconds) { return std::isfinite(seconds) ? spokenDuration(seconds) : std::string(); }

// Builds the title row. The session may be absent, so each read through it sits behind `data`; a
// new figure needs the same guard, because dereferencing an empty optional is undefined behaviour.
View titleView(const SleepReportEntry& entry, ui::WidgetFamily widgetFamily) {
  const bool data = hasData(entry);
  const auto& session = entry.mostRecentSession;
  const std::string noTime = text("widget.sleepReport.noTime");
  // The placeholder goes through the same template as a real time, so the wording around it stays
  // the same with and without data.
  const std::string asleep =
      filled("widget.sleepReport.asleep.template", {data ? durationText(session->timeAsleep) : noTime});
  const std::string inBed =
      filled("widget.sleepReport.inBed.template", {data ? durationText(session->timeInBed) : noTime});
  // This en dash and percent sign stay in place in three cases: there is no data, the quality is
  // not finite, or the formatter returns an empty string.
  std::string quality = "\u2013%";
  if (data && std::isfinite(session->quality)) {
    if (auto formatted = percent(session->quality); !formatted.empty()) quality = formatted;
  }
  const ui::Color white = ui::Color::white();

  // The label repeats the template with the spoken form of the time instead of the short one on
  // screen. Without data the line is hidden from accessibility, so the empty label is not read
  // out.
  auto asleepLine = View(shown(asleep).font(kitFont(Kit::Font::baseBoldRound)).foregroundColor(white))
                        .fixedSize(false, true)
                        .accessibilityLabel(data ? filled("widget.sleepReport.asleep.template",
                                                          {spokenDurationText(session->timeAsleep)})
                                                 : "")
                        .accessibilityHidden(!data);
  // The small family gets the time asleep only; time in bed here and the quality column below are
  // added for the other families.
  std::vector<View> left{asleepLine};
  if (widgetFamily != ui::WidgetFamily::systemSmall) {
    left.push_back(View(shown(inBed).font(kitFont(Kit::Font::smSemiboldRound)).foregroundColor(white.opacity(0.5)))
                       .fixedSize(false, true)
                       .accessibilityLabel(data ? filled("widget.sleepReport.inBed.template",
                                                         {spokenDurationText(session->timeInBed)})
                                                : "")
                       .accessibilityHidden(!data));
  }
  // The spacer takes the free width, which keeps the times at the leading edge and pushes the
  // quality column, when there is one, to the trailing edge.
  std::vector<View> row{ui::VStack(ui::HorizontalAlignment::leading, std::nullopt, left), ui::Spacer()};
  if (widgetFamily != ui::WidgetFamily::systemSmall) {
    auto column =
        ui::VStack(ui::HorizontalAlignment::trailing, std::nullopt,
                   {shown(quality).font(kitFont(Kit::Font::baseBoldRound)).foregroundColor(data ? white : kitColor(Kit::Color::white)),
                    shown(text("widget.sleepReport.quality"))
                        .font(kitFont(Kit::Font::smSemiboldRound))
                        .foregroundColor(white.opacity(0.5))});
    // Combining the children makes the figure and its caption one accessibility element, not two
    // separate stops.
    row.push_back(data ? column.accessibilityElement(ui::AccessibilityChildBehavior::combine)
                       : column.accessibilityHidden());
  }
  return ui::HStack(ui::VerticalAlignment::center, std::nullopt, row);
}

// Chooses between the sample picture, a message and the drawn diagram. The preview test has to
// come first, or a preview entry without a session would show the message.
View diagramView(const SleepReportEntry& entry) {
  // The gallery shows the sample picture whatever the entry holds.
  if (entry.previewMode) {
    return ui::GeometryReader([](const ui::GeometryProxy& proxy) {
             return View(ui::Image("SessionSample").resizable()).scaledToFit().frame(proxy.size.width, std::nullopt);
           })
        .accessibilityHidden();
  }
  if (!entry.mostRecentSession) {
    return ui::VStack({ui::Spacer(),
                       View(shown(text("widget.sleepReport.noSessions"))
                                .font(kitFont(Kit::Font::baseSemiboldRound))
                                .foregroundColor(kitColor(Kit::Color::white50)))
                           .multilineTextAlignment(ui::TextAlignment::center)
                           .fixedSize(false, true),
                       ui::Spacer()});
  }
  // The session is copied because the reader's closure captures it by value and so does not depend
  // on the caller's entry still existing when the size becomes known.
  const WidgetSleepSession session = *entry.mostRecentSession;
  return ui::GeometryReader([session](const ui::GeometryProxy& proxy) -> View {
             // The diagram is drawn for the size the reader reports, so it can't be prepared
             // before layout. Drawing and PNG encoding can each yield nothing, and either case
             // leaves an empty view.
             auto image = SleepReportEntry::computeSessionDiagramImage(session, proxy.size);
             if (!image) return ui::EmptyView();
             auto png = image->pngData();
             if (!png) return ui::EmptyView();
             // The image's own scale goes along with the PNG bytes, so the rebuilt picture is
             // given the scale it was drawn at.
             return View(ui::Image::fromData(png.value(), image->scale).resizable())
                 .scaledToFit()
                 .frame(proxy.size.width, std::nullopt);
           })
      .accessibilityHidden();
}

// Requires an entry with a session, since the optional is dereferenced without a test;
// GlanceboardView checks this before calling.
View bottomView(const SleepReportEntry& entry, ui::WidgetFamily widgetFamily) {
  const auto& session = *entry.mostRecentSession;
  std::vector<View> items;
  // The highest heart rate decides for all three heart figures: at 0 the average and the lowest
  // are left out too.
  if (session.heartRateMax > 0) {
    items.push_back(StatisticElementHeartAverage(entry.sessionHeartRateAvg()));
    if (widgetFamily != ui::WidgetFamily::systemSmall) {
      items.push_back(StatisticElementHeartRate(entry.sessionHeartRateMax(), HeartRateType::max).padding(ui::Edge::leading, 4));
      items.push_back(StatisticElementHeartRate(entry.sessionHeartRateMin(), HeartRateType::min).padding(ui::Edge::leading, 4));
    }
  }
  // The recordings figure does not depend on the heart figures, so it can stand alone in the row.
  if (session.audioRecordingsCount >= 1) {
    items.push_back(StatisticElementAudio(entry.numberOfAudioRecordingsInSession()).padding(ui::Edge::leading, 4));
  }
  items.push_back(ui::Spacer());
  return ui::HStack(ui::VerticalAlignment::center, 2, items);
}

}  // namespace

View GlanceboardView(const SleepReportEntry& entry, const std::string& backgroundColorName) {
  std::optional<std::string> lastIdentifier;
  if (!entry.sleepSessions.empty()) lastIdentifier = entry.sleepSessions.back().identifier;
  // The link names the session the widget reports (the timeline's choice), else none.
  if (entry.mostRecentSession) lastIdentifier = entry.mostRecentSession->identifier;
  else if (!entry.sleepSessions.empty()) lastIdentifier.reset();
  // The link is worked out before the closure and captured by value. It may be empty, in which
  // case the view is returned without a link at the end.
  const auto url = DeepLinking::destinationURL::sessionURL(lastIdentifier);
  return ui::EnvironmentReader([entry, backgroundColorName, url](const ui::EnvironmentValues& environment) {
    const auto widgetFamily = family(environment);
    std::vector<View> parts{titleView(entry, widgetFamily), diagramView(entry).widgetAccentable(true)};
    const auto& session = entry.mostRecentSession;
    // These are the same two conditions bottomView uses for its items, so the row is added only
    // when it will hold at least one figure. The test on the session also protects bottomView's
    // dereference.
    if (session && (session->heartRateMax > 0 || session->audioRecordingsCount >= 1)) {
      parts.push_back(bottomView(entry, widgetFamily));
    }
    View body = ui::VStack(ui::HorizontalAlignment::center, 4, parts)
                    .padding(1)
                    .containerBackground(View(views::namedColor(backgroundColorName)), ui::ContainerBackgroundPlacement::widget);
    return url ? body.widgetURL(*url) : body;
  });
}

}  // namespace glanceboard
