// The stage diagram's geometry: the paths and shapes its one drawing (SessionStagesChartView.cpp) paints.
#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"

namespace glanceboard {
namespace {

Rgba withAlpha(Rgba color, double alpha) {
  color.alpha = alpha;
  return color;
}

}  // namespace

// With shouldInvertY, y grows downwards and the bottom edge comes from maxY: a rect at y 10, 20
// high, with an inset of 0.5 gives bottom 29.5 and top 10.5; without it the two swap. Side edges
// ignore the inset. Top and bottom run left to right, which the end of the connecting line relies
// on.
std::pair<DiagramPoint, DiagramPoint> edgeLine(const DiagramRect& rect, RectEdge edge, bool shouldInvertY, double insetY) {
  const double bottomY = shouldInvertY ? std::max(rect.maxY() - insetY, 0.0) : rect.minY() + insetY;
  const double topY = shouldInvertY ? std::min(rect.minY() + insetY, rect.maxY()) : rect.maxY() - insetY;
  switch (edge) {
    case RectEdge::bottom: return {{rect.minX(), bottomY}, {rect.maxX(), bottomY}};
    case RectEdge::top: return {{rect.minX(), topY}, {rect.maxX(), topY}};
    case RectEdge::trailing: return {{rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}};
    case RectEdge::leading: return {{rect.x, rect.y}, {rect.minX(), rect.maxY()}};
  }
  return {{rect.x, rect.y}, {rect.x, rect.y}};
}

SessionStagesChartViewModel::RectPathsAndShapes SessionStagesChartViewModel::createRectPathsAndShapes(
    const DiagramRect& rect) const {
  RectPathsAndShapes result;
  if (stages_.empty()) return result;
  result.stages = uniqueSortedStages();
  const double m = static_cast<double>(result.stages.size());
  const double s = vSpacingBetweenShapes_;
  const double W = rect.width;
  const double H = rect.height;
  // The gaps are taken off before the height is shared out: 100 high with three stages and spacing
  // 5 leaves 90, so 30 a row.
  const double rowHeight = (H - (m - 1) * s) / m;
  const Rgba empty = emptyStageColor().resolved();
  double x = 0;
  for (const StageModel& run : stages_) {
    const double width = W * run.relativeDuration;
    const double r = relativeYFor_ ? relativeYFor_(run) : 0;
    // Searching from the back counts the gaps above a row: the highest stage value has none, the
    // lowest has m - 1.
    const auto at = std::find(result.stages.rbegin(), result.stages.rend(), run.stage);
    const double h = at == result.stages.rend() ? 0 : static_cast<double>(at - result.stages.rbegin());
    // A skipped gap still advances x, so later runs keep their place in time.
    if (!run.isRealStage && !isForEditingView_) {
      x += width;
      continue;
    }
    Shape shape;
    shape.isForRealStage = run.isRealStage;
    // With the rank rule of createContent and the numbers above, ranks 1, 2/3 and 1/3 give y 0, 30
    // + 5 and 60 + 10, so the last row ends exactly at 100. An editing gap fills the whole height
    // instead.
    shape.rect = run.isRealStage ? DiagramRect{x, (H - (m - 1) * s) * (1 - r) + s * h, width, rowHeight}
                                 : DiagramRect{x, 0, width, H};
    const double w = shape.rect.width;
    const double hh = shape.rect.height;
    // Small shapes take half their shorter side, so a run 3 wide gets 1.5 and the radius never
    // exceeds half the width or height. Both rules give 2 at a side of 4.
    shape.cornerRadius = (w >= 4 && hh >= 4) ? shapeCornerRadius() : (w > 0 && hh > 0) ? std::min(w, hh) / 2 : 0;
    const Rgba color = run.isRealStage ? withAlpha(sleepStageColor(run.stage).resolved(), colorAlpha()) : empty;
    // Shapes of equal resolved colour share one path and are painted by one fill.
    auto path = std::find_if(result.paths.begin(), result.paths.end(),
                             [&](const ColorPath& entry) { return entry.color == color; });
    if (path == result.paths.end()) {
      result.paths.push_back({color, {}});
      // The push_back may have moved the vector's storage, so the iterator is taken again.
      path = std::prev(result.paths.end());
    }
    path->path.addRoundedRect(shape.rect, shape.cornerRadius);
    result.shapes.push_back(shape);
    x += width;
  }
  return result;
}

std::optional<SessionStagesChartViewModel::GuideLines> SessionStagesChartViewModel::createHorizontalLinePath(
    const DiagramRect& rect, const std::vector<Shape>& shapes) const {
  if (!shouldDrawHorizontalLines_ || uniqueSortedStages().size() < 2 || shapes.empty()) return std::nullopt;
  const double h0 = shapes.front().rect.height;
  const double step = h0 + vSpacingBetweenShapes_;
  // Rows without height and spacing would never reach the bottom.
  if (!(step > 0) || !std::isfinite(step)) return std::nullopt;
  GuideLines lines{{}, Rgba::white(0.15)};
  // Starts in the middle of the first gap and moves one row plus one gap at a time: rows of 30
  // with spacing 5 in a height of 100 give lines at 32.5 and 67.5.
  for (double y = h0 + vSpacingBetweenShapes_ / 2; y < rect.height; y += step) {
    lines.path.moveTo({rect.minX(), y});
    lines.path.lineTo({rect.maxX(), y});
  }
  return lines;
}

// Traces one continuous line through the shapes in time order, dropping or rising where two runs
// meet. It needs two shapes to connect and two stage colours for a gradient.
std::optional<SessionStagesChartViewModel::LinePath> SessionStagesChartViewModel::createLinePathWithGradient(
    const DiagramRect& rect, const std::vector<Shape>& shapes) const {
  LineGradient gradient;
  for (SleepStage stage : uniqueSortedStages()) {
    gradient.colors.push_back(withAlpha(sleepStageColor(stage).resolved(), colorAlpha()));
  }
  if (shapes.size() < 2 || gradient.colors.size() < 2) return std::nullopt;
  gradient.startPoint = {0, rect.maxY()};
  gradient.endPoint = {0, rect.minY()};

  DiagramPath path;
  const Shape& first = shapes[0];
  const double v0 = shapes[1].cornerRadius;
  // The line begins on the first shape's right side, so that shape gets no horizontal stretch of
  // its own.
  path.moveTo(shapes[1].rect.y > first.rect.y ? DiagramPoint{first.rect.maxX(), first.rect.minY() + v0}
                                              : DiagramPoint{first.rect.maxX(), first.rect.maxY() - v0});
  for (std::size_t i = 1; i + 1 < shapes.size(); ++i) {
    const DiagramRect& previous = shapes[i - 1].rect;
    const DiagramRect& next = shapes[i].rect;
    const DiagramRect& after = shapes[i + 1].rect;
    const double v = shapes[i].cornerRadius;
    const bool goingDown = next.y > previous.y;
    const bool afterHigherOrLevel = after.y <= next.y;
    // The line follows a shape's bottom edge, except on a local peak, where the run before is not
    // higher and the run after is lower; there it follows the top edge. The 0.5 is half of
    // lineWidth(), which keeps the stroke inside the shape.
    double level = 0;
    if (goingDown) {
      level = std::max(next.maxY() - 0.5, 0.0);
      path.lineTo({next.minX(), level - v});
    } else if (afterHigherOrLevel) {
      level = std::max(next.maxY() - 0.5, 0.0);
      path.lineTo({next.minX(), level + v});
    } else {
      level = std::min(next.minY() + 0.5, next.maxY());
      path.lineTo({next.minX(), level + v});
    }
    path.arcTo({next.minX(), level}, {next.minX() + v, level}, v);
    // The radius is at most half the width, so this stretch cannot run backwards between the two
    // arcs.
    path.lineTo({next.maxX() - v, level});
    // The second arc already turns towards the next shape, up or down, so the following lineTo
    // continues it vertically.
    path.arcTo({next.maxX(), level}, {next.maxX(), afterHigherOrLevel ? level - v : level + v}, v);
  }
  const Shape& last = shapes.back();
  const Shape& beforeLast = shapes[shapes.size() - 2];
  const double v = last.cornerRadius;
  const bool goingDown = last.rect.y > beforeLast.rect.y;
  const auto edge = edgeLine(last.rect, goingDown ? RectEdge::bottom : RectEdge::top, true, 0.5);
  const double level = edge.first.y;
  path.lineTo({edge.first.x, goingDown ? level - v : level + v});
  // A gap at the end gets only the vertical approach; the line stops at its left side.
  if (last.isForRealStage) {
    path.arcTo(edge.first, {edge.first.x + v, level}, v);
    path.lineTo({edge.second.x - v, level});
  }
  return LinePath{std::move(path), std::move(gradient)};
}

}  // namespace glanceboard
