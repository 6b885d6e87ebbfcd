/*
 * Holds the colour, gradient and font logic behind painting and descriptions. A Color carries
 * light components and perhaps dark ones, and keeps both until resolved() picks a side for a
 * scheme; hexString and colorAt go through it. Gradients made here have their stops in order of
 * location within 0 to 1, which colorAt needs to find the pair around a position.
 */
#include "platform/ui/Style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Environment.h"

namespace platform::ui {

Color Color::dynamic(Color light, Color dark) {
  Color c = light;
  c.hasDark_ = true;
  // Takes the light components of `dark`; a dark side that either argument already had is dropped.
  c.dr_ = dark.r_;
  c.dg_ = dark.g_;
  c.db_ = dark.b_;
  c.da_ = dark.a_;
  return c;
}

Color Color::primary() { return dynamic(black(), white()); }
Color Color::secondary() { return dynamic(Color(0.235, 0.235, 0.263, 0.6), Color(0.922, 0.922, 0.961, 0.6)); }
Color Color::accent() { return blue(); }

Color Color::opacity(double factor) const {
  Color c = *this;
  if (!std::isfinite(factor)) factor = 0;
  factor = std::clamp(factor, 0.0, 1.0);
  // Both sides fade together, so a dynamic colour stays dynamic: 0.6 at a factor of 0.5 becomes
  // 0.3 in each scheme.
  c.a_ *= factor;
  c.da_ *= factor;
  return c;
}

Color Color::resolved(ColorScheme scheme) const {
  if (scheme == ColorScheme::dark && hasDark_) return Color(dr_, dg_, db_, da_);
  return Color(r_, g_, b_, a_);
}

std::string Color::hexString(ColorScheme scheme) const {
  Color c = resolved(scheme);
  auto byte = [](double v) {
    if (!std::isfinite(v)) v = 0;
    // Rounds to the nearest step, so 0.5 becomes 128, written 80.
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r_), byte(c.g_), byte(c.b_), byte(c.a_));
  return buf;
}

bool operator==(const Color& a, const Color& b) {
  // The dark components count only if both colours have them, because in a colour without a dark
  // side they mean nothing.
  return a.r_ == b.r_ && a.g_ == b.g_ && a.b_ == b.b_ && a.a_ == b.a_ && a.hasDark_ == b.hasDark_ &&
         (!a.hasDark_ || (a.dr_ == b.dr_ && a.dg_ == b.dg_ && a.db_ == b.db_ && a.da_ == b.da_));
}

Gradient::Gradient(std::initializer_list<Color> colors) : Gradient(evenly(std::vector<Color>(colors))) {}

Gradient Gradient::evenly(const std::vector<Color>& colors) {
  Gradient g;
  for (size_t i = 0; i < colors.size(); ++i) {
    // A single colour sits at 0, which avoids dividing zero by zero; three colours land at 0, 0.5
    // and 1.
    double t = colors.size() == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
    g.stops.push_back({colors[i], t});
  }
  return g;
}

Gradient Gradient::withStops(std::vector<GradientStop> stops) {
  Gradient g;
  for (GradientStop& s : stops) {
    if (!std::isfinite(s.location)) continue;
    s.location = std::clamp(s.location, 0.0, 1.0);
    g.stops.push_back(s);
  }
  // The sort must be stable: two stops at one location form a hard edge, and their given order
  // decides which colour lies on which side.
  std::stable_sort(g.stops.begin(), g.stops.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
  return g;
}

Color Gradient::colorAt(double t, ColorScheme scheme) const {
  if (stops.empty()) return Color::clear();
  if (!std::isfinite(t)) t = 0;
  if (t <= stops.front().location) return stops.front().color.resolved(scheme);
  if (t >= stops.back().location) return stops.back().color.resolved(scheme);
  for (size_t i = 1; i < stops.size(); ++i) {
    // Takes the first pair that reaches `t`. Between stops at 0.2 and 0.6, t 0.3 gives u 0.25.
    // Exactly on a hard edge the earlier of the two colours is returned.
    if (t <= stops[i].location) {
      const GradientStop& a = stops[i - 1];
      const GradientStop& b = stops[i];
      double span = b.location - a.location;
      double u = span <= 0 ? 1.0 : (t - a.location) / span;
      Color ca = a.color.resolved(scheme), cb = b.color.resolved(scheme);
      return Color::rgb(ca.r() + (cb.r() - ca.r()) * u, ca.g() + (cb.g() - ca.g()) * u,
                        ca.b() + (cb.b() - ca.b()) * u, ca.a() + (cb.a() - ca.a()) * u);
    }
  }
  return stops.back().color.resolved(scheme);
}

const char* toString(FontWeight w) {
  switch (w) {
    case FontWeight::ultraLight: return "ultraLight";
    case FontWeight::thin: return "thin";
    case FontWeight::light: return "light";
    case FontWeight::regular: return "regular";
    case FontWeight::medium: return "medium";
    case FontWeight::semibold: return "semibold";
    case FontWeight::bold: return "bold";
    case FontWeight::heavy: return "heavy";
    case FontWeight::black: return "black";
  }
  return "regular";
}

const char* toString(FontDesign d) {
  switch (d) {
    case FontDesign::standard: return "default";
    case FontDesign::rounded: return "rounded";
    case FontDesign::serif: return "serif";
    case FontDesign::monospaced: return "monospaced";
  }
  return "default";
}

std::string Font::description() const {
  char size_[32];
  std::snprintf(size_, sizeof size_, "%g", size);
  // A family name replaces the design name, as in "rounded 12 bold italic" for a font without a
  // family.
  std::string out = family ? *family : std::string(toString(design));
  out += " ";
  out += size_;
  out += " ";
  out += toString(weight);
  if (italic) out += " italic";
  return out;
}

Paint EnvironmentValues::resolvedForeground() const {
  if (foreground) return *foreground;
  return Color::primary();
}

Color EnvironmentValues::resolvedTint() const { return tint.value_or(Color::accent()); }

}  // namespace platform::ui
