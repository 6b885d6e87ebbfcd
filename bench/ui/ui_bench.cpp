// Layout plus drawing of a widget-sized tree (about 60 views, some text) to PNG at scale 2 and 3.
// Targets, on one core: layout and drawing of a widget under 2 ms at scale 2, its PNG under 5 ms,
// in every rendering mode (the accented and vibrant treatments recolour each leaf or the whole).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/time/Date.h"
#include "platform/ui/Host.h"
#include "platform/ui/AssetCatalogue.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

using namespace platform::ui;

namespace {

// The Spacer takes the width the other children leave, so the value ends at the trailing edge
// however long the title is.
View statRow(const std::string& title, const std::string& value, Color tint) {
  return HStack(VerticalAlignment::center, 6,
                {Circle().fill(tint).frame(8, 8), Text(title).font(Font::caption()).foregroundColor(Color::gray()),
                 Spacer(), Text(value).font(Font::system(13, FontWeight::semibold, FontDesign::rounded))});
}

// A faint full circle serves as the track and a trimmed one on top shows the progress. The trim
// starts at three o'clock, so the turn of -90 degrees moves its start to twelve; a progress of
// 0.82 then sweeps 0.82 * 360 = 295.2 degrees. A stroke straddles its path, so half the line width
// would fall outside the frame without the padding: at width 9 in a 110 frame the padding is 4.5 a
// side, the path is 101 across and the outer edge comes back to 110.
View ring(double progress, Color tint, double width) {
  StrokeStyle s;
  s.lineWidth = width;
  s.lineCap = LineCap::round;
  return ZStack({Circle().stroke(tint.opacity(0.2), width),
                 Circle().trim(0, progress).rotation(Angle::degrees(-90)).stroke(tint, s)})
      .padding(width / 2);
}

// A medium widget: rings, a title, stage rows and a bar chart of a week.
View widget(platform::Date now) {
  Color purple = Color::hex(0x7B5CFF), teal = Color::hex(0x20C5B5), pink = Color::hex(0xFF5C9A);
  std::vector<View> bars;
  // Fractions of a 40 point bar: 0.9 gives 36. The loop below runs to a literal 7, so both arrays
  // must keep at least seven entries.
  const double heights[] = {0.6, 0.8, 0.4, 0.9, 0.7, 0.5, 0.85};
  const char* days[] = {"M", "T", "W", "T", "F", "S", "S"};
  for (int i = 0; i < 7; ++i) {
    bars.push_back(VStack(HorizontalAlignment::center, 2,
                          {Capsule().fill(LinearGradient{Gradient{purple, pink}, UnitPoint::top(), UnitPoint::bottom()})
                               .frame(8, 40 * heights[i]),
                           Text(days[i]).font(Font::caption2()).foregroundColor(Color::gray())}));
  }
  // The rings nest by their frames: the outer one is 110 across with a band of 9, which leaves an
  // opening of 92, and the inner 84 sits in it with a gap of 4 all round. The bars differ in
  // height, so their row is aligned at the bottom to stand them on one line.
  return HStack(VerticalAlignment::center, 14,
                {ZStack({ring(0.82, purple, 9).frame(110, 110), ring(0.64, teal, 9).frame(84, 84),
                         VStack(HorizontalAlignment::center, 0,
                                {Text("82").font(Font::system(22, FontWeight::bold, FontDesign::rounded)),
                                 Text("quality").font(Font::caption2())})}),
                 VStack(HorizontalAlignment::leading, 6,
                        {HStack(VerticalAlignment::center, 4,
                                {Image::systemName("moon.fill").foregroundColor(purple),
                                 Text("Last night").font(Font::headline()), Spacer(),
                                 Text(now - 7 * 3600, DateStyle::relative).font(Font::caption2())}),
                         statRow("Asleep", "7 h 12 min", purple), statRow("Deep", "1 h 35 min", teal),
                         statRow("REM", "1 h 50 min", pink), ProgressView(0.64).tint(teal),
                         HStack(VerticalAlignment::bottom, 6, bars)})})
      .padding(16)
      .background(RoundedRectangle(22, CornerStyle::continuous).fill(Color::hex(0x17152B)))
      .foregroundColor(Color::white());
}

// Times the whole path: building the tree, layout, drawing and PNG encoding. The scale comes from
// the registered argument; at scale 2 the 364 by 170 points make 728 by 340 pixels, at scale 3
// 1092 by 510.
void frame(benchmark::State& state) {
  double scale = static_cast<double>(state.range(0));
  platform::Date now = platform::Date::fromUnix(1798761600);
  // A virtual clock stopped at the same moment the tree is built for keeps the relative time text
  // from changing with the real time of the run.
  auto clock = std::make_shared<platform::VirtualClock>(now);
  ViewHost host(widget(now));
  host.setClock(clock);
  // Declared outside the loop so that its storage can be reused from one iteration to the next.
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    // The tree is built anew and set in each iteration, so its construction is part of the
    // measured time and update gets a new root to work on.
    host.setRoot(widget(now));
    host.update({364, 170});
    if (!host.pngData(png, scale)) state.SkipWithError("drawing failed");
    benchmark::DoNotOptimize(png.data());
  }
  // Taken after the loop, so the dump does not count towards the time. The counter is the number
  // of line feeds in it.
  std::string dump = host.dump();
  state.counters["views"] = static_cast<double>(std::count(dump.begin(), dump.end(), '\n'));
}

}  // namespace

// Layout and drawing only, without encoding.
void layoutAndDraw(benchmark::State& state) {
  // The same tree, size and clock as in the PNG benchmark, with render in place of pngData; the
  // difference between the two at one scale is therefore roughly the cost of encoding. A change to
  // one setup should be made in the other too, or the comparison is lost.
  double scale = static_cast<double>(state.range(0));
  platform::Date now = platform::Date::fromUnix(1798761600);
  auto clock = std::make_shared<platform::VirtualClock>(now);
  ViewHost host(widget(now));
  host.setClock(clock);
  Bitmap bitmap;
  for (auto _ : state) {
    host.setRoot(widget(now));
    host.update({364, 170});
    if (!host.render(scale, bitmap)) state.SkipWithError("drawing failed");
    benchmark::DoNotOptimize(bitmap.data.data());
  }
}

void layoutOnly(benchmark::State& state) {
  platform::Date now = platform::Date::fromUnix(1798761600);
  auto clock = std::make_shared<platform::VirtualClock>(now);
  ViewHost host(widget(now));
  host.setClock(clock);
  for (auto _ : state) {
    host.setRoot(widget(now));
    host.update({364, 170});
    // Nothing else uses the layout's result here, so the root node is handed to the benchmark
    // library to keep the work from being optimised away.
    benchmark::DoNotOptimize(host.rootNode());
  }
}

namespace {

// A small widget as the widget service hosts it: container background, margins, catalogue
// symbols and images, an accent group.
View hostedWidget(platform::Date now, WidgetRenderingMode mode) {
  Color purple = Color::hex(0x9166FF);
  // The heading row is one accent group, marked as a whole and not icon by icon. The Spacer pushes
  // the relative time to the bottom, which needs the full height that maxSize claims.
  View content =
      VStack(HorizontalAlignment::leading, 6,
             {HStack(VerticalAlignment::center, 4,
                     {Image("TRA-3-SleepQualityIcon").font(Font::system(14)),
                      Text("Quality").font(Font::system(13, FontWeight::semibold, FontDesign::rounded))})
                  .widgetAccentable(),
              Text("82%").font(Font::system(34, FontWeight::bold, FontDesign::rounded)),
              ProgressView(0.82).tint(purple),
              HStack(VerticalAlignment::center, 6,
                     {Image("HeartAverageIcon"), Text("58").font(Font::system(12, FontWeight::bold, FontDesign::rounded)),
                      Image("SoundRecordingsIcon"), Text("3").font(Font::system(12, FontWeight::bold, FontDesign::rounded))}),
              Spacer(),
              Text(now - 7 * 3600, DateStyle::relative).font(Font::caption2())})
          .maxSize(Alignment::topLeading())
          .foregroundColor(Color::white())
          .containerBackground(namedColor("WidgetBackground"), ContainerBackgroundPlacement::widget)
          .widgetURL("tovrel:///tab/rings");
  // The environment is set outside the container, so both the container and the content see it.
  // The background flag is true in fullColor only; the other modes are measured without the
  // container background.
  return WidgetContainer(content)
      .environment<WidgetFamilyKey>(WidgetFamily::systemSmall)
      .environment<WidgetRenderingModeKey>(mode)
      .environment<ShowsWidgetContainerBackgroundKey>(mode == WidgetRenderingMode::fullColor);
}

void widgetFrame(benchmark::State& state, bool encode) {
  // The argument is the enumerator's numeric value, so the registered range has to follow the enum
  // when modes are added or reordered.
  auto mode = static_cast<WidgetRenderingMode>(state.range(0));
  platform::Date now = platform::Date::fromUnix(1798761600);
  ViewHost host(hostedWidget(now, mode));
  host.setClock(std::make_shared<platform::VirtualClock>(now));
  Bitmap bitmap;
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    host.setRoot(hostedWidget(now, mode));
    host.update({170, 170});
    // The flag is fixed for a whole run, so each benchmark takes one branch throughout. Both draw
    // 170 by 170 points at scale 2, which is 340 by 340 pixels.
    if (encode) {
      if (!host.pngData(png, 2)) state.SkipWithError("drawing failed");
      benchmark::DoNotOptimize(png.data());
    } else {
      if (!host.render(2, bitmap)) state.SkipWithError("drawing failed");
      benchmark::DoNotOptimize(bitmap.data.data());
    }
  }
  // The report would otherwise show the mode only as a number.
  state.SetLabel(renderingModeName(mode));
}

}  // namespace

// Layout and drawing of the small widget at scale 2 in each rendering mode (target 2 ms).
void widgetLayoutAndDraw(benchmark::State& state) { widgetFrame(state, false); }
// The same through PNG (target 5 ms).
void widgetPNG(benchmark::State& state) { widgetFrame(state, true); }

// DenseRange includes both ends, so this runs modes 0, 1 and 2.
BENCHMARK(widgetLayoutAndDraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(widgetPNG)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// No argument is registered because layoutOnly never reads state.range; the benchmarks that do
// read it need an Arg or a range here.
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutAndDraw)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(frame)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
