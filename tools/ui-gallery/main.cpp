// ui-gallery: renders a page of the view layer's primitives to a PNG for a person to look at.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/time/Date.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const Color kInk = Color::hex(0x1B1B2F);
const Color kCard = Color::hex(0xF3F1FA);
const Color kPurple = Color::hex(0x7B5CFF);
const Color kTeal = Color::hex(0x20C5B5);
const Color kPink = Color::hex(0xFF5C9A);

View title(const std::string& s) {
  return Text(s).font(Font::system(13, FontWeight::semibold)).foregroundColor(Color::gray());
}

View section(const std::string& name, View content) {
  return VStack(HorizontalAlignment::leading, 8,
                {title(name), content.padding(12)
                                  .maxWidth(kInfinity, Alignment::leading())
                                  .background(RoundedRectangle(14, CornerStyle::continuous).fill(kCard))});
}

View swatch(Color c, double w = 24, double h = 24) { return RoundedRectangle(4).fill(c).frame(w, h); }

View stacks() {
  auto box = [](const char* label, HorizontalAlignment a) {
    return VStack(a, 4, {swatch(kPurple, 40, 12), swatch(kTeal, 24, 12), swatch(kPink, 56, 12),
                         Text(label).font(Font::caption2())})
        .padding(6)
        .frame(80, 76)
        .background(Color::white());
  };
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
  return HStack(VerticalAlignment::center, 10,
                {Text("fixed 90×40").font(Font::caption()).frame(90, 40).background(kTeal.opacity(0.3)),
                 Text("max width").font(Font::caption()).maxWidth().frame(std::nullopt, 40).background(kPurple.opacity(0.25)),
                 Text("top leading").font(Font::caption()).frame(100, 56, Alignment::topLeading()).background(kPink.opacity(0.25)),
                 Text("padding −4").font(Font::caption()).padding(EdgeInsets{8, 8, 8, 8}).background(kTeal.opacity(0.3))
                     .padding(-4).background(kInk.opacity(0.1))});
}

View texts() {
  const std::string lorem = "Sleep cycles last about ninety minutes and repeat four to six times a night.";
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
  dashed.dash = {6, 4};
  StrokeStyle round;
  round.lineWidth = 8;
  round.lineCap = LineCap::round;
  return HStack(VerticalAlignment::center, 14,
                {Rectangle().fill(kPurple).frame(50, 50), RoundedRectangle(14, CornerStyle::continuous).fill(kTeal).frame(50, 50),
                 Capsule().fill(kPink).frame(70, 32), Circle().stroke(kInk, 3).frame(50, 50),
                 Ellipse().stroke(kPurple, dashed).frame(70, 44),
                 Circle().trim(0, 0.7).rotation(Angle::degrees(-90)).stroke(kPink, round).frame(50, 50),
                 Arc(Angle::degrees(180), Angle::degrees(360)).stroke(kTeal, round).frame(60, 60),
                 CustomShape([](const Rect& r) {
                   Path p;
                   p.moveTo({r.midX(), r.minY()});
                   p.lineTo({r.maxX(), r.maxY()});
                   p.lineTo({r.minX(), r.maxY()});
                   p.closeSubpath();
                   return p;
                 }, "Triangle").fill(kInk).frame(50, 44)});
}

View gradients() {
  Gradient g{kPurple, kPink, Color::orange()};
  StrokeStyle ring;
  ring.lineWidth = 12;
  ring.lineCap = LineCap::round;
  return HStack(VerticalAlignment::center, 14,
                {RoundedRectangle(10).fill(LinearGradient{g, UnitPoint::leading(), UnitPoint::trailing()}).frame(110, 60),
                 RoundedRectangle(10).fill(LinearGradient{g, UnitPoint::topLeading(), UnitPoint::bottomTrailing()}).frame(60, 60),
                 Circle().fill(RadialGradient{Gradient{Color::white(), kTeal}, UnitPoint::center(), 0, 30}).frame(60, 60),
                 Circle().fill(AngularGradient::conic(Gradient{Color::red(), Color::yellow(), Color::green(), Color::blue(), Color::purple(), Color::red()})).frame(60, 60),
                 Circle().trim(0, 0.8).rotation(Angle::degrees(-90))
                     .stroke(AngularGradient{Gradient{kTeal, kPurple}, UnitPoint::center(), Angle::degrees(0), Angle::degrees(288)}, ring)
                     .frame(60, 60),
                 Canvas([](GraphicsContext& ctx, Size size) {
                   Path p;
                   p.addEllipse(Rect(6, 6, size.width - 12, size.height - 12));
                   StrokeStyle s;
                   s.lineWidth = 12;
                   s.lineCap = LineCap::round;
                   GraphicsContext rotated = ctx;
                   rotated.translateBy(size.width / 2, size.height / 2);
                   rotated.rotate(Angle::degrees(45));
                   rotated.translateBy(-size.width / 2, -size.height / 2);
                   rotated.stroke(p, GraphicsContext::conicGradient(Gradient{kPink.opacity(0.1), kPink},
                                                                    {size.width / 2, size.height / 2}),
                                  s);
                 }).frame(60, 60)});
}

View progress(platform::Date now) {
  return VStack(HorizontalAlignment::leading, 10,
                {HStack(VerticalAlignment::center, 12,
                        {ProgressView(0.35).frame(160, std::nullopt), ProgressView(0.7).tint(kPink).frame(160, std::nullopt),
                         ProgressView(now - 1800, now + 1800).tint(kTeal).frame(160, std::nullopt)}),
                 HStack(VerticalAlignment::center, 16,
                        {ProgressView(0.6, 1, ProgressStyle::circular).tint(kPurple),
                         Gauge(72, 0, 100, GaugeStyle::accessoryCircularCapacity, Text("72").font(Font::system(16, FontWeight::semibold, FontDesign::rounded))).tint(kPurple),
                         Gauge(0.4, 0, 1, GaugeStyle::accessoryCircular, Text("40").font(Font::caption())).foregroundColor(kTeal),
                         Gauge(now - 3600, now + 1200, GaugeStyle::accessoryCircularCapacity, Text::timerInterval(now - 3600, now + 1200).font(Font::caption2())).tint(kPink),
                         Gauge(30, 0, 100, GaugeStyle::accessoryLinear).tint(kTeal).frame(120, std::nullopt),
                         VStack(HorizontalAlignment::leading, 2,
                                {Text(now - 5400, DateStyle::relative).font(Font::caption()),
                                 Text(now + 754, DateStyle::timer).font(Font::caption()).monospacedDigit()})})});
}

View effects() {
  std::vector<View> cells;
  const Color colors[] = {kPurple, kTeal, kPink, Color::orange(), kInk, Color::blue()};
  for (const Color& c : colors) cells.push_back(RoundedRectangle(6).fill(c).frame(std::nullopt, 22));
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
  for (const std::string& name : Image::systemSymbolNames()) {
    row.push_back(Image::systemName(name).font(Font::system(20)).foregroundColor(kInk));
  }
  std::vector<View> half1(row.begin(), row.begin() + static_cast<long>(row.size() / 2));
  std::vector<View> half2(row.begin() + static_cast<long>(row.size() / 2), row.end());
  return VStack(HorizontalAlignment::leading, 10, {HStack(VerticalAlignment::center, 12, half1),
                                                   HStack(VerticalAlignment::center, 12, half2)});
}

View page(platform::Date now) {
  return VStack(HorizontalAlignment::leading, 18,
                {Text("View layer gallery").font(Font::system(28, FontWeight::bold, FontDesign::rounded)),
                 section("Stacks and alignment", stacks()), section("Frames and padding", frames()),
                 section("Text wrapping and scaling", texts()), section("Shapes, strokes and trim", shapes()),
                 section("Gradients and canvas", gradients()), section("Progress views and gauges", progress(now)),
                 section("Blur, mask, shadow, grid, runs", effects()),
                 section("System symbols", symbols())})
      .padding(24)
      .frame(View::FlexibleFrame{std::nullopt, std::nullopt, kInfinity, std::nullopt, std::nullopt, kInfinity,
                                 Alignment::topLeading()})
      .background(Color::white())
      .foregroundColor(kInk);
}

void usage(FILE* out) {
  std::fprintf(out,
               "usage: ui-gallery [--scale N] [--width W] [--height H] OUTPUT.png\n"
               "Renders a page of the view layer's primitives (stacks, frames, text, shapes,\n"
               "gradients, progress views, gauges, symbols) to a PNG.\n"
               "  --scale N   pixels per point (default 2)\n"
               "  --width W   page width in points (default 820)\n"
               "  --height H  page height in points (default 1170)\n");
}

bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == '\0' && out > 0 && out < 100000;
}

}  // namespace

int main(int argc, char** argv) {
  double scale = 2, width = 820, height = 1170;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    }
    if ((a == "--scale" || a == "--width" || a == "--height") && i + 1 < argc) {
      double v = 0;
      if (!parseNumber(argv[++i], v)) {
        std::fprintf(stderr, "ui-gallery: %s needs a positive number\n", a.c_str());
        return 2;
      }
      (a == "--scale" ? scale : a == "--width" ? width : height) = v;
      continue;
    }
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
  auto clock = std::make_shared<platform::VirtualClock>(now);
  ViewHost host(page(now));
  host.setClock(clock);
  host.update({width, height});
  if (Status s = host.writePNG(output, scale); !s) {
    std::fprintf(stderr, "ui-gallery: %s\n", s.error().message.c_str());
    return 1;
  }
  std::fprintf(stderr, "ui-gallery: wrote %s (%gx%g pt at scale %g)\n", output.c_str(), width, height, scale);
  return 0;
}
