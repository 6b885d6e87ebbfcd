#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <unistd.h>

#include "platform/imaging/ImageDecoding.h"
#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

Color probe(const Hosted& h, double scale, int x, int y) {
  Color c;
  Status s = h->pixel(scale, x, y, c);
  EXPECT_TRUE(s) << s.error().message;
  return c;
}

void expectColor(Color actual, Color expected, const std::string& what, double tolerance = 0.03) {
  EXPECT_NEAR(actual.r(), expected.r(), tolerance) << what;
  EXPECT_NEAR(actual.g(), expected.g(), tolerance) << what;
  EXPECT_NEAR(actual.b(), expected.b(), tolerance) << what;
  EXPECT_NEAR(actual.a(), expected.a(), tolerance) << what;
}

TEST(UiPath, TrimKeepsAFractionOfTheLength) {
  Path circle;
  circle.addEllipse(Rect(0, 0, 100, 100));
  double full = circle.length();
  EXPECT_NEAR(full, std::numbers::pi * 100, 0.2);
  struct Case {
    double from, to;
  } cases[] = {{0, 0.25}, {0.25, 0.75}, {0.5, 1}, {0, 1}, {-1, 2}};
  for (const Case& c : cases) {
    double want = (std::clamp(c.to, 0.0, 1.0) - std::clamp(c.from, 0.0, 1.0)) * full;
    EXPECT_NEAR(circle.trimmed(c.from, c.to).length(), want, 0.3) << c.from << ".." << c.to;
  }
  EXPECT_TRUE(circle.trimmed(0.6, 0.4).empty());
  EXPECT_TRUE(circle.trimmed(std::nan(""), 1).empty());
  // The outline starts at the right-hand point and runs clockwise on screen: a quarter ends at the bottom.
  Path quarter = circle.trimmed(0, 0.25);
  auto end = quarter.currentPoint();
  ASSERT_TRUE(end.has_value());
  EXPECT_NEAR(end->x, 50, 0.5);
  EXPECT_NEAR(end->y, 100, 0.5);
}

TEST(UiPath, ArcsRunClockwiseOnScreenAndStopAtOneTurn) {
  struct Case {
    double start, end;
    bool clockwise;
    double turns;
    Point endPoint;
  } cases[] = {
      {-90, 0, false, 0.25, {100, 50}},       // from the top to the right-hand side
      {-90, 0, true, 0.75, {100, 50}},        // the long way round
      {-90, -90 + 1.2 * 360, false, 1, {50, 0}},  // more than a turn is drawn as one closed turn
      {0, 0, false, 0, {100, 50}},
  };
  for (const Case& c : cases) {
    Path p;
    p.addArc({50, 50}, 50, Angle::degrees(c.start), Angle::degrees(c.end), c.clockwise);
    EXPECT_NEAR(p.length(), c.turns * 2 * std::numbers::pi * 50, 0.3) << c.start << "->" << c.end;
    ASSERT_TRUE(p.currentPoint().has_value());
    EXPECT_NEAR(p.currentPoint()->x, c.endPoint.x, 0.01);
    EXPECT_NEAR(p.currentPoint()->y, c.endPoint.y, 0.01);
  }
  // The top-right quarter from the top passes through the upper right, never the lower half.
  Path q;
  q.addArc({50, 50}, 50, Angle::degrees(-90), Angle::degrees(0));
  Rect b = q.boundingRect();
  EXPECT_LE(b.maxY(), 50.01);
  EXPECT_GE(b.minX(), 49.99);
}

TEST(UiDrawing, PixelProbesOfFillsOpacityAndLayers) {
  Hosted h(ZStack(Alignment::topLeading(),
                  {Rectangle().fill(Color::rgb(1, 0, 0)).frame(20, 20),
                   Rectangle().fill(Color::rgb(0, 0, 1)).frame(10, 10).opacity(0.5),
                   Circle().fill(Color::rgb(0, 1, 0)).frame(8, 8).offset(12, 12).hidden()})
               .frame(20, 20),
           {20, 20});
  expectColor(probe(h, 2, 30, 30), Color::rgb(1, 0, 0), "red below");
  expectColor(probe(h, 2, 5, 5), Color::rgb(0.5, 0, 0.5), "half blue over red", 0.02);
  expectColor(probe(h, 2, 32, 32), Color::rgb(1, 0, 0), "the hidden circle draws nothing");
  expectColor(probe(h, 3, 45, 45), Color::rgb(1, 0, 0), "scale 3 covers the same points");
  Color outside;
  EXPECT_FALSE(h->pixel(2, 40, 0, outside));
}

TEST(UiDrawing, TrimmedRingDrawsOnlyItsArc) {
  // A quarter ring from the top, clockwise: the upper-right quadrant only.
  StrokeStyle s;
  s.lineWidth = 10;
  Hosted h(Circle().trim(0, 0.25).rotation(Angle::degrees(-90)).stroke(Color::rgb(1, 0, 0), s).frame(100, 100),
           {100, 100});
  double r = 50, d = r / std::sqrt(2.0);
  expectColor(probe(h, 1, static_cast<int>(50 + d - 1), static_cast<int>(50 - d + 1)), Color::rgb(1, 0, 0), "upper right");
  EXPECT_LT(probe(h, 1, static_cast<int>(50 - d + 1), static_cast<int>(50 - d + 1)).a(), 0.05) << "upper left";
  EXPECT_LT(probe(h, 1, static_cast<int>(50 + d - 1), static_cast<int>(50 + d - 1)).a(), 0.05) << "lower right";
}

TEST(UiDrawing, ConicGradientSweepsClockwiseFromItsAngle) {
  Gradient g = Gradient::withStops({{Color::rgb(1, 0, 0), 0}, {Color::rgb(0, 0, 1), 1}});
  Hosted h(Rectangle().fill(AngularGradient::conic(g)).frame(100, 100), {100, 100});
  auto at = [&](double degrees) {
    double a = degrees * std::numbers::pi / 180;
    return probe(h, 1, static_cast<int>(50 + 40 * std::cos(a)), static_cast<int>(50 + 40 * std::sin(a)));
  };
  expectColor(at(3), Color::rgb(0.99, 0, 0.01), "just past the start", 0.04);
  expectColor(at(90), Color::rgb(0.75, 0, 0.25), "a quarter turn (below the centre)", 0.04);
  expectColor(at(180), Color::rgb(0.5, 0, 0.5), "half way", 0.04);
  expectColor(at(357), Color::rgb(0.01, 0, 0.99), "just before the end", 0.04);

  // A conic gradient turned by a quarter starts at the bottom.
  Hosted turned(Rectangle().fill(AngularGradient::conic(g, UnitPoint::center(), Angle::degrees(90))).frame(100, 100),
                {100, 100});
  expectColor(probe(turned, 1, 48, 90), Color::rgb(0.99, 0, 0.01), "just past the start at the bottom", 0.04);
  expectColor(probe(turned, 1, 52, 90), Color::rgb(0.01, 0, 0.99), "just before it", 0.04);

  // A partial sweep keeps its end colours beyond the span.
  Hosted partial(Rectangle().fill(AngularGradient(g, UnitPoint::center(), Angle::degrees(0), Angle::degrees(90)))
                     .frame(100, 100),
                 {100, 100});
  expectColor(probe(partial, 1, 10, 52), Color::rgb(0, 0, 1), "after the end, before half the gap", 0.04);
  expectColor(probe(partial, 1, 60, 12), Color::rgb(1, 0, 0), "before the start", 0.04);

  // The colours follow the drawing's transform: a view turned a quarter, drawn at scale 3.
  Hosted rotated(Rectangle().fill(AngularGradient::conic(g)).frame(100, 100).rotationEffect(Angle::degrees(90)),
                 {100, 100});
  expectColor(probe(rotated, 3, 48 * 3, 90 * 3), Color::rgb(0.99, 0, 0.01), "turned: just past the start", 0.04);
  expectColor(probe(rotated, 3, 52 * 3, 90 * 3), Color::rgb(0.01, 0, 0.99), "turned: just before it", 0.04);
  expectColor(probe(rotated, 3, 10 * 3, 50 * 3), Color::rgb(0.75, 0, 0.25), "turned: a quarter on", 0.04);
}

TEST(UiDrawing, LinearGradientAndTemplateSymbols) {
  Hosted h(HStack(VerticalAlignment::center, 0,
                  {Rectangle()
                       .fill(LinearGradient{Gradient{Color::rgb(0, 0, 0), Color::rgb(1, 1, 1)}, UnitPoint::leading(),
                                            UnitPoint::trailing()})
                       .frame(100, 10),
                   Image::systemName("circle.fill").resizable().frame(20, 20).foregroundColor(Color::rgb(0, 1, 0))}),
           {120, 20});
  expectColor(probe(h, 1, 50, 10), Color::rgb(0.5, 0.5, 0.5), "middle of the gradient", 0.02);
  expectColor(probe(h, 1, 110, 10), Color::rgb(0, 1, 0), "symbol in the foreground colour");
}

TEST(UiDrawing, BlurMaskShadowAndScrolling) {
  Hosted h(HStack(VerticalAlignment::top, 0,
                  {Rectangle().fill(Color::rgb(1, 0, 0)).frame(20, 20).blur(4).frame(40, 40),
                   Rectangle().fill(Color::rgb(0, 0, 1)).frame(40, 40).mask(Circle().frame(20, 20)),
                   Rectangle().fill(Color::rgb(0, 1, 0)).frame(20, 20).shadow(Color::black(), 0, 10, 10).frame(40, 40,
                                                                                                              Alignment::topLeading()),
                   ScrollView(Axis::vertical,
                              VStack(HorizontalAlignment::center, 0,
                                     {Rectangle().fill(Color::rgb(1, 1, 0)).frame(40, 40),
                                      Rectangle().fill(Color::rgb(0, 1, 1)).frame(40, 40)}),
                              40)
                       .frame(40, 40)
                       .accessibilityIdentifier("scroll")}),
           {160, 40});
  // The blur spreads red outside the square and softens its middle edge.
  EXPECT_GT(probe(h, 1, 8, 20).a(), 0.05) << "outside the sharp edge";
  EXPECT_GT(probe(h, 1, 20, 20).a(), 0.9) << "the middle stays solid";
  // The mask keeps the circle only.
  expectColor(probe(h, 1, 60, 20), Color::rgb(0, 0, 1), "inside the mask");
  EXPECT_LT(probe(h, 1, 42, 2).a(), 0.05) << "outside the mask";
  // A hard shadow 10 points down and right.
  expectColor(probe(h, 1, 85, 5), Color::rgb(0, 1, 0), "the view");
  expectColor(probe(h, 1, 105, 25), Color::rgb(0, 0, 0), "its shadow");
  // Scrolled by one page: the second square shows, clipped to the view.
  expectColor(probe(h, 1, 140, 20), Color::rgb(0, 1, 1), "scrolled content");
  EXPECT_NE(h->dump().find("ScrollView (120, 0, 40, 40) scrolled=40 clipped"), std::string::npos) << h->dump();
}

TEST(UiDrawing, VectorOutputs) {
  auto dir = std::filesystem::temp_directory_path() / ("platform_ui_test_vector-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Hosted h(VStack({Text("Night"), Circle().fill(Color::blue()).frame(20, 20)}), {100, 60});
  ASSERT_TRUE(h->writeSVG((dir / "a.svg").string()));
  ASSERT_TRUE(h->writePDF((dir / "a.pdf").string()));
  ASSERT_TRUE(h->writePNG((dir / "a.png").string(), 2));
  std::ifstream svg(dir / "a.svg");
  std::string head(64, '\0');
  svg.read(head.data(), 64);
  EXPECT_NE(head.find("<svg"), std::string::npos);
  std::ifstream pdf(dir / "a.pdf");
  std::string magic(5, '\0');
  pdf.read(magic.data(), 5);
  EXPECT_EQ(magic, "%PDF-");
  EXPECT_FALSE(h->writePNG((dir / "missing-folder" / "x.png").string(), 2));
  EXPECT_FALSE(h->writePNG((dir / "x.png").string(), 0));
  EXPECT_FALSE(h->writePNG((dir / "x.png").string(), 1e6));
  std::filesystem::remove_all(dir);
}

// The encoder writes its own compressed stream: every pixel must come back from a standard
// decoder, and the in-place path of `pngData` must match `encodePNG`.
TEST(UiDrawing, PNGRoundTripsEveryPixel) {
  struct Case {
    const char* what;
    View view;
    Size size;
  };
  const Gradient spectrum({Color::rgb(1, 0, 0), Color::rgb(0, 1, 0), Color::rgb(0, 0, 1, 0.4)});
  Case cases[] = {
      {"flat runs, a gradient, text edges and half-transparent ink",
       VStack({Rectangle().fill(Color::rgb(0.2, 0.4, 0.6)).frame(37, 9),
               Rectangle().fill(LinearGradient{spectrum, UnitPoint::leading(), UnitPoint::trailing()}).frame(41, 7),
               Text("Sleep 7:42").foregroundColor(Color::rgb(1, 1, 1, 0.55)),
               Circle().fill(AngularGradient(spectrum, UnitPoint::center(), Angle::degrees(0), Angle::degrees(360))).frame(23, 23)}),
       {45, 60}},
      {"a picture wider than the window the row above can be matched in",
       Rectangle().fill(LinearGradient{spectrum, UnitPoint::leading(), UnitPoint::trailing()}), {8300, 3}},
      {"one pixel", Color::rgb(0, 0.5, 1), {1, 1}},
  };
  for (Case& c : cases) {
    Hosted h(c.view, c.size);
    Bitmap original;
    ASSERT_TRUE(h->render(1, original)) << c.what;
    std::vector<std::uint8_t> png, copied;
    ASSERT_TRUE(h->pngData(png, 1)) << c.what;
    ASSERT_TRUE(encodePNG(original, copied)) << c.what;
    EXPECT_EQ(png, copied) << c.what;
    platform::imaging::Limits limits;
    limits.maximumSide = 16384;
    auto decoded = platform::imaging::decode(png, limits);
    ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error().message;
    ASSERT_EQ(decoded.value().width, original.width) << c.what;
    ASSERT_EQ(decoded.value().height, original.height) << c.what;
    // Premultiplied again, the straight colours give back the rendering's bytes exactly.
    int differing = 0;
    for (int y = 0; y < original.height; ++y) {
      for (int x = 0; x < original.width; ++x) {
        const std::uint8_t* rgba = decoded.value().rgba.data() + (static_cast<std::size_t>(y) * original.width + x) * 4;
        auto premultiplied = [&](int k) { return static_cast<std::uint32_t>(std::lround(rgba[k] * rgba[3] / 255.0)); };
        const std::uint32_t expected = static_cast<std::uint32_t>(rgba[3]) << 24 | premultiplied(0) << 16 |
                                       premultiplied(1) << 8 | premultiplied(2);
        std::uint32_t actual = 0;
        std::memcpy(&actual, original.data.data() + static_cast<std::size_t>(y) * original.stride + x * 4, 4);
        differing += actual != expected;
      }
    }
    EXPECT_EQ(differing, 0) << c.what << ": pixels differing";
  }
  Bitmap empty;
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(encodePNG(empty, out));
}

// An 80 x 40 pixel PNG: a red square left of a blue one.
std::vector<std::uint8_t> redAndBluePicture() {
  Hosted source(HStack(VerticalAlignment::center, 0,
                       {Rectangle().fill(Color::rgb(1, 0, 0)).frame(40, 40), Rectangle().fill(Color::rgb(0, 0, 1)).frame(40, 40)}),
                {80, 40});
  std::vector<std::uint8_t> png;
  EXPECT_TRUE(source->pngData(png, 1));
  return png;
}

// Drawn in bands, flat colour, text, symbols and a picture give the very bytes of the whole
// rendering, whatever the band height (runs and rows above reach across band edges); a tree with a
// shadow is drawn whole. Gradients may differ by a level in a few rows: pixman steps them in fixed
// point from the band's own origin.
TEST(UiDrawing, PNGInBandsIsThePNGOfTheWhole) {
  const std::vector<std::uint8_t> picture = redAndBluePicture();
  const View flat = VStack({Rectangle().fill(Color::rgb(0.2, 0.4, 0.6)).frame(300, 9),
                            Text("Sleep 7:42").foregroundColor(Color::rgb(1, 1, 1, 0.55)),
                            Image::systemName("moon.fill").foregroundColor(Color::rgb(1, 0.8, 0)),
                            Image::fromData(picture).resizable().frame(30, 15),
                            Circle().stroke(Color::rgb(0, 1, 0.5), 3).frame(23, 23)});
  const View shadowed = Circle().fill(Color::white()).shadow(Color::black().opacity(0.5), 4, 0, 2).frame(30, 30);
  for (const auto& [what, view] : {std::pair{"flat", flat}, std::pair{"shadowed", shadowed}}) {
    Hosted h(view, {300, 90});
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(h->pngData(whole, 3)) << what;
    for (int rows : {1, 7, 64, 269, 270, 1000}) {
      std::vector<std::uint8_t> banded;
      ASSERT_TRUE(h->pngDataInBands(banded, 3, rows)) << what << ", " << rows << " rows";
      EXPECT_EQ(banded, whole) << what << ", " << rows << " rows";
    }
  }
}

// Bands skip what lies wholly outside them: whatever reaches past its frame (a miter's spike, a
// glyph, a view moved, scaled or turned, a clipped disc, pictures) must still be drawn in every
// band it reaches into, down to bands of one row. A stroke around a frame wholly above the
// picture still shows along its top edge.
TEST(UiDrawing, BandsDrawWhatReachesIntoThem) {
  const std::vector<std::uint8_t> picture = redAndBluePicture();
  const Shape spike("Spike", [](const Rect& r) {
    Path p;
    p.moveTo({r.minX(), r.maxY()});
    p.lineTo({r.midX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    return p;
  });
  StrokeStyle mitered;
  mitered.lineWidth = 6;  // a tip of about 9 times half the width above the apex
  const Color ink = Color::rgb(0.9, 0.3, 0.1);
  struct Case {
    const char* what;
    View view;
  } cases[] = {
      {"a mitered spike", spike.stroke(ink, mitered).frame(9, 40).offset(0, 20)},
      {"turned text", Text("Ågj").font(Font::system(40)).foregroundColor(ink).rotationEffect(Angle::degrees(80))},
      {"a turned bar", Rectangle().fill(ink).frame(80, 3).rotationEffect(Angle::degrees(90))},
      {"a scaled disc", Circle().fill(ink).frame(10, 10).scaleEffect(5.5)},
      {"a moved bar", Rectangle().fill(ink).frame(20, 5).offset(3, 37.3)},
      {"a template picture",
       Image::fromData(picture).resizable().renderingMode(ImageRenderingMode::templated).foregroundColor(ink).frame(7, 3.5).offset(0, 21.2)},
      {"a clipped disc", Circle().fill(ink).frame(90, 90).frame(40, 50).clipped().offset(0, 10)},
      {"a symbol, scaled", Image::systemName("moon.fill").foregroundColor(ink).scaleEffect(3)},
  };
  for (Case& c : cases) {
    Hosted h(c.view, {120, 90});
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(h->pngData(whole, 3)) << c.what;
    for (int rows : {1, 7, 64}) {
      std::vector<std::uint8_t> banded;
      ASSERT_TRUE(h->pngDataInBands(banded, 3, rows)) << c.what << ", " << rows << " rows";
      EXPECT_EQ(banded, whole) << c.what << ", " << rows << " rows";
    }
  }
  Hosted above(ZStack(Alignment::top(), {Rectangle().stroke(ink, 30).frame(100, 10).offset(0, -12), Color::clear()}),
               {120, 90});
  expectColor(probe(above, 3, 180, 6), ink, "the stroke's lower half, inside the picture");
}

// A picture drawn smaller is filtered once and kept: it must still land where it is placed, at
// each place, and come out the same when drawn again.
TEST(UiImages, APictureDrawnSmallerKeepsItsPlaceAndColours) {
  const std::vector<std::uint8_t> png = redAndBluePicture();
  for (double shift : {0.0, 10.5}) {
    Hosted h(Image::fromData(png).resizable().frame(20, 10).offset(shift, 0), {60, 10});
    const int left = static_cast<int>(20 + shift);
    expectColor(probe(h, 2, left * 2 + 6, 10), Color::rgb(1, 0, 0), "the left half, shifted " + std::to_string(shift));
    expectColor(probe(h, 2, left * 2 + 34, 10), Color::rgb(0, 0, 1), "the right half, shifted " + std::to_string(shift));
    EXPECT_LT(probe(h, 2, left * 2 - 4, 10).a(), 0.05) << "left of the picture";
    Bitmap first, again;
    ASSERT_TRUE(h->render(2, first));
    ASSERT_TRUE(h->render(2, again));
    EXPECT_EQ(first.data, again.data);
  }
}

TEST(UiImages, AssetsBytesAndBadInput) {
  auto dir = std::filesystem::temp_directory_path() / ("platform_ui_test_assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // An 8x4 pixel asset at 2x: 4x2 points.
  Hosted source(Rectangle().fill(Color::rgb(1, 0, 0)).frame(8, 4), {8, 4});
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(source->pngData(png, 1));
  {
    std::ofstream out(dir / "dot@2x.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  EnvironmentValues env;
  env.assetFolder = dir.string();
  env.displayScale = 2;

  std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + 40);
  std::vector<std::uint8_t> huge = png;
  huge[16] = 0x7F;  // a width far beyond the limit in the header
  Hosted h(VStack(HorizontalAlignment::center, 0,
                  {Image("dot").accessibilityIdentifier("asset"),
                   Image("dot").resizable().frame(40, 20).accessibilityIdentifier("stretched"),
                   Image::fromData(png).accessibilityIdentifier("bytes"),
                   Image("missing").accessibilityIdentifier("missing"),
                   Image("../dot").accessibilityIdentifier("escape"),
                   Image::fromData(garbage).accessibilityIdentifier("garbage"),
                   Image::fromData(huge).accessibilityIdentifier("huge"),
                   Image::fromData(truncated).accessibilityIdentifier("truncated"),
                   Image::systemName("no.such.symbol").accessibilityIdentifier("nosymbol")}),
           {100, 100}, env);
  EXPECT_EQ(h.frame("asset").size, (Size{4, 2}));
  EXPECT_EQ(h.frame("bytes").size, (Size{8, 4}));
  // Names found nowhere show a placeholder the size of a symbol; bytes that do not decode nothing.
  for (const char* id : {"missing", "escape", "nosymbol"}) {
    EXPECT_EQ(h.frame(id).size, (Size{17 * 1.1, 17 * 1.1})) << id;
  }
  for (const char* id : {"garbage", "huge", "truncated"}) {
    EXPECT_EQ(h.frame(id).size, (Size{0, 0})) << id;
  }
  EXPECT_NE(h->dump().find("name=\"missing\" missing"), std::string::npos) << h->dump();
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(h->pngData(out, 2));
  Rect stretched = h.frame("stretched");
  expectColor(probe(h, 2, static_cast<int>(stretched.midX() * 2), static_cast<int>(stretched.midY() * 2)),
              Color::rgb(1, 0, 0), "stretched asset");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

TEST(UiImages, TheVariantDrawnFollowsTheRenderScale) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nt-ui-variants-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* file, Color c, int px) {
    Hosted src(Rectangle().fill(c).frame(px, px), {static_cast<double>(px), static_cast<double>(px)});
    ASSERT_TRUE(src->writePNG((dir / file).string(), 1));
  };
  write("dot@2x.png", Color::rgb(1, 0, 0), 20);
  write("dot@3x.png", Color::rgb(0, 0, 1), 30);
  EnvironmentValues env;
  env.assetFolder = dir.string();
  Hosted h(Image("dot").accessibilityIdentifier("dot"), {10, 10}, env);
  EXPECT_EQ(h.frame("dot").size, (Size{10, 10}));
  Color at2, at3;
  ASSERT_TRUE(h->pixel(2, 10, 10, at2));
  ASSERT_TRUE(h->pixel(3, 15, 15, at3));
  EXPECT_GT(at2.r(), 0.9);
  EXPECT_GT(at3.b(), 0.9);
  std::filesystem::remove_all(dir);
}

// Letting go of the decoded files leaves what hosts draw as it was; the next host reads the file anew.
TEST(UiImages, ReleasedImagesAreReadAgainAndDrawnTheSame) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nt-ui-release-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](Color c) {
    Hosted src(Rectangle().fill(c).frame(20, 20), {20, 20});
    ASSERT_TRUE(src->writePNG((dir / "dot@2x.png").string(), 1));
  };
  write(Color::rgb(1, 0, 0));
  EnvironmentValues env;
  env.assetFolder = dir.string();
  env.displayScale = 2;
  // Drawn at 8 of its 20 pixels: the reduced picture is kept too.
  const View view = Image("dot").resizable().frame(4, 4);
  Hosted h(view, {4, 4}, env);
  Bitmap before, after;
  ASSERT_TRUE(h->render(2, before));
  write(Color::rgb(0, 0, 1));
  Image::releaseCachedImages();
  ASSERT_TRUE(h->render(2, after));
  EXPECT_EQ(before.data, after.data);
  Hosted next(view, {4, 4}, env);
  expectColor(probe(next, 2, 4, 4), Color::rgb(0, 0, 1), "the file as it is now");
  Image::releaseCachedImages();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::ui::test
