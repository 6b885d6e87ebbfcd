#include "platform/ui/Node.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace platform::ui {
namespace {

double cleanProposal(double v) { return std::isnan(v) ? 0.0 : std::max(v, 0.0); }

double cleanLength(double v) {
  if (std::isnan(v) || v < 0) return 0;
  return v;
}

}  // namespace

void blurSurface(cairo_surface_t* surface, double radius);

namespace {

// Blurs the surface of a popped group by `radius` points (in the context's device pixels).
void blurPattern(cairo_t* cr, cairo_pattern_t* pattern, double radius) {
  if (radius <= 0) return;
  cairo_surface_t* surface = nullptr;
  if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS || !surface) return;
  double dx = radius, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  blurSurface(surface, std::hypot(dx, dy));
}

class EmptyNode final : public Node {
 public:
  using Node::Node;
  const char* kind() const override { return "Empty"; }

 protected:
  Size computeSize(const ProposedSize&) override { return {}; }
};

}  // namespace

std::unique_ptr<Node> BuildContext::buildChild(const std::shared_ptr<const ViewNode>& node, const std::string& key,
                                               std::optional<Axis> axis) {
  if (!node) return nullptr;
  BuildContext child = *this;
  child.path = path + "/" + key;
  child.stackAxis = axis;
  return node->build(child);
}

std::unique_ptr<Node> makeEmptyNode(const BuildContext& ctx) { return std::make_unique<EmptyNode>(ctx); }

Size Node::sizeThatFits(const ProposedSize& raw) {
  ProposedSize p = raw;
  if (p.width) p.width = cleanProposal(*p.width);
  if (p.height) p.height = cleanProposal(*p.height);
  for (const auto& [key, size] : cache_) {
    if (key == p) return size;
  }
  Size s = computeSize(p);
  s.width = cleanLength(s.width);
  s.height = cleanLength(s.height);
  if (cache_.size() < 16) cache_.emplace_back(p, s);
  return s;
}

void Node::place(const Rect& r) {
  Rect f = r;
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  f.origin = {finite(f.origin.x), finite(f.origin.y)};
  f.size = {std::isfinite(f.size.width) ? std::max(0.0, f.size.width) : 0.0,
            std::isfinite(f.size.height) ? std::max(0.0, f.size.height) : 0.0};
  frame = f;
  placeChildren(f);
}

void Node::placeChildren(const Rect& f) {
  for (auto& c : children) {
    Size s = c->sizeThatFits(ProposedSize::of(f.size));
    c->place(Rect(alignedOrigin(f, s, Alignment::center(), env->layoutDirection), s));
  }
}

std::vector<Node*> Node::shownChildren() const {
  std::vector<Node*> out;
  out.reserve(children.size());
  for (const auto& c : children) out.push_back(c.get());
  return out;
}

cairo_pattern_t* drawMaskPattern(DrawContext& dc, Node& mask) {
  cairo_push_group(dc.cr);
  const WidgetTreatment* treatment = dc.treatment;
  dc.treatment = nullptr;
  mask.draw(dc);
  dc.treatment = treatment;
  return cairo_pop_group(dc.cr);
}

void Node::describe(std::string&) const {}
void Node::brokenFlags(std::vector<std::string>&) const {}

void Node::drawContent(DrawContext& dc) {
  std::vector<Node*> shown = shownChildren();
  std::stable_sort(shown.begin(), shown.end(), [](Node* a, Node* b) { return a->zIndex < b->zIndex; });
  for (Node* c : shown) c->draw(dc);
}

void Node::draw(DrawContext& dc) {
  if (hidden) return;
  bool accent = dc.inAccentGroup;
  WidgetAccentedRenderingMode rendering = dc.accentedRendering;
  if (accentable) dc.inAccentGroup = *accentable;
  if (accentedRendering) dc.accentedRendering = *accentedRendering;
  drawEffects(dc, static_cast<int>(effects.size()) - 1);
  dc.inAccentGroup = accent;
  dc.accentedRendering = rendering;
}

namespace {

// Rewrites each premultiplied pixel of an image surface; false for other surfaces.
template <class F>
bool mapPixels(cairo_pattern_t* pattern, F f) {
  cairo_surface_t* surface = nullptr;
  if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS || !surface) return false;
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  if (!data) return false;
  for (int y = 0; y < h; ++y) {
    auto* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t px = 0;
      std::memcpy(&px, row + static_cast<ptrdiff_t>(x) * 4, 4);
      if ((px >> 24) == 0) continue;
      px = f(px);
      std::memcpy(row + static_cast<ptrdiff_t>(x) * 4, &px, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

// Luminance of a premultiplied pixel, premultiplied (0..255).
std::uint32_t lumaOf(std::uint32_t px) {
  double l = 0.2126 * ((px >> 16) & 0xFF) + 0.7152 * ((px >> 8) & 0xFF) + 0.0722 * (px & 0xFF);
  return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(std::lround(l)));
}

std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

void drawVibrant(DrawContext& dc, const std::function<void()>& content) {
  cairo_t* cr = dc.cr;
  cairo_push_group(cr);
  content();
  cairo_pattern_t* drawn = cairo_pop_group(cr);
  if (mapPixels(drawn, [](std::uint32_t px) {
        std::uint32_t l = lumaOf(px);
        return pack(l, l, l, l);
      })) {
    cairo_set_source(cr, drawn);
    cairo_paint(cr);
  } else {
    // Vector outputs cannot be read back: a translucent white template stands in.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_mask(cr, drawn);
  }
  cairo_pattern_destroy(drawn);
}

// A leaf drawn through the accented treatment: its alpha in its group's colour, or its
// luminance tinted, or its own colours, as its accented rendering says.
void Node::drawTreated(DrawContext& dc) {
  cairo_t* cr = dc.cr;
  const WidgetTreatment& t = *dc.treatment;
  WidgetAccentedRenderingMode rendering = dc.accentedRendering;
  if (rendering == WidgetAccentedRenderingMode::fullColor) {
    drawContent(dc);
    return;
  }
  // The group is only as large as the clip: keep it near the leaf (text may overhang a little).
  cairo_save(cr);
  cairo_rectangle(cr, frame.minX() - frame.width() - 8, frame.minY() - frame.height() - 8, frame.width() * 3 + 16,
                  frame.height() * 3 + 16);
  cairo_clip(cr);
  cairo_push_group(cr);
  drawContent(dc);
  cairo_pattern_t* content = cairo_pop_group(cr);
  Color c = (dc.inAccentGroup ? t.accent : t.primary).resolved(env->colorScheme);
  auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  if (rendering == WidgetAccentedRenderingMode::accented ||
             !mapPixels(content, [&](std::uint32_t px) {
               std::uint32_t a = px >> 24, l = lumaOf(px);
               if (rendering == WidgetAccentedRenderingMode::desaturated) return pack(a, l, l, l);
               // Tinted by luminance: black stays black, white takes the group's colour.
               return pack(a, byte(c.r() * l / 255.0), byte(c.g() * l / 255.0), byte(c.b() * l / 255.0));
             })) {
    cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), c.a());
    cairo_mask(cr, content);
  } else {
    cairo_set_source(cr, content);
    cairo_paint(cr);
  }
  cairo_pattern_destroy(content);
  cairo_restore(cr);
}

void Node::drawEffects(DrawContext& dc, int index) {
  cairo_t* cr = dc.cr;
  if (index < 0) {
    if (dc.treatment && children.empty()) {
      drawTreated(dc);
    } else {
      drawContent(dc);
    }
    return;
  }
  const Effect& e = effects[static_cast<size_t>(index)];
  auto anchorPoint = [&] { return e.anchor.in(frame); };
  switch (e.kind) {
    case Effect::Kind::opacity: {
      double a = std::isfinite(e.a) ? std::clamp(e.a, 0.0, 1.0) : 0.0;
      if (a <= 0) return;
      if (a >= 1) {
        drawEffects(dc, index - 1);
        return;
      }
      cairo_push_group(cr);
      drawEffects(dc, index - 1);
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, a);
      return;
    }
    case Effect::Kind::offset:
      cairo_save(cr);
      if (std::isfinite(e.a) && std::isfinite(e.b)) cairo_translate(cr, e.a, e.b);
      drawEffects(dc, index - 1);
      cairo_restore(cr);
      return;
    case Effect::Kind::scale: {
      if (!std::isfinite(e.a) || !std::isfinite(e.b) || e.a == 0 || e.b == 0) return;
      Point p = anchorPoint();
      cairo_save(cr);
      cairo_translate(cr, p.x, p.y);
      cairo_scale(cr, e.a, e.b);
      cairo_translate(cr, -p.x, -p.y);
      drawEffects(dc, index - 1);
      cairo_restore(cr);
      return;
    }
    case Effect::Kind::rotation: {
      Point p = anchorPoint();
      cairo_save(cr);
      cairo_translate(cr, p.x, p.y);
      if (std::isfinite(e.a)) cairo_rotate(cr, e.a);
      cairo_translate(cr, -p.x, -p.y);
      drawEffects(dc, index - 1);
      cairo_restore(cr);
      return;
    }
    case Effect::Kind::clip: {
      cairo_save(cr);
      cairo_new_path(cr);
      if (e.clip) {
        appendPath(cr, e.clip->path(frame));
      } else {
        cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
      }
      cairo_clip(cr);
      drawEffects(dc, index - 1);
      cairo_restore(cr);
      return;
    }
    case Effect::Kind::group:
    case Effect::Kind::multiply:
      cairo_push_group(cr);
      drawEffects(dc, index - 1);
      cairo_pop_group_to_source(cr);
      cairo_save(cr);
      if (e.kind == Effect::Kind::multiply) cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
      cairo_paint(cr);
      cairo_restore(cr);
      return;
    case Effect::Kind::shadow: {
      cairo_push_group(cr);
      drawEffects(dc, index - 1);
      cairo_pattern_t* content = cairo_pop_group(cr);
      Color c = e.color.resolved(env->colorScheme);
      double radius = std::isfinite(e.a) ? std::max(0.0, e.a) : 0.0;
      cairo_push_group(cr);
      cairo_set_source_rgba(cr, c.r(), c.g(), c.b(), c.a());
      cairo_save(cr);
      cairo_translate(cr, e.b, e.c);
      cairo_mask(cr, content);
      cairo_restore(cr);
      cairo_pattern_t* shade = cairo_pop_group(cr);
      blurPattern(cr, shade, radius);
      cairo_set_source(cr, shade);
      cairo_paint(cr);
      cairo_pattern_destroy(shade);
      cairo_set_source(cr, content);
      cairo_paint(cr);
      cairo_pattern_destroy(content);
      return;
    }
    case Effect::Kind::blur: {
      double radius = std::isfinite(e.a) ? std::max(0.0, e.a) : 0.0;
      if (radius <= 0) {
        drawEffects(dc, index - 1);
        return;
      }
      cairo_push_group(cr);
      drawEffects(dc, index - 1);
      cairo_pattern_t* content = cairo_pop_group(cr);
      blurPattern(cr, content, radius);
      cairo_set_source(cr, content);
      cairo_paint(cr);
      cairo_pattern_destroy(content);
      return;
    }
  }
}

void blurSurface(cairo_surface_t* surface, double radius) {
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return;
  int box = static_cast<int>(std::lround(radius / 2));
  if (box < 1) return;
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return;
  std::vector<std::uint32_t> line(static_cast<size_t>(std::max(w, h)));
  // One running-sum box pass over `n` pixels `step` bytes apart.
  auto pass = [&](unsigned char* start, int n, int step) {
    for (int i = 0; i < n; ++i) std::memcpy(&line[static_cast<size_t>(i)], start + static_cast<ptrdiff_t>(i) * step, 4);
    double window = 2 * box + 1;
    for (int shift = 0; shift < 32; shift += 8) {
      long sum = 0;
      auto at = [&](int i) -> long {
        i = std::clamp(i, 0, n - 1);
        return static_cast<long>((line[static_cast<size_t>(i)] >> shift) & 0xFF);
      };
      // Outside the surface counts as transparent, so edges fade instead of smearing.
      auto atOrZero = [&](int i) -> long { return (i < 0 || i >= n) ? 0 : at(i); };
      for (int i = -box; i <= box; ++i) sum += atOrZero(i);
      for (int i = 0; i < n; ++i) {
        unsigned char* px = start + static_cast<ptrdiff_t>(i) * step;
        std::uint32_t v = 0;
        std::memcpy(&v, px, 4);
        auto out = static_cast<std::uint32_t>(std::lround(static_cast<double>(sum) / window));
        v = (v & ~(0xFFu << shift)) | (std::min<std::uint32_t>(out, 255) << shift);
        std::memcpy(px, &v, 4);
        sum += atOrZero(i + box + 1) - atOrZero(i - box);
      }
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int y = 0; y < h; ++y) pass(data + static_cast<ptrdiff_t>(y) * stride, w, 4);
    for (int x = 0; x < w; ++x) pass(data + static_cast<ptrdiff_t>(x) * 4, h, stride);
  }
  cairo_surface_mark_dirty(surface);
}

Point alignedOrigin(const Rect& b, Size s, Alignment a, LayoutDirection dir) {
  HorizontalAlignment h = a.horizontal;
  if (dir == LayoutDirection::rightToLeft) {
    if (h == HorizontalAlignment::leading) {
      h = HorizontalAlignment::trailing;
    } else if (h == HorizontalAlignment::trailing) {
      h = HorizontalAlignment::leading;
    }
  }
  double x = b.minX();
  if (h == HorizontalAlignment::center) x = b.minX() + (b.width() - s.width) / 2;
  if (h == HorizontalAlignment::trailing) x = b.maxX() - s.width;
  double y = b.minY();
  if (a.vertical == VerticalAlignment::center) y = b.minY() + (b.height() - s.height) / 2;
  if (a.vertical == VerticalAlignment::bottom) y = b.maxY() - s.height;
  return {x, y};
}

std::string formatNumber(double v) {
  if (!std::isfinite(v)) return v > 0 ? "inf" : (v < 0 ? "-inf" : "nan");
  double r = std::round(v * 100) / 100;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string formatRect(const Rect& r) {
  return "(" + formatNumber(r.minX()) + ", " + formatNumber(r.minY()) + ", " + formatNumber(r.width()) + ", " +
         formatNumber(r.height()) + ")";
}

void appendPath(cairo_t* cr, const Path& path) {
  for (const Path::Element& e : path.elements()) {
    switch (e.op) {
      case Path::Op::move: cairo_move_to(cr, e.p[0].x, e.p[0].y); break;
      case Path::Op::line: cairo_line_to(cr, e.p[0].x, e.p[0].y); break;
      case Path::Op::curve: cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y); break;
      case Path::Op::close: cairo_close_path(cr); break;
    }
  }
}

namespace {

void addStops(cairo_pattern_t* pat, const Gradient& g, ColorScheme scheme, double opacity) {
  for (const GradientStop& s : g.stops) {
    Color c = s.color.resolved(scheme);
    cairo_pattern_add_color_stop_rgba(pat, std::clamp(s.location, 0.0, 1.0), c.r(), c.g(), c.b(),
                                      c.a() * opacity);
  }
}

// Cairo 1.16 has no conic gradient: a mesh of thin sectors around the centre, each shaded from
// the colour at its first edge to the colour at its second, reaching past the bounds' corners.
cairo_pattern_t* angularPattern(const AngularGradient& g, const Rect& bounds, ColorScheme scheme, double opacity) {
  Point c = g.absoluteCenter ? *g.absoluteCenter : g.center.in(bounds);
  double reach = 1;
  for (Point corner : {Point{bounds.minX(), bounds.minY()}, Point{bounds.maxX(), bounds.minY()},
                       Point{bounds.minX(), bounds.maxY()}, Point{bounds.maxX(), bounds.maxY()}}) {
    reach = std::max(reach, std::hypot(corner.x - c.x, corner.y - c.y));
  }
  const double turn = 2 * std::numbers::pi;
  double s = g.startAngle.radians, e = g.endAngle.radians;
  if (!std::isfinite(s) || !std::isfinite(e)) s = 0, e = turn;
  if (e < s) std::swap(s, e);
  if (e - s > turn) e = s + turn;
  double span = e - s;

  // Angles at which the colour is sampled: every stop, plus enough in between for a smooth sweep.
  struct Sample {
    double angle;
    Color color;
  };
  std::vector<Sample> samples;
  auto colorAt = [&](double a) {
    if (span <= 0) return g.gradient.colorAt(0, scheme);
    return g.gradient.colorAt((a - s) / span, scheme);
  };
  const int steps = 96;
  std::vector<double> angles;
  for (int i = 0; i <= steps; ++i) angles.push_back(s + span * i / steps);
  for (const GradientStop& st : g.gradient.stops) angles.push_back(s + span * std::clamp(st.location, 0.0, 1.0));
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }),
               angles.end());
  for (double a : angles) samples.push_back({a, colorAt(a)});
  if (span < turn - 1e-9) {
    // The rest of the turn keeps the end colours, meeting half way.
    double gap = turn - span;
    Color endColor = colorAt(e), startColor = colorAt(s);
    samples.push_back({e + gap / 2, endColor});
    samples.push_back({e + gap / 2, startColor});
    samples.push_back({s + turn, startColor});
  }

  double maxStep = turn / steps;
  double radius = (reach * 1.5 + 50) / std::cos(maxStep / 2);
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  for (size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    if (b.angle - a.angle <= 1e-9) continue;
    // Sectors wider than a step are split so their straight rim still lies outside the bounds.
    int parts = std::max(1, static_cast<int>(std::ceil((b.angle - a.angle) / maxStep - 1e-9)));
    for (int k = 0; k < parts; ++k) {
      double a0 = a.angle + (b.angle - a.angle) * k / parts;
      double a1 = a.angle + (b.angle - a.angle) * (k + 1) / parts;
      double t0 = static_cast<double>(k) / parts, t1 = static_cast<double>(k + 1) / parts;
      auto mix = [&](double t) {
        return Color::rgb(a.color.r() + (b.color.r() - a.color.r()) * t,
                          a.color.g() + (b.color.g() - a.color.g()) * t,
                          a.color.b() + (b.color.b() - a.color.b()) * t,
                          a.color.a() + (b.color.a() - a.color.a()) * t);
      };
      Color c0 = mix(t0), c1 = mix(t1);
      cairo_mesh_pattern_begin_patch(mesh);
      cairo_mesh_pattern_move_to(mesh, c.x, c.y);
      cairo_mesh_pattern_line_to(mesh, c.x + radius * std::cos(a0), c.y + radius * std::sin(a0));
      cairo_mesh_pattern_line_to(mesh, c.x + radius * std::cos(a1), c.y + radius * std::sin(a1));
      cairo_mesh_pattern_line_to(mesh, c.x, c.y);
      cairo_mesh_pattern_set_corner_color_rgba(mesh, 0, c0.r(), c0.g(), c0.b(), c0.a() * opacity);
      cairo_mesh_pattern_set_corner_color_rgba(mesh, 1, c0.r(), c0.g(), c0.b(), c0.a() * opacity);
      cairo_mesh_pattern_set_corner_color_rgba(mesh, 2, c1.r(), c1.g(), c1.b(), c1.a() * opacity);
      cairo_mesh_pattern_set_corner_color_rgba(mesh, 3, c1.r(), c1.g(), c1.b(), c1.a() * opacity);
      cairo_mesh_pattern_end_patch(mesh);
    }
  }
  return mesh;
}

}  // namespace

void setPaint(cairo_t* cr, const Paint& paint, const Rect& bounds, ColorScheme scheme, double opacity) {
  if (const Color* c = std::get_if<Color>(&paint)) {
    Color r = c->resolved(scheme);
    cairo_set_source_rgba(cr, r.r(), r.g(), r.b(), r.a() * opacity);
    return;
  }
  cairo_pattern_t* pat = nullptr;
  if (const auto* lg = std::get_if<LinearGradient>(&paint)) {
    Point a = lg->startPoint.in(bounds), b = lg->endPoint.in(bounds);
    pat = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    addStops(pat, lg->gradient, scheme, opacity);
  } else if (const auto* rg = std::get_if<RadialGradient>(&paint)) {
    Point c = rg->center.in(bounds);
    pat = cairo_pattern_create_radial(c.x, c.y, std::max(0.0, rg->startRadius), c.x, c.y,
                                      std::max(0.0, rg->endRadius));
    addStops(pat, rg->gradient, scheme, opacity);
  } else if (const auto* ag = std::get_if<AngularGradient>(&paint)) {
    pat = angularPattern(*ag, bounds, scheme, opacity);
  }
  if (pat == nullptr) return;
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
}

}  // namespace platform::ui
