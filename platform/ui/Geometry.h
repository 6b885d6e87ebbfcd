// Points, sizes, rectangles, insets, angles and alignments of the view layer.
//
// Coordinates are in points with the origin at the top-left corner and y growing downwards;
// a display scale turns points into pixels only when drawing. Angles grow clockwise on screen.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

namespace platform::ui {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
  double x = 0;
  double y = 0;
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  static constexpr Size zero() { return {0, 0}; }
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  constexpr double minX() const { return origin.x; }
  constexpr double minY() const { return origin.y; }
  constexpr double maxX() const { return origin.x + size.width; }
  constexpr double maxY() const { return origin.y + size.height; }
  constexpr double midX() const { return origin.x + size.width / 2; }
  constexpr double midY() const { return origin.y + size.height / 2; }
  constexpr double width() const { return size.width; }
  constexpr double height() const { return size.height; }
  constexpr Point center() const { return {midX(), midY()}; }
  constexpr bool contains(Point p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  constexpr Rect insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
  }
  constexpr Rect offsetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Insets per edge; leading and trailing follow the layout direction.
struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// A set of edges, for padding and ignoring safe areas.
enum class Edge : std::uint8_t { top = 1, leading = 2, bottom = 4, trailing = 8 };
struct Edges {
  std::uint8_t bits = 0;
  constexpr Edges() = default;
  constexpr Edges(Edge e) : bits(static_cast<std::uint8_t>(e)) {}  // NOLINT: a single edge is a set
  constexpr bool contains(Edge e) const { return (bits & static_cast<std::uint8_t>(e)) != 0; }
  friend constexpr Edges operator|(Edges a, Edges b) {
    Edges r;
    r.bits = static_cast<std::uint8_t>(a.bits | b.bits);
    return r;
  }
  static constexpr Edges all() { return Edges(Edge::top) | Edge::leading | Edge::bottom | Edge::trailing; }
  static constexpr Edges horizontal() { return Edges(Edge::leading) | Edge::trailing; }
  static constexpr Edges vertical() { return Edges(Edge::top) | Edge::bottom; }
};

enum class Axis : std::uint8_t { horizontal, vertical };
struct Axes {
  bool horizontal = false;
  bool vertical = false;
  static constexpr Axes both() { return {true, true}; }
  static constexpr Axes onlyHorizontal() { return {true, false}; }
  static constexpr Axes onlyVertical() { return {false, true}; }
};

struct Angle {
  double radians = 0;
  static constexpr Angle degrees(double d) { return {d * std::numbers::pi / 180.0}; }
  static constexpr Angle fromRadians(double r) { return {r}; }
  constexpr double inDegrees() const { return radians * 180.0 / std::numbers::pi; }
  friend constexpr Angle operator+(Angle a, Angle b) { return {a.radians + b.radians}; }
  friend constexpr Angle operator-(Angle a, Angle b) { return {a.radians - b.radians}; }
  friend constexpr bool operator==(Angle, Angle) = default;
};

// A point in a rectangle's unit square: (0, 0) top-left, (1, 1) bottom-right.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;
  static constexpr UnitPoint center() { return {0.5, 0.5}; }
  static constexpr UnitPoint top() { return {0.5, 0}; }
  static constexpr UnitPoint bottom() { return {0.5, 1}; }
  static constexpr UnitPoint leading() { return {0, 0.5}; }
  static constexpr UnitPoint trailing() { return {1, 0.5}; }
  static constexpr UnitPoint topLeading() { return {0, 0}; }
  static constexpr UnitPoint topTrailing() { return {1, 0}; }
  static constexpr UnitPoint bottomLeading() { return {0, 1}; }
  static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
  constexpr Point in(const Rect& r) const { return {r.minX() + x * r.width(), r.minY() + y * r.height()}; }
  friend constexpr bool operator==(UnitPoint, UnitPoint) = default;
};

enum class HorizontalAlignment : std::uint8_t { leading, center, trailing };
// `firstTextBaseline` lines up the first baselines of a horizontal stack's children (texts and
// symbols sit on one line); elsewhere it counts as `top`.
enum class VerticalAlignment : std::uint8_t { top, center, bottom, firstTextBaseline };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  static constexpr Alignment center() { return {}; }
  static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
  static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
  static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
  static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
  static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
  static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
  static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
  static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
  friend constexpr bool operator==(Alignment, Alignment) = default;
};

// What a parent offers a child: per axis a length, infinity ("as large as you like") or nothing
// ("your ideal size").
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;
  static constexpr ProposedSize unspecified() { return {}; }
  static constexpr ProposedSize zero() { return {0.0, 0.0}; }
  static constexpr ProposedSize infinity() { return {kInfinity, kInfinity}; }
  static constexpr ProposedSize of(Size s) { return {s.width, s.height}; }
  // The proposal with unspecified axes replaced by `fallback`.
  constexpr Size replacingUnspecified(Size fallback) const {
    return {width.value_or(fallback.width), height.value_or(fallback.height)};
  }
  friend constexpr bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

enum class LayoutDirection : std::uint8_t { leftToRight, rightToLeft };

}  // namespace platform::ui
