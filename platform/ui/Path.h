// Vector paths: the outlines of shapes, canvas drawings and clip regions.
//
// A `Path` is a value holding subpaths of lines and cubic curves; arcs, ellipses and rounded
// rectangles are turned into curves when added. `trimmed` keeps a fraction of the outline by
// length, the way a progress ring draws part of a circle.
#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

enum class CornerStyle : std::uint8_t { circular, continuous };

class Path {
 public:
  enum class Op : std::uint8_t { move, line, curve, close };
  struct Element {
    Op op;
    Point p[3];  // line/move: p[0]; curve: control 1, control 2, end
  };

  Path() = default;

  void moveTo(Point p);
  void lineTo(Point p);
  void quadTo(Point control, Point end);
  void curveTo(Point c1, Point c2, Point end);
  void closeSubpath();

  void addRect(const Rect& r);
  void addEllipse(const Rect& r);
  // A rounded rectangle; the radius is clamped to half the shorter side. Continuous corners
  // ease into the straight edges without a jump in curvature.
  void addRoundedRect(const Rect& r, double cornerRadius, CornerStyle style = CornerStyle::circular);
  // An arc around `center`. Angles grow clockwise on screen (y down); `clockwise = false` runs
  // from start to end with growing angle, `true` with falling angle. Spans beyond a full turn are
  // drawn as one full turn. Starts a new subpath unless one is open, then joins it with a line.
  void addArc(Point center, double radius, Angle start, Angle end, bool clockwise = false);
  void addLines(const std::vector<Point>& points);
  void addPath(const Path& other);

  bool empty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  std::optional<Point> currentPoint() const;
  // Bounds of every point and control point.
  Rect boundingRect() const;

  // Total length of the outline (closing segments included).
  double length() const;
  // The part of the outline from `from` to `to` (fractions 0 to 1 of the length, clamped).
  // Returns an empty path when `to <= from`.
  Path trimmed(double from, double to) const;
  // The path moved, scaled and rotated about the origin, in that order of application:
  // p' = rotate(scale(p)) + translation.
  Path transformed(double scaleX, double scaleY, Angle rotation, Point translation) const;
  // The path as polylines, one per subpath, with a flag telling whether it is closed.
  struct Polyline {
    std::vector<Point> points;
    bool closed = false;
  };
  std::vector<Polyline> flattened(double tolerance = 0.1) const;

  friend bool operator==(const Path& a, const Path& b);

 private:
  std::vector<Element> elements_;
  Point subpathStart_;
  bool open_ = false;
};

}  // namespace platform::ui
