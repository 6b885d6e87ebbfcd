// The model behind one night's stage diagram (the hypnogram), and its drawing.
//
// `SessionStagesChartViewModel` turns a session's stage points into time-ordered stage runs, each
// with its share of the session, plus the rule that places each stage in a row (awake on top, deep
// sleep at the bottom). Each run takes the stage of the point that starts it; the stretch before the
// first point is an awake gap and the stretch after the last point belongs to the last point, so
// the shares of a night add up to one. A reversed session (end before start) has no runs.
//
// The drawing (`SessionStagesChartDrawing.cpp`) lays the runs out as rounded rectangles, optional
// guide lines between rows, and a one-point line along the rectangles' edges painted with a vertical
// gradient of the stage colours, inset by the line's width so that no stroke is cut at the frame. It
// is one drawing in the view layer's graphics context, which both the declarative view and the
// painting into a Cairo context (the diagram image) use.
// Colours come from the interface kit. A model is made, drawn once and dropped; it is not shared
// between threads. Observers registered with `onWillChange` hear of a change before it is made.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"
#include "TovrelKit/KitColor.h"

typedef struct _cairo cairo_t;

namespace platform::ui {
class View;
struct GeometryProxy;
}  // namespace platform::ui

namespace glanceboard {

using tovrel::Rgba;

struct DiagramPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DiagramPoint&) const = default;
};

struct DiagramRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double minX() const { return x; }
  double maxX() const { return x + width; }
  double minY() const { return y; }
  double maxY() const { return y + height; }
  bool operator==(const DiagramRect&) const = default;
};

// A vector path as the drawing builds it: lines, tangent arcs and rounded rectangles.
class DiagramPath {
 public:
  enum class Op { move, line, arcTo, roundedRect, close };
  struct Element {
    Op op;
    DiagramPoint a;      // move/line: the point; arcTo: the corner (tangent intersection)
    DiagramPoint b;      // arcTo: the point the second tangent heads to
    DiagramRect rect;    // roundedRect
    double radius = 0;   // arcTo, roundedRect
    bool operator==(const Element&) const = default;
  };

  void moveTo(DiagramPoint p) { elements_.push_back({Op::move, p, {}, {}, 0}); }
  void lineTo(DiagramPoint p) { elements_.push_back({Op::line, p, {}, {}, 0}); }
  // An arc of `radius` tangent to the line from the current point to `corner` and to the line from
  // `corner` to `towards` (the platform's "add arc to point").
  void arcTo(DiagramPoint corner, DiagramPoint towards, double radius) {
    elements_.push_back({Op::arcTo, corner, towards, {}, radius});
  }
  void addRoundedRect(DiagramRect rect, double radius) { elements_.push_back({Op::roundedRect, {}, {}, rect, radius}); }
  bool empty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // Replays the path into a Cairo context's current path.
  bool operator==(const DiagramPath&) const = default;

 private:
  std::vector<Element> elements_;
};

class SessionStagesChartViewModel {
 public:
  struct StageModel {
    DateInterval interval;
    SleepStage stage = SleepStage::awake;
    tovrel::KitColor color;
    bool isRealStage = true;
    double relativeDuration = 0;
    std::string id;
  };

  struct LineGradient {
    std::vector<Rgba> colors;  // bottom colour first
    DiagramPoint startPoint;
    DiagramPoint endPoint;
  };

  struct Constants {
    static constexpr double allowedDeviationInSeconds = 0.1;
  };

  using RelativeY = std::function<double(const StageModel&)>;

  struct Content {
    DateInterval sessionInterval;
    std::vector<StageModel> stages;
    TimeZoneIdentifier timeZone;
    RelativeY relativeYFor;
  };

  struct Shape {
    DiagramRect rect;
    double cornerRadius = 0;
    bool isForRealStage = true;
  };

  // Paths by colour in the order the colours were first met.
  struct ColorPath {
    Rgba color;
    DiagramPath path;
  };

  struct RectPathsAndShapes {
    std::vector<ColorPath> paths;
    std::vector<Shape> shapes;
    std::vector<SleepStage> stages;
  };

  struct LinePath {
    DiagramPath path;
    LineGradient gradient;
  };

  struct GuideLines {
    DiagramPath path;
    Rgba color;
  };

  SessionStagesChartViewModel(DateInterval sessionInterval, TimeZoneIdentifier timeZone, std::vector<StageModel> stages,
                              bool usesDarkPalette, bool isForEditingView, double vSpacingBetweenShapes,
                              bool shouldDisplayHorizontalLines, RelativeY relativeYForStage);
  SessionStagesChartViewModel(const WidgetSleepSession& session, bool usesDarkPalette, bool isForEditingView,
                              double vSpacingBetweenShapes, bool shouldDisplayHorizontalLines);

  static Content createContent(const WidgetSleepSession& session, bool isForEditingView);
  static Content createContent(Date startTime, Date endTime, const std::vector<CodableSleepStageDataPoint>& points,
                               const TimeZoneIdentifier& timezone, bool isForEditingView);
  // White at 50 % in the editing view, else clear.
  static tovrel::KitColor emptyStageColor(bool isForEditingView);

  const DateInterval& sessionInterval() const { return sessionInterval_; }
  void setSessionInterval(DateInterval interval);
  const std::vector<StageModel>& stages() const { return stages_; }
  void setStages(std::vector<StageModel> stages);
  const TimeZoneIdentifier& timeZone() const { return timeZone_; }
  void setTimeZone(TimeZoneIdentifier zone) { timeZone_ = std::move(zone); }
  const RelativeY& relativeYFor() const { return relativeYFor_; }
  void setRelativeYFor(RelativeY function) { relativeYFor_ = std::move(function); }
  // Called before `sessionInterval` or `stages` change.
  void onWillChange(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

  bool usesDarkPalette() const { return usesDarkPalette_; }
  bool isForEditingView() const { return isForEditingView_; }
  double vSpacingBetweenShapes() const { return vSpacingBetweenShapes_; }
  bool shouldDrawHorizontalLines() const { return shouldDrawHorizontalLines_; }
  double shapeCornerRadius() const { return 2; }
  double lineWidth() const { return 1; }
  double colorAlpha() const { return usesDarkPalette_ ? 0.3 : 1.0; }
  tovrel::KitColor emptyStageColor() const { return emptyStageColor(isForEditingView_); }
  // The distinct stages of all runs, in ascending raw value.
  std::vector<SleepStage> uniqueSortedStages() const;

  // ---- Drawing ----
  RectPathsAndShapes createRectPathsAndShapes(const DiagramRect& rect) const;
  std::optional<LinePath> createLinePathWithGradient(const DiagramRect& rect, const std::vector<Shape>& shapes) const;
  std::optional<GuideLines> createHorizontalLinePath(const DiagramRect& rect, const std::vector<Shape>& shapes) const;
  // Paints the diagram's view into `context` at `rect`; nothing for a model without runs.
  void draw(cairo_t* context, const DiagramRect& rect) const;
  // The same picture as a declarative view in the reader's frame (`SessionStagesChartView.cpp`).
  platform::ui::View getDrawnView(const platform::ui::GeometryProxy& gr) const;

 private:
  void willChange();

  DateInterval sessionInterval_;
  std::vector<StageModel> stages_;
  TimeZoneIdentifier timeZone_;
  double vSpacingBetweenShapes_;
  RelativeY relativeYFor_;
  bool usesDarkPalette_;
  bool isForEditingView_;
  bool shouldDrawHorizontalLines_;
  std::vector<std::function<void()>> observers_;
};

// The kit colour of a stage (`Kit::uiColor` of its token).
tovrel::KitColor sleepStageColor(SleepStage stage);

// The edge segment of a rectangle used by the connecting line.
enum class RectEdge { top, bottom, leading, trailing };
std::pair<DiagramPoint, DiagramPoint> edgeLine(const DiagramRect& rect, RectEdge edge, bool shouldInvertY, double insetY);

}  // namespace glanceboard
