// Shapes and canvases: outlines filled or stroked with paints.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Internal.h"

namespace platform::ui {
namespace {

std::string describePaint(const Paint& p, ColorScheme scheme) {
  if (const Color* c = std::get_if<Color>(&p)) return c->hexString(scheme);
  if (std::holds_alternative<LinearGradient>(p)) return "linearGradient";
  if (std::holds_alternative<RadialGradient>(p)) return "radialGradient";
  return "angularGradient";
}

// Sets width, cap, join, miter limit and dash together, so the stroke does not depend on what the
// cairo context held before. Non-finite numbers are replaced, since cairo does not check for them.
void applyStroke(cairo_t* cr, const StrokeStyle& s) {
  cairo_set_line_width(cr, std::isfinite(s.lineWidth) ? std::max(0.0, s.lineWidth) : 0.0);
  cairo_set_line_cap(cr, s.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                         : s.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, s.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                          : s.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, std::isfinite(s.miterLimit) ? std::max(1.0, s.miterLimit) : 10.0);
  std::vector<double> dash;
  for (double d : s.dash) {
    if (std::isfinite(d) && d >= 0) dash.push_back(d);
  }
  // Cairo puts the whole context into an error state for a negative dash or for dashes that are
  // all zero, and later drawing would then be lost. Negative entries are dropped above (4, -1, 2
  // becomes 4, 2), and a pattern with nothing positive turns into a solid line.
  bool anyPositive = std::any_of(dash.begin(), dash.end(), [](double d) { return d > 0; });
  if (anyPositive) {
    cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), std::isfinite(s.dashPhase) ? s.dashPhase : 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Draws one shape in the node's frame. Without a paint of its own it takes the foreground from the
// environment at the time of drawing. ownInk and drawContent must derive the outline in the same
// way, or the reported ink would not cover what is drawn.
class ShapeNode final : public Node {
 public:
  enum class Mode : std::uint8_t { fill, stroke, strokeBorder };
  ShapeNode(const BuildContext& ctx, Shape shape, Mode mode, std::optional<Paint> paint, StrokeStyle style)
      : Node(ctx), shape_(std::move(shape)), mode_(mode), paint_(std::move(paint)), style_(std::move(style)) {}
  const char* kind() const override { return shape_.kind().c_str(); }
  void describe(std::string& out) const override {
    Paint p = paint_ ? *paint_ : env->resolvedForeground();
    out += mode_ == Mode::fill ? " fill=" : " stroke=";
    out += describePaint(p, env->colorScheme);
    if (mode_ != Mode::fill) out += " lineWidth=" + formatNumber(style_.lineWidth);
  }

 protected:
  Size computeSize(const ProposedSize& p) override { return p.replacingUnspecified({10, 10}); }
  Ink ownInk() override {
    Rect r = frame;
    const double width = std::isfinite(style_.lineWidth) ? std::max(0.0, style_.lineWidth) : 0.0;
    if (mode_ == Mode::strokeBorder) {
      // Moving the outline in by half the line width puts the stroke's outer edge on the frame: a
      // width of 4 insets by 2.
      r = r.insetBy(width / 2, width / 2);
      // A line wider than the frame leaves nothing to outline: 12 in a height of 10 gives -2.
      if (r.width() < 0 || r.height() < 0) return {};
    }
    Path outline = shape_.path(r);
    if (outline.empty()) return {};
    const Rect bounds = outline.boundingRect();
    if (mode_ == Mode::fill) return Ink::within(bounds);
    // A stroke reaches half its width out, a miter join up to the miter limit times that, a
    // square cap the diagonal of its half-square.
    double reach = std::numbers::sqrt2;
    if (style_.lineJoin == LineJoin::miter) reach = std::max(reach, std::isfinite(style_.miterLimit) ? style_.miterLimit : 10.0);
    // An upper bound, not the exact extent. A width of 4 with a miter limit of 10 grows the bounds
    // by 20 on each side; with round joins it is about 2.8.
    const double out = width / 2 * reach;
    return Ink::within(bounds.insetBy(-out, -out));
  }
  void drawContent(DrawContext& dc) override {
    cairo_t* cr = dc.cr;
    Rect r = frame;
    if (mode_ == Mode::strokeBorder) {
      double half = std::isfinite(style_.lineWidth) ? std::max(0.0, style_.lineWidth) / 2 : 0;
      r = r.insetBy(half, half);
      if (r.width() < 0 || r.height() < 0) return;
    }
    Path outline = shape_.path(r);
    if (outline.empty()) return;
    cairo_save(cr);
    cairo_new_path(cr);
    appendPath(cr, outline);
    // The paint gets the node's full frame, not the inset `r` or the outline's bounds, so
    // switching to strokeBorder does not change the rectangle a gradient is laid out in.
    setPaint(cr, paint_ ? *paint_ : env->resolvedForeground(), frame, env->colorScheme);
    if (mode_ == Mode::fill) {
      cairo_fill(cr);
    } else {
      applyStroke(cr, style_);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }

 private:
  Shape shape_;
  Mode mode_;
  std::optional<Paint> paint_;
  StrokeStyle style_;
};

// The node factory captures copies, so the view does not depend on the Shape it was made from
// staying alive.
View shapeView(const Shape& shape, ShapeNode::Mode mode, std::optional<Paint> paint, StrokeStyle style) {
  return makeView([shape, mode, paint, style](BuildContext& ctx) -> std::unique_ptr<Node> {
    return std::make_unique<ShapeNode>(ctx, shape, mode, paint, style);
  });
}

}  // namespace

// node_ holds a copy of the shape as it is now, filled with the foreground, which is how a shape
// is shown without a call to fill or stroke. trim, inset and rotation must therefore rebuild node_
// after changing a field, or the view would show the old shape.
Shape::Shape(std::string kind, PathFunction path) : kind_(std::move(kind)), path_(std::move(path)) {
  node_ = shapeView(*this, ShapeNode::Mode::fill, std::nullopt, {}).node();
}

// The order is fixed as inset, outline, rotation, trim, whatever order the modifiers were called
// in.
Path Shape::path(const Rect& rect) const {
  Rect r = rect.insetBy(inset_, inset_);
  // The negated comparisons also reject NaN, for which a plain test for less than zero would be
  // false.
  if (!(r.width() >= 0) || !(r.height() >= 0) || !std::isfinite(r.width()) || !std::isfinite(r.height())) return {};
  Path p = path_ ? path_(r) : Path();
  if (rotation_.radians != 0 && std::isfinite(rotation_.radians)) {
    Point c = r.center();
    // Turns about the centre of the inset rectangle: the centre goes to the origin first, then the
    // rotation is applied and the centre is moved back.
    p = p.transformed(1, 1, {}, Point{-c.x, -c.y}).transformed(1, 1, rotation_, c);
  }
  if (trimFrom_ != 0 || trimTo_ != 1) p = p.trimmed(trimFrom_, trimTo_);
  return p;
}

Shape Shape::trim(double from, double to) const {
  Shape s = *this;
  // Trims compose: the new range is a part of the range kept so far.
  double span = trimTo_ - trimFrom_;
  double f = std::isfinite(from) ? std::clamp(from, 0.0, 1.0) : 0.0;
  double t = std::isfinite(to) ? std::clamp(to, 0.0, 1.0) : 0.0;
  // With 0.2 to 0.6 kept so far, trimming to 0.5 to 1 gives 0.4 to 0.6, the second half of what
  // was left.
  s.trimFrom_ = trimFrom_ + span * f;
  s.trimTo_ = trimFrom_ + span * t;
  s.node_ = shapeView(s, ShapeNode::Mode::fill, std::nullopt, {}).node();
  return s;
}

Shape Shape::inset(double amount) const {
  Shape s = *this;
  // Insets add up, and a negative amount grows the outline past the rectangle.
  s.inset_ += std::isfinite(amount) ? amount : 0;
  s.node_ = shapeView(s, ShapeNode::Mode::fill, std::nullopt, {}).node();
  return s;
}

Shape Shape::rotation(Angle angle) const {
  Shape s = *this;
  s.rotation_ = s.rotation_ + angle;
  s.node_ = shapeView(s, ShapeNode::Mode::fill, std::nullopt, {}).node();
  return s;
}

View Shape::fill(const Paint& paint) const { return shapeView(*this, ShapeNode::Mode::fill, paint, {}); }
View Shape::fill() const { return shapeView(*this, ShapeNode::Mode::fill, std::nullopt, {}); }
View Shape::stroke(const Paint& paint, const StrokeStyle& style) const {
  return shapeView(*this, ShapeNode::Mode::stroke, paint, style);
}
View Shape::stroke(const Paint& paint, double lineWidth) const {
  StrokeStyle s;
  s.lineWidth = lineWidth;
  return stroke(paint, s);
}
View Shape::strokeBorder(const Paint& paint, double lineWidth) const {
  StrokeStyle s;
  s.lineWidth = lineWidth;
  return shapeView(*this, ShapeNode::Mode::strokeBorder, paint, s);
}

Shape Rectangle() {
  return Shape("Rectangle", [](const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
  });
}

Shape RoundedRectangle(double cornerRadius, CornerStyle style) {
  return Shape("RoundedRectangle", [cornerRadius, style](const Rect& r) {
    Path p;
    p.addRoundedRect(r, cornerRadius, style);
    return p;
  });
}

Shape Capsule(CornerStyle style) {
  return Shape("Capsule", [style](const Rect& r) {
    Path p;
    // Half the shorter side as radius makes the ends full half-rounds: a 100 by 20 rectangle gets
    // a radius of 10.
    p.addRoundedRect(r, std::min(r.width(), r.height()) / 2, style);
    return p;
  });
}

Shape Circle() {
  return Shape("Circle", [](const Rect& r) {
    double d = std::min(r.width(), r.height());
    Path p;
    // Centred along the longer side: in 40 by 20 the circle is 20 across and runs from x 10 to 30.
    p.addEllipse(Rect(r.midX() - d / 2, r.midY() - d / 2, d, d));
    return p;
  });
}

Shape Ellipse() {
  return Shape("Ellipse", [](const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
  });
}

Shape Arc(Angle start, Angle end, bool clockwise) {
  return Shape("Arc", [start, end, clockwise](const Rect& r) {
    Path p;
    // The radius reaches the nearer pair of edges, so in a rectangle that is not square the arc
    // stays circular.
    p.addArc(r.center(), std::min(r.width(), r.height()) / 2, start, end, clockwise);
    return p;
  });
}

Shape CustomShape(std::function<Path(const Rect&)> path, std::string kind) {
  return Shape(std::move(kind), std::move(path));
}

// ---- Canvas -----------------------------------------------------------------------------------

GraphicsContext::GraphicsContext(void* cairo, ColorScheme scheme) : cairo_(cairo), scheme_(scheme) {}

// The shift is measured in the current, already transformed axes: after scaleBy(2, 2),
// translateBy(5, 0) moves the origin by 10.
void GraphicsContext::translateBy(double x, double y) {
  // matrix_ = [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f; new ops apply first.
  matrix_[4] += matrix_[0] * x + matrix_[2] * y;
  matrix_[5] += matrix_[1] * x + matrix_[3] * y;
}

// Only the axes are scaled; the translation in entries 4 and 5 stays, so the current origin keeps
// its place.
void GraphicsContext::scaleBy(double x, double y) {
  matrix_[0] *= x;
  matrix_[1] *= x;
  matrix_[2] *= y;
  matrix_[3] *= y;
}

void GraphicsContext::rotate(Angle angle) {
  double c = std::cos(angle.radians), s = std::sin(angle.radians);
  // Copies are needed because the later lines still use the values that the first two overwrite. A
  // quarter turn of the identity gives a = 0, b = 1, c = -1, d = 0, so the x axis points along the
  // old y axis.
  double a = matrix_[0], b = matrix_[1], cc = matrix_[2], d = matrix_[3];
  matrix_[0] = a * c + cc * s;
  matrix_[1] = b * c + d * s;
  matrix_[2] = -a * s + cc * c;
  matrix_[3] = -b * s + d * c;
}

namespace {
// Multiplies into the cairo matrix and does not replace it, which keeps the canvas's own
// translation. Callers save the cairo state first, since nothing here undoes the change.
void withMatrix(cairo_t* cr, const double m[6]) {
  cairo_matrix_t mat;
  cairo_matrix_init(&mat, m[0], m[1], m[2], m[3], m[4], m[5]);
  cairo_transform(cr, &mat);
}
}  // namespace

void GraphicsContext::fill(const Path& path, const Paint& paint) {
  auto* cr = static_cast<cairo_t*>(cairo_);
  if (path.empty() || opacity_ <= 0) return;
  cairo_save(cr);
  withMatrix(cr, matrix_);
  cairo_new_path(cr);
  appendPath(cr, path);
  // The paint is laid out over the path's bounds, in the same transformed coordinates as the path,
  // so a gradient moves and turns with it.
  setPaint(cr, paint, path.boundingRect(), scheme_, std::clamp(opacity_, 0.0, 1.0));
  cairo_fill(cr);
  cairo_restore(cr);
}

void GraphicsContext::stroke(const Path& path, const Paint& paint, const StrokeStyle& style) {
  auto* cr = static_cast<cairo_t*>(cairo_);
  if (path.empty() || opacity_ <= 0) return;
  cairo_save(cr);
  // The matrix is still in force at cairo_stroke, so it affects the line as well as the path:
  // after scaleBy(2, 2) a width of 3 is drawn 6 wide.
  withMatrix(cr, matrix_);
  cairo_new_path(cr);
  appendPath(cr, path);
  setPaint(cr, paint, path.boundingRect(), scheme_, std::clamp(opacity_, 0.0, 1.0));
  applyStroke(cr, style);
  cairo_stroke(cr);
  cairo_restore(cr);
}

Paint GraphicsContext::conicGradient(const Gradient& g, Point center, Angle angle) {
  AngularGradient a = AngularGradient::conic(g, UnitPoint::center(), angle);
  a.absoluteCenter = center;
  return a;
}

namespace {
// Runs the callback at draw time, in coordinates whose origin is the frame's top left corner.
class CanvasNode final : public Node {
 public:
  CanvasNode(const BuildContext& ctx, std::function<void(GraphicsContext&, Size)> draw)
      : Node(ctx), draw_(std::move(draw)) {}
  const char* kind() const override { return "Canvas"; }

 protected:
  Size computeSize(const ProposedSize& p) override { return p.replacingUnspecified({10, 10}); }
  Ink ownInk() override { return draw_ ? Ink::within(frame) : Ink{}; }  // drawn through a clip to the frame
  void drawContent(DrawContext& dc) override {
    if (!draw_) return;
    cairo_save(dc.cr);
    // The clip is set before the translation because its rectangle is given in the outer
    // coordinates; swapped, the frame's origin would count twice.
    cairo_rectangle(dc.cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(dc.cr);
    cairo_translate(dc.cr, frame.minX(), frame.minY());
    // A new context is made for each drawing, so transforms and opacity set by the callback do not
    // carry over to the next.
    GraphicsContext g(dc.cr, env->colorScheme);
    draw_(g, frame.size);
    cairo_restore(dc.cr);
  }

 private:
  std::function<void(GraphicsContext&, Size)> draw_;
};
}  // namespace

View Canvas(std::function<void(GraphicsContext&, Size)> draw) {
  return makeView([draw](BuildContext& ctx) -> std::unique_ptr<Node> {
    return std::make_unique<CanvasNode>(ctx, draw);
  });
}

}  // namespace platform::ui
