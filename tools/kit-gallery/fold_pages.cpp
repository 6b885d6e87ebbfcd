// The kit's fold-aware layouts for the gallery: a card grid of five cards on a 900-point screen
// whose fold runs at 440...460 (the two columns meet at the fold, read through the fold reader),
// beside the same grid without a fold; and views kept off a fold at 480...520 of a 1000-point screen.
#include <optional>
#include <string>
#include <vector>

#include "TovrelKit/CardGrid.h"
#include "TovrelKit/DisplayFold.h"
#include "TovrelKit/Kit.h"
#include "TovrelKit/Views/FoldAwareModifiers.h"
#include "platform/ui/Host.h"
#include "platform/ui/WidgetEnvironment.h"

namespace ui = platform::ui;
using tovrel::Kit;

using RenderFunction = bool (*)(const ui::View&, ui::ColorScheme, const std::string&, double);

namespace {

// A partly open device on release 27.1 whose fold is the strip `fold` of the screen.
ui::EnvironmentValues foldedDevice(std::optional<ui::Rect> fold, ui::LayoutDirection direction) {
  ui::EnvironmentValues env;
  env.colorScheme = ui::ColorScheme::dark;
  env.layoutDirection = direction;
  env.set<ui::PlatformReleaseKey>({27, 1});
  // The two fold values are set together or not at all. Without a fold both keep their defaults,
  // while the release stays 27.1, so the pictures with and without a fold differ by the fold
  // alone.
  if (fold) {
    env.set<tovrel::DisplayFoldKey>(tovrel::DisplayFold::vertical);
    env.set<ui::ReservedRegionsKey>({{ui::ReservedRegionKind::division, *fold, true}});
  }
  return env;
}

// The fold drawn where it runs (screen coordinates): a dark strip with a hairline at each edge.
ui::View foldStrip(const ui::Rect& fold, double height) {
  // A spacer pushes the two 1-point lines to the edges of the strip. The strip is sized first,
  // then shifted, then placed in a frame that fills the screen from its top left corner, so the
  // shift counts from the screen's origin. For a fold at x = 440 and 20 wide it covers 440 to 460.
  return ui::View(ui::Color::black().opacity(0.85))
      .overlay(ui::HStack(ui::VerticalAlignment::center, 0,
                          {ui::View(ui::Color::white().opacity(0.25)).frame(1, std::nullopt), ui::Spacer(0),
                           ui::View(ui::Color::white().opacity(0.25)).frame(1, std::nullopt)}))
      .frame(fold.width(), height)
      .offset(fold.minX(), fold.minY())
      .frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, ui::kInfinity, std::nullopt, std::nullopt,
                                     ui::kInfinity, ui::Alignment::topLeading()})
      // The fold is where the display bends, whatever the writing direction.
      .layoutDirection(ui::LayoutDirection::leftToRight);
}

// One screen of `size` drawn on its own device, settled, as an image.
ui::View screenImage(const ui::View& screen, const ui::EnvironmentValues& env, ui::Size size, double scale) {
  // The screen gets a host of its own because its fold and writing direction must not come from
  // the sheet around it. Turning it into an image fixes that result before the sheet is laid out.
  ui::ViewHost host(screen.background(ui::View(Kit::color(Kit::Color::darkPurple1))), env);
  host.update(size);
  std::vector<std::uint8_t> png;
  // On failure the sheet shows an empty space here instead of the screen.
  if (!host.pngData(png, scale).ok()) return ui::View();
  // The image is framed at the size in points, so a larger scale adds pixels without making the
  // screen bigger in the sheet.
  return ui::Image::fromData(png, scale).frame(size.width, size.height);
}

ui::View caption(const std::string& text) {
  return ui::Text(text).font(ui::Font::system(13, ui::FontWeight::medium)).foregroundColor(ui::Color::white().opacity(0.75));
}

// The index must be from 0 to 4, as it is used unchecked in four arrays. Another card needs an
// entry in each array as well as a higher count in cardGridScreen.
ui::View nightCard(int index) {
  const char* days[] = {"Mon 21 Dec", "Tue 22 Dec", "Wed 23 Dec", "Thu 24 Dec", "Fri 25 Dec"};
  const char* durations[] = {"7 h 42 min", "6 h 05 min", "8 h 10 min", "5 h 38 min", "7 h 55 min"};
  const double quality[] = {0.82, 0.61, 0.9, 0.48, 0.77};
  const Kit::Color accents[] = {Kit::Color::activeGreen, Kit::Color::brightOrange, Kit::Color::purpleOne,
                                Kit::Color::brightGreen, Kit::Color::activeGreen};
  return ui::VStack(ui::HorizontalAlignment::leading, 8,
                    {ui::Text(days[index]).font(ui::Font::system(17, ui::FontWeight::semibold)).foregroundColor(ui::Color::white()),
                     ui::Text(durations[index]).font(ui::Font::system(14)).foregroundColor(ui::Color::white().opacity(0.7)),
                     ui::ProgressView(quality[index]).tint(Kit::color(accents[index]))})
      .padding(16)
      .frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, ui::kInfinity, std::nullopt, std::nullopt, std::nullopt,
                                     ui::Alignment::topLeading()})
      .background(ui::RoundedRectangle(18, ui::CornerStyle::continuous).fill(Kit::color(Kit::Color::purpleOne30)));
}

// A 900-point screen laying out five cards from the fold its reader reports.
ui::View cardGridScreen(double height) {
  // The fold takes a round trip: the state starts empty, so the first pass lays out without a
  // fold; the reader at the bottom then stores what it finds, and the closure runs again with that
  // extent. Without a fold the state stays empty and the first layout stands.
  return ui::WithState<std::optional<tovrel::FoldExtent>>(std::nullopt, [height](auto extent) {
    // Without a fold, two 16-point margins and one 16-point gap leave 852 of the 900 points, or
    // 426 for each column. With the fold at 440 to 460, the left column runs from 16 to 440 and
    // the right from 460 to 884, 424 each, and the fold takes the place of the gap.
    const tovrel::CardGridColumns columns(900, 16, 16, extent.get());
    ui::Views cards;
    for (int i = 0; i < 5; ++i) cards.push_back(nightCard(i));
    // This padding has to match the margins given to the columns above, or the gap would no longer
    // fall on the fold.
    const ui::View grid = tovrel::CardGridLayout(columns, 16)(cards).padding(ui::EdgeInsets{16, 16, 16, 16});
    // The fold caption is fixed text, so it must be edited if the width, margins or fold change;
    // the other caption reads its width from the columns.
    const std::string note = columns.meetsAtFold() ? "columns meet at the fold: 424 | 20 | 424"
                                                   : "two equal columns of " + std::to_string(static_cast<int>(columns.widths()[0]));
    return tovrel::onVerticalFoldChange(
        ui::VStack(ui::HorizontalAlignment::leading, 0, {grid, ui::Spacer(0), caption(note).padding(16)})
            .frame(900, height, ui::Alignment::topLeading()),
        [extent](const std::optional<tovrel::FoldExtent>& e) { extent.set(e); });
  });
}

ui::View cardGridSheet(double scale) {
  const ui::Size size{900, 470};
  // The same rectangle feeds both the device and the drawn strip, so the picture shows the fold
  // where the layout was told it is.
  const ui::Rect fold(440, 0, 20, size.height);
  const ui::View folded = ui::ZStack(ui::Alignment::topLeading(), {cardGridScreen(size.height), foldStrip(fold, size.height)});
  return ui::VStack(ui::HorizontalAlignment::leading, 14,
                    {ui::Text("Card grid: five cards at width 900").font(ui::Font::system(20, ui::FontWeight::bold)).foregroundColor(ui::Color::white()),
                     caption("fold at 440–460, margins and spacing 16"),
                     screenImage(folded, foldedDevice(fold, ui::LayoutDirection::leftToRight), size, scale),
                     caption("no fold"),
                     screenImage(cardGridScreen(size.height), foldedDevice(std::nullopt, ui::LayoutDirection::leftToRight), size, scale)})
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::blackLevelOne)));
}

// A 1000-point strip with a fold at 480...520 and one card kept off it.
ui::View avoidingRow(const std::string& title, double width, ui::HorizontalAlignment alignment,
                     ui::LayoutDirection direction, double scale) {
  // The height of 96 less 12 points of padding above and below leaves 72 for the card. There is no
  // side padding, so the layout has the full 1000 points to work with.
  const ui::Size size{1000, 96};
  const ui::Rect fold(480, 0, 40, size.height);
  // The requested width is an upper limit, not a fixed width, which is what lets a card become
  // narrower when the space beside the fold is smaller.
  const ui::View card =
      ui::VStack(ui::HorizontalAlignment::leading, 4,
                 {ui::Text(title).font(ui::Font::system(16, ui::FontWeight::semibold)).foregroundColor(ui::Color::white()),
                  ui::Text("asks for " + std::to_string(static_cast<int>(width)) + " points")
                      .font(ui::Font::system(13))
                      .foregroundColor(ui::Color::white().opacity(0.7))})
          .padding(14)
          .frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, width, std::nullopt, std::nullopt, std::nullopt,
                                         ui::Alignment::topLeading()})
          .background(ui::RoundedRectangle(14, ui::CornerStyle::continuous).fill(Kit::color(Kit::Color::purpleOne)));
  const ui::View screen =
      ui::ZStack(ui::Alignment::topLeading(), {tovrel::avoidsFold(card, alignment).padding(ui::EdgeInsets{12, 0, 12, 0}),
                                               foldStrip(fold, size.height)});
  return screenImage(screen, foldedDevice(fold, direction), size, scale);
}

ui::View foldAvoidingSheet(double scale) {
  using HA = ui::HorizontalAlignment;
  // Each side of the fold is 480 points wide. Centred at 300, a card would span 350 to 650 and
  // cross the fold, so it moves to 520. At 600 it would span 200 to 800, fits neither side, and is
  // narrowed to 480. The leading card ends at 300, before the fold, and stays put. Right to left,
  // the wide card takes the left side, 0 to 480.
  const auto ltr = ui::LayoutDirection::leftToRight, rtl = ui::LayoutDirection::rightToLeft;
  return ui::VStack(ui::HorizontalAlignment::leading, 12,
                    {ui::Text("Fold-avoiding layout: width 1000, fold at 480–520").font(ui::Font::system(20, ui::FontWeight::bold)).foregroundColor(ui::Color::white()),
                     caption("centred, 300 wide: moved to x = 520"), avoidingRow("Centred", 300, HA::center, ltr, scale),
                     caption("centred, 600 wide: narrowed to 480 at x = 520"), avoidingRow("Centred, wide", 600, HA::center, ltr, scale),
                     caption("leading, 300 wide: clear of the fold already"), avoidingRow("Leading", 300, HA::leading, ltr, scale),
                     caption("centred, 600 wide, right to left: onto the left side"),
                     avoidingRow("Centred, right to left", 600, HA::center, rtl, scale)})
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::blackLevelOne)));
}

}  // namespace

// Renders the card-grid and fold-avoiding pages into `out`; false when one failed.
bool renderFoldPages(const std::string& out, double scale, RenderFunction render) {
  bool ok = render(cardGridSheet(scale), ui::ColorScheme::dark, out + "/card-grid.png", scale);
  // The second page is rendered even if the first failed; the result is true only when both
  // succeeded.
  ok &= render(foldAvoidingSheet(scale), ui::ColorScheme::dark, out + "/fold-avoiding.png", scale);
  return ok;
}
