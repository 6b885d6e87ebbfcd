// The stage diagram's one drawing: a declarative view of the view layer, also painted into a Cairo
// context for the diagram image.
#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"

#include <cairo.h>

namespace glanceboard {
namespace {

namespace ui = platform::ui;

ui::Color uiColor(const Rgba& c) { return ui::Color::rgb(c.red, c.green, c.blue, c.alpha); }

// The platform's "add arc to point" on a view-layer path.
void addArcTo(ui::Path& path, DiagramPoint corner, DiagramPoint towards, double radius) {
  // The arc depends on where the path stands now, so elements must be replayed in order. Without a
  // current point there is no first tangent, and the path just starts at the corner.
  const auto current = path.currentPoint();
  if (!current) {
    path.moveTo({corner.x, corner.y});
    return;
  }
  const double ax = current->x - corner.x, ay = current->y - corner.y;
  const double bx = towards.x - corner.x, by = towards.y - corner.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  // Zero radius, as shapes without area have, or a leg without length leaves a sharp corner.
  if (radius <= 0 || la == 0 || lb == 0) {
    path.lineTo({corner.x, corner.y});
    return;
  }
  const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  // Rounding can push the dot product slightly past 1, where acos would return NaN, hence the
  // clamp.
  const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
  // Legs that fold back or run straight on have no usable tangent circle: the tangent distance
  // grows without bound at angle 0, and the bisector has no length at pi.
  if (angle < 1e-9 || std::fabs(angle - std::numbers::pi) < 1e-9) {
    path.lineTo({corner.x, corner.y});
    return;
  }
  // For a right angle and radius 2, the arc touches both legs 2 from the corner, and its centre
  // lies 2 / sin(45°), about 2.83, along the bisector.
  const double tangent = radius / std::tan(angle / 2);
  const double bisector = std::hypot(ux + vx, uy + vy);
  const double centerDistance = radius / std::sin(angle / 2);
  const ui::Point center{corner.x + (ux + vx) / bisector * centerDistance, corner.y + (uy + vy) / bisector * centerDistance};
  const ui::Point t1{corner.x + ux * tangent, corner.y + uy * tangent};
  const ui::Point t2{corner.x + vx * tangent, corner.y + vy * tangent};
  const double a1 = std::atan2(t1.y - center.y, t1.x - center.x);
  // The difference of two atan2 results can exceed half a turn, so it is brought into (-pi, pi] to
  // sweep the short way round; its sign then gives the direction passed to addArc.
  double delta = std::atan2(t2.y - center.y, t2.x - center.x) - a1;
  while (delta > std::numbers::pi) delta -= 2 * std::numbers::pi;
  while (delta <= -std::numbers::pi) delta += 2 * std::numbers::pi;
  path.lineTo(t1);
  path.addArc(center, radius, ui::Angle::fromRadians(a1), ui::Angle::fromRadians(a1 + delta), delta < 0);
}

ui::Path toPath(const DiagramPath& diagram) {
  ui::Path path;
  for (const auto& element : diagram.elements()) {
    switch (element.op) {
      case DiagramPath::Op::move: path.moveTo({element.a.x, element.a.y}); break;
      case DiagramPath::Op::line:
        // A line with no current point becomes a move, so the path still gets a starting point.
        if (path.currentPoint()) {
          path.lineTo({element.a.x, element.a.y});
        } else {
          path.moveTo({element.a.x, element.a.y});
        }
        break;
      case DiagramPath::Op::arcTo: addArcTo(path, element.a, element.b, element.radius); break;
      case DiagramPath::Op::roundedRect:
        path.addRoundedRect(ui::Rect({element.rect.x, element.rect.y}, {element.rect.width, element.rect.height}),
                            element.radius);
        break;
      case DiagramPath::Op::close: path.closeSubpath(); break;
    }
  }
  return path;
}

}  // namespace

ui::View SessionStagesChartViewModel::getDrawnView(const ui::GeometryProxy& gr) const {
  // Inset by the line's width on every side: a stroke along the frame would otherwise be cut.
  const double inset = lineWidth();
  // The drawing works from origin 0,0 in the reduced size, and the padding below restores the
  // rest: 200 by 100 with an inset of 1 gives a canvas of 198 by 98. The clamp keeps tiny frames
  // from going negative.
  const DiagramRect rect{0, 0, std::max(gr.size.width - 2 * inset, 0.0), std::max(gr.size.height - 2 * inset, 0.0)};
  // The layout must come first, because the guides and the connecting line are both derived from
  // its shapes.
  const RectPathsAndShapes layout = createRectPathsAndShapes(rect);
  const auto guides = createHorizontalLinePath(rect, layout.shapes);
  const auto line = createLinePathWithGradient(rect, layout.shapes);
  const double width = lineWidth();
  // Everything is captured by value and nothing through this, so the closure does not depend on
  // the model staying alive. The painting order matters: guides lie underneath, stage shapes cover
  // them, and the connecting line comes last.
  return ui::Canvas([layout, guides, line, width](ui::GraphicsContext& context, ui::Size) {
           if (guides) {
             ui::StrokeStyle style;
             style.lineWidth = 1;
             style.lineCap = ui::LineCap::butt;
             style.lineJoin = ui::LineJoin::miter;
             style.miterLimit = 10;
             context.stroke(toPath(guides->path), uiColor(guides->color), style);
           }
           for (const ColorPath& entry : layout.paths) context.fill(toPath(entry.path), uiColor(entry.color));
           if (line) {
             std::vector<ui::Color> colors;
             for (const Rgba& c : line->gradient.colors) colors.push_back(uiColor(c));
             ui::StrokeStyle style;
             style.lineWidth = width;
             style.lineCap = ui::LineCap::round;
             style.lineJoin = ui::LineJoin::round;
             style.miterLimit = 10;
             // The colours are listed bottom first, so the gradient has to run from bottom to top
             // to match the rows.
             context.stroke(toPath(line->path),
                            ui::LinearGradient{ui::Gradient::evenly(colors), ui::UnitPoint::bottom(), ui::UnitPoint::top()},
                            style);
           }
         })
      .frame(rect.width, rect.height)
      .padding(inset);
}

void SessionStagesChartViewModel::draw(cairo_t* context, const DiagramRect& rect) const {
  if (stages_.empty() || context == nullptr) return;
  // Only the size goes into the view; the position of rect is applied by the translation below.
  ui::ViewHost host(getDrawnView(ui::GeometryProxy{{rect.width, rect.height}, {}, {}}));
  host.update({rect.width, rect.height});
  // The save and restore pair keeps the translation from leaking into the caller's later drawing.
  cairo_save(context);
  cairo_translate(context, rect.x, rect.y);
  (void)host.draw(context);
  cairo_restore(context);
}

}  // namespace glanceboard
