// Controls and containers: button styles, toggles, labels, safe areas, hit shapes, geometry
// callbacks, transitions, value-tied animations, springs and the backdrop blur.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/ui/HostState.h"
#include "platform/ui/Internal.h"

namespace platform::ui {

// For a move the edge is part of the name; the last return catches any value that no case handles.
std::string Transition::name() const {
  switch (kind) {
    case Kind::identity: return "identity";
    case Kind::opacity: return "opacity";
    case Kind::scale: return "scale";
    case Kind::slide: return "slide";
    case Kind::move:
      switch (edge) {
        case Edge::top: return "move(top)";
        case Edge::leading: return "move(leading)";
        case Edge::bottom: return "move(bottom)";
        case Edge::trailing: return "move(trailing)";
      }
  }
  return "?";
}

// ---- Button styles ----------------------------------------------------------------------------

ButtonStyle plainButtonStyle() {
  // Dimming while pressed is the only feedback here; `isEnabled` is not consulted.
  return [](const ButtonStyleConfiguration& c) { return c.isPressed ? c.label.opacity(0.35) : c.label; };
}

namespace {
// Shared by both bordered styles. The tint is read inside an `EnvironmentReader`, so it comes from
// where the button is built, not from where the style was made. A disabled button swaps the tint
// for gray, which colours the fill when prominent, and otherwise both the label and its 15% fill.
ButtonStyle capsuleStyle(bool prominent) {
  return [prominent](const ButtonStyleConfiguration& c) {
    return EnvironmentReader([c, prominent](const EnvironmentValues& env) {
      Color tint = c.isEnabled ? env.resolvedTint() : Color::gray();
      View label = c.label.padding(EdgeInsets{7, 14, 7, 14});
      View styled = prominent ? label.foregroundColor(Color::white()).background(Capsule().fill(tint))
                              : label.foregroundColor(tint).background(Capsule().fill(tint.opacity(0.15)));
      return c.isPressed ? styled.opacity(0.6) : styled;
    });
  };
}
}  // namespace

ButtonStyle borderedButtonStyle() { return capsuleStyle(false); }
ButtonStyle borderedProminentButtonStyle() { return capsuleStyle(true); }

View View::buttonStyle(std::function<View(const ButtonStyleConfiguration&)> style) const {
  // The style goes into the environment, so it is inherited by everything below this view unless a
  // nested call sets the key again.
  return transformEnvironment([style](EnvironmentValues& env) { env.set<ButtonStyleKey>(style); });
}

// ---- Toggle and Label --------------------------------------------------------------------------

namespace {
Color trackOff() { return Color::dynamic(Color::rgb(0.47, 0.47, 0.5, 0.16), Color::rgb(0.47, 0.47, 0.5, 0.32)); }
}  // namespace

// `on` is a snapshot taken when the view is made and decides how it looks. The action reads the
// binding again when tapped, so it flips the current value even if that changed since the
// snapshot.
View Toggle(Binding<bool> isOn, View label) {
  bool on = isOn.get();
  View knob = Circle().fill(Color::white()).shadow(Color::black().opacity(0.2), 2, 0, 1).frame(27, 27);
  View track = EnvironmentReader([on](const EnvironmentValues& env) {
    // The raw `tint` is read rather than the resolved one, so that a switch without an explicit
    // tint is green.
    Color onColor = env.tint.value_or(Color::green());
    return View(Capsule().fill(on ? (env.isEnabled ? onColor : onColor.opacity(0.5)) : trackOff()));
  });
  // The 27-point knob plus 2 points of padding on each side is 31, exactly the height of the
  // track. Alignment alone moves it, over 51 - 31 = 20 points.
  View switchView = ZStack(on ? Alignment::trailing() : Alignment::leading(), {track, knob.padding(2)}).frame(51, 31);
  return Button([isOn] { isOn.set(!isOn.get()); },
                HStack(VerticalAlignment::center, 8, {label.foregroundColor(Color::primary()), Spacer(), switchView}))
      .accessibilityValue(on ? "On" : "Off")
      .tagged(on ? "on" : "off");
}

View Toggle(std::string title, Binding<bool> isOn) { return Toggle(std::move(isOn), Text(std::move(title))); }

// The style is looked up when the reader runs, so one label can appear differently in different
// containers. Leaving the switch by `break` leads to the combined form.
View Label(View title, View icon) {
  return EnvironmentReader([title, icon](const EnvironmentValues& env) {
    switch (env.get<LabelStyleKey>()) {
      case LabelStyle::titleOnly: return title;
      case LabelStyle::iconOnly: return icon;
      case LabelStyle::titleAndIcon: break;
    }
    return HStack(VerticalAlignment::center, 6, {icon, title});
  });
}

View Label(std::string title, std::string systemImage) {
  return Label(Text(std::move(title)), Image::systemName(std::move(systemImage)));
}

// ---- Hit shapes, geometry, transitions ----------------------------------------------------------

View View::contentShape(const Shape& shape) const {
  // The builder may run many times; the nodes it makes share this one copy of the shape.
  auto s = std::make_shared<Shape>(shape);
  return merge(*this, [s](Node& n) { n.contentShape = s; });
}

// The node has a single slot, so if two calls reach the same node, the one applied last replaces
// the other.
View View::onGeometryChange(std::function<void(const Rect&)> action) const {
  return merge(*this, [action](Node& n) { n.geometryWatch = action; });
}

View View::transition(const Transition& t) const {
  return merge(*this, [t](Node& n) { n.transition = t; });
}

// Compares `value` with the one stored by the previous build at the same path and, if they differ,
// hands the animation to the subtree through the environment. Builds with 1, 1 and 2 animate only
// on the third. Without a host there is nowhere to remember values, so nothing animates.
View View::animationErased(const Animation& animation, std::any value,
                           std::function<bool(const std::any&, const std::any&)> equal) const {
  auto child = node_;
  if (!child) return *this;
  return makeView([child, animation, value, equal](BuildContext& ctx) -> std::unique_ptr<Node> {
    bool changed = false;
    if (ctx.host) {
      std::string key = ctx.path + "#animation";
      auto it = ctx.host->animationValues.find(key);
      // A missing entry means the first build at this path, which must not animate.
      changed = it != ctx.host->animationValues.end() && !equal(it->second, value);
      // Stored after the comparison; storing first would make each value equal to itself. It is
      // also stored when unchanged, which creates the first entry.
      ctx.host->animationValues[key] = value;
    }
    BuildContext inner = ctx;
    if (changed) {
      // The environment is shared with the surrounding views, so a copy is changed; otherwise
      // siblings would animate too.
      auto env = std::make_shared<EnvironmentValues>(*ctx.env);
      env->implicitAnimation = std::make_shared<const Animation>(animation);
      inner.env = env;
    }
    // The stack axis is passed on so that a child that depends on it behaves as if it were not
    // wrapped.
    return inner.buildChild(child, "v", ctx.stackAxis);
  });
}

// Bad input falls back to usable values: a response that is not positive and finite becomes 0.5, a
// non-finite damping becomes 1. Damping is kept at 0.01 or more because the duration divides by
// it.
Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
  Animation a;
  a.curve = Curve::spring;
  a.response = std::isfinite(response) && response > 0 ? response : 0.5;
  a.dampingFraction = std::isfinite(dampingFraction) ? std::clamp(dampingFraction, 0.01, 10.0) : 1;
  a.blendDuration = std::isfinite(blendDuration) ? std::max(0.0, blendDuration) : 0;
  // Settled when the envelope falls below a thousandth.
  double omega = 2 * std::numbers::pi / a.response;
  // Solves exp(-damping * omega * t) = 1/1000 for t. A response of 0.5 gives omega of about 12.57,
  // so damping 1 lasts about 0.55 and damping 0.5 about 1.10. Damping above 1 counts as 1,
  // matching `springProgress`.
  a.duration = std::log(1000.0) / (std::min(a.dampingFraction, 1.0) * omega);
  return a;
}

// Progress starts at 0 and tends to 1, but is not clamped: below damping 1 it overshoots. With
// response 0.5 and damping 0.5 it peaks at about 1.16 near t = 0.29, so callers must accept values
// above 1.
double springProgress(const Animation& a, double t) {
  double omega = 2 * std::numbers::pi / a.response;
  double zeta = a.dampingFraction;
  // Damping above 1 uses the critically damped curve as well. The formula below would take the
  // root of a negative number there, and at exactly 1 would divide by zero.
  if (zeta >= 1) return 1 - (1 + omega * t) * std::exp(-omega * t);
  double wd = omega * std::sqrt(1 - zeta * zeta);
  return 1 - std::exp(-zeta * omega * t) * (std::cos(wd * t) + zeta * omega / wd * std::sin(wd * t));
}

// ---- Safe areas ---------------------------------------------------------------------------------

namespace {

// Lets its child grow into the unsafe margins (the host's or a hosted region's) along the edges it
// touches.
class IgnoresSafeAreaNode final : public Node {
 public:
  // The region is only held by pointer at build time; its contents are read during placement, when
  // a hosting node has filled it in.
  IgnoresSafeAreaNode(const BuildContext& ctx, Edges edges) : Node(ctx), edges_(edges), region_(ctx.safeArea) {}
  const char* kind() const override { return "IgnoresSafeArea"; }

 protected:
  Size computeSize(const ProposedSize& p) override { return children.empty() ? Size{} : children[0]->sizeThatFits(p); }
  // An edge moves out to the bounds only if it was requested and lies within half a point of the
  // safe edge. With bounds 0 to 800 and insets of 50 and 34, a frame from 50 to 766 asking for the
  // top alone grows to 0 to 766. A frame starting at 120 keeps its top.
  void placeChildren(const Rect& f) override {
    if (children.empty()) return;
    const SafeAreaRegion region = region_ ? *region_ : SafeAreaRegion{};
    const Rect& bounds = region.bounds;
    const Rect safe = safeRect(region);
    double x0 = f.minX(), y0 = f.minY(), x1 = f.maxX(), y1 = f.maxY();
    auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    if (edges_.contains(Edge::top) && near(y0, safe.minY())) y0 = bounds.minY();
    if (edges_.contains(Edge::bottom) && near(y1, safe.maxY())) y1 = bounds.maxY();
    if (edges_.contains(Edge::leading) && near(x0, safe.minX())) x0 = bounds.minX();
    if (edges_.contains(Edge::trailing) && near(x1, safe.maxX())) x1 = bounds.maxX();
    Rect grown(x0, y0, x1 - x0, y1 - y0);
    frame = grown;  // the view is as large as it grew
    // Measured again with the grown size, since the earlier measurement knew nothing of the extra
    // space.
    Size s = children[0]->sizeThatFits(ProposedSize::of(grown.size));
    children[0]->place(Rect(alignedOrigin(grown, s, Alignment::center(), env->layoutDirection), s));
  }

 private:
  Edges edges_;
  std::shared_ptr<const SafeAreaRegion> region_;
};

// Lays its child out as a host lays out its root: inside the unsafe margins of its own frame,
// which views below measure and grow back into in place of the host's.
class HostedSafeAreaNode final : public Node {
 public:
  // The node shares `region` with the views below it: it writes the region, they read it.
  HostedSafeAreaNode(const BuildContext& ctx, EdgeInsets insets, std::shared_ptr<SafeAreaRegion> region)
      : Node(ctx), insets_(insets), region_(std::move(region)) {}
  const char* kind() const override { return "HostedSafeArea"; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    if (children.empty()) return {};
    const Size s = children[0]->sizeThatFits(insetProposal(p, insets_));
    const double h = insets_.leading + insets_.trailing, v = insets_.top + insets_.bottom;
    // Takes the whole proposal, and falls back to child plus insets where a dimension is
    // unspecified: a 40-point child with insets of 50 and 34 asks for 124.
    return p.replacingUnspecified({s.width + h, s.height + v});
  }
  void placeChildren(const Rect& f) override {
    *region_ = SafeAreaRegion{f, insets_};
    if (!children.empty()) placeInSafeArea(*children[0], *region_);
  }

 private:
  EdgeInsets insets_;
  std::shared_ptr<SafeAreaRegion> region_;
};

// The scroll view `n` is, or wraps alone (through modifiers of one child each).
Node* scrollViewAt(Node* n) {
  while (n && std::string_view(n->kind()) != "ScrollView") n = n->children.size() == 1 ? n->children[0].get() : nullptr;
  // Null if the chain reached a node with no children or several before finding a scroll view.
  return n;
}

// The main view and, along one edge, the inset content at its ideal length. A vertical scroll view
// as the main view takes the whole frame instead, its content moved clear of a top inset.
class SafeAreaInsetNode final : public Node {
 public:
  SafeAreaInsetNode(const BuildContext& ctx, Edge edge, double spacing) : Node(ctx), edge_(edge), spacing_(spacing) {}
  const char* kind() const override { return "SafeAreaInset"; }
  // Relies on the builder in `safeAreaInset`, which puts a main child first even when the main
  // view built nothing. The inset may be absent, so `inset()` can be null.
  Node* main() const { return children[0].get(); }
  Node* inset() const { return children.size() > 1 ? children[1].get() : nullptr; }

 protected:
  bool vertical() const { return edge_ == Edge::top || edge_ == Edge::bottom; }
  // The inset gets the full size across the edge but no proposal along it, which makes it report
  // its ideal length there.
  Size insetSize(const ProposedSize& p) const {
    if (!inset()) return {};
    return inset()->sizeThatFits(vertical() ? ProposedSize{p.width, std::nullopt} : ProposedSize{std::nullopt, p.height});
  }
  // What is left for the main view once the inset and spacing are taken: 600 points with a
  // 50-point inset and spacing 8 leave 542. The result stops at 0, an unspecified length stays
  // unspecified, and without an inset no spacing is taken.
  ProposedSize mainProposal(const ProposedSize& p, Size in) const {
    ProposedSize q = p;
    double take = (vertical() ? in.height : in.width) + (inset() ? spacing_ : 0);
    if (vertical() && q.height) q.height = std::max(0.0, *q.height - take);
    if (!vertical() && q.width) q.width = std::max(0.0, *q.width - take);
    return q;
  }
  // Lengths add up along the inset's axis; across it the larger of the two wins.
  Size computeSize(const ProposedSize& p) override {
    Size in = insetSize(p);
    Size m = main()->sizeThatFits(mainProposal(p, in));
    double gap = inset() ? spacing_ : 0;
    if (vertical()) return {std::max(m.width, in.width), m.height + in.height + gap};
    return {m.width + in.width + gap, std::max(m.height, in.height)};
  }
  void placeChildren(const Rect& f) override {
    Size in = insetSize(ProposedSize::of(f.size));
    ProposedSize mp = mainProposal(ProposedSize::of(f.size), in);
    Size m = main()->sizeThatFits(mp);
    double gap = inset() ? spacing_ : 0;
    Edge e = edge_;
    // After this swap `leading` means the left side and `trailing` the right, so the cases below
    // can use plain x coordinates.
    if (env->layoutDirection == LayoutDirection::rightToLeft && !vertical()) e = e == Edge::leading ? Edge::trailing : Edge::leading;
    Rect mainBox = f, insetBox = f;
    switch (e) {
      case Edge::top:
        insetBox = Rect(f.minX(), f.minY(), f.width(), in.height);
        mainBox = Rect(f.minX(), f.minY() + in.height + gap, f.width(), std::max(0.0, f.height() - in.height - gap));
        break;
      case Edge::bottom:
        insetBox = Rect(f.minX(), f.maxY() - in.height, f.width(), in.height);
        mainBox = Rect(f.minX(), f.minY(), f.width(), std::max(0.0, f.height() - in.height - gap));
        break;
      case Edge::leading:
        insetBox = Rect(f.minX(), f.minY(), in.width, f.height());
        mainBox = Rect(f.minX() + in.width + gap, f.minY(), std::max(0.0, f.width() - in.width - gap), f.height());
        break;
      case Edge::trailing:
        insetBox = Rect(f.maxX() - in.width, f.minY(), in.width, f.height());
        mainBox = Rect(f.minX(), f.minY(), std::max(0.0, f.width() - in.width - gap), f.height());
        break;
    }
    // Only top and bottom insets get this treatment; beside a leading or trailing inset a scroll
    // view is laid out like any other view.
    if (Node* scroll = vertical() ? scrollViewAt(main()) : nullptr) {
      // A scroll view reaches under the inset; its content starts beside it and scrolls under it.
      main()->place(f);
      if (e == Edge::top && !scroll->children.empty()) {
        Node* content = scroll->children[0].get();
        // Must follow `main()->place(f)`, which gives the content the frame that is shifted here.
        // A 50-point inset with spacing 8 starts the content 58 points lower. A bottom inset
        // shifts nothing.
        content->place(content->frame.offsetBy(0, in.height + gap));
      }
    } else {
      main()->place(Rect(alignedOrigin(mainBox, m, Alignment::center(), env->layoutDirection), m));
    }
    if (inset()) {
      // Measured again against its band, then centred, so an inset narrower than the frame is not
      // stretched.
      Size s = inset()->sizeThatFits(ProposedSize::of(insetBox.size));
      inset()->place(Rect(alignedOrigin(insetBox, s, Alignment::center(), env->layoutDirection), s));
    }
  }

 private:
  Edge edge_;
  double spacing_;
};

}  // namespace

View View::ignoresSafeArea(Edges edges) const { return wrap<IgnoresSafeAreaNode>(*this, edges); }

// Negative and non-finite insets count as 0, so the hosted area can never be larger than the
// frame.
View View::hostedSafeArea(EdgeInsets insets) const {
  auto child = node_;
  if (!child) return *this;
  auto c = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  const EdgeInsets clean{c(insets.top), c(insets.leading), c(insets.bottom), c(insets.trailing)};
  return makeView([child, clean](BuildContext& ctx) -> std::unique_ptr<Node> {
    // Placed before its descendants are, the node fills the region they read with its frame.
    auto region = std::make_shared<SafeAreaRegion>();
    BuildContext inner = ctx;
    // Only the copied context carries the new region. The node itself is built with `ctx`, and
    // siblings keep the outer region.
    inner.safeArea = region;
    auto built = inner.buildChild(child, "c");
    if (!built) return nullptr;
    auto node = std::make_unique<HostedSafeAreaNode>(ctx, clean, region);
    node->children.push_back(std::move(built));
    return node;
  });
}

// A negative or non-finite spacing becomes 0, so the inset and the main view are not pulled over
// each other.
View View::safeAreaInset(Edge edge, View content, double spacing) const {
  auto mainNode = node_;
  auto insetNode = content.node();
  double gap = std::isfinite(spacing) ? std::max(0.0, spacing) : 0;
  if (!mainNode) return *this;
  return makeView([mainNode, insetNode, edge, gap](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto node = std::make_unique<SafeAreaInsetNode>(ctx, edge, gap);
    auto m = ctx.buildChild(mainNode, "main");
    // The order is fixed: `main()` reads child 0 and `inset()` child 1. The empty node holds the
    // first place, as otherwise the inset would be taken for the main view.
    node->children.push_back(m ? std::move(m) : makeEmptyNode(ctx));
    if (auto i = ctx.buildChild(insetNode, "inset")) node->children.push_back(std::move(i));
    return node;
  });
}

// ---- Backdrop blur -------------------------------------------------------------------------------

namespace {

// Paints a blurred copy of what lies under its frame (through the mask), then its content.
class BackdropNode final : public Node {
 public:
  // Child 0 is the content and child 1, present only when `hasMask` is true, the mask. The flag
  // must agree with the children, because placement and drawing index child 1 on its word.
  BackdropNode(const BuildContext& ctx, double radius, bool hasMask) : Node(ctx), radius_(radius), hasMask_(hasMask) {}
  const char* kind() const override { return "Backdrop"; }
  void describe(std::string& out) const override {
    out += " blur=" + formatNumber(radius_);
    if (hasMask_) out += " masked";
  }
  // The mask is left out because it only shapes the blur and is not content in its own right.
  std::vector<Node*> shownChildren() const override { return {children[0].get()}; }

 protected:
  // The mask has no say in the size; it is fitted to the frame afterwards.
  Size computeSize(const ProposedSize& p) override { return children[0]->sizeThatFits(p); }
  void placeChildren(const Rect& f) override {
    children[0]->place(f);
    if (hasMask_) {
      Size s = children[1]->sizeThatFits(ProposedSize::of(f.size));
      children[1]->place(Rect(alignedOrigin(f, s, Alignment::center(), env->layoutDirection), s));
    }
  }
  void drawContent(DrawContext& dc) override {
    // Has to come before the content is drawn: the blur reads the target, and would otherwise
    // include the content itself.
    drawBlurredBackdrop(dc);
    children[0]->draw(dc);
  }
  Ink ownInk() override { return Ink::anywhere(); }  // what lies beneath, blurred

 private:
  void drawBlurredBackdrop(DrawContext& dc) {
    cairo_t* cr = dc.cr;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || frame.width() <= 0 ||
        frame.height() <= 0) {
      return;  // vector outputs keep what lies beneath as it is
    }
    // The frame in the target's pixels.
    double xs[4] = {frame.minX(), frame.maxX(), frame.minX(), frame.maxX()};
    // All four corners are mapped, since under a rotation any of them can be the outermost one.
    double ys[4] = {frame.minY(), frame.minY(), frame.maxY(), frame.maxY()};
    double dx0 = 1e18, dy0 = 1e18, dx1 = -1e18, dy1 = -1e18;
    for (int i = 0; i < 4; ++i) {
      double x = xs[i], y = ys[i];
      cairo_user_to_device(cr, &x, &y);
      dx0 = std::min(dx0, x), dy0 = std::min(dy0, y), dx1 = std::max(dx1, x), dy1 = std::max(dy1, y);
    }
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    // Rounded outwards so that partly covered pixels are included: 10.3 to 20.1 gives x0 = 10 and
    // a width of 11.
    int x0 = static_cast<int>(std::floor(dx0)), y0 = static_cast<int>(std::floor(dy0));
    int w = static_cast<int>(std::ceil(dx1)) - x0, h = static_cast<int>(std::ceil(dy1)) - y0;
    // Limits the size of the temporary surface. Beyond it the blur is skipped, while the content
    // is still drawn.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c2 = cairo_create(copy);
    cairo_surface_flush(target);
    cairo_set_source_surface(c2, target, -x0 - ox, -y0 - oy);
    cairo_paint(c2);
    cairo_destroy(c2);
    // The radius is mapped as a vector and its length taken, which gives pixels even under
    // rotation: 10 points at scale 2 are 20 pixels.
    double rx = radius_, ry = 0;
    cairo_user_to_device_distance(cr, &rx, &ry);
    blurSurface(copy, std::hypot(rx, ry));
    cairo_pattern_t* blurred = cairo_pattern_create_for_surface(copy);
    cairo_matrix_t ctm, shift, m;
    cairo_get_matrix(cr, &ctm);
    cairo_matrix_init_translate(&shift, -x0, -y0);
    // A pattern matrix maps user space to the pattern's pixels, so the transform is applied first
    // and the box origin subtracted after. At scale 2 with x0 = 50, user x = 30 is device 60 and
    // pixel 10 of the copy, which puts each pixel back where it came from.
    cairo_matrix_multiply(&m, &ctm, &shift);
    cairo_pattern_set_matrix(blurred, &m);
    cairo_save(cr);
    cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_set_source(cr, blurred);
    if (hasMask_) {
      cairo_pattern_t* mask = drawMaskPattern(dc, *children[1]);
      // Set again so that the source does not depend on what `drawMaskPattern` left in the
      // context.
      cairo_set_source(cr, blurred);
      cairo_mask(cr, mask);
      cairo_pattern_destroy(mask);
    } else {
      cairo_paint(cr);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(blurred);
    cairo_surface_destroy(copy);
  }

  double radius_;
  bool hasMask_;
};

}  // namespace

// A negative or non-finite radius becomes 0. If the content builds nothing, neither does the blur;
// if the mask builds nothing, the whole frame is blurred.
View View::backdropBlur(double radius, View mask) const {
  auto child = node_;
  auto maskNode = mask.node();
  double r = std::isfinite(radius) ? std::max(0.0, radius) : 0;
  if (!child) return *this;
  return makeView([child, maskNode, r](BuildContext& ctx) -> std::unique_ptr<Node> {
    auto c = ctx.buildChild(child, "c", ctx.stackAxis);
    if (!c) return nullptr;
    auto m = maskNode ? ctx.buildChild(maskNode, "mask") : nullptr;
    // `m` is tested before it is moved into the children, where it would become null.
    auto node = std::make_unique<BackdropNode>(ctx, r, m != nullptr);
    node->children.push_back(std::move(c));
    if (m) node->children.push_back(std::move(m));
    return node;
  });
}

}  // namespace platform::ui
