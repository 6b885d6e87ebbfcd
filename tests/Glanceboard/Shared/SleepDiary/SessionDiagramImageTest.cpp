/*
 * Checks the picture of a night's stages by reading single pixels, and the geometry and hour
 * labels behind it by comparing numbers. A fixed four-hour session goes through the generator,
 * which builds an image from a view model; one test also draws that model through a declarative
 * view host and compares the two results. The fixture sets a process-wide screen scale to 1 so
 * that points and pixels coincide in most tests. The expected positions follow from the picture
 * size, the number of runs and the number of distinct stages.
 */
#include "Glanceboard/Shared/Business logic/SleepSessionDiagramGenerator.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>

#include "TovrelKit/Kit.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using Generator = SleepSessionDiagramGenerator;
using S = SleepStage;
constexpr double kHour = 3600;

// Four points one hour apart give four runs of equal width, and two distinct stages give two rows.
// The pixel positions in the tests below depend on both counts.
WidgetSleepSession alternatingNight(Date start) {
  WidgetSleepSession session;
  session.identifier = "night";
  session.startDate = start;
  session.endDate = start + 4 * kHour;
  session.timezone = {"Europe/Berlin"};
  const S stages[] = {S::deepSleep, S::lightSleep, S::deepSleep, S::lightSleep};
  for (int i = 0; i < 4; ++i) session.sleepStageDataPoints.push_back({stages[i], start + i * kHour, 0});
  return session;
}

// Alpha is passed apart from the colour because the dark palette keeps red, green and blue and
// lowers only the opacity.
void expectColor(const Rgba& actual, const Rgba& expected, double alpha, const char* where) {
  EXPECT_NEAR(actual.red, expected.red, 0.02) << where;
  EXPECT_NEAR(actual.green, expected.green, 0.02) << where;
  EXPECT_NEAR(actual.blue, expected.blue, 0.02) << where;
  EXPECT_NEAR(actual.alpha, alpha, 0.02) << where;
}

class DiagramImageTest : public ::testing::Test {
 protected:
  // The scale is shared by the whole process, so TearDown sets it to 3 again for whatever runs
  // next.
  void SetUp() override { Generator::setScreenScale(1); }
  void TearDown() override { Generator::setScreenScale(3); }
  const Date start{800000000};
  const Rgba deep = tovrel::Kit::uiColor(98)->resolved();
  const Rgba light = tovrel::Kit::uiColor(57)->resolved();
};

TEST_F(DiagramImageTest, RowsPerStageWithDeepSleepAtTheBottom) {
  // 280 points over four runs give 70 each, so x 35, 105 and 175 are the centres of the first
  // three. The bottom row covers y 51 to 100, hence y 75 for deep sleep and y 25 for light sleep.
  const auto image = Generator::makePreviewSleepDiagramImage(alternatingNight(start), {280, 100}, false,
                                                             Generator::PreviewType::phoneApp);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 280);
  EXPECT_EQ(image->height, 100);
  // Two rows of 49 points with 2 between them; four runs of 70 points.
  expectColor(image->pixel(35, 75), deep, 1, "first run, bottom row");
  expectColor(image->pixel(105, 25), light, 1, "second run, top row");
  expectColor(image->pixel(175, 75), deep, 1, "third run");
  EXPECT_EQ(image->pixel(35, 25).alpha, 0) << "above the first run";
  EXPECT_EQ(image->pixel(105, 75).alpha, 0) << "below the second run";
  EXPECT_EQ(image->pixel(122, 50).alpha, 0) << "no guide lines asked for";
  // The connecting line runs along the light run's bottom edge (y 48.5) in a colour of the gradient.
  EXPECT_GT(image->pixel(105, 48).alpha, 0.3);

  auto png = image->pngData();
  ASSERT_TRUE(png.ok());
  // A PNG file begins with a fixed signature whose second byte is the letter P.
  EXPECT_EQ(png.value()[1], 'P');
}

// The drawing keeps its line's width from the frame, so no run or stroke is cut at an edge.
TEST_F(DiagramImageTest, NothingIsCutAtTheFrame) {
  const auto image = Generator::makePreviewSleepDiagramImage(alternatingNight(start), {280, 100}, false,
                                                             Generator::PreviewType::phoneApp);
  ASSERT_TRUE(image);
  // Holds the greatest alpha found on the four borders, so a single opaque pixel on an edge is
  // enough to fail the test.
  double edge = 0;
  for (int x = 0; x < image->width; ++x) {
    edge = std::max({edge, image->pixel(x, 0).alpha, image->pixel(x, image->height - 1).alpha});
  }
  for (int y = 0; y < image->height; ++y) {
    edge = std::max({edge, image->pixel(0, y).alpha, image->pixel(image->width - 1, y).alpha});
  }
  EXPECT_LT(edge, 0.05);
  expectColor(image->pixel(2, 75), deep, 1, "the first run starts one point in");
}

TEST_F(DiagramImageTest, ScaleStripPaletteAndGuideLines) {
  // The complication is drawn at twice its points whatever the fixture's scale says. Its 10-point
  // strip is therefore 20 pixels high, from y 80 to 100: y 95 lies inside it and y 70 in the deep
  // row above.
  const auto complication = Generator::makePreviewSleepDiagramImage(alternatingNight(start), {140, 50}, true,
                                                                    Generator::PreviewType::complication);
  ASSERT_TRUE(complication);
  EXPECT_EQ(complication->width, 280);  // twice the points
  EXPECT_EQ(complication->height, 100);
  EXPECT_EQ(complication->pixel(35, 95).alpha, 0) << "the 10-point strip stays clear";
  expectColor(complication->pixel(35, 70), deep, 1, "deep row above the strip");

  // At scale 1 the strip covers y 86 to 100, and y 90 lies within it.
  const auto withStrip = Generator::makePreviewSleepDiagramImage(alternatingNight(start), {280, 100}, true,
                                                                 Generator::PreviewType::notification);
  ASSERT_TRUE(withStrip);
  EXPECT_EQ(withStrip->pixel(35, 90).alpha, 0) << "the 14-point strip stays clear";

  // The preview call has no parameter for the palette, so the model is built here and handed to
  // the lower-level image function together with the time range.
  SessionStagesChartViewModel dark(alternatingNight(start), true, false, 2, true);
  const auto darkImage = Generator::makeNewChartImage(dark, {280, 100}, false, Generator::PreviewType::phoneApp,
                                                      start, start + 4 * kHour);
  ASSERT_TRUE(darkImage);
  expectColor(darkImage->pixel(35, 75), deep, 0.3, "dark palette: 30 %");
  const Rgba guide = darkImage->pixel(122, 50);  // the guide line through the gap between the rows
  // The guide line is faint but present: nearly white, with an alpha between 0.03 and 0.2.
  EXPECT_GT(guide.alpha, 0.03);
  EXPECT_LT(guide.alpha, 0.2);
  EXPECT_NEAR(guide.red, 1, 0.05);
}

TEST_F(DiagramImageTest, NothingToDrawGivesNoImage) {
  WidgetSleepSession empty = alternatingNight(start);
  empty.sleepStageDataPoints.clear();
  EXPECT_FALSE(Generator::makePreviewSleepDiagramImage(empty, {280, 100}, false, Generator::PreviewType::phoneApp));
  EXPECT_FALSE(Generator::makePreviewSleepDiagramImage(alternatingNight(start), {0, 100}, false,
                                                       Generator::PreviewType::phoneApp));
  // A width of a billion points is refused with an empty result, just like a width of zero.
  EXPECT_FALSE(Generator::makePreviewSleepDiagramImage(alternatingNight(start), {1e9, 100}, false,
                                                       Generator::PreviewType::phoneApp));
  WidgetSleepSession reversed = alternatingNight(start);
  reversed.endDate = reversed.startDate - 1;
  EXPECT_FALSE(Generator::makePreviewSleepDiagramImage(reversed, {280, 100}, false, Generator::PreviewType::phoneApp));

  SessionStagesChartViewModel model(empty, false, false, 2, false);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* context = cairo_create(surface);
  // Drawing a model without stages must leave the surface untouched; a new cairo image surface
  // starts fully transparent.
  model.draw(context, {0, 0, 4, 4});
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface);
  // ARGB32 pixels are stored in native byte order, so on a little-endian machine byte 3 is the
  // alpha of the first pixel.
  EXPECT_EQ(cairo_image_surface_get_data(surface)[3], 0);
  cairo_destroy(context);
  cairo_surface_destroy(surface);
}

TEST_F(DiagramImageTest, TheDeclarativeViewDrawsTheSamePicture) {
  const SessionStagesChartViewModel model(alternatingNight(start), false, false, 2, false);
  // The lambda holds a reference to the model, so the model is declared before the host and
  // outlives it.
  platform::ui::ViewHost host(platform::ui::GeometryReader(
      [&model](const platform::ui::GeometryProxy& gr) { return model.getDrawnView(gr); }));
  // The host gets its size before any pixel is read; it is the size of the image, so coordinates
  // match one to one.
  host.update({280, 100});
  const auto image = Generator::makeNewChartImage(model, {280, 100}, false, Generator::PreviewType::phoneApp, start,
                                                  start + 4 * kHour);
  ASSERT_TRUE(image);
  // The samples cover the first run, the second run, the empty space above the first run and the
  // fourth run, which spans x 210 to 280.
  for (const auto& [x, y] : {std::pair{35, 75}, std::pair{105, 25}, std::pair{35, 25}, std::pair{245, 25}}) {
    platform::ui::Color color;
    ASSERT_TRUE(host.pixel(1, x, y, color).ok());
    const Rgba expected = image->pixel(x, y);
    EXPECT_NEAR(color.a(), expected.alpha, 0.02) << x << "," << y;
    EXPECT_NEAR(color.b(), expected.blue, 0.02) << x << "," << y;
  }
}

TEST(DiagramGeometry, CornersEdgesAndSingleStage) {
  WidgetSleepSession one;
  one.startDate = Date(0);
  one.endDate = Date(3 * kHour);
  one.timezone = {"UTC"};
  // Two neighbouring points of the same stage merge, and the last one lasts until the session
  // ends, so one shape fills the whole width.
  one.sleepStageDataPoints = {{S::rem, Date(0), 0}, {S::rem, Date(kHour), 0}};
  SessionStagesChartViewModel model(one, false, false, 2, true);
  const auto layout = model.createRectPathsAndShapes({0, 0, 3, 40});
  ASSERT_EQ(layout.shapes.size(), 1u);
  EXPECT_EQ(layout.shapes[0].rect, (DiagramRect{0, 0, 3, 40}));  // one row of full height
  EXPECT_DOUBLE_EQ(layout.shapes[0].cornerRadius, 1.5);          // half the smaller side
  // One run has no neighbour to connect to and one row has no gap, so neither line exists.
  EXPECT_FALSE(model.createLinePathWithGradient({0, 0, 3, 40}, layout.shapes));
  EXPECT_FALSE(model.createHorizontalLinePath({0, 0, 3, 40}, layout.shapes));

  const DiagramRect r{10, 20, 30, 40};
  // The rectangle spans x 10 to 40 and y 20 to 60, and the inset moves the line inwards: 60 - 0.5
  // = 59.5. With the flag false the vertical axis is flipped, so the bottom edge lies at 20.5.
  EXPECT_EQ(edgeLine(r, RectEdge::bottom, true, 0.5), std::make_pair(DiagramPoint{10, 59.5}, DiagramPoint{40, 59.5}));
  EXPECT_EQ(edgeLine(r, RectEdge::top, true, 0.5), std::make_pair(DiagramPoint{10, 20.5}, DiagramPoint{40, 20.5}));
  EXPECT_EQ(edgeLine(r, RectEdge::bottom, false, 0.5), std::make_pair(DiagramPoint{10, 20.5}, DiagramPoint{40, 20.5}));
  EXPECT_EQ(edgeLine(r, RectEdge::trailing, true, 0), std::make_pair(DiagramPoint{40, 20}, DiagramPoint{40, 60}));
}

TEST(DiagramLabels, FullHoursCentredOnTheirMarks) {
  test::Pinned pinned("Europe/Berlin", "en_US");
  const Date start = test::wall("Europe/Berlin", 2026, 1, 10, 23, 20);
  const Date end = test::wall("Europe/Berlin", 2026, 1, 11, 6, 40);
  // The night lasts 7 h 20 min and contains the full hours 00 to 06, which makes seven labels.
  const auto labels = Generator::xAxisLabelLayout(start, end, 280);
  ASSERT_EQ(labels.size(), 7u);
  EXPECT_EQ(labels.front().text, "00");
  EXPECT_EQ(labels.back().text, "06");
  const double perHour = 280 / ((end - start) / kHour);
  // One hour is about 38.2 points wide, so midnight lies about 25.5 points in. The label's x is 7
  // points to the left of its mark.
  EXPECT_NEAR(labels.front().x + 7, perHour * (40.0 / 60), 1e-9);  // midnight, 40 minutes in
  EXPECT_TRUE(Generator::xAxisLabelLayout(end, start, 280).empty());
  // A range without length has no width per hour to work with and gives no labels.
  EXPECT_TRUE(Generator::xAxisLabelLayout(start, start, 280).empty());
}

}  // namespace
}  // namespace glanceboard
