/*
 * Builds the view trees for the four discover notification kinds from their models. For each kind,
 * body() settles the colour scheme, a given one before the environment's, and hands it to a
 * builder that stacks header, texts and artwork. The insight builder also nests the note figures
 * and the trend chart, taking light as their classic appearance. The chart is the one view here
 * that keeps state: it measures its first column and is laid out again with the result.
 */
#include "Leafcast/Views/DiscoverViews.h"

#include "Leafcast/Views/NotificationViews.h"
#include "platform/imaging/ImageDecoding.h"

namespace leafcast {

namespace ui = platform::ui;
using tovrel::Kit;

namespace {

ui::Color kit(Kit::Color color) { return Kit::color(color); }
ui::Font kitFont(Kit::Font font) { return Kit::suFont(font); }
bool isDark(ui::ColorScheme scheme) { return scheme == ui::ColorScheme::dark; }

// Self needs an optional colorScheme and a content(scheme) method. The closure holds its own copy
// of the view, so it does not depend on the lifetime of the struct that body() was called on.
template <typename Self>
ui::View readingScheme(const Self& self) {
  return ui::EnvironmentReader([self](const ui::EnvironmentValues& environment) {
    return self.content(self.colorScheme.value_or(environment.colorScheme));
  });
}

// A payload picture, decoded only within the byte and pixel caps (8 MiB, 4096 pixels a side);
// anything else leaves an empty picture of the same size.
ui::View payloadImage(const platform::json::Data& bytes) {
  // The check has to come before fromData, so that bytes over a cap never reach the decoder. The
  // clear view has no size of its own; the frame set by the caller gives it one.
  if (!platform::imaging::checkLimits(bytes, platform::imaging::Limits{})) return ui::View(ui::Color::clear());
  return ui::Image::fromData(bytes).resizable().aspectRatio(std::nullopt, ui::ContentMode::fill);
}

}  // namespace

// ---- Trend chart -------------------------------------------------------------------------------

double SignificantSleepDurationView::differenceSpacerHeight() const {
  // Lowers the difference text by what the second bar lacks of the full 142 points, plus a fixed
  // offset. Without an increase, a second bar of 100 gives 42 + 33 = 75, or 42 + 23 = 65 in the
  // details view. With an increase only the 33 or 23 remains.
  return (data.isIncrease ? 0 : barHeight - data.secondBarHeight(barHeight)) + (isInDetailsView ? 23 : 33);
}

// The width starts at 0, so the first pass gives the date labels no room. The first column then
// publishes its measured width as a preference, the callback stores it, and the state change
// brings a second pass with the real width. Only the date labels use the stored width; the bars
// row does not, so keep it that way or the measurement would feed back into itself.
ui::View SignificantSleepDurationView::body() const {
  const SignificantSleepDurationView self = *this;
  return ui::WithState<double>(0, [self](ui::Binding<double> width) {
    return self.content(width.get())
        .onPreferenceChange<RoundedRectWidthPreferenceKey>([width](const double& value) mutable { width.set(value); });
  });
}

ui::View SignificantSleepDurationView::content(double roundedRectWidth) const {
  // The accent marks everything that belongs to the second period: its duration, bar and date, and
  // the difference.
  const Kit::Color accent = data.isIncrease ? Kit::Color::greenMoss : Kit::Color::lightOrange;
  // Text stays on one line and may shrink to half its size before it is cut off.
  const auto label = [](const std::string& text, Kit::Font font, Kit::Color color) {
    return ui::Text(text).font(kitFont(font)).foregroundColor(kit(color)).lineLimit(1).minimumScaleFactor(0.5);
  };
  const auto bar = [](double height, Kit::Color color) {
    return ui::RoundedRectangle(8, ui::CornerStyle::continuous).fill(kit(color)).frame(std::nullopt, height);
  };
  // The leading spacer pushes the label and bar to the bottom, so both columns stand on the same
  // line whatever their bar heights. The 29-point label and a full 142-point bar add up to 171,
  // exactly the row height in the details view; a taller label or bar needs a taller row.
  const ui::View firstColumn =
      ui::VStack(ui::HorizontalAlignment::leading, 0,
                 {ui::Spacer(),
                  label(data.firstDurationString(), Kit::Font::lgLight, isClassic ? Kit::Color::blackInk50 : Kit::Color::white50)
                      .frame(std::nullopt, 29, ui::Alignment::leading()),
                  bar(data.firstBarHeight(barHeight), isClassic ? Kit::Color::blackInk50 : Kit::Color::blackLevelThree)})
          .maxWidth()
          .background(ui::GeometryReader([](const ui::GeometryProxy& proxy) {
            // The reader sits in the background, where it takes the column's size without
            // influencing it. It follows maxWidth(), so it reports the stretched column and not
            // just the width of the duration text.
            return ui::View(ui::Color::clear()).preference<RoundedRectWidthPreferenceKey>(proxy.size.width);
          }));
  const ui::View secondColumn =
      ui::VStack(ui::HorizontalAlignment::leading, 0,
                 {ui::Spacer(), label(data.secondDurationString(), Kit::Font::lgLight, accent).frame(std::nullopt, 29, ui::Alignment::leading()),
                  bar(data.secondBarHeight(barHeight), accent)})
          .maxWidth();
  // The higher layout priority gives this text its width first. The two stretching columns share
  // what is left equally, which is why measuring the first is enough to place both dates.
  const ui::View difference =
      ui::VStack(ui::HorizontalAlignment::leading, 0,
                 {ui::Spacer().frame(std::nullopt, differenceSpacerHeight()),
                  label(data.durationDiffString(), Kit::Font::smBold, accent), ui::Spacer()})
          .layoutPriority(1);
  const ui::View bars = ui::HStack(ui::VerticalAlignment::bottom, 0,
                                   {firstColumn, ui::Spacer().frame(7, std::nullopt), secondColumn,
                                    ui::Spacer().frame(5, std::nullopt), difference})
                            .frame(std::nullopt, isInDetailsView ? 171 : 187);
  // Each date gets the measured column width, and the row's spacing of 7 equals the spacer between
  // the columns. With a measured width of 100 the second date starts at 107, right under the
  // second bar. Change both sevens together.
  const auto dateLabel = [&](const std::string& text, Kit::Color color) {
    return label(text, Kit::Font::xsBold, color).frame(roundedRectWidth, 13, ui::Alignment::leading());
  };
  const ui::View dates = ui::HStack(ui::VerticalAlignment::center, 7,
                                    {dateLabel(data.firstIntervalString(), isClassic ? Kit::Color::blackInk50 : Kit::Color::white50),
                                     dateLabel(data.secondIntervalString(), accent), ui::Spacer()});
  // The fixed height is the sum of the parts: 171 + 8 + 1 + 4 + 13 = 197 in the details view and
  // 187 + 8 + 1 + 4 + 13 = 213 elsewhere. Changing any part means changing these totals too.
  // Hiding the chart from accessibility covers its texts as well as its bars.
  return ui::VStack(ui::HorizontalAlignment::center, 0,
                    {bars, ui::Spacer().frame(std::nullopt, 8),
                     ui::Rectangle().fill(kit(isClassic ? Kit::Color::blackInk30 : Kit::Color::blackLevelThree)).frame(std::nullopt, 1).maxWidth(),
                     ui::Spacer().frame(std::nullopt, 4), dates})
      .frame(std::nullopt, isInDetailsView ? 197 : 213)
      .padding(ui::Edges(ui::Edge::bottom), isInDetailsView ? 0 : 6)
      .accessibilityHidden();
}

// ---- Note figures ------------------------------------------------------------------------------

ui::View DiscoverNoteDetailsView::body() const {
  const bool classic = isCurrentThemeClassic;
  // Padding comes before the background so that the fill surrounds the name with a margin. The
  // 48-point frame comes after it and only reserves height in the row; it does not stretch the
  // pill.
  const ui::View pill = ui::Text(noteDetails.name)
                            .font(kitFont(Kit::Font::xlLight))
                            .foregroundColor(kit(noteDetails.noteNameForegroundColor(classic)))
                            .lineLimit(1)
                            .padding(8)
                            .background(ui::RoundedRectangle(16, ui::CornerStyle::continuous)
                                            .fill(kit(noteDetails.noteInsightBackgroundColor(classic))))
                            .frame(std::nullopt, 48);
  // Combining the children makes assistive technology read the name and the percentage as one
  // element.
  return ui::HStack(ui::VerticalAlignment::center, 8,
                    {pill,
                     ui::Text(noteDetails.percent)
                         .font(kitFont(Kit::Font::xlLight))
                         .foregroundColor(kit(noteDetails.noteInsightPercentColor(classic)))
                         .lineLimit(1),
                     ui::Spacer()})
      .accessibilityElement(ui::AccessibilityChildBehavior::combine);
}

// ---- Sleep tip ---------------------------------------------------------------------------------

ui::View DiscoverTipNotificationView::body() const {
  // Same scheme choice as readingScheme, which does not fit here because this view's builder is
  // called discoverView and not content.
  const DiscoverTipNotificationView self = *this;
  return ui::EnvironmentReader([self](const ui::EnvironmentValues& environment) {
    return self.discoverView(self.colorScheme.value_or(environment.colorScheme));
  });
}

ui::View DiscoverTipNotificationView::discoverView(ui::ColorScheme scheme) const {
  const bool dark = isDark(scheme);
  const ui::Color ink = kit(dark ? Kit::Color::white : Kit::Color::blackInk);
  // fixedSize(false, true) lets the text wrap at the offered width but take its full height, so
  // long payload texts are not cut short.
  const auto text = [](const std::string& value, const ui::Font& font, const ui::Color& color) {
    return ui::Text(value).foregroundColor(color).multilineTextAlignment(ui::TextAlignment::leading).font(font).fixedSize(false, true);
  };
  ui::Views stack;
  // Without a picture no space is kept. With one, the frame is always width × 212; a filling
  // picture can spill over it, so the clipping must follow the frame. A rejected picture still
  // takes up the 212 points.
  if (model.image) {
    stack.push_back(payloadImage(*model.image)
                        .frame(width, 212)
                        .clipped()
                        .accessibilityHidden());
  }
  // The icon and text are laid out before the spacer, which keeps at least 8 points at the end.
  // With its vertical padding the row takes 24 + 4 + 4 = 32 points.
  const ui::View header =
      ui::HStack(ui::VerticalAlignment::center, 0,
                 {ui::HStack(ui::VerticalAlignment::center, 4,
                             {ui::Image("icon_discover_category_tip_detail").resizable().aspectRatio(std::nullopt, ui::ContentMode::fit).frame(24, 24).accessibilityHidden(),
                              text(model.header, ui::Font::system(17), ink)})
                      .layoutPriority(1),
                  ui::Spacer(8).maxWidth()})
          .frame(std::nullopt, 24)
          .padding(ui::Edges::vertical(), 4);
  const ui::View divider = ui::Rectangle().fill(ink).opacity(dark ? 0.2 : 0.3).frame(std::nullopt, 1.15).maxWidth();
  // The 16-point padding belongs to this inner stack alone, so the picture above it still reaches
  // the edges.
  stack.push_back(
      ui::VStack(ui::HorizontalAlignment::center, 0,
                 {header,
                  text(model.title, ui::Font::system(28, ui::FontWeight::light), ink)
                      .maxWidth(ui::kInfinity, ui::Alignment::leading())
                      .padding(ui::Edges(ui::Edge::top), 4)
                      .padding(ui::Edges(ui::Edge::bottom), 8),
                  text(model.body, ui::Font::system(14), kit(dark ? Kit::Color::white80 : Kit::Color::blackInk60))
                      .maxWidth(ui::kInfinity, ui::Alignment::leading())
                      .padding(ui::Edges(ui::Edge::bottom), 16)
                      .padding(ui::Edges(ui::Edge::top), 8),
                  divider,
                  ui::HStack({text(model.footer, ui::Font::system(11, ui::FontWeight::bold), ink)
                                  .opacity(0.5)
                                  .padding(ui::Edges(ui::Edge::top), 8),
                              ui::Spacer(0)})})
          .padding(16));
  return ui::VStack(ui::HorizontalAlignment::center, 0, stack);
}

// ---- Insight -----------------------------------------------------------------------------------

ui::View DiscoverInsightNotificationView::body() const { return readingScheme(*this); }

// Rows are collected in display order and only for what the model provides, so an absent part
// leaves neither a gap nor its padding behind.
ui::View DiscoverInsightNotificationView::content(ui::ColorScheme scheme) const {
  const bool light = !isDark(scheme);
  const bool bedtime = model.isOptimalBedtimeInsight();
  ui::Views rows;
  // The fields are filled by position: the first flag shows the badge, the second lets the header
  // text follow the scheme. A bedtime insight turns the second off, which keeps its header white
  // on the purple background it gets in light appearance.
  rows.push_back(NotificationHeader{scheme, "insight_icon", model.header, model.badgeTitle, true, !bedtime,
                                    kit(Kit::Color::purpleOne)}
                     .body()
                     .padding(ui::Edges(ui::Edge::bottom), 24));
  if (model.title) {
    // An unrecognised kind, or one without a title font, still shows its title, just without a
    // font set here.
    const auto kind = model.insight();
    const auto font = kind ? insight::titleFont(*kind) : std::nullopt;
    ui::Text title = ui::Text(*model.title).foregroundColor(
        kit(model.isSleepDurationTrendInsight() && light ? Kit::Color::blackInk50 : Kit::Color::white50));
    if (font) title = title.font(kitFont(*font));
    rows.push_back(ui::HStack({title, ui::Spacer()}).padding(ui::Edges(ui::Edge::bottom), bedtime ? 0 : 8));
  }
  if (const auto bedtimeText = model.optimalBedtimeData()) {
    rows.push_back(foregroundColorBasedOnOS(ui::Text(*bedtimeText).font(kitFont(Kit::Font::xxlLight)), kit(Kit::Color::lightOrange)));
  }
  // The body for this appearance, else the other one: a sender that styled only one still shows it.
  const auto& preferred = light ? model.classicBody : model.darkBody;
  const auto& other = light ? model.darkBody : model.classicBody;
  // When neither body is present no row is added. Both choices are existing members, so the
  // reference binds to one of them directly.
  if (const auto& styled = preferred ? preferred : other) rows.push_back(textFrom(*styled).fixedSize(false, true));
  if (model.isNoteInsight()) {
    rows.push_back(DiscoverNoteDetailsView{light, DiscoverNoteDetail(model.payload, model.insightId == 3), false}
                       .body()
                       .padding(ui::Edges(ui::Edge::top), 8));
  }
  // The last argument selects the layout outside the details view, 213 points high with 6 points
  // of padding below.
  if (const auto trend = model.significantSleepDurationData()) {
    rows.push_back(SignificantSleepDurationView{*trend, light, false}.body().padding(ui::Edges(ui::Edge::top), 16));
  }
  // Only the text rows are inset, so the bedtime artwork added below runs to both edges. The
  // bottom gap is 16 above that artwork and 24 when the rows come last.
  ui::Views parts = {ui::VStack(ui::HorizontalAlignment::leading, 0, rows)
                         .padding(ui::Edges(ui::Edge::bottom), bedtime ? 16 : 24)
                         .padding(ui::Edges(ui::Edge::top) | ui::Edge::leading | ui::Edge::trailing, 16)};
  if (bedtime) {
    parts.push_back(ui::Image("optimal_bedtime_icon")
                        .resizable()
                        .frame(width, width * 78 / 179)
                        .aspectRatio(std::nullopt, ui::ContentMode::fit)
                        .accessibilityHidden());
  }
  const ui::View stack = ui::VStack(ui::HorizontalAlignment::center, 0, parts);
  // The order matters: purple is for bedtime in light appearance only, while dark appearance gets
  // the same dark background for every insight. Other light insights set none and show whatever
  // lies behind them.
  if (bedtime && light) return stack.background(kit(Kit::Color::purpleLevelOne));
  if (!light) return stack.background(kit(Kit::Color::blackLevelOne));
  return stack;
}

// ---- Challenge ---------------------------------------------------------------------------------

ui::View DiscoverChallengeNotificationView::body() const { return readingScheme(*this); }

ui::View DiscoverChallengeNotificationView::content(ui::ColorScheme scheme) const {
  const bool light = !isDark(scheme);
  // Completion changes only the badge colour here; the badge itself is shown either way.
  const ui::View header = NotificationHeader{scheme, "challenge_icon", model.header, model.badgeTitle, true, true,
                                             kit(model.isCompleted ? Kit::Color::greenMoss : Kit::Color::purpleOne)}
                              .body()
                              .frame(std::nullopt, 24)
                              .padding(ui::Edges(ui::Edge::bottom), 24);
  const ui::View title = foregroundColorBasedOnOS(ui::Text(model.title).font(kitFont(Kit::Font::xlLight)),
                                                  kit(light ? Kit::Color::blackInk : Kit::Color::white))
                             .fixedSize(false, true)
                             .padding(ui::Edges(ui::Edge::bottom), 4);
  // A completed challenge shows its result text in green in place of the description. Only the
  // description is allowed to grow over several lines at full height.
  const ui::View detail =
      model.isCompleted
          ? foregroundColorBasedOnOS(ui::Text(model.viewResultText).font(kitFont(Kit::Font::xlLight)), kit(Kit::Color::greenMoss))
                .padding(ui::Edges(ui::Edge::bottom), 8)
          : foregroundColorBasedOnOS(ui::Text(model.description).font(kitFont(Kit::Font::smRegular)),
                                     kit(light ? Kit::Color::blackInk80 : Kit::Color::white60))
                .fixedSize(false, true)
                .padding(ui::Edges(ui::Edge::bottom), 8);
  // The texts sit in a padded inner stack so that the picture below can span the full width. Its
  // height keeps the ratio 359 to 175: a width of 718 gives 350.
  const ui::View stack = ui::VStack(
      ui::HorizontalAlignment::leading, 0,
      {ui::VStack(ui::HorizontalAlignment::leading, 0, {header, title, detail})
           .padding(ui::Edges(ui::Edge::top) | ui::Edge::leading | ui::Edge::trailing, 16),
       ui::HStack({ui::Image("discover_challenge_chronotype_initial")
                       .resizable()
                       .frame(width, width * 175 / 359)
                       .accessibilityHidden()})});
  return light ? stack : stack.background(kit(Kit::Color::blackLevelOne));
}

// ---- Monthly report ----------------------------------------------------------------------------

ui::View DiscoverReportNotificationView::body() const { return readingScheme(*this); }

ui::View DiscoverReportNotificationView::content(ui::ColorScheme scheme) const {
  // Both backgrounds are dark, which is why the header does not adapt to the scheme and the title
  // lines are white in either appearance.
  const ui::Color backgroundColor = kit(isDark(scheme) ? Kit::Color::blackLevelOne : Kit::Color::darkPurple1);
  const auto [firstString, secondString] = model.title();
  // Each title line tightens first and may shrink to half its size, so it stays on one line.
  const auto line = [](const std::string& text) {
    return ui::Text(text)
        .font(kitFont(Kit::Font::xxxlLightRounded))
        .foregroundColor(kit(Kit::Color::white))
        .allowsTightening(true)
        .minimumScaleFactor(0.5)
        .lineLimit(1)
        .fixedSize(false, true);
  };
  // Only the width is fixed; the height comes from the aspect ratio, about 358 for a width of 345.
  // The colour behind the picture extends past the safe area, while the picture does not ask to.
  const ui::View backdrop = ui::Image(model.backgroundImageName())
                                .resizable()
                                .frame(width, std::nullopt)
                                .aspectRatio(345.0 / 358.0, ui::ContentMode::fill)
                                .accessibilityHidden()
                                .background(ui::View(backgroundColor).ignoresSafeArea());
  const ui::View header = NotificationHeader{scheme, "report_icon", model.header, model.badgeTitle, true, false,
                                             kit(Kit::Color::purpleOne)}
                              .body()
                              .frame(std::nullopt, 24)
                              .padding(ui::Edges(ui::Edge::bottom), 24)
                              .padding(16);
  // The spacer pushes the two lines to the bottom, and the spacing of -9 draws them closer than
  // their line boxes would allow. Assistive technology reads both as a single element announced as
  // a button.
  const ui::View titleBlock = ui::VStack(ui::HorizontalAlignment::leading, -9, {ui::Spacer(), line(firstString), line(secondString)})
                                  .accessibilityElement(ui::AccessibilityChildBehavior::combine)
                                  .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button))
                                  .padding(ui::Edges::horizontal(), 24)
                                  .padding(ui::Edges(ui::Edge::bottom), 32);
  // Later children are drawn on top, so the backdrop has to come first.
  return ui::ZStack(ui::Alignment::center(), {backdrop, ui::VStack(ui::HorizontalAlignment::leading, 0, {header, titleBlock})});
}

}  // namespace leafcast
