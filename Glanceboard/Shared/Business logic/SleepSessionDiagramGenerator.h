// Renders a session's stage diagram into a bitmap image, and writes time labels along its bottom.
//
// `makePreviewSleepDiagramImage` builds the diagram model of a session (no dark palette, not the
// editing view, 2 points between rows, no guide lines) and `makeNewChartImage` draws a model into a
// new transparent bitmap of the given size in points: at scale 2 for a complication, otherwise at the
// screen's scale. With time stamps a strip at the bottom (10 points for a complication, 14 otherwise)
// is left transparent for labels, which `drawXAxisLabels` (full hours) and `drawXAxisTime` (start and
// end time) write into a drawing context. A model without runs, or a size with no pixels, gives no
// image. Stateless; each call is independent and may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"
#include "platform/time/Result.h"

namespace glanceboard {

// A rendered bitmap: straight-alpha RGBA bytes, row by row, `width` × `height` pixels.
struct DiagramImage {
  double pointWidth = 0;
  double pointHeight = 0;
  double scale = 1;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Rgba pixel(int x, int y) const;
  // PNG bytes of the image.
  platform::Result<std::vector<std::uint8_t>> pngData() const;
  platform::Status writePNG(const std::string& path) const;
};

struct DiagramSize {
  double width = 0;
  double height = 0;
};

struct SleepSessionDiagramGenerator {
  enum class PreviewType { phoneApp, complication, notification };

  static std::optional<DiagramImage> makePreviewSleepDiagramImage(const WidgetSleepSession& session, DiagramSize size,
                                                                  bool isShowingTimestamps, PreviewType previewType);
  static std::optional<DiagramImage> makeNewChartImage(const SessionStagesChartViewModel& model, DiagramSize size,
                                                       bool isShowingTimestamps, PreviewType previewType,
                                                       Date startingTime, Date endingTime);
  struct HourLabel {
    std::string text;
    double x = 0;  // left edge of the 14-point-wide label
    bool operator==(const HourLabel&) const = default;
  };
  // The full-hour labels along a width: the mark at or before the start is never labelled, nor a
  // label whose left edge is at 0 or less or whose middle reaches the right edge. Empty unless `end`
  // lies after `start`.
  static std::vector<HourLabel> xAxisLabelLayout(Date start, Date end, double width);
  // Full-hour labels ("00" … "23") centred on their marks; nothing unless `end` lies after `start`.
  static void drawXAxisLabels(cairo_t* context, Date start, Date end, DiagramSize size, bool isSmallFont);
  // The start time left and the end time right, as short times in the user's locale and zone.
  static void drawXAxisTime(cairo_t* context, Date start, Date end, DiagramSize size);

  // The screen's scale used for every type but the complication (3 unless set).
  static double screenScale();
  static void setScreenScale(double scale);
};

}  // namespace glanceboard
