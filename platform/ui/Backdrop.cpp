/*
 * Builds a view that takes the space it is offered and, when drawn, replaces the pixels already
 * painted under its frame with a blurred copy of them. `BackdropBlur` only captures the radius and
 * mask in a builder; each build makes a `BackdropNode`, whose `drawContent` reads from the same
 * cairo target it then writes to. Paint order therefore matters: content drawn after the node
 * stays sharp. The drawing works in device pixels, so user-space lengths are converted first.
 */
#include "platform/ui/Backdrop.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Internal.h"

namespace platform::ui {

namespace {

class BackdropNode final : public Node {
 public:
  // Infinity would pass through `std::max` and reach the integer margin, so a non-finite radius
  // becomes 0, as a negative one does; `drawContent` then returns early.
  BackdropNode(const BuildContext& ctx, double radius, std::optional<LinearGradient> mask)
      : Node(ctx), radius_(std::isfinite(radius) ? std::max(0.0, radius) : 0.0), mask_(std::move(mask)) {}
  const char* kind() const override { return "BackdropBlur"; }
  void describe(std::string& out) const override {
    Node::describe(out);
    out += " radius=" + formatNumber(radius_);
    if (mask_) out += " masked";
  }

 protected:
  Size computeSize(const ProposedSize& p) override { return p.replacingUnspecified({10, 10}); }

  void drawContent(DrawContext& dc) override {
    cairo_t* cr = dc.cr;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (radius_ <= 0 || frame.width() <= 0 || frame.height() <= 0) return;
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    double sx = 1, sy = 0;
    cairo_user_to_device_distance(cr, &sx, &sy);
    // The length of the mapped unit vector stays correct under rotation, where `sx` alone would
    // shrink.
    const double scale = std::hypot(sx, sy);
    double x0 = frame.minX(), y0 = frame.minY(), x1 = frame.maxX(), y1 = frame.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // The box is rounded outwards to whole pixels: 10.4 to 20.2 gives left 10 and width 11.
    const double left = std::floor(std::min(x0, x1)), top = std::floor(std::min(y0, y1));
    const int w = static_cast<int>(std::ceil(std::max(x0, x1)) - left);
    const int h = static_cast<int>(std::ceil(std::max(y0, y1)) - top);
    const double deviceRadius = radius_ * scale;
    // A radius of 8 at scale 2 is 16 pixels, so the margin is 32 and a 200 by 100 box needs a 264
    // by 164 copy.
    const int margin = static_cast<int>(std::ceil(deviceRadius * 2));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;

    // What lies beneath the frame, then a margin repeating its own edges, so that neither the
    // surroundings nor transparency bleed into the borders.
    cairo_surface_t* inner = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c1 = cairo_create(inner);
    cairo_set_source_surface(c1, target, -left, -top);
    cairo_set_operator(c1, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c1);
    cairo_destroy(c1);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w + 2 * margin, h + 2 * margin);
    cairo_t* c2 = cairo_create(copy);
    cairo_set_source_surface(c2, inner, margin, margin);
    cairo_pattern_set_extend(cairo_get_source(c2), CAIRO_EXTEND_PAD);
    cairo_set_operator(c2, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c2);
    cairo_destroy(c2);
    cairo_surface_destroy(inner);
    blurSurface(copy, deviceRadius);

    cairo_save(cr);
    // `left` and `top` are already device pixels, so the current transform must not apply to them
    // again.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, w, h);
    cairo_clip(cr);
    // With the default operator, sharp content would show through wherever the blurred copy is
    // partly transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, copy, left - margin, top - margin);
    if (mask_ && !mask_->gradient.stops.empty()) {
      // The blurred copy replaces what lies beneath in proportion to the mask's alpha.
      Point a = mask_->startPoint.in(Rect(left, top, w, h)), b = mask_->endPoint.in(Rect(left, top, w, h));
      cairo_pattern_t* m = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
      for (const GradientStop& s : mask_->gradient.stops) {
        cairo_pattern_add_color_stop_rgba(m, std::clamp(s.location, 0.0, 1.0), 0, 0, 0, std::clamp(s.color.a(), 0.0, 1.0));
      }
      cairo_mask(cr, m);
      cairo_pattern_destroy(m);
    } else {
      cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(copy);
  }

 private:
  double radius_;
  std::optional<LinearGradient> mask_;
};

}  // namespace

View BackdropBlur(double radius, std::optional<LinearGradient> mask) {
  return makeView([radius, mask](BuildContext& ctx) -> std::unique_ptr<Node> {
    return std::make_unique<BackdropNode>(ctx, radius, mask);
  });
}

}  // namespace platform::ui
