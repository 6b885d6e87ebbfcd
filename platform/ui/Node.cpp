/*
 * Lays out, culls and draws the node tree with cairo. Layout comes first: sizeThatFits() answers
 * proposals from a small cache, and place() fixes the frame and hands space to the children.
 * draw() then skips nodes whose ink cannot reach the visible area and peels off the effects from
 * the outermost inwards, until drawContent() or the accented treatment paints the innermost layer.
 * Ink is worked out lazily from the frames, so it holds good only after placement. The later part
 * has helpers for blurring, alignment, number text and paints, among them a conic gradient
 * rendered into an image.
 */
#include "platform/ui/Node.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace platform::ui {
namespace {

// A NaN compares unequal even to itself, so it would never match a cached proposal; it becomes 0
// here, as do negative values. Infinity passes through.
double cleanProposal(double v) { return std::isnan(v) ? 0.0 : std::max(v, 0.0); }

double cleanLength(double v) {
  if (std::isnan(v) || v < 0) return 0;
  return v;
}

}  // namespace

// Declared outside the unnamed namespace so that blurPattern() calls the function defined further
// down; a declaration inside it would name a different, internal one.
void blurSurface(cairo_surface_t* surface, double radius);

namespace {

// Blurs the surface of a popped group by `radius` points (in the context's device pixels).
void blurPattern(cairo_t* cr, cairo_pattern_t* pattern, double radius) {
  if (radius <= 0) return;
  cairo_surface_t* surface = nullptr;
  if (cairo_pattern_get_surface(pattern, &surface) != CAIRO_STATUS_SUCCESS || !surface) return;
  double dx = radius, dy = 0;
  // Only the length of a horizontal step is converted: a radius of 4 under a scale of 2 blurs by 8
  // pixels, and hypot keeps that right under rotation. The surface is borrowed from the pattern,
  // so it is not released here.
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

// The child gets a copy of the context with its own path, such as "root/label" for key "label"
// under "root", and its own stack axis, so this context and the child's siblings are unaffected. A
// null view gives a null node, which the caller has to expect.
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
  // A linear search is enough for at most 16 entries. Once full, the cache keeps its first 16
  // proposals, and other ones are computed anew on each call. Nothing in this method drops an
  // entry, so computeSize() has to give the same answer for the same proposal.
  for (const auto& [key, size] : cache_) {
    if (key == p) return size;
  }
  Size s = computeSize(p);
  s.width = cleanLength(s.width);
  s.height = cleanLength(s.height);
  if (cache_.size() < 16) cache_.emplace_back(p, s);
  return s;
}

// Unlike a proposal, a frame has to be finite: an infinite or NaN length becomes 0, and so does
// such a coordinate. The cached ink depends on the frame and is dropped with it. An ancestor's ink
// is not dropped, so placing a descendant alone would leave the ancestor with ink reckoned from
// the old position.
void Node::place(const Rect& r) {
  Rect f = r;
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  f.origin = {finite(f.origin.x), finite(f.origin.y)};
  f.size = {std::isfinite(f.size.width) ? std::max(0.0, f.size.width) : 0.0,
            std::isfinite(f.size.height) ? std::max(0.0, f.size.height) : 0.0};
  frame = f;
  ink_.reset();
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

// The treatment is lifted while the mask draws, so that the mask's own alpha counts and not a
// tinted version, and is put back for whatever is drawn next. The caller owns the returned pattern
// and has to destroy it.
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
  // The sort has to be stable: children with equal zIndex keep their tree order, so the later one
  // paints on top.
  std::stable_sort(shown.begin(), shown.end(), [](Node* a, Node* b) { return a->zIndex < b->zIndex; });
  for (Node* c : shown) c->draw(dc);
}

// A box with a non-finite edge cannot be compared in a useful way, so it widens to anywhere, which
// keeps the node from being culled.
Ink Ink::within(const Rect& r) {
  if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) || !std::isfinite(r.maxY())) {
    return anywhere();
  }
  return {Extent::box, r};
}

// Forms the union as one enclosing box: x ranges 0 to 10 and 20 to 30 give 0 to 30, gap included.
// Adding nothing changes nothing, and anywhere absorbs all else.
void Ink::add(const Ink& other) {
  if (extent == Extent::anywhere || other.extent == Extent::nothing) return;
  if (other.extent == Extent::anywhere || extent == Extent::nothing) {
    *this = other;
    return;
  }
  const double x0 = std::min(box.minX(), other.box.minX()), y0 = std::min(box.minY(), other.box.minY());
  const double x1 = std::max(box.maxX(), other.box.maxX()), y1 = std::max(box.maxY(), other.box.maxY());
  box = Rect(x0, y0, x1 - x0, y1 - y0);
}

namespace {

// The box around `r` with each corner moved by `f`.
template <class F>
Ink mappedCorners(const Rect& r, F f) {
  // A turned or scaled rectangle is still bounded by its moved corners, so four points suffice. A
  // 10 by 10 square turned by 45 degrees gets a box of about 14.1 by 14.1. Taking minima and
  // maxima also sorts the edges when a negative scale swaps them.
  Point corners[4] = {f(Point{r.minX(), r.minY()}), f(Point{r.maxX(), r.minY()}), f(Point{r.minX(), r.maxY()}),
                      f(Point{r.maxX(), r.maxY()})};
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Point& c : corners) {
    x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
  }
  return Ink::within(Rect(x0, y0, x1 - x0, y1 - y0));
}

}  // namespace

// Effects move the ink in the order in which they are stored, whereas drawEffects() walks them
// from the end. A change to the geometry of one has to be matched in the other, or visible nodes
// get culled. The result is an upper bound: opacity leaves the box as it is even at 0.
const Ink& Node::ink() {
  if (ink_) return *ink_;
  Ink ink = ownInk();
  for (const auto& c : children) {
    if (c && !c->hidden) ink.add(c->ink());
  }
  // The effects in the order they apply, innermost first.
  for (const Effect& e : effects) {
    // Nothing stays nothing under an effect, and anywhere is not narrowed again, not even by a
    // clip that follows a blur.
    if (ink.extent != Ink::Extent::box) break;
    const Rect& b = ink.box;
    switch (e.kind) {
      case Effect::Kind::opacity:
      case Effect::Kind::group:
      case Effect::Kind::multiply:
        break;
      case Effect::Kind::offset:
        if (std::isfinite(e.a) && std::isfinite(e.b)) ink = Ink::within(b.offsetBy(e.a, e.b));
        break;
      case Effect::Kind::scale: {
        const Point p = e.anchor.in(frame);
        ink = mappedCorners(b, [&](Point q) { return Point{p.x + (q.x - p.x) * e.a, p.y + (q.y - p.y) * e.b}; });
        break;
      }
      case Effect::Kind::rotation: {
        if (!std::isfinite(e.a)) break;
        const Point p = e.anchor.in(frame);
        const double c = std::cos(e.a), s = std::sin(e.a);
        ink = mappedCorners(b, [&](Point q) {
          const double dx = q.x - p.x, dy = q.y - p.y;
          return Point{p.x + dx * c - dy * s, p.y + dx * s + dy * c};
        });
        break;
      }
      case Effect::Kind::clip: {
        const Rect clip = e.clip ? e.clip->path(frame).boundingRect() : frame;
        const double x0 = std::max(b.minX(), clip.minX()), y0 = std::max(b.minY(), clip.minY());
        const double x1 = std::min(b.maxX(), clip.maxX()), y1 = std::min(b.maxY(), clip.maxY());
        if (x1 < x0 || y1 < y0) {
          ink = Ink{};
        } else {
          ink = Ink::within(Rect(x0, y0, x1 - x0, y1 - y0));
        }
        break;
      }
      case Effect::Kind::shadow:
      case Effect::Kind::blur:
        ink = Ink::anywhere();  // spreads by its radius, offset as it says
        break;
    }
  }
  ink_ = ink;
  return *ink_;
}

Ink deviceInk(cairo_t* cr, const Rect& r) {
  return mappedCorners(r, [&](Point q) {
    cairo_user_to_device(cr, &q.x, &q.y);
    return q;
  });
}

namespace {

// Whether `ink`, in the user space of `cr`, may reach into `visible` (device pixels); a margin
// covers antialiasing and filtering at the edges.
bool reaches(cairo_t* cr, const Ink& ink, const Rect& visible) {
  if (ink.extent != Ink::Extent::box) return ink.extent == Ink::Extent::anywhere;
  const Ink device = deviceInk(cr, ink.box);
  if (device.extent != Ink::Extent::box) return true;
  constexpr double kMargin = 2;
  return device.box.maxX() + kMargin > visible.minX() && device.box.minX() - kMargin < visible.maxX() &&
         device.box.maxY() + kMargin > visible.minY() && device.box.minY() - kMargin < visible.maxY();
}

}  // namespace

void Node::draw(DrawContext& dc) {
  if (hidden) return;
  if (dc.visible && !reaches(dc.cr, ink(), *dc.visible)) return;
  // Both settings apply to the whole subtree, so they are written to the shared context and the
  // old values put back afterwards; otherwise the next sibling would inherit them.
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
  // Only ARGB32 image surfaces have the 32-bit layout the loop reads. The flush before and the
  // mark_dirty after are what cairo demands around direct access to pixels.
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
  // The weights add up to 1, so a premultiplied pixel gives a luminance no greater than its alpha,
  // up to rounding. Opaque pure red gives 0.2126 * 255, rounded to 54.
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
  // The order of the || matters: accented rendering short-circuits and leaves the pixels alone,
  // while the other renderings rewrite them in place and fall back to the same flat mask when the
  // surface cannot be read.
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

// Each call handles one effect and recurses for what lies inside it. At -1 a leaf goes through the
// treatment; a node with children goes to drawContent(), whose calls to draw() let the leaves
// below meet the treatment on their own.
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
      // The group makes overlapping children fade as one picture; painting each with alpha would
      // let the lower ones show through. At 0 nothing is drawn at all, and at 1 the group is
      // saved.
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
      // A zero factor gives a matrix that cannot be inverted, which would put the cairo context
      // into a lasting error state, so nothing is drawn instead.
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
      // cairo_save() does not set the current path aside, so a leftover path would join the clip
      // without this.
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
      // Masking under a translated matrix moves the silhouette by (b, c) while the content stays.
      // The shade has its own group so that the blur works on the shadow alone, and it is painted
      // first so that the content covers it.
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
  // Three rounds of box passes come close to a Gaussian. The half width is half the radius: radius
  // 4 gives 2 and a window of 5 pixels, and radius 1 rounds up to 1. Below 1 the result is 0 and
  // the surface stays as it was.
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
    // The pass overwrites the pixels it averages, so it reads from a copy of the line. The buffer
    // is as long as the longer side and serves rows and columns alike.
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
        // Slides the window on by one: with box 2 at pixel 5, pixel 8 enters and pixel 3 leaves.
        // The cost of a step thus does not depend on the radius.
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

Rect safeRect(const SafeAreaRegion& region) {
  const Rect& b = region.bounds;
  const EdgeInsets& in = region.insets;
  // The leading inset is taken off the left edge whatever the layout direction. Insets larger than
  // the bounds leave a zero size, not a negative one.
  return Rect(b.minX() + in.leading, b.minY() + in.top, std::max(0.0, b.width() - in.leading - in.trailing),
              std::max(0.0, b.height() - in.top - in.bottom));
}

void placeInSafeArea(Node& root, const SafeAreaRegion& region) {
  const Rect bounds = safeRect(region);
  Size s = root.sizeThatFits(ProposedSize::of(bounds.size));
  // A root that asks for infinite space fills the bounds; left as it is, place() would turn the
  // infinity into 0.
  s.width = std::isfinite(s.width) ? s.width : bounds.width();
  s.height = std::isfinite(s.height) ? s.height : bounds.height();
  root.place(Rect(alignedOrigin(bounds, s, Alignment::center(), LayoutDirection::leftToRight), s));
}

Point alignedOrigin(const Rect& b, Size s, Alignment a, LayoutDirection dir) {
  HorizontalAlignment h = a.horizontal;
  // Leading and trailing trade places from right to left: a box 40 wide in a range from 0 to 100
  // with leading alignment lands at 0 or, mirrored, at 60. Centre is not affected, which is why
  // placeInSafeArea() can pass a fixed direction.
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
  // Rounding first lets a tiny negative such as -0.001 turn into zero and lose its sign. The fixed
  // two decimals guarantee a point, so the trimming below cuts 12.50 to 12.5 and 100.00 to 100
  // without touching zeros of the whole part.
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

// Cairo 1.16 has no conic gradient: the colour of each pixel is looked up by its angle around the
// centre, into an image covering what can be painted (the bounds with a margin for strokes,
// within the clip) at the device's resolution. Outside it the edge colours carry on.
constexpr int kAngularEntries = 4096;

// Premultiplied colours around the turn from the start angle. A span shorter than a turn keeps
// its end colours beyond it, meeting half way through the gap. The last few are kept: the same
// gauges are drawn again, band after band and frame after frame.
const std::vector<std::uint32_t>& angularTable(const Gradient& gradient, double span, ColorScheme scheme, double opacity) {
  struct Kept {
    Gradient gradient;
    double span, opacity;
    ColorScheme scheme;
    std::vector<std::uint32_t> table;
  };
  // The returned reference points into this per-thread list, so rely on it only until the next
  // call, which may erase or move entries. With four tables kept, the first to go is the oldest by
  // creation, not by use.
  thread_local std::vector<Kept> kept;
  for (const Kept& k : kept) {
    if (k.span == span && k.opacity == opacity && k.scheme == scheme && k.gradient == gradient) return k.table;
  }
  const double turn = 2 * std::numbers::pi;
  std::vector<std::uint32_t> table(kAngularEntries);
  for (int i = 0; i < kAngularEntries; ++i) {
    // Each entry takes the colour at the middle of its slice. With a span of half a turn, angles
    // up to pi run from 0 to 1, those up to 1.5 pi keep the end colour and the rest the start
    // colour.
    double a = turn * (i + 0.5) / kAngularEntries;
    double t = span <= 0 ? 0 : a <= span ? a / span : a < span + (turn - span) / 2 ? 1 : 0;
    Color col = gradient.colorAt(t, scheme);
    double alpha = std::clamp(col.a() * opacity, 0.0, 1.0);
    auto channel = [alpha](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * alpha * 255)); };
    table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24 | channel(col.r()) << 16 |
                                         channel(col.g()) << 8 | channel(col.b());
  }
  if (kept.size() >= 4) kept.erase(kept.begin());
  kept.push_back({gradient, span, opacity, scheme, std::move(table)});
  return kept.back().table;
}

// atan2(y, x) within 5e-10, several times quicker; not a number where a coordinate is zero (or
// not finite), where the signs of zero matter. Reduced to |u| <= tan(pi/8), then the series
// u - u^3/3 + u^5/5 - ... to u^19: the first term left out bounds the error, 0.4143^21/21.
double nearAtan2(double y, double x) {
  const double ax = std::abs(x), ay = std::abs(y);
  const double mx = std::max(ax, ay), mn = std::min(ax, ay);
  if (!(mn > 0) || !std::isfinite(mx)) return std::numeric_limits<double>::quiet_NaN();
  double u = mn / mx, base = 0;
  // Above tan(pi/8) the ratio is turned back by 45 degrees to keep it small. For y 2 and x 1 the
  // ratio 0.5 becomes -1/3 on a base of pi/4, giving 0.4636; as y is the larger, pi/2 minus that
  // gives 1.1071.
  if (u > 0.41421356237309503) u = (u - 1) / (u + 1), base = std::numbers::pi / 4;
  static constexpr double kTerms[] = {1.0,       -1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,
                                      -1.0 / 11, 1.0 / 13,  -1.0 / 15, 1.0 / 17, -1.0 / 19};
  const double u2 = u * u;
  double series = kTerms[9];
  for (int k = 8; k >= 0; --k) series = kTerms[k] + u2 * series;
  double r = base + u * series;
  if (ay > ax) r = std::numbers::pi / 2 - r;
  if (x < 0) r = std::numbers::pi - r;
  return y < 0 ? -r : r;
}

cairo_pattern_t* angularPattern(cairo_t* cr, const AngularGradient& g, const Rect& bounds, ColorScheme scheme,
                                double opacity) {
  Point c = g.absoluteCenter ? *g.absoluteCenter : g.center.in(bounds);
  const double turn = 2 * std::numbers::pi;
  double s = g.startAngle.radians, e = g.endAngle.radians;
  if (!std::isfinite(s) || !std::isfinite(e)) s = 0, e = turn;
  // From here on s <= e and the span lies between 0 and a full turn, which angularTable() relies
  // on when it splits the gap.
  if (e < s) std::swap(s, e);
  if (e - s > turn) e = s + turn;
  const double span = e - s;
  cairo_pattern_t* clear = cairo_pattern_create_rgba(0, 0, 0, 0);
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return clear;

  const std::vector<std::uint32_t>& table = angularTable(g.gradient, span, scheme, opacity);

  double margin = std::min(16.0, 0.25 * std::max(bounds.width(), bounds.height())) + 1;
  double x0 = bounds.minX() - margin, y0 = bounds.minY() - margin, x1 = bounds.maxX() + margin, y1 = bounds.maxY() + margin;
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  x0 = std::max(x0, cx0), y0 = std::max(y0, cy0), x1 = std::min(x1, cx1), y1 = std::min(y1, cy1);
  if (!(x1 > x0) || !(y1 > y0)) return clear;
  // The device pixels covering that area.
  constexpr double kInf = std::numeric_limits<double>::infinity();  // INFINITY is a float (clang warns)
  double dx0 = kInf, dy0 = kInf, dx1 = -kInf, dy1 = -kInf;
  for (Point p : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
    cairo_user_to_device(cr, &p.x, &p.y);
    dx0 = std::min(dx0, p.x), dy0 = std::min(dy0, p.y), dx1 = std::max(dx1, p.x), dy1 = std::max(dy1, p.y);
  }
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_t toUser = ctm;
  if (!std::isfinite(dx0 + dy0 + dx1 + dy1) || cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS) return clear;
  const double ox = std::floor(dx0), oy = std::floor(dy0);
  double pw = std::ceil(dx1) - ox, ph = std::ceil(dy1) - oy;
  // At most a million pixels: a larger area is sampled more coarsely (the colours change slowly).
  const double k = std::min(1.0, std::sqrt(1048576.0 / std::max(1.0, pw * ph)));
  // An area of 2000 by 2000 gives k = sqrt(1048576 / 4000000) = 0.512, so about 1024 pixels a
  // side.
  const int w = std::max(1, static_cast<int>(std::ceil(pw * k))), h = std::max(1, static_cast<int>(std::ceil(ph * k)));
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return clear;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // User coordinates, relative to the centre, move by fixed steps per image pixel.
  const double stepX = 1 / k;
  constexpr int kEntries = kAngularEntries;
  const double start = s - turn * std::floor(s / turn), perRadian = kEntries / turn;
  for (int j = 0; j < h; ++j) {
    // Starts each row at the centre of its first pixel, divided by k to get back to device units,
    // and maps that to user space, so rounding from the steps along one row does not carry over to
    // the next.
    double ux = ox + 0.5 / k, uy = oy + (j + 0.5) / k;
    cairo_matrix_transform_point(&toUser, &ux, &uy);
    double ex = stepX, ey = 0;
    cairo_matrix_transform_distance(&toUser, &ex, &ey);
    ux -= c.x, uy -= c.y;
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(j) * stride);
    for (int i = 0; i < w; ++i, ux += ex, uy += ey) {
      // The entry of the angle, from a quick arctangent where that cannot change the entry: it
      // is within 5e-10 of the library's (3.3e-7 of an entry), and the place is reckoned within
      // 1e-11 of the entry; else from the library's arctangent, as before.
      double place = (nearAtan2(uy, ux) - start) * perRadian;  // from -3/2 to 1/2 of the entries
      // start lies within one turn from 0, so two additions cover the lowest case: -6144 becomes
      // -2048 and then 2048. NaN fails both tests and ends up as whole = -1, which picks the
      // library's arctangent.
      if (place < 0) place += kEntries;
      if (place < 0) place += kEntries;
      const int whole = std::isfinite(place) ? static_cast<int>(place) : -1;
      int index = 0;
      if (whole >= 0 && whole < kEntries && place - whole > 1e-5 && place - whole < 1 - 1e-5) {
        index = whole;
      } else {
        double a = std::atan2(uy, ux) - s;
        a -= turn * std::floor(a / turn);
        // a / turn can round to exactly 1, which would index one past the end.
        index = std::min(kEntries - 1, static_cast<int>(a / turn * kEntries));
      }
      row[i] = table[static_cast<std::size_t>(std::max(0, index))];
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_surface_destroy(image);
  // From user space through the device to the image's pixels.
  cairo_matrix_t toImage, shift, scale;
  cairo_matrix_init_translate(&shift, -ox, -oy);
  cairo_matrix_init_scale(&scale, k, k);
  // cairo applies the first operand first, so the order is user to device, then the shift to the
  // image's corner, then the scale by k.
  cairo_matrix_multiply(&toImage, &ctm, &shift);
  cairo_matrix_multiply(&toImage, &toImage, &scale);
  cairo_pattern_set_matrix(pattern, &toImage);
  cairo_pattern_destroy(clear);
  return pattern;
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
    pat = angularPattern(cr, *ag, bounds, scheme, opacity);
  }
  if (pat == nullptr) return;
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
}

}  // namespace platform::ui
