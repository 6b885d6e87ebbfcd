// ui-gallery: renders a page of the view layer's primitives to a PNG for a person to look at.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/time/Date.h"
#include "platform/ui/AssetCatalogue.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

using namespace platform::ui;

// Declared in the global namespace, where it is defined. Inside the unnamed namespace below it
// would name a different function and fail to link.
View imperativePage(platform::Date now);  // imperative_page.cpp

namespace {

// kInk is the page's default foreground, set in framed, and kCard fills the card behind each
// section; the other three are sample colours for the demos.
const Color kInk = Color::hex(0x1B1B2F);
const Color kCard = Color::hex(0xF3F1FA);
const Color kPurple = Color::hex(0x7B5CFF);
const Color kTeal = Color::hex(0x20C5B5);
const Color kPink = Color::hex(0xFF5C9A);

View title(const std::string& s) {
  return Text(s).font(Font::system(13, FontWeight::semibold)).foregroundColor(Color::gray());
}

// The order of the modifiers matters: padding comes before the background so the card surrounds
// it, and the unlimited width comes before it too, so every card spans the page however narrow its
// content is.
View section(const std::string& name, View content) {
  return VStack(HorizontalAlignment::leading, 8,
                {title(name), content.padding(12)
                                  .maxWidth(kInfinity, Alignment::leading())
                                  .background(RoundedRectangle(14, CornerStyle::continuous).fill(kCard))});
}

View swatch(Color c, double w = 24, double h = 24) { return RoundedRectangle(4).fill(c).frame(w, h); }

View stacks() {
  // The three swatches differ in width (40, 24 and 56), since equal ones would look the same under
  // each alignment. The widest plus 6 points of padding on both sides makes 68, which fits the
  // 80-point frame.
  auto box = [](const char* label, HorizontalAlignment a) {
    return VStack(a, 4, {swatch(kPurple, 40, 12), swatch(kTeal, 24, 12), swatch(kPink, 56, 12),
                         Text(label).font(Font::caption2())})
        .padding(6)
        .frame(80, 76)
        .background(Color::white());
  };
  // In the row, the two spacers share the free width and push the outer swatches to the padding.
  // In the overlay, later children are drawn over earlier ones, so the largest square comes first;
  // all three meet in the bottom trailing corner.
  return HStack(VerticalAlignment::top, 10,
                {box("leading", HorizontalAlignment::leading), box("center", HorizontalAlignment::center),
                 box("trailing", HorizontalAlignment::trailing),
                 HStack({swatch(kPurple), Spacer(), swatch(kTeal), Spacer(), swatch(kPink)})
                     .padding(6)
                     .frame(150, 76)
                     .background(Color::white()),
                 ZStack(Alignment::bottomTrailing(), {swatch(kPurple, 60, 60), swatch(kTeal, 36, 36), swatch(kPink, 16, 16)})
                     .frame(76, 76)
                     .background(Color::white())});
}

View frames() {
  // A background covers what the modifiers before it produced, so it shows the size of each frame.
  // In the last sample the inner text has 8 points of padding and a teal box; the padding of -4
  // then shrinks the layout by 4 on each side, so the second background ends inside the teal one.
  return HStack(VerticalAlignment::center, 10,
                {Text("fixed 90×40").font(Font::caption()).frame(90, 40).background(kTeal.opacity(0.3)),
                 Text("max width").font(Font::caption()).maxWidth().frame(std::nullopt, 40).background(kPurple.opacity(0.25)),
                 Text("top leading").font(Font::caption()).frame(100, 56, Alignment::topLeading()).background(kPink.opacity(0.25)),
                 Text("padding −4").font(Font::caption()).padding(EdgeInsets{8, 8, 8, 8}).background(kTeal.opacity(0.3))
                     .padding(-4).background(kInk.opacity(0.1))});
}

View texts() {
  // Used twice at the same width of 150, once free to wrap and once limited to two lines, so the
  // cut is easy to compare.
  const std::string lorem = "Sleep cycles last about ninety minutes and repeat four to six times a night.";
  // The scaled sample may shrink to 0.4 of its 28 points, that is 11.2, before it is truncated.
  // The runs at the end are joined with +, which makes one text of several styles, so spacing and
  // line breaking treat them as a whole.
  return HStack(VerticalAlignment::top, 12,
                {VStack(HorizontalAlignment::leading, 4,
                        {Text("Wrapping").font(Font::headline()), Text(lorem).font(Font::footnote()).frame(150, std::nullopt, Alignment::leading())}),
                 VStack(HorizontalAlignment::leading, 4,
                        {Text("Two lines").font(Font::headline()),
                         Text(lorem).font(Font::footnote()).lineLimit(2).frame(150, std::nullopt, Alignment::leading())}),
                 VStack(HorizontalAlignment::leading, 4,
                        {Text("Scaled to fit").font(Font::headline()),
                         Text("7 h 45 min asleep").font(Font::system(28, FontWeight::bold)).lineLimit(1)
                             .minimumScaleFactor(0.4).frame(150, std::nullopt, Alignment::leading())}),
                 VStack(HorizontalAlignment::leading, 2,
                        {Text("Designs").font(Font::headline()),
                         Text("Default 17").font(Font::system(17)),
                         Text("Rounded 17").font(Font::system(17, FontWeight::bold, FontDesign::rounded)),
                         Text("Serif 17").font(Font::system(17, FontWeight::regular, FontDesign::serif)),
                         Text("Mono 17").font(Font::system(17, FontWeight::regular, FontDesign::monospaced)),
                         Text("Runs: ") + Text("bold ").bold().foregroundColor(kPurple) +
                             Text("kerned").kerning(3).foregroundColor(kPink) + Text(" 🌙")})});
}

View shapes() {
  StrokeStyle dashed;
  dashed.lineWidth = 3;
  // Six points drawn, four left open, repeated along the outline.
  dashed.dash = {6, 4};
  StrokeStyle round;
  round.lineWidth = 8;
  round.lineCap = LineCap::round;
  // A trim from 0 to 0.7 keeps 252 of the circle's 360 degrees, and turning it by -90 moves its
  // start from the right-hand side to the top, as on a progress ring. The arc from 180 to 360
  // degrees is half a circle.
  return HStack(VerticalAlignment::center, 14,
                {Rectangle().fill(kPurple).frame(50, 50), RoundedRectangle(14, CornerStyle::continuous).fill(kTeal).frame(50, 50),
                 Capsule().fill(kPink).frame(70, 32), Circle().stroke(kInk, 3).frame(50, 50),
                 Ellipse().stroke(kPurple, dashed).frame(70, 44),
                 Circle().trim(0, 0.7).rotation(Angle::degrees(-90)).stroke(kPink, round).frame(50, 50),
                 Arc(Angle::degrees(180), Angle::degrees(360)).stroke(kTeal, round).frame(60, 60),
                 CustomShape([](const Rect& r) {
                   // Built from the rectangle handed in, not from fixed numbers, so the triangle
                   // follows the 50 by 44 frame: its tip at the middle of the top edge, its base
                   // along the bottom.
                   Path p;
                   p.moveTo({r.midX(), r.minY()});
                   p.lineTo({r.maxX(), r.maxY()});
                   p.lineTo({r.minX(), r.maxY()});
                   // A fill closes the outline by itself; closing it here means a stroke would
                   // also draw the third side.
                   p.closeSubpath();
                   return p;
                 }, "Triangle").fill(kInk).frame(50, 44)});
}

View gradients() {
  // Three colours without positions, shared by the horizontal and the diagonal sample so that only
  // the direction differs.
  Gradient g{kPurple, kPink, Color::orange()};
  StrokeStyle ring;
  ring.lineWidth = 12;
  ring.lineCap = LineCap::round;
  // The radial gradient's end radius of 30 is half the 60-point frame, so it reaches the circle's
  // edge. The conic one starts and ends in red, which hides the seam where the last colour meets
  // the first.
  return HStack(VerticalAlignment::center, 14,
                {RoundedRectangle(10).fill(LinearGradient{g, UnitPoint::leading(), UnitPoint::trailing()}).frame(110, 60),
                 RoundedRectangle(10).fill(LinearGradient{g, UnitPoint::topLeading(), UnitPoint::bottomTrailing()}).frame(60, 60),
                 Circle().fill(RadialGradient{Gradient{Color::white(), kTeal}, UnitPoint::center(), 0, 30}).frame(60, 60),
                 Circle().fill(AngularGradient::conic(Gradient{Color::red(), Color::yellow(), Color::green(), Color::blue(), Color::purple(), Color::red()})).frame(60, 60),
                 GradientRing(0.8, Gradient{kTeal, kPurple}, 12).frame(60, 60),
                 Canvas([](GraphicsContext& ctx, Size size) {
                   Path p;
                   // Inset by 6, half the line width: in a 60-point canvas the ellipse is 48
                   // across and its 12-point stroke reaches just to the edge instead of being cut
                   // off.
                   p.addEllipse(Rect(6, 6, size.width - 12, size.height - 12));
                   StrokeStyle s;
                   s.lineWidth = 12;
                   s.lineCap = LineCap::round;
                   // Transforms are applied to a copy, so the context passed in keeps its own
                   // coordinates for anything drawn later.
                   GraphicsContext rotated = ctx;
                   // Moves the centre to the origin, turns, and moves back, so the ring rotates
                   // about its own middle; rotating alone would swing it around the canvas corner.
                   // The gradient turns with it, which places its seam 45 degrees further on.
                   rotated.translateBy(size.width / 2, size.height / 2);
                   rotated.rotate(Angle::degrees(45));
                   rotated.translateBy(-size.width / 2, -size.height / 2);
                   rotated.stroke(p, GraphicsContext::conicGradient(Gradient{kPink.opacity(0.1), kPink},
                                                                    {size.width / 2, size.height / 2}),
                                  s);
                 }).frame(60, 60)});
}

View progress(platform::Date now) {
  // Values given as dates are measured against the clock: from 1800 s before now to 1800 s after
  // is half way, and from 3600 s before to 1200 s after is 3600 / 4800, or 75%. The last column
  // shows 5400 s ago, an hour and a half, and a timer with 754 s left, 12 min 34 s.
  return VStack(HorizontalAlignment::leading, 10,
                {HStack(VerticalAlignment::center, 12,
                        {ProgressView(0.35).frame(160, std::nullopt),
                         ProgressView(0.7).tint(Gradient{kPurple, kPink}).frame(160, std::nullopt),
                         ProgressView(now - 1800, now + 1800).tint(kTeal).frame(160, std::nullopt)}),
                 HStack(VerticalAlignment::center, 16,
                        {ProgressView(0.6, 1, ProgressStyle::circular).tint(kPurple),
                         ProgressView(ProgressStyle::circular),
                         Gauge(72, 0, 100, GaugeStyle::accessoryCircularCapacity, Text("72").font(Font::system(16, FontWeight::semibold, FontDesign::rounded))).tint(kPurple).frame(58, 58),
                         Gauge(0.4, 0, 1, GaugeStyle::accessoryCircular,
                               GaugeLabels{Text("REM"), Text("40").font(Font::caption()), View(), View()})
                             .tint(Gradient{kTeal, kPurple}).frame(58, 58),
                         Gauge(72, 0, 100, GaugeStyle::accessoryCircularCapacity, Text("72").font(Font::caption2()))
                             .tint(Gradient{kTeal, kPink}).frame(34, 34),
                         Gauge(now - 3600, now + 1200, GaugeStyle::accessoryCircularCapacity, Text::timerInterval(now - 3600, now + 1200).font(Font::caption2())).tint(kPink).frame(58, 58),
                         Gauge(30, 0, 100, GaugeStyle::accessoryLinear).tint(kTeal).frame(120, std::nullopt),
                         VStack(HorizontalAlignment::leading, 2,
                                {Text::currentTime().font(Font::caption()),
                                 Text(now - 5400, DateStyle::relative).font(Font::caption()),
                                 Text(now + 754, DateStyle::timer).font(Font::caption()).monospacedDigit()})})});
}

View effects() {
  std::vector<View> cells;
  const Color colors[] = {kPurple, kTeal, kPink, Color::orange(), kInk, Color::blue()};
  // Only the height is fixed; the width is left open so that the grid's columns decide it.
  for (const Color& c : colors) cells.push_back(RoundedRectangle(6).fill(c).frame(std::nullopt, 22));
  // The mask lets the gradient show only where the letters are, so the word is painted in the
  // gradient. In the last sample, large numbers and small units form a single text, with the units
  // raised by 2 points.
  return HStack(VerticalAlignment::center, 18,
                {Text("Blur").font(Font::headline()).padding(10).background(Capsule().fill(kTeal.opacity(0.4))).blur(2.5),
                 View(LinearGradient{Gradient{kPurple, kPink}, UnitPoint::leading(), UnitPoint::trailing()})
                     .frame(90, 50)
                     .mask(Text("Mask").font(Font::system(30, FontWeight::black))),
                 RoundedRectangle(12, CornerStyle::continuous).fill(Color::white()).frame(70, 44)
                     .shadow(Color::black().opacity(0.35), 8, 0, 4),
                 LazyVGrid({GridItem::adaptive(40)}, 6, cells).frame(150, std::nullopt),
                 (Text("7").font(Font::system(28, FontWeight::bold, FontDesign::rounded)) +
                  Text(" h ").font(Font::caption()).baselineOffset(2) +
                  Text("45").font(Font::system(28, FontWeight::bold, FontDesign::rounded)) +
                  Text(" min").font(Font::caption()).baselineOffset(2))});
}

View symbols() {
  std::vector<View> row;
  // Walks the catalogue's own list of names, so a newly added symbol appears without a change
  // here.
  for (const std::string& name : Image::systemSymbolNames()) {
    row.push_back(Image::systemName(name).font(Font::system(20)).foregroundColor(kInk));
  }
  return LazyVGrid({GridItem::adaptive(24)}, 10, row);
}

View primitivesPage(platform::Date now) {
  // Each demo is an independent function returning a view; only the progress demo needs the date,
  // since it shows spans around it.
  return VStack(HorizontalAlignment::leading, 18,
                {Text("View layer gallery").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Stacks and alignment", stacks()), section("Frames and padding", frames()),
                 section("Text wrapping and scaling", texts()), section("Shapes, strokes and trim", shapes()),
                 section("Gradients and canvas", gradients()), section("Progress views and gauges", progress(now)),
                 section("Blur, mask, shadow, grid, runs", effects()),
                 section("System symbols", symbols())});
}

// ---- Symbols and assets -----------------------------------------------------------------------

View symbolWeights() {
  std::vector<View> rows;
  const std::vector<std::string> names = Image::systemSymbolNames();
  // Runs parallel to weightNames, and the loop below counts to 3; a further weight has to be added
  // in all three places.
  const FontWeight weights[] = {FontWeight::light, FontWeight::regular, FontWeight::bold};
  const char* weightNames[] = {"light", "regular", "bold"};
  for (int w = 0; w < 3; ++w) {
    std::vector<View> cells;
    cells.push_back(Text(weightNames[w]).font(Font::system(15, weights[w])).frame(64, std::nullopt, Alignment::leading()));
    // The first 16 symbols, or fewer if the catalogue is smaller, so the row keeps a bounded
    // length. They set no font of their own and take size and weight from the font given to the
    // row below.
    for (size_t i = 0; i < names.size() && i < 16; ++i) cells.push_back(Image::systemName(names[i]));
    cells.push_back(Text("Sleep 7 h").font(Font::system(17, weights[w])));
    // Aligned on the text baseline, so a symbol that sits too high or too low beside the words can
    // be spotted. The row's font reaches the symbols; the two texts set their own.
    rows.push_back(HStack(VerticalAlignment::firstTextBaseline, 8, cells).font(Font::system(17, weights[w])));
  }
  return VStack(HorizontalAlignment::leading, 10, rows);
}

View symbolGrid() {
  std::vector<View> cells;
  for (const std::string& name : Image::systemSymbolNames()) {
    // Every cell has the same 86 by 52 frame, and a name gets at most two lines, so a long one
    // cannot upset the grid. The width equals the minimum column width given to the grid.
    cells.push_back(VStack(HorizontalAlignment::center, 4,
                           {Image::systemName(name).font(Font::system(24)),
                            Text(name).font(Font::system(8)).lineLimit(2).multilineTextAlignment(TextAlignment::center)})
                        .frame(86, 52));
  }
  return LazyVGrid({GridItem::adaptive(86)}, 8, cells);
}

View symbolScales() {
  std::vector<View> cells;
  const ImageScale scales[] = {ImageScale::small, ImageScale::medium, ImageScale::large};
  // Two symbols share each scale and stand beside unscaled text, so that the difference can be
  // judged against something constant.
  for (ImageScale sc : scales) {
    cells.push_back(HStack(VerticalAlignment::firstTextBaseline, 4, {Image::systemName("moon.zzz.fill").imageScale(sc),
                                                          Image::systemName("alarm").imageScale(sc),
                                                          Text("Alarm")}));
  }
  // A name on purpose not in the catalogue, to show the placeholder.
  const std::string unknown = "no.such.symbol";
  // Placed in the same row as the working symbols to allow a direct comparison.
  cells.push_back(HStack(VerticalAlignment::center, 4, {Image::systemName(unknown), Text("missing")}));
  return HStack(VerticalAlignment::center, 24, cells);
}

// The date is not used, but the page table calls every builder through the same signature.
View symbolsPage(platform::Date) {
  return VStack(HorizontalAlignment::leading, 18,
                {Text("Symbols").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Three weights beside text", symbolWeights()),
                 section("Image scales and the placeholder", symbolScales()),
                 section("Every symbol of the catalogue", symbolGrid())});
}

View assetsPage(platform::Date) {
  const AssetCatalogue& c = AssetCatalogue::shared();
  // Images are split into two lists because icons and large pictures need different cell sizes;
  // each list gets its own grid at the end.
  std::vector<View> icons, wide, colors;
  for (const std::string& name : c.imageNames()) {
    // The name decides the size: a lower-case "background" anywhere in it, or exactly
    // "SessionSample", gives a wide cell. The comparison is case-sensitive, so a name containing
    // "Background" counts as an icon.
    bool backdrop = name.find("background") != std::string::npos || name == "SessionSample";
    // Scaled to fit, so a picture keeps its proportions inside the box instead of being stretched
    // to it.
    View image = Image(name).resizable().scaledToFit();
    // Pictures get 120 by 60 points in a cell 124 wide, icons 32 by 32 in a cell 70 wide. The cell
    // widths match the minimum column widths of the two grids below and should change with them.
    View cell = VStack(HorizontalAlignment::center, 3,
                       {image.frame(backdrop ? 120.0 : 32.0, backdrop ? 60.0 : 32.0),
                        Text(name).font(Font::system(7)).lineLimit(2).multilineTextAlignment(TextAlignment::center)})
                    .frame(backdrop ? 124.0 : 70.0, backdrop ? 84.0 : 56.0);
    (backdrop ? wide : icons).push_back(cell);
  }
  for (const std::string& name : c.colorNames()) {
    // Dereferenced directly, which relies on the name coming from the same catalogue's own list.
    Color col = *c.color(name);
    // Resolves the colour for each scheme explicitly, so both values appear side by side whatever
    // scheme the page is drawn in. The faint border keeps very light colours visible against the
    // card.
    colors.push_back(VStack(HorizontalAlignment::center, 3,
                            {HStack(HorizontalAlignment::center == HorizontalAlignment::center ? VerticalAlignment::center
                                                                                               : VerticalAlignment::center,
                                    0, {swatch(col.resolved(ColorScheme::light), 22, 28), swatch(col.resolved(ColorScheme::dark), 22, 28)})
                                 .overlay(RoundedRectangle(4).strokeBorder(kInk.opacity(0.2), 0.5)),
                             Text(name).font(Font::system(8))}));
  }
  return VStack(HorizontalAlignment::leading, 18,
                {Text("Asset catalogue").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Icons", LazyVGrid({GridItem::adaptive(70)}, 6, icons)),
                 section("Backdrops and pictures", LazyVGrid({GridItem::adaptive(124)}, 6, wide)),
                 section("Named colours (light, dark)", HStack(VerticalAlignment::top, 14, colors))});
}

// ---- Widgets ----------------------------------------------------------------------------------

View sampleWidget() {
  // Marks the title row for the accent group, which the accented sample is there to show. The
  // background is declared as a container background and not as a plain one, so the host can leave
  // it out through its environment, as most of the samples on the widgets page do.
  return VStack(HorizontalAlignment::leading, 6,
                {HStack(VerticalAlignment::center, 4,
                        {Image("TRA-3-SleepQualityIcon").font(Font::system(14)), Text("Quality").font(Font::system(13, FontWeight::semibold))})
                     .widgetAccentable(),
                 Text("82%").font(Font::system(34, FontWeight::bold, FontDesign::rounded)),
                 ProgressView(0.82).tint(kPurple),
                 HStack(VerticalAlignment::center, 6,
                        {Image("HeartAverageIcon"), Text("58").font(Font::system(12, FontWeight::bold, FontDesign::rounded)),
                         Image("SoundRecordingsIcon"), Text("3").font(Font::system(12, FontWeight::bold, FontDesign::rounded))}),
                 Spacer()})
      .maxSize(Alignment::topLeading())
      .foregroundColor(Color::white())
      .containerBackground(namedColor("WidgetBackground"), ContainerBackgroundPlacement::widget)
      .widgetURL("tovrel:///tab/rings");
}

View rectangularWidget() {
  // Sets no foreground colour of its own and declares no container background, unlike the small
  // widget.
  return VStack(HorizontalAlignment::leading, 2,
                {HStack(VerticalAlignment::center, 4,
                        {Image("SleepDurationIcon").font(Font::system(12)),
                         Text("Duration").font(Font::system(13, FontWeight::medium, FontDesign::rounded))})
                     .widgetAccentable(),
                 Text("7 h 45 min").font(Font::system(20, FontWeight::bold, FontDesign::rounded)),
                 ProgressView(0.9)})
      .maxSize(Alignment::leading());
}

// Stands in for the system: it puts family, rendering mode and background visibility into the
// environment, then cuts the widget to the given size.
View hostedWidget(WidgetFamily family, WidgetRenderingMode mode, bool background, Size size) {
  // Every family except systemSmall gets the rectangular content, so the inline sample shows how
  // that same content is treated when the family is inline.
  View content = family == WidgetFamily::systemSmall ? sampleWidget() : rectangularWidget();
  // What the page sets around it (its ink) is not the widget's: the host starts afresh.
  content = content.transformEnvironment([](EnvironmentValues& env) { env.foreground.reset(); });
  // The environment values are attached outside the container so that the container and everything
  // in it can read them. The corner radius is 22 for the small widget and 10 for the others.
  return WidgetContainer(content)
      .environment<WidgetFamilyKey>(family)
      .environment<WidgetRenderingModeKey>(mode)
      .environment<ShowsWidgetContainerBackgroundKey>(background)
      .frame(size.width, size.height)
      .clipShape(RoundedRectangle(family == WidgetFamily::systemSmall ? 22 : 10, CornerStyle::continuous));
}

View widgetsPage(platform::Date) {
  // Home screen (tinted), lock screen (vibrant) and StandBy backdrops the modes are seen on.
  auto tile = [](const char* label, View widget, Color backdrop) {
    // Padding before the background leaves a rim of 10 points of the backdrop around the widget,
    // so it can be seen where the widget itself is transparent.
    return VStack(HorizontalAlignment::center, 6,
                  {widget.padding(10).background(RoundedRectangle(18).fill(backdrop)), title(label)});
  };
  Color tinted = Color::hex(0x3A3020), lock = Color::hex(0x4A5A7A);
  // Only the first tile keeps the container background. The last one has the same full-colour mode
  // without it, so comparing the two shows the effect of the background alone.
  return VStack(HorizontalAlignment::leading, 18,
                {Text("Widget rendering").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("systemSmall in each rendering mode",
                         HStack(VerticalAlignment::top, 16,
                                {tile("full colour", hostedWidget(WidgetFamily::systemSmall, WidgetRenderingMode::fullColor, true, {150, 150}), Color::hex(0xDDE3EE)),
                                 tile("accented, title in the accent group", hostedWidget(WidgetFamily::systemSmall, WidgetRenderingMode::accented, false, {150, 150}), tinted),
                                 tile("vibrant", hostedWidget(WidgetFamily::systemSmall, WidgetRenderingMode::vibrant, false, {150, 150}), lock),
                                 tile("background removed", hostedWidget(WidgetFamily::systemSmall, WidgetRenderingMode::fullColor, false, {150, 150}), Color::black())})),
                 section("accessoryRectangular and accessoryInline",
                         HStack(VerticalAlignment::center, 16,
                                {tile("rectangular, full colour", hostedWidget(WidgetFamily::accessoryRectangular, WidgetRenderingMode::fullColor, false, {170, 76}), lock),
                                 tile("rectangular, accented", hostedWidget(WidgetFamily::accessoryRectangular, WidgetRenderingMode::accented, false, {170, 76}), tinted),
                                 tile("rectangular, vibrant", hostedWidget(WidgetFamily::accessoryRectangular, WidgetRenderingMode::vibrant, false, {170, 76}), lock),
                                 tile("inline, vibrant", hostedWidget(WidgetFamily::accessoryInline, WidgetRenderingMode::vibrant, false, {180, 22}), lock)}))});
}

// ---- Text features and controls ----------------------------------------------------------------

View textPage(platform::Date now) {
  auto caption = [](const char* s) { return Text(s).font(Font::system(10, FontWeight::medium)).foregroundColor(Color::gray()); };
  // A fixed width of 180 aligned at the top leading corner keeps samples of different lengths in
  // even columns; the caption says what to look for.
  auto cell = [&](const char* label, View v) {
    return VStack(HorizontalAlignment::leading, 4, {caption(label), v}).frame(180, std::nullopt, Alignment::topLeading());
  };
  // The first sample is given 40 points for a word that needs more, which forces a break inside
  // it. The next two use one sentence to compare added space between lines with a multiple of the
  // line height.
  View breaking = HStack(VerticalAlignment::top, 16,
                         {cell("a word too long: no hyphen", Text("Alarm").font(Font::system(20)).frame(40, std::nullopt)),
                          cell("spacing 8", Text("Sleep cycles last about ninety minutes").lineSpacing(8)),
                          cell("line height 1.6", Text("Sleep cycles last about ninety minutes").lineHeight(1.6)),
                          cell("tightening before truncating", Text("Deep sleep tonight at last").lineLimit(1).allowsTightening().frame(170, std::nullopt, Alignment::leading()))});
  EnvironmentValues tr;
  // The same words are upper-cased under two locales: English turns i into a plain I, Turkish into
  // a dotted one. The relative date lies 7500 s back, 2 h 5 min, and with the clock fixed at
  // midnight UTC the Tokyo time is 9:00.
  View casing = HStack(VerticalAlignment::top, 16,
                       {cell("uppercase, en_US", Text("istanbul night").textCase(TextCase::uppercase)),
                        cell("uppercase, tr_TR", Text("istanbul night").textCase(TextCase::uppercase).transformEnvironment([](EnvironmentValues& e) { e.locale = "tr_TR"; })),
                        cell("relative, de_DE", Text(now - 7500, DateStyle::relative).transformEnvironment([](EnvironmentValues& e) { e.locale = "de_DE"; })),
                        cell("time of day, Tokyo", Text::currentTime().transformEnvironment([](EnvironmentValues& e) { e.timeZone = "Asia/Tokyo"; e.locale = "ja_JP"; }))});
  View decorations = HStack(VerticalAlignment::top, 16,
                            {cell("underline in pink", Text("Smart alarm").underline(kPink)),
                             cell("strikethrough in teal", Text("Snooze").strikethrough(kTeal)),
                             cell("CJK", Text("\u7761\u7720\u306e\u8cea \uc218\uba74 \u54c1\u8cea").font(Font::system(17))),
                             cell("display cut from 20 pt", Text("7 h 45 min").font(Font::system(28, FontWeight::bold)))});
  std::vector<View> weights;
  // One size and design at five weights, so that neighbours in the row differ in weight alone.
  for (FontWeight w : {FontWeight::light, FontWeight::regular, FontWeight::medium, FontWeight::semibold, FontWeight::bold}) {
    weights.push_back(Text("Rounded 17").font(Font::system(17, w, FontDesign::rounded)));
  }
  return VStack(HorizontalAlignment::leading, 18,
                {Text("Text").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Breaking and spacing", breaking), section("Locale", casing),
                 section("Decorations, scripts, cuts", decorations),
                 section("The rounded design, light to bold", HStack(VerticalAlignment::center, 14, weights))});
}

View controlsPage(platform::Date) {
  // The actions are empty because the page is drawn to an image and nobody can press them. The
  // disabled button repeats the prominent style, so the difference comes from its state.
  Views buttons = {Button("Plain", [] {}).buttonStyle(plainButtonStyle()),
                   Button("Bordered", [] {}).buttonStyle(borderedButtonStyle()).tint(kPurple),
                   Button("Prominent", [] {}).buttonStyle(borderedProminentButtonStyle()).tint(kPurple),
                   Button("Disabled", [] {}).buttonStyle(borderedProminentButtonStyle()).disabled()};
  // Constant bindings fix each switch in one position without any state behind it. The third is on
  // like the first and differs only in its tint.
  View toggles = VStack(HorizontalAlignment::leading, 8,
                        {Toggle("Smart alarm", Binding<bool>::constant(true)).frame(220, std::nullopt),
                         Toggle("Snore detection", Binding<bool>::constant(false)).frame(220, std::nullopt),
                         Toggle("Tinted", Binding<bool>::constant(true)).tint(kPurple).frame(220, std::nullopt)});
  View labels = VStack(HorizontalAlignment::leading, 8,
                       {Label("Alarm at 7:00", "alarm.fill"), Label("Sleep aid", "music.note").foregroundColor(kPurple),
                        Label("Only the icon", "moon.zzz.fill").environment<LabelStyleKey>(LabelStyle::iconOnly)});
  Views stripes;
  // Twelve stripes of 20 points make 240, exactly the width of the blurred text laid over them.
  // Alternating colours give hard edges, on which a blur is easy to see.
  for (int i = 0; i < 12; ++i) stripes.push_back(View(i % 2 == 0 ? kPurple : kTeal).frame(20, 90));
  // The mask runs from black at the top to clear at the bottom, so the stripes are fully blurred
  // at the top and sharp again at the lower edge.
  View backdrop = ZStack({HStack(VerticalAlignment::center, 0, stripes),
                          Text("Backdrop blur through a fading mask").font(Font::system(13, FontWeight::semibold))
                              .frame(240, 90)
                              .backdropBlur(10, LinearGradient{Gradient{Color::black(), Color::clear()}, UnitPoint::top(), UnitPoint::bottom()})})
                      .clipShape(RoundedRectangle(12));
  // The tinted fill ignores the safe area while the text respects it, and the bar is added as an
  // inset at the bottom, so the content above it is given less room instead of being covered.
  View safe = ZStack({View(kTeal.opacity(0.35)).ignoresSafeArea(),
                      VStack({Text("inside the safe area").font(Font::caption()), Spacer()})
                          .safeAreaInset(Edge::bottom, Text("safeAreaInset(bottom)").font(Font::caption()).frame(std::nullopt, 24).maxWidth().background(kPurple.opacity(0.3)))})
                  .frame(200, 90)
                  .overlay(Rectangle().strokeBorder(kInk.opacity(0.3), 1));
  return VStack(HorizontalAlignment::leading, 18,
                {Text("Controls").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Button styles", HStack(VerticalAlignment::center, 12, buttons)),
                 section("Toggles and labels", HStack(VerticalAlignment::top, 40, {toggles, labels})),
                 section("Backdrop and safe areas", HStack(VerticalAlignment::center, 20, {backdrop, safe}))});
}

// The builder is a plain function pointer, so it cannot carry state; whatever a page depends on
// has to come in through the date. The size is in points and applies where the command line gives
// none.
struct Page {
  const char* name;
  const char* about;
  View (*build)(platform::Date);
  Size size;
};

// Adding a row is enough to make a page selectable and listed in the help. The first row is the
// default page. A width has to include the 24-point padding of framed: the imperative page needs 2
// * 360 + 20 + 2 * 24 = 788.
const Page kPages[] = {
    {"primitives", "stacks, frames, text, shapes, gradients, progress, gauges, symbols", primitivesPage, {820, 1170}},
    {"widgets", "widget rendering modes side by side, container background, inline family", widgetsPage, {900, 560}},
    {"symbols", "symbols at three weights beside text, image scales, the whole symbol set", symbolsPage, {820, 900}},
    {"assets", "the stand-in artwork and named colours of the asset catalogue", assetsPage, {820, 1400}},
    {"text", "hyphen-free breaking, spacing, tightening, locale casing and dates, decorations, CJK", textPage, {820, 620}},
    {"controls", "button styles, toggles, labels, the backdrop blur, safe areas", controlsPage, {820, 520}},
    {"imperative", "the imperative layer: labels, stacks, configured buttons, a hosted child", imperativePage, {788, 410}},
};

View framed(View content) {
  // Both maximum sizes are infinite, so the frame fills the whole page, and the white background
  // comes after it to cover the rest of the picture too. The ink colour is set outermost, which
  // makes it a default that inner views can override.
  return content.padding(24)
      .frame(View::FlexibleFrame{std::nullopt, std::nullopt, kInfinity, std::nullopt, std::nullopt, kInfinity,
                                 Alignment::topLeading()})
      .background(Color::white())
      .foregroundColor(kInk);
}

// The stream is a parameter because help that was asked for goes to standard output, while help
// after a mistake goes to standard error.
void usage(FILE* out) {
  std::fprintf(out,
               "usage: ui-gallery [--page NAME] [--scale N] [--width W] [--height H] OUTPUT.png\n"
               "Renders a page of the view layer to a PNG.\n"
               "  --page NAME  the page to draw (default primitives):\n");
  // The names are padded to 11 columns; the longest have 10 characters, so a longer one would push
  // its description out of line.
  for (const Page& p : kPages) std::fprintf(out, "                 %-11s %s\n", p.name, p.about);
  std::fprintf(out,
               "  --scale N    pixels per point (default 2)\n"
               "  --width W    page width in points (default: the page's own)\n"
               "  --height H   page height in points (default: the page's own)\n");
}

// Accepts a number only if it uses up the whole argument: "2x" fails at the x and an empty string
// yields no number. NaN fails both comparisons and infinity the upper one. The output is written
// even on failure, so callers pass a temporary.
bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == '\0' && out > 0 && out < 100000;
}

}  // namespace

// Returns 0 once the picture is written or help was requested, 1 if writing fails, and 2 for a
// mistake on the command line.
int main(int argc, char** argv) {
  // A width or height of 0 means "not given"; no argument can produce it, as parseNumber refuses
  // 0.
  double scale = 2, width = 0, height = 0;
  std::string output;
  const Page* page = &kPages[0];
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes effect as soon as it is reached, so arguments after it are not examined.
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    // With no value following, the option drops through to the check for unknown options below and
    // ends with status 2.
    if (a == "--page" && i + 1 < argc) {
      std::string name = argv[++i];
      // Cleared first, so that a null pointer after the search means that no name matched.
      page = nullptr;
      for (const Page& p : kPages) {
        if (name == p.name) page = &p;
      }
      if (!page) {
        std::fprintf(stderr, "ui-gallery: no page named %s\n", name.c_str());
        usage(stderr);
        return 2;
      }
      continue;
    }
    if ((a == "--scale" || a == "--width" || a == "--height") && i + 1 < argc) {
      // A separate variable, so the chosen setting changes only after the number has been
      // accepted.
      double v = 0;
      if (!parseNumber(argv[++i], v)) {
        std::fprintf(stderr, "ui-gallery: %s needs a positive number\n", a.c_str());
        return 2;
      }
      (a == "--scale" ? scale : a == "--width" ? width : height) = v;
      continue;
    }
    // Options have been dealt with by now, so any remaining argument with a leading dash is an
    // error. An output file whose name starts with a dash has to be written with a path, such as
    // ./-page.png.
    if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "ui-gallery: unknown option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
    if (!output.empty()) {
      std::fprintf(stderr, "ui-gallery: one output file only\n");
      return 2;
    }
    output = a;
  }
  if (output.empty()) {
    usage(stderr);
    return 2;
  }
  // A fixed "now" keeps the page the same on every run.
  platform::Date now = platform::Date::fromUnix(1798761600);  // 2027-01-01 00:00 UTC
  // The clock starts at the same moment that the builder receives, so dates fixed while building
  // and views that read the clock while drawing agree.
  auto clock = std::make_shared<platform::VirtualClock>(now);
  // Filled in after all arguments have been read, so --width works whether it stands before or
  // after --page.
  if (width == 0) width = page->size.width;
  if (height == 0) height = page->size.height;
  // The page is built first, then the host gets its clock, and only then is it laid out, so views
  // showing the time are never laid out against another clock.
  ViewHost host(framed(page->build(now)));
  host.setClock(clock);
  host.update({width, height});
  // The size is in points and the scale multiplies it: the primitives page of 820 by 1170 becomes
  // 1640 by 2340 pixels at the default scale of 2.
  if (Status s = host.writePNG(output, scale); !s) {
    std::fprintf(stderr, "ui-gallery: %s\n", s.error().message.c_str());
    return 1;
  }
  // What a person would see as broken on the page (the placeholder shown on purpose included).
  for (const std::string& b : host.brokenParts()) std::fprintf(stderr, "ui-gallery: broken: %s\n", b.c_str());
  // Broken parts are listed but do not change the exit status, so a script has to read standard
  // error to notice them.
  std::fprintf(stderr, "ui-gallery: wrote %s (%gx%g pt at scale %g)\n", output.c_str(), width, height, scale);
  return 0;
}
