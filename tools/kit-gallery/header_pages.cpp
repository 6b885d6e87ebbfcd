// The kit's header for the gallery: the header bar with its grabber, title and slots over a list
// scrolled by 0, 20 and 40 points (the title fading in as the content passes under the blur), and
// the same screen with its items moved into a vertical bar.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TovrelKit/Kit.h"
#include "TovrelKit/Views/HeaderBar.h"
#include "platform/ui/Host.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/WidgetEnvironment.h"

namespace ui = platform::ui;
using tovrel::Kit;

using RenderFunction = bool (*)(const ui::View&, ui::ColorScheme, const std::string&, double);

namespace {

// Serves as both the size each screen is laid out at and the frame its picture gets on the sheet,
// so a phone is shown at its own size and is not stretched.
constexpr ui::Size kPhone{320, 420};

// The spacer takes the width left over, which keeps the quality bar at the trailing edge whatever
// the length of the texts. `quality` is a fraction, such as 0.45, not a percentage.
ui::View nightRow(const std::string& day, const std::string& duration, Kit::Color accent, double quality) {
  return ui::HStack(ui::VerticalAlignment::center, 12,
                    {ui::Circle().fill(Kit::color(accent)).frame(36, 36),
                     ui::VStack(ui::HorizontalAlignment::leading, 4,
                                {ui::Text(day).font(ui::Font::system(16, ui::FontWeight::semibold)).foregroundColor(ui::Color::white()),
                                 ui::Text(duration).font(ui::Font::system(13)).foregroundColor(ui::Color::white().opacity(0.7))}),
                     ui::Spacer(),
                     ui::ProgressView(quality).tint(Kit::color(accent)).frame(60, std::nullopt)})
      .padding(14)
      .background(ui::RoundedRectangle(16, ui::CornerStyle::continuous).fill(Kit::color(Kit::Color::purpleOne30)));
}

// The list has to be taller than the phone to be scrolled: a row is at least 64 points (a 36-point
// circle and 14 of padding above and below), so eight rows with seven 10-point gaps take 582 or
// more against the phone's 420.
ui::View diary() {
  const char* days[] = {"Mon 21 Dec", "Tue 22 Dec", "Wed 23 Dec", "Thu 24 Dec", "Fri 25 Dec", "Sat 26 Dec", "Sun 27 Dec", "Mon 28 Dec"};
  const char* durations[] = {"7 h 42 min", "6 h 05 min", "8 h 10 min", "5 h 38 min", "7 h 55 min", "9 h 02 min", "6 h 47 min", "7 h 20 min"};
  const Kit::Color accents[] = {Kit::Color::activeGreen, Kit::Color::brightOrange, Kit::Color::purpleOne, Kit::Color::brightGreen};
  ui::Views rows;
  // Both text arrays need an entry for each of the eight rows, while accents repeat after four and
  // qualities after five: row 4 gets the first accent and 0.73, row 5 the second accent and 0.45
  // again.
  for (int i = 0; i < 8; ++i) {
    rows.push_back(nightRow(days[i], durations[i], accents[i % 4], 0.45 + 0.07 * (i % 5)));
  }
  return ui::VStack(ui::HorizontalAlignment::leading, 10, rows).padding(ui::EdgeInsets{0, 16, 16, 16});
}

ui::View slotButton(const std::string& title, bool prominent) {
  ui::View label = ui::Text(title).font(ui::Font::system(15, prominent ? ui::FontWeight::semibold : ui::FontWeight::regular));
  return ui::Button([] {}, label)
      .buttonStyle(prominent ? ui::borderedProminentButtonStyle() : ui::borderedButtonStyle())
      .tint(Kit::color(Kit::Color::purpleOne));
}

// `phone` passes both of its actions in two forms, as one of these items and as a `slotButton`, so
// a title changed in one form must be changed in the other too.
tovrel::TRHeaderBarItem barItem(const std::string& title, const std::string& symbol) {
  return tovrel::TRHeaderBarItem(title, symbol, std::nullopt, true, false, std::nullopt, [] {});
}

// One phone: the diary scrolled by `offset` under the header, on release 27.1.
ui::View phone(double offset, bool verticalBar, double scale) {
  ui::View screen =
      tovrel::trHeader(ui::ScrollView(ui::Axis::vertical, diary(), offset), "Sleep diary",
                       tovrel::TRHeaderTitleDisplayMode::onScroll, tovrel::TRHeaderTitleStyle::standard,
                       tovrel::TRHeaderGrabberMode::pill, barItem("Cancel", "xmark"), barItem("Done", "checkmark"),
                       [] { return slotButton("Cancel", false); }, [] { return slotButton("Done", true); });
  ui::EnvironmentValues environment;
  environment.colorScheme = ui::ColorScheme::dark;
  environment.set<ui::PlatformReleaseKey>({27, 1});
  // The view tree is the same with and without the vertical bar; this one environment value makes
  // the difference, and it stays unset for the other phones.
  if (verticalBar) environment.set<ui::ToolbarVerticalEdgeKey>(ui::HorizontalEdge::leading);
  // Hosted on its own and settled, so that the title's fade has ended when it is drawn.
  ui::ViewHost host(screen.background(ui::View(Kit::color(Kit::Color::darkPurple1))), environment);
  // The order matters: layout at phone size, then settling, then the capture.
  host.update(kPhone);
  host.settle();
  std::vector<std::uint8_t> png;
  // A failed capture leaves an empty view in this phone's place, and the rest of the sheet is
  // still built.
  if (!host.pngData(png, scale).ok()) return ui::View();
  return ui::Image::fromData(png, scale).frame(kPhone.width, kPhone.height);
}

ui::View labelled(const std::string& text, const ui::View& content) {
  return ui::VStack(ui::HorizontalAlignment::leading, 8,
                    {content.clipShape(ui::RoundedRectangle(24, ui::CornerStyle::continuous)),
                     ui::Text(text).font(ui::Font::system(12, ui::FontWeight::medium)).foregroundColor(ui::Color::white().opacity(0.7))});
}

ui::View headerSheet(double scale) {
  return ui::VStack(ui::HorizontalAlignment::leading, 16,
                    {ui::Text("Header over scrolled content").font(ui::Font::system(20, ui::FontWeight::bold)).foregroundColor(ui::Color::white()),
                     ui::HStack(ui::VerticalAlignment::top, 20,
                                {labelled("offset 0: title hidden", phone(0, false, scale)),
                                 labelled("offset 20: title at half", phone(20, false, scale)),
                                 labelled("offset 40: title shown", phone(40, false, scale)),
                                 labelled("offset 20, items in a vertical bar", phone(20, true, scale))})})
      .padding(24)
      .background(ui::View(Kit::color(Kit::Color::blackLevelOne)));
}

}  // namespace

// Renders the header page into `out`; false when it failed.
bool renderHeaderPages(const std::string& out, double scale, RenderFunction render) {
  // Building the sheet already renders the four phones to pictures, so `render` then draws those
  // as images. Both use the same scale: at 2, a phone is 640 by 840 pixels in its picture and on
  // the sheet.
  return render(headerSheet(scale), ui::ColorScheme::dark, out + "/header.png", scale);
}
