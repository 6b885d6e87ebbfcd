/*
 * Draws a stage diagram through cairo in points, then copies the pixels out into a plain byte
 * image that no longer depends on cairo. Cairo keeps colours multiplied by alpha while
 * `DiagramImage` keeps them straight, so rendering divides the alpha out and PNG export multiplies
 * it back in. Time labels are separate: they are laid out from the start and end times and drawn
 * into a context the caller supplies. The one piece of shared state is the atomic screen scale.
 */
#include "Glanceboard/Shared/Business logic/SleepSessionDiagramGenerator.h"

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"

namespace glanceboard {
namespace {

namespace ui = platform::ui;

// Atomic because rendering may read the scale on one thread while another sets it.
std::atomic<double>& screenScaleStorage() {
  static std::atomic<double> scale{3.0};
  return scale;
}

// Largest bitmap side we render, in pixels; beyond it the request is refused rather than allocated.
constexpr double kMaximumPixels = 16384;

// Cairo may deliver the PNG in several pieces, so each call appends to the vector that `pngData`
// passes as the closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// One line of text in the view layer's font set, top-aligned in its box and clipped to it.
void drawText(cairo_t* context, const std::string& text, double x, double y, double width, double height,
              double points, ui::FontWeight weight, ui::Alignment alignment, Rgba color) {
  ui::ViewHost host(ui::Text(text)
                        .font(ui::Font::system(points, weight))
                        .foregroundColor(ui::Color::rgb(color.red, color.green, color.blue, color.alpha))
                        .frame(width, height, alignment));
  host.update({width, height});
  // The clip and the translation must not leak into the caller's later drawing, hence the save and
  // restore around them. The host draws from its own origin, so the context is moved to the box
  // after the box has been clipped in the caller's coordinates.
  cairo_save(context);
  cairo_rectangle(context, x, y, width, height);
  cairo_clip(context);
  cairo_translate(context, x, y);
  (void)host.draw(context);
  cairo_restore(context);
}

}  // namespace

double SleepSessionDiagramGenerator::screenScale() { return screenScaleStorage().load(); }
// Zero, negative, infinite and NaN scales are ignored and the previous value stays.
void SleepSessionDiagramGenerator::setScreenScale(double scale) {
  if (scale > 0 && std::isfinite(scale)) screenScaleStorage() = scale;
}

// Coordinates outside the image read as transparent. Bytes map to the range 0 to 1, so 255 becomes
// 1.0 and 51 becomes 0.2.
Rgba DiagramImage::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Rgba::clear();
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[at] / 255.0, rgba[at + 1] / 255.0, rgba[at + 2] / 255.0, rgba[at + 3] / 255.0};
}

// Relies on `rgba` holding `width` × `height` × 4 bytes, as `makeNewChartImage` leaves it; the
// loop does not check the length.
platform::Result<std::vector<std::uint8_t>> DiagramImage::pngData() const {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return platform::Error{"cannot create an image surface", "pngData"};
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo may pad its rows, so they are addressed by stride and not by width times 4.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      const std::uint32_t a = rgba[at + 3];
      // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 is 25727 /
      // 255, giving 100.
      auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (premultiply(rgba[at]) << 16) | (premultiply(rgba[at + 1]) << 8) | premultiply(rgba[at + 2]);
    }
  }
  // Tells cairo that the pixels were changed directly, so that it does not work from an earlier
  // state of the surface.
  cairo_surface_mark_dirty(surface);
  std::vector<std::uint8_t> bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
  // Released before the status is examined, so success and failure both free the surface.
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return platform::Error{cairo_status_to_string(status), "pngData"};
  return bytes;
}

// The image is encoded before the file is opened, because opening truncates: a failed encoding
// leaves an existing file as it was.
platform::Status DiagramImage::writePNG(const std::string& path) const {
  auto bytes = pngData();
  if (!bytes) return bytes.error();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return platform::Error{"cannot open for writing", path};
  out.write(reinterpret_cast<const char*>(bytes.value().data()), static_cast<std::streamsize>(bytes.value().size()));
  if (!out) return platform::Error{"write failed", path};
  return {};
}

std::optional<DiagramImage> SleepSessionDiagramGenerator::makePreviewSleepDiagramImage(const WidgetSleepSession& session,
                                                                                     DiagramSize size,
                                                                                     bool isShowingTimestamps,
                                                                                     PreviewType previewType) {
  const SessionStagesChartViewModel model(session, false, false, 2, false);
  return makeNewChartImage(model, size, isShowingTimestamps, previewType, session.startDate, session.endDate);
}

std::optional<DiagramImage> SleepSessionDiagramGenerator::makeNewChartImage(const SessionStagesChartViewModel& model,
                                                                          DiagramSize size, bool isShowingTimestamps,
                                                                          PreviewType previewType, Date, Date) {
  if (model.stages().empty()) return std::nullopt;
  const double scale = previewType == PreviewType::complication ? 2.0 : screenScale();
  // Rounding up keeps a fractional last pixel: 100.2 points at scale 3 are 300.6, so the bitmap is
  // 301 pixels wide.
  const double pixelWidth = std::ceil(size.width * scale);
  const double pixelHeight = std::ceil(size.height * scale);
  // Written as negated comparisons so that NaN is refused too. The test has to come before the
  // casts to int below, which are undefined for values out of range.
  if (!(pixelWidth >= 1) || !(pixelHeight >= 1) || pixelWidth > kMaximumPixels || pixelHeight > kMaximumPixels) {
    return std::nullopt;
  }
  DiagramImage image;
  image.pointWidth = size.width;
  image.pointHeight = size.height;
  image.scale = scale;
  image.width = static_cast<int>(pixelWidth);
  image.height = static_cast<int>(pixelHeight);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* context = cairo_create(surface);
  // From here on the model draws in points and cairo converts them to pixels.
  cairo_scale(context, scale, scale);
  cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
  cairo_paint(context);
  // Must be set back before the model draws, as the clear operator would erase instead of paint.
  cairo_set_operator(context, CAIRO_OPERATOR_OVER);
  const double strip = isShowingTimestamps ? (previewType == PreviewType::complication ? 10 : 14) : 0;
  // The model gets only the height above the strip: a 60-point complication with time stamps is
  // drawn into the top 50 points.
  model.draw(context, DiagramRect{0, 0, size.width, size.height - strip});
  cairo_destroy(context);
  // Pending drawing has to reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);

  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t argb = row[x];
      const std::uint32_t a = argb >> 24;
      // Reverses the multiplication with rounding: 100 at alpha 128 gives 25564 / 128, so 199. A
      // fully transparent pixel has no colour to recover and becomes 0, which also avoids dividing
      // by zero; the cap keeps the result within a byte.
      auto unpremultiply = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
      image.rgba[at] = static_cast<std::uint8_t>(unpremultiply((argb >> 16) & 0xFF));
      image.rgba[at + 1] = static_cast<std::uint8_t>(unpremultiply((argb >> 8) & 0xFF));
      image.rgba[at + 2] = static_cast<std::uint8_t>(unpremultiply(argb & 0xFF));
      image.rgba[at + 3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// Walks from the mark before the start in steps of one hour's width, shifting each label left by
// 7, half its box. For 22:30:00 to 06:30:00 over 160 points the step is 20 and the 22 mark lies at
// -10, so its label at -17 is dropped; "23" follows at 3, "00" at 23, and "06" comes last at 143.
std::vector<SleepSessionDiagramGenerator::HourLabel> SleepSessionDiagramGenerator::xAxisLabelLayout(Date start,
                                                                                                   Date end,
                                                                                                   double width) {
  std::vector<HourLabel> labels;
  const double total = end - start;
  // An end at or before the start would never move the labels towards the right edge.
  if (!(total > 0) || !std::isfinite(total) || !(width > 0) || !std::isfinite(width)) return labels;
  const Calendar calendar = Calendar::current();
  DateComponents parts = calendar.components(start);
  if (!parts.year) return labels;
  parts.minute = 0;
  parts.weekday.reset();
  parts.nanosecond.reset();
  const auto firstMark = calendar.date(parts);
  if (!firstMark) return labels;
  int hour = parts.hour.value_or(0);
  const double step = width * 3600 / total;
  // A step that underflows to 0 would leave `x` in place and the loop would never end.
  if (!(step > 0)) return labels;
  for (double x = width * (*firstMark - start) / total - 7; x < width; x += step, ++hour) {
    if (x > 0 && x + 7 < width) {
      char text[8];
      // `hour` keeps counting past midnight, so 24 prints as "00" and 30 as "06".
      std::snprintf(text, sizeof text, "%02d", hour % 24);
      labels.push_back({text, x});
    }
  }
  return labels;
}

// Both font sizes use a box 14 points wide, matching the 7 points the layout subtracts; with top
// alignment this centres the text on its mark.
void SleepSessionDiagramGenerator::drawXAxisLabels(cairo_t* context, Date start, Date end, DiagramSize size,
                                                   bool isSmallFont) {
  if (context == nullptr) return;
  const double H = size.height;
  for (const HourLabel& label : xAxisLabelLayout(start, end, size.width)) {
    if (isSmallFont) {
      drawText(context, label.text, label.x, H - 8, 14, 8, 7, ui::FontWeight::medium, ui::Alignment::top(), Rgba::white());
    } else {
      drawText(context, label.text, label.x, H - 10, 14, 14, 9, ui::FontWeight::bold, ui::Alignment::top(), Rgba::white());
    }
  }
}

// Both texts share one full-width box and differ in alignment alone. Its edges are rounded
// outwards to whole points: a height of 50.5 gives a top of 40 and a bottom of 51.
void SleepSessionDiagramGenerator::drawXAxisTime(cairo_t* context, Date start, Date end, DiagramSize size) {
  if (context == nullptr) return;
  const double top = std::floor(size.height - 10);
  const double width = std::ceil(size.width);
  const double bottom = std::ceil(size.height);
  const Rgba color = Rgba::white(0.5);
  drawText(context, formatAsTime(start), 0, top, width, bottom - top, 9, ui::FontWeight::heavy, ui::Alignment::topLeading(), color);
  drawText(context, formatAsTime(end), 0, top, width, bottom - top, 9, ui::FontWeight::heavy, ui::Alignment::topTrailing(), color);
}

}  // namespace glanceboard
