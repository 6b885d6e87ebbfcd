// The stage diagram's geometry and its painting into a Cairo context.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"

namespace glanceboard {
namespace {

constexpr double kPi = 3.14159265358979323846;

double length(double x, double y) { return std::sqrt(x * x + y * y); }

void addArcTo(cairo_t* context, DiagramPoint corner, DiagramPoint towards, double radius) {
  if (!cairo_has_current_point(context)) {
    cairo_move_to(context, corner.x, corner.y);
    return;
  }
  double x0 = 0;
  double y0 = 0;
  cairo_get_current_point(context, &x0, &y0);
  const double ax = x0 - corner.x;
  const double ay = y0 - corner.y;
  const double bx = towards.x - corner.x;
  const double by = towards.y - corner.y;
  const double la = length(ax, ay);
  const double lb = length(bx, by);
  if (radius <= 0 || la == 0 || lb == 0) {
    cairo_line_to(context, corner.x, corner.y);
    return;
  }
  const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  const double cosine = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
  const double angle = std::acos(cosine);
  // Straight on, or doubling back: no arc fits; the platform draws a line to the corner.
  if (angle < 1e-9 || std::fabs(angle - kPi) < 1e-9) {
    cairo_line_to(context, corner.x, corner.y);
    return;
  }
  const double tangent = radius / std::tan(angle / 2);
  const double t1x = corner.x + ux * tangent, t1y = corner.y + uy * tangent;
  const double t2x = corner.x + vx * tangent, t2y = corner.y + vy * tangent;
  const double bisector = length(ux + vx, uy + vy);
  const double centerDistance = radius / std::sin(angle / 2);
  const double cx = corner.x + (ux + vx) / bisector * centerDistance;
  const double cy = corner.y + (uy + vy) / bisector * centerDistance;
  const double a1 = std::atan2(t1y - cy, t1x - cx);
  const double a2 = std::atan2(t2y - cy, t2x - cx);
  double delta = a2 - a1;
  while (delta > kPi) delta -= 2 * kPi;
  while (delta <= -kPi) delta += 2 * kPi;
  cairo_line_to(context, t1x, t1y);
  if (delta > 0) {
    cairo_arc(context, cx, cy, radius, a1, a1 + delta);
  } else {
    cairo_arc_negative(context, cx, cy, radius, a1, a1 + delta);
  }
}

void appendRoundedRect(cairo_t* context, const DiagramRect& r, double radius) {
  radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
  if (radius <= 0) {
    cairo_rectangle(context, r.x, r.y, r.width, r.height);
    return;
  }
  cairo_new_sub_path(context);
  cairo_arc(context, r.maxX() - radius, r.minY() + radius, radius, -kPi / 2, 0);
  cairo_arc(context, r.maxX() - radius, r.maxY() - radius, radius, 0, kPi / 2);
  cairo_arc(context, r.minX() + radius, r.maxY() - radius, radius, kPi / 2, kPi);
  cairo_arc(context, r.minX() + radius, r.minY() + radius, radius, kPi, 3 * kPi / 2);
  cairo_close_path(context);
}

void setSource(cairo_t* context, const Rgba& color) {
  cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
}

Rgba withAlpha(Rgba color, double alpha) {
  color.alpha = alpha;
  return color;
}

}  // namespace

void DiagramPath::addTo(cairo_t* context) const {
  for (const Element& element : elements_) {
    switch (element.op) {
      case Op::move: cairo_move_to(context, element.a.x, element.a.y); break;
      case Op::line:
        if (cairo_has_current_point(context)) {
          cairo_line_to(context, element.a.x, element.a.y);
        } else {
          cairo_move_to(context, element.a.x, element.a.y);
        }
        break;
      case Op::arcTo: addArcTo(context, element.a, element.b, element.radius); break;
      case Op::roundedRect: appendRoundedRect(context, element.rect, element.radius); break;
      case Op::close: cairo_close_path(context); break;
    }
  }
}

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
  const double rowHeight = (H - (m - 1) * s) / m;
  const Rgba empty = emptyStageColor().resolved();
  double x = 0;
  for (const StageModel& run : stages_) {
    const double width = W * run.relativeDuration;
    const double r = relativeYFor_ ? relativeYFor_(run) : 0;
    const auto at = std::find(result.stages.rbegin(), result.stages.rend(), run.stage);
    const double h = at == result.stages.rend() ? 0 : static_cast<double>(at - result.stages.rbegin());
    if (!run.isRealStage && !isForEditingView_) {
      x += width;
      continue;
    }
    Shape shape;
    shape.isForRealStage = run.isRealStage;
    shape.rect = run.isRealStage ? DiagramRect{x, (H - (m - 1) * s) * (1 - r) + s * h, width, rowHeight}
                                 : DiagramRect{x, 0, width, H};
    const double w = shape.rect.width;
    const double hh = shape.rect.height;
    shape.cornerRadius = (w >= 4 && hh >= 4) ? shapeCornerRadius() : (w > 0 && hh > 0) ? std::min(w, hh) / 2 : 0;
    const Rgba color = run.isRealStage ? withAlpha(sleepStageColor(run.stage).resolved(), colorAlpha()) : empty;
    auto path = std::find_if(result.paths.begin(), result.paths.end(),
                             [&](const ColorPath& entry) { return entry.color == color; });
    if (path == result.paths.end()) {
      result.paths.push_back({color, {}});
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
  for (double y = h0 + vSpacingBetweenShapes_ / 2; y < rect.height; y += step) {
    lines.path.moveTo({rect.minX(), y});
    lines.path.lineTo({rect.maxX(), y});
  }
  return lines;
}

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
  path.moveTo(shapes[1].rect.y > first.rect.y ? DiagramPoint{first.rect.maxX(), first.rect.minY() + v0}
                                              : DiagramPoint{first.rect.maxX(), first.rect.maxY() - v0});
  for (std::size_t i = 1; i + 1 < shapes.size(); ++i) {
    const DiagramRect& previous = shapes[i - 1].rect;
    const DiagramRect& next = shapes[i].rect;
    const DiagramRect& after = shapes[i + 1].rect;
    const double v = shapes[i].cornerRadius;
    const bool goingDown = next.y > previous.y;
    const bool afterHigherOrLevel = after.y <= next.y;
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
    path.lineTo({next.maxX() - v, level});
    path.arcTo({next.maxX(), level}, {next.maxX(), afterHigherOrLevel ? level - v : level + v}, v);
  }
  const Shape& last = shapes.back();
  const Shape& beforeLast = shapes[shapes.size() - 2];
  const double v = last.cornerRadius;
  const bool goingDown = last.rect.y > beforeLast.rect.y;
  const auto edge = edgeLine(last.rect, goingDown ? RectEdge::bottom : RectEdge::top, true, 0.5);
  const double level = edge.first.y;
  path.lineTo({edge.first.x, goingDown ? level - v : level + v});
  if (last.isForRealStage) {
    path.arcTo(edge.first, {edge.first.x + v, level}, v);
    path.lineTo({edge.second.x - v, level});
  }
  return LinePath{std::move(path), std::move(gradient)};
}

void SessionStagesChartViewModel::draw(cairo_t* context, const DiagramRect& rect) const {
  if (stages_.empty() || context == nullptr) return;
  const RectPathsAndShapes layout = createRectPathsAndShapes(rect);

  if (auto guides = createHorizontalLinePath(rect, layout.shapes)) {
    cairo_save(context);
    setSource(context, guides->color);
    cairo_new_path(context);
    guides->path.addTo(context);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_line_width(context, 1);
    cairo_stroke(context);
    cairo_restore(context);
  }

  for (const ColorPath& entry : layout.paths) {
    setSource(context, entry.color);
    cairo_new_path(context);
    entry.path.addTo(context);
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_WINDING);
    cairo_fill(context);
  }

  if (auto line = createLinePathWithGradient(rect, layout.shapes)) {
    cairo_save(context);
    cairo_new_path(context);
    line->path.addTo(context);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(context, lineWidth());
    cairo_pattern_t* pattern = cairo_pattern_create_linear(line->gradient.startPoint.x, line->gradient.startPoint.y,
                                                           line->gradient.endPoint.x, line->gradient.endPoint.y);
    const std::size_t count = line->gradient.colors.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Rgba& c = line->gradient.colors[i];
      cairo_pattern_add_color_stop_rgba(pattern, static_cast<double>(i) / static_cast<double>(count - 1), c.red,
                                        c.green, c.blue, c.alpha);
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    if (cairo_pattern_status(pattern) == CAIRO_STATUS_SUCCESS) {
      cairo_set_source(context, pattern);
      cairo_stroke(context);
    }
    cairo_new_path(context);
    cairo_pattern_destroy(pattern);
    cairo_restore(context);
  }
}

}  // namespace glanceboard
