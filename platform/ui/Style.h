// Colours, gradients, fonts and stroke styles: the values a view is painted and written with.
//
// A `Color` is sRGB with straight alpha and may carry a dark-scheme variant, resolved against the
// environment's colour scheme when drawn. A `Paint` is what fills or strokes a shape: a colour or
// a linear, radial or angular (conic) gradient laid over the shape's bounds.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

enum class ColorScheme : std::uint8_t { light, dark };

class Color {
 public:
  constexpr Color() = default;
  // Components 0 to 1; values outside are clamped when drawn.
  static constexpr Color rgb(double r, double g, double b, double a = 1.0) { return Color(r, g, b, a); }
  // 0xRRGGBB.
  static constexpr Color hex(std::uint32_t rgb, double a = 1.0) {
    return Color(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a);
  }
  static constexpr Color white(double w, double a = 1.0) { return Color(w, w, w, a); }
  // A colour that differs between the light and the dark scheme.
  static Color dynamic(Color light, Color dark);

  static constexpr Color clear() { return Color(0, 0, 0, 0); }
  static constexpr Color black() { return Color(0, 0, 0, 1); }
  static constexpr Color white() { return Color(1, 1, 1, 1); }
  static constexpr Color gray() { return Color(0.557, 0.557, 0.576, 1); }
  static constexpr Color red() { return Color(1.0, 0.231, 0.188, 1); }
  static constexpr Color orange() { return Color(1.0, 0.584, 0.0, 1); }
  static constexpr Color yellow() { return Color(1.0, 0.8, 0.0, 1); }
  static constexpr Color green() { return Color(0.204, 0.78, 0.349, 1); }
  static constexpr Color blue() { return Color(0.0, 0.478, 1.0, 1); }
  static constexpr Color purple() { return Color(0.686, 0.322, 0.871, 1); }
  static constexpr Color pink() { return Color(1.0, 0.176, 0.333, 1); }
  // Text colours that follow the scheme.
  static Color primary();
  static Color secondary();
  static Color accent();

  Color opacity(double factor) const;
  // The colour as drawn under `scheme`.
  Color resolved(ColorScheme scheme) const;

  // Components of the light variant.
  double r() const { return r_; }
  double g() const { return g_; }
  double b() const { return b_; }
  double a() const { return a_; }
  // "#RRGGBBAA" of the light variant (or of `scheme`'s).
  std::string hexString(ColorScheme scheme = ColorScheme::light) const;

  friend bool operator==(const Color& a, const Color& b);

 private:
  constexpr Color(double r, double g, double b, double a) : r_(r), g_(g), b_(b), a_(a) {}
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  bool hasDark_ = false;
  double dr_ = 0, dg_ = 0, db_ = 0, da_ = 0;
};

struct GradientStop {
  Color color;
  double location = 0;  // 0 to 1
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
  std::vector<GradientStop> stops;
  Gradient() = default;
  // Evenly spaced colours.
  Gradient(std::initializer_list<Color> colors);
  static Gradient evenly(const std::vector<Color>& colors);
  static Gradient withStops(std::vector<GradientStop> stops);
  // The colour at `t` (0 to 1), interpolated between neighbouring stops.
  Color colorAt(double t, ColorScheme scheme = ColorScheme::light) const;
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct LinearGradient {
  Gradient gradient;
  UnitPoint startPoint = UnitPoint::top();
  UnitPoint endPoint = UnitPoint::bottom();
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct RadialGradient {
  Gradient gradient;
  UnitPoint center = UnitPoint::center();
  double startRadius = 0;
  double endRadius = 100;
  friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

// Colours swept around `center` from `startAngle` to `endAngle` (clockwise on screen). A span
// shorter than a full turn keeps the end colours beyond it, split half way through the gap.
// With `endAngle = startAngle + 360°` it is a conic gradient.
struct AngularGradient {
  AngularGradient() = default;
  AngularGradient(Gradient g, UnitPoint c = UnitPoint::center(), Angle start = Angle::degrees(0),
                  Angle end = Angle::degrees(360))
      : gradient(std::move(g)), center(c), startAngle(start), endAngle(end) {}
  Gradient gradient;
  UnitPoint center = UnitPoint::center();
  Angle startAngle = Angle::degrees(0);
  Angle endAngle = Angle::degrees(360);
  std::optional<Point> absoluteCenter;  // a centre in drawing coordinates instead of `center`
  static AngularGradient conic(Gradient g, UnitPoint center = UnitPoint::center(), Angle angle = {}) {
    return AngularGradient(std::move(g), center, angle, angle + Angle::degrees(360));
  }
  friend bool operator==(const AngularGradient&, const AngularGradient&) = default;
};

// What fills or strokes a shape, or colours text.
using Paint = std::variant<Color, LinearGradient, RadialGradient, AngularGradient>;

enum class LineCap : std::uint8_t { butt, round, square };
enum class LineJoin : std::uint8_t { miter, round, bevel };

struct StrokeStyle {
  double lineWidth = 1;
  LineCap lineCap = LineCap::butt;
  LineJoin lineJoin = LineJoin::miter;
  double miterLimit = 10;
  std::vector<double> dash;
  double dashPhase = 0;
};

enum class FontWeight : std::uint8_t {
  ultraLight, thin, light, regular, medium, semibold, bold, heavy, black
};
enum class FontDesign : std::uint8_t { standard, rounded, serif, monospaced };

// A font: the system family of a design (or a named family) at a size in points.
struct Font {
  double size = 17;
  FontWeight weight = FontWeight::regular;
  FontDesign design = FontDesign::standard;
  bool italic = false;
  std::optional<std::string> family;  // a named family instead of the design's

  static Font system(double size, FontWeight weight = FontWeight::regular,
                     FontDesign design = FontDesign::standard) {
    return Font{size, weight, design, false, std::nullopt};
  }
  static Font custom(std::string family, double size) {
    return Font{size, FontWeight::regular, FontDesign::standard, false, std::move(family)};
  }
  // Text styles at their default sizes.
  static Font largeTitle() { return system(34); }
  static Font title() { return system(28); }
  static Font title2() { return system(22); }
  static Font title3() { return system(20); }
  static Font headline() { return system(17, FontWeight::semibold); }
  static Font body() { return system(17); }
  static Font callout() { return system(16); }
  static Font subheadline() { return system(15); }
  static Font footnote() { return system(13); }
  static Font caption() { return system(12); }
  static Font caption2() { return system(11); }

  Font withWeight(FontWeight w) const { Font f = *this; f.weight = w; return f; }
  Font withDesign(FontDesign d) const { Font f = *this; f.design = d; return f; }
  Font withSize(double s) const { Font f = *this; f.size = s; return f; }
  Font withItalic() const { Font f = *this; f.italic = true; return f; }
  Font bold() const { return withWeight(FontWeight::bold); }

  // "Inter 17 semibold", as the dump prints it.
  std::string description() const;
  friend bool operator==(const Font&, const Font&) = default;
};

const char* toString(FontWeight w);
const char* toString(FontDesign d);

}  // namespace platform::ui
