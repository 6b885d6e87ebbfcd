/*
 * Records outlines as a flat list of move, line, curve and close elements and computes lengths,
 * bounds and trimmed pieces from it. The shape builders all go through `moveTo`, `lineTo`,
 * `curveTo` and `closeSubpath`, which keep `open_` and `subpathStart_` in step with the list, so
 * that a line or curve element is always preceded by a move in its subpath. Measuring works on
 * `flattened`, which replaces curves with short chords; `length` and `trimmed` are therefore close
 * approximations for curved paths.
 */
#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double dist(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

}  // namespace

void Path::moveTo(Point p) {
  elements_.push_back({Op::move, {p, {}, {}}});
  subpathStart_ = p;
  open_ = true;
}

// With no open subpath there is nothing to draw from, so the point becomes the start of a new one.
// This also holds after a close: the next line does not run from the closed subpath's start.
void Path::lineTo(Point p) {
  if (!open_) {
    moveTo(p);
    return;
  }
  elements_.push_back({Op::line, {p, {}, {}}});
}

// Raises the quadratic to an equal cubic by putting each control point two thirds of the way from
// an end to `control`. From (0,0) with control (3,3) to (6,0), the cubic's controls are (2,2) and
// (4,2). On an empty path the curve starts at `control`.
void Path::quadTo(Point control, Point end) {
  Point start = currentPoint().value_or(control);
  curveTo(lerp(start, control, 2.0 / 3.0), lerp(end, control, 2.0 / 3.0), end);
}

void Path::curveTo(Point c1, Point c2, Point end) {
  if (!open_) moveTo(c1);
  elements_.push_back({Op::curve, {c1, c2, end}});
}

// The element stores the subpath's start because the pen returns there, which lets `currentPoint`
// and `flattened` read it directly. Closing twice adds nothing.
void Path::closeSubpath() {
  if (!open_) return;
  elements_.push_back({Op::close, {subpathStart_, {}, {}}});
  open_ = false;
}

std::optional<Point> Path::currentPoint() const {
  if (elements_.empty()) return std::nullopt;
  const Element& e = elements_.back();
  switch (e.op) {
    case Op::move:
    case Op::line:
    case Op::close:
      return e.p[0];
    case Op::curve:
      return e.p[2];
  }
  return std::nullopt;
}

void Path::addRect(const Rect& r) {
  moveTo({r.minX(), r.minY()});
  lineTo({r.maxX(), r.minY()});
  lineTo({r.maxX(), r.maxY()});
  lineTo({r.minX(), r.maxY()});
  closeSubpath();
}

void Path::addEllipse(const Rect& r) {
  // The control distance for a quarter circle of radius 1, equal to what `addArc` computes as 4/3
  // * tan(step / 4) for a quarter turn.
  const double k = 0.5522847498307936;
  double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
  // Starts at the right-hand point and runs clockwise on screen, like a full arc from 0.
  moveTo({cx + rx, cy});
  curveTo({cx + rx, cy + ry * k}, {cx + rx * k, cy + ry}, {cx, cy + ry});
  curveTo({cx - rx * k, cy + ry}, {cx - rx, cy + ry * k}, {cx - rx, cy});
  curveTo({cx - rx, cy - ry * k}, {cx - rx * k, cy - ry}, {cx, cy - ry});
  curveTo({cx + rx * k, cy - ry}, {cx + rx, cy - ry * k}, {cx + rx, cy});
  closeSubpath();
}

void Path::addRoundedRect(const Rect& r, double radius, CornerStyle style) {
  double w = r.width(), h = r.height();
  // Written as negated comparisons so that NaN sizes are rejected along with negative ones.
  if (!(w >= 0) || !(h >= 0)) return;
  // A non-finite radius counts as 0 and gives square corners, infinity included.
  radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(w, h) / 2);
  if (radius <= 0) {
    addRect(r);
    return;
  }
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  if (style == CornerStyle::circular) {
    const double k = 0.5522847498307936 * radius;
    moveTo({x0 + radius, y0});
    lineTo({x1 - radius, y0});
    curveTo({x1 - radius + k, y0}, {x1, y0 + radius - k}, {x1, y0 + radius});
    lineTo({x1, y1 - radius});
    curveTo({x1, y1 - radius + k}, {x1 - radius + k, y1}, {x1 - radius, y1});
    lineTo({x0 + radius, y1});
    curveTo({x0 + radius - k, y1}, {x0, y1 - radius + k}, {x0, y1 - radius});
    lineTo({x0, y0 + radius});
    curveTo({x0, y0 + radius - k}, {x0 + radius - k, y0}, {x0 + radius, y0});
    closeSubpath();
    return;
  }
  // Continuous corners: one cubic per corner whose inner control points both sit on the corner,
  // so curvature is zero where it meets each edge. The curve starts further out than a circular
  // corner of the same radius (up to half the side), which keeps its depth close to the circle's.
  double lx = std::min(radius * 2.0, w / 2), ly = std::min(radius * 2.0, h / 2);
  // One length for both axes keeps the corner symmetric. With radius 10 in a 100 by 30 rect, lx is
  // 20 and ly is 15, so each curve starts 15 from its corner and the short sides have no straight
  // part left.
  double l = std::min(lx, ly);
  moveTo({x0 + l, y0});
  lineTo({x1 - l, y0});
  curveTo({x1, y0}, {x1, y0}, {x1, y0 + l});
  lineTo({x1, y1 - l});
  curveTo({x1, y1}, {x1, y1}, {x1 - l, y1});
  lineTo({x0 + l, y1});
  curveTo({x0, y1}, {x0, y1}, {x0, y1 - l});
  lineTo({x0, y0 + l});
  curveTo({x0, y0}, {x0, y0}, {x0 + l, y0});
  closeSubpath();
}

void Path::addArc(Point c, double radius, Angle start, Angle end, bool clockwise) {
  if (!std::isfinite(radius) || radius < 0 || !std::isfinite(start.radians) || !std::isfinite(end.radians)) {
    return;
  }
  double a0 = start.radians;
  double span = end.radians - start.radians;
  const double turn = 2 * std::numbers::pi;
  if (!clockwise) {
    // Wraps a span of the wrong sign into the requested direction: from 0 to -90 degrees with
    // growing angle becomes 270 degrees. The clamp that follows limits long spans to one turn.
    if (span < 0) span = std::fmod(span, turn) + turn;
    span = std::min(span, turn);
  } else {
    if (span > 0) span = std::fmod(span, turn) - turn;
    span = std::max(span, -turn);
  }
  Point first{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
  if (open_) {
    lineTo(first);
  } else {
    moveTo(first);
  }
  // At most a quarter turn per cubic keeps the curve close to the circle. The small subtraction
  // stops rounding in an exact quarter turn from adding a segment, and a zero span still gets one.
  int segments = std::max(1, static_cast<int>(std::ceil(std::abs(span) / (std::numbers::pi / 2) - 1e-9)));
  double step = span / segments;
  // Carries the sign of `step`, so the control points below follow the direction of travel for
  // falling angles too.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < segments; ++i) {
    double s = a0 + step * i, e = s + step;
    Point p0{c.x + radius * std::cos(s), c.y + radius * std::sin(s)};
    Point p3{c.x + radius * std::cos(e), c.y + radius * std::sin(e)};
    Point c1{p0.x - k * radius * std::sin(s), p0.y + k * radius * std::cos(s)};
    Point c2{p3.x + k * radius * std::sin(e), p3.y - k * radius * std::cos(e)};
    curveTo(c1, c2, p3);
  }
}

void Path::addLines(const std::vector<Point>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      moveTo(points[i]);
    } else {
      lineTo(points[i]);
    }
  }
}

void Path::addPath(const Path& other) {
  for (const Element& e : other.elements_) {
    switch (e.op) {
      case Op::move: moveTo(e.p[0]); break;
      case Op::line: lineTo(e.p[0]); break;
      case Op::curve: curveTo(e.p[0], e.p[1], e.p[2]); break;
      case Op::close: closeSubpath(); break;
    }
  }
}

// Control points count, so the box holds the whole curve but can be larger than its ink. An empty
// path gives a default rect.
Rect Path::boundingRect() const {
  if (elements_.empty()) return {};
  double x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
  for (const Element& e : elements_) {
    int n = e.op == Op::curve ? 3 : 1;
    for (int i = 0; i < n; ++i) {
      x0 = std::min(x0, e.p[i].x);
      y0 = std::min(y0, e.p[i].y);
      x1 = std::max(x1, e.p[i].x);
      y1 = std::max(y1, e.p[i].y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<Path::Polyline> Path::flattened(double tolerance) const {
  std::vector<Polyline> out;
  Point current;
  for (const Element& e : elements_) {
    switch (e.op) {
      case Op::move:
        out.push_back({{e.p[0]}, false});
        current = e.p[0];
        break;
      case Op::line:
        if (out.empty()) out.push_back({{current}, false});
        out.back().points.push_back(e.p[0]);
        current = e.p[0];
        break;
      case Op::curve: {
        if (out.empty()) out.push_back({{current}, false});
        double poly = dist(current, e.p[0]) + dist(e.p[0], e.p[1]) + dist(e.p[1], e.p[2]);
        // The chord count grows with the square root of the control polygon's length over the
        // tolerance: length 100 at 0.1 gives 32 chords. The limits keep tiny curves bent and huge
        // ones affordable.
        int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(poly / std::max(tolerance, 1e-3)))), 2, 256);
        for (int i = 1; i <= n; ++i) {
          out.back().points.push_back(cubicAt(current, e.p[0], e.p[1], e.p[2], static_cast<double>(i) / n));
        }
        current = e.p[2];
        break;
      }
      case Op::close:
        // Only the flag is set; the start point is not repeated, so callers must add the closing
        // segment themselves.
        if (!out.empty()) out.back().closed = true;
        current = e.p[0];
        break;
    }
  }
  return out;
}

double Path::length() const {
  double total = 0;
  for (const Polyline& pl : flattened()) {
    for (size_t i = 1; i < pl.points.size(); ++i) total += dist(pl.points[i - 1], pl.points[i]);
    if (pl.closed && pl.points.size() > 1) total += dist(pl.points.back(), pl.points.front());
  }
  return total;
}

Path Path::trimmed(double from, double to) const {
  if (!std::isfinite(from) || !std::isfinite(to)) return {};
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  if (to <= from) return {};
  // The full range keeps the original curves and closes; any shorter range comes back as open
  // polylines.
  if (from == 0 && to == 1) return *this;
  std::vector<Polyline> lines = flattened(0.05);
  for (Polyline& pl : lines) {
    // Makes the closing edge an ordinary segment, so that it is measured and trimmed like the
    // others.
    if (pl.closed && pl.points.size() > 1) pl.points.push_back(pl.points.front());
  }
  double total = 0;
  for (const Polyline& pl : lines) {
    for (size_t i = 1; i < pl.points.size(); ++i) total += dist(pl.points[i - 1], pl.points[i]);
  }
  Path out;
  if (total <= 0) return out;
  // `walked` runs on across subpaths, so the fractions refer to the whole outline. For a 10 by 10
  // square at the origin, 0.125 to 0.375 means distances 5 to 15 of 40: the result runs (5,0),
  // (10,0), (10,5).
  double s0 = from * total, s1 = to * total, walked = 0;
  for (const Polyline& pl : lines) {
    bool drawing = false;
    for (size_t i = 1; i < pl.points.size(); ++i) {
      Point a = pl.points[i - 1], b = pl.points[i];
      double len = dist(a, b);
      double segStart = walked, segEnd = walked + len;
      // Must advance before the skip below, or later segments would be placed too early. Skipping
      // zero lengths also avoids dividing by zero.
      walked = segEnd;
      if (segEnd < s0 || segStart > s1 || len <= 0) continue;
      double t0 = std::max(0.0, (s0 - segStart) / len), t1 = std::min(1.0, (s1 - segStart) / len);
      if (!drawing) {
        out.moveTo(lerp(a, b, t0));
        drawing = true;
      }
      out.lineTo(lerp(a, b, t1));
    }
  }
  return out;
}

// Mapping just the control points is exact, since a cubic's shape follows them under scaling,
// rotation and translation.
Path Path::transformed(double sx, double sy, Angle rotation, Point t) const {
  double c = std::cos(rotation.radians), s = std::sin(rotation.radians);
  auto map = [&](Point p) {
    double x = p.x * sx, y = p.y * sy;
    return Point{x * c - y * s + t.x, x * s + y * c + t.y};
  };
  Path out;
  for (const Element& e : elements_) {
    switch (e.op) {
      case Op::move: out.moveTo(map(e.p[0])); break;
      case Op::line: out.lineTo(map(e.p[0])); break;
      case Op::curve: out.curveTo(map(e.p[0]), map(e.p[1]), map(e.p[2])); break;
      case Op::close: out.closeSubpath(); break;
    }
  }
  return out;
}

bool operator==(const Path& a, const Path& b) {
  if (a.elements_.size() != b.elements_.size()) return false;
  for (size_t i = 0; i < a.elements_.size(); ++i) {
    const auto& x = a.elements_[i];
    const auto& y = b.elements_[i];
    if (x.op != y.op) return false;
    // Comparing all three slots works for lines and moves because their unused points are always
    // stored as defaults.
    for (int k = 0; k < 3; ++k) {
      if (!(x.p[k] == y.p[k])) return false;
    }
  }
  return true;
}

}  // namespace platform::ui
