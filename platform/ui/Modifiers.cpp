// Drawing, environment, accessibility, gesture and lifecycle modifiers, and the small views
// built from them (colours as views, buttons, environment readers, state, animatable values).
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/HostState.h"
#include "platform/ui/Internal.h"

namespace platform::ui {

// Builds new View values from existing ones, deferring the real work to closures that run while
// the node tree is being built. Drawing, accessibility and gesture modifiers pass merge a closure
// that edits a Node, whereas text, colour and enabled settings go through withEnvironment and edit
// an EnvironmentValues. Views that need the build itself, such as buttons, environment readers and
// animated values, use makeView and receive a BuildContext. When that context has a host, state
// slots, the pressed control and animated values are looked up there by the context's path;
// without one, the code falls back to initial or target values. Observable objects and the current
// animation transaction sit outside the tree and are plain shared state.
View::View() = default;

View::View(const Color& color) : View(Rectangle().fill(color)) {}
View::View(const LinearGradient& g) : View(Rectangle().fill(g)) {}
View::View(const AngularGradient& g) : View(Rectangle().fill(g)) {}
View::View(const RadialGradient& g) : View(Rectangle().fill(g)) {}

bool View::isEmpty() const { return node_ == nullptr; }

// Fills with whatever source the caller has already set on cr. The path is cleared first because
// cairo_fill paints the whole current path, so leftover segments would be painted too; the fill
// then consumes the path.
void fillRect(cairo_t* cr, const Rect& r) {
  cairo_new_path(cr);
  cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
  cairo_fill(cr);
}

namespace {
// Effects are appended, so a node keeps them in the order they were added, and repeating a
// modifier adds another entry instead of replacing the first. The fields a, b and c change meaning
// with the kind: for an offset a and b are x and y, for a rotation a is radians, and for a shadow
// a is the radius while b and c are the offset.
View addEffect(const View& v, Effect e) {
  return merge(v, [e](Node& n) { n.effects.push_back(e); });
}
}  // namespace

View View::layoutPriority(double priority) const {
  double p = std::isfinite(priority) ? priority : 0;
  return merge(*this, [p](Node& n) { n.layoutPriority = p; });
}

View View::zIndex(double z) const {
  double v = std::isfinite(z) ? z : 0;
  return merge(*this, [v](Node& n) { n.zIndex = v; });
}

View View::offset(double x, double y) const {
  Effect e;
  e.kind = Effect::Kind::offset;
  e.a = std::isfinite(x) ? x : 0;
  e.b = std::isfinite(y) ? y : 0;
  return addEffect(*this, e);
}

View View::opacity(double value) const {
  Effect e;
  e.kind = Effect::Kind::opacity;
  // The finite test comes first because std::clamp cannot repair a NaN. 1.7 becomes 1, but
  // infinity becomes 0, so an invalid opacity makes the view transparent, not opaque.
  e.a = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  return addEffect(*this, e);
}

View View::scaleEffect(double scale, UnitPoint anchor) const { return scaleEffect(scale, scale, anchor); }

View View::scaleEffect(double x, double y, UnitPoint anchor) const {
  Effect e;
  e.kind = Effect::Kind::scale;
  e.a = x;
  e.b = y;
  e.anchor = anchor;
  return addEffect(*this, e);
}

View View::rotationEffect(Angle angle, UnitPoint anchor) const {
  Effect e;
  e.kind = Effect::Kind::rotation;
  e.a = angle.radians;
  e.anchor = anchor;
  return addEffect(*this, e);
}

View View::clipShape(const Shape& shape) const {
  Effect e;
  e.kind = Effect::Kind::clip;
  e.clip = std::make_shared<const Shape>(shape);
  return addEffect(*this, e);
}

View View::clipped() const {
  Effect e;
  // The clip pointer stays null here, which is what tells this effect apart from the one clipShape
  // makes.
  e.kind = Effect::Kind::clip;
  return addEffect(*this, e);
}

View View::cornerRadius(double radius) const { return clipShape(RoundedRectangle(radius)); }

View View::hidden(bool isHidden) const {
  // Passing false adds nothing, so it does not undo a hidden(true) applied earlier to the same
  // view.
  if (!isHidden) return *this;
  return merge(*this, [](Node& n) { n.hidden = true; });
}

View View::compositingGroup() const {
  Effect e;
  e.kind = Effect::Kind::group;
  return addEffect(*this, e);
}

View View::blendMultiply() const {
  Effect e;
  e.kind = Effect::Kind::multiply;
  return addEffect(*this, e);
}

View View::shadow(const Color& color, double radius, double x, double y) const {
  Effect e;
  e.kind = Effect::Kind::shadow;
  e.color = color;
  e.a = radius;
  e.b = std::isfinite(x) ? x : 0;
  e.c = std::isfinite(y) ? y : 0;
  return addEffect(*this, e);
}

View View::blur(double radius) const {
  Effect e;
  e.kind = Effect::Kind::blur;
  e.a = std::isfinite(radius) ? std::max(0.0, radius) : 0.0;
  return addEffect(*this, e);
}

View View::tagged(std::string note) const {
  return merge(*this, [note](Node& n) { n.notes.push_back(note); });
}

// ---- Environment ----------------------------------------------------------------------------

View View::transformEnvironment(std::function<void(EnvironmentValues&)> change) const {
  return withEnvironment(*this, std::move(change));
}
View View::foregroundColor(const Color& color) const {
  return withEnvironment(*this, [color](EnvironmentValues& e) { e.foreground = Paint(color); });
}
View View::foregroundStyle(const Paint& paint) const {
  return withEnvironment(*this, [paint](EnvironmentValues& e) { e.foreground = paint; });
}
View View::tint(const Color& color) const {
  return withEnvironment(*this, [color](EnvironmentValues& e) {
    e.tint = color;
    // A gradient inherited from further out would otherwise remain set beside the new plain
    // colour.
    e.tintGradient.reset();
  });
}
View View::tint(const Gradient& gradient) const {
  return withEnvironment(*this, [gradient](EnvironmentValues& e) {
    // The first stop doubles as the plain tint for code that reads only a single colour. A
    // gradient with no stops leaves the previous tint colour in place, and the check also keeps
    // front() from being called on an empty list.
    if (!gradient.stops.empty()) e.tint = gradient.stops.front().color;
    e.tintGradient = gradient;
  });
}
View View::font(const Font& font) const {
  return withEnvironment(*this, [font](EnvironmentValues& e) { e.font = font; });
}
View View::fontWeight(FontWeight weight) const {
  return withEnvironment(*this, [weight](EnvironmentValues& e) { e.font.weight = weight; });
}
View View::fontDesign(FontDesign design) const {
  return withEnvironment(*this, [design](EnvironmentValues& e) { e.font.design = design; });
}
View View::lineSpacing(double points) const {
  double v = std::isfinite(points) ? points : 0;
  return transformEnvironment([v](EnvironmentValues& env) { env.lineSpacing = v; });
}
View View::lineHeight(double multiple) const {
  // Zero, negative and non-finite multiples become nullopt, which clears an inherited multiple
  // instead of storing an unusable one.
  std::optional<double> v = std::isfinite(multiple) && multiple > 0 ? std::optional<double>(multiple) : std::nullopt;
  return transformEnvironment([v](EnvironmentValues& env) { env.lineHeightMultiple = v; });
}
View View::allowsTightening(bool allows) const {
  return transformEnvironment([allows](EnvironmentValues& env) { env.allowsTightening = allows; });
}
View View::textCase(std::optional<TextCase> textCase) const {
  return transformEnvironment([textCase](EnvironmentValues& env) { env.textCase = textCase; });
}
View View::imageScale(ImageScale scale) const {
  return transformEnvironment([scale](EnvironmentValues& env) { env.imageScale = scale; });
}
View View::lineLimit(std::optional<int> lines) const {
  // A limit of 0 or less is raised to 1, while nullopt passes through and removes an inherited
  // limit.
  if (lines && *lines < 1) lines = 1;
  return withEnvironment(*this, [lines](EnvironmentValues& e) { e.lineLimit = lines; });
}
View View::minimumScaleFactor(double factor) const {
  // The lower bound keeps the factor above zero: 0 becomes 0.01 and 3 becomes 1. A non-finite
  // factor becomes 1, meaning no shrinking.
  double f = std::isfinite(factor) ? std::clamp(factor, 0.01, 1.0) : 1.0;
  return withEnvironment(*this, [f](EnvironmentValues& e) { e.minimumScaleFactor = f; });
}
View View::multilineTextAlignment(TextAlignment alignment) const {
  return withEnvironment(*this, [alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}
View View::truncationMode(TruncationMode mode) const {
  return withEnvironment(*this, [mode](EnvironmentValues& e) { e.truncationMode = mode; });
}
View View::colorScheme(ColorScheme scheme) const {
  return withEnvironment(*this, [scheme](EnvironmentValues& e) { e.colorScheme = scheme; });
}
View View::layoutDirection(LayoutDirection direction) const {
  return withEnvironment(*this, [direction](EnvironmentValues& e) { e.layoutDirection = direction; });
}
View View::disabled(bool isDisabled) const {
  // Disabling works in one direction only. Because false returns the view untouched,
  // disabled(false) inside a disabled subtree cannot switch it back on.
  if (!isDisabled) return *this;
  return withEnvironment(*this, [](EnvironmentValues& e) { e.isEnabled = false; });
}
View View::now(Date date) const {
  return withEnvironment(*this, [date](EnvironmentValues& e) { e.now = date; });
}

View EnvironmentReader(std::function<View(const EnvironmentValues&)> content) {
  // The content closure runs on each build and sees the environment in force at this place in the
  // tree. Its result is built with the same ctx, so the reader adds no node or child name of its
  // own; an empty result yields null.
  return makeView([content](BuildContext& ctx) -> std::unique_ptr<Node> {
    View v = content(*ctx.env);
    return v.node() ? v.node()->build(ctx) : nullptr;
  });
}

// ---- Accessibility and identity ---------------------------------------------------------------

View View::accessibilityLabel(std::string label) const {
  return merge(*this, [label](Node& n) { n.accessibility.label = label; });
}
View View::accessibilityValue(std::string value) const {
  return merge(*this, [value](Node& n) { n.accessibility.value = value; });
}
View View::accessibilityHint(std::string hint) const {
  return merge(*this, [hint](Node& n) { n.accessibility.hint = hint; });
}
View View::accessibilityIdentifier(std::string id) const {
  return merge(*this, [id](Node& n) { n.accessibility.identifier = id; });
}
View View::accessibilityAddTraits(AccessibilityTraits traits) const {
  return merge(*this, [traits](Node& n) {
    n.accessibility.addedTraits |= traits;
    // Each of the two trait methods clears its bits from the opposite set, so a trait is not left
    // both added and removed and the change applied last wins. Adding 3 and then removing 2 leaves
    // 1 added and 2 removed.
    n.accessibility.removedTraits &= static_cast<AccessibilityTraits>(~traits);
  });
}
View View::accessibilityRemoveTraits(AccessibilityTraits traits) const {
  return merge(*this, [traits](Node& n) {
    n.accessibility.removedTraits |= traits;
    n.accessibility.addedTraits &= static_cast<AccessibilityTraits>(~traits);
  });
}
View View::accessibilityHidden(bool hidden) const {
  return merge(*this, [hidden](Node& n) { n.accessibility.hidden = hidden; });
}
View View::accessibilityElement(AccessibilityChildBehavior children) const {
  return merge(*this, [children](Node& n) { n.accessibility.element = children; });
}
View View::accessibilitySortPriority(double priority) const {
  double p = std::isfinite(priority) ? priority : 0;
  return merge(*this, [p](Node& n) { n.accessibility.sortPriority = p; });
}

View View::id(std::string identity) const {
  auto child = node_;
  if (!child) return *this;
  return makeView([child, identity](BuildContext& ctx) -> std::unique_ptr<Node> {
    // The identity becomes part of the name given to buildChild, and the stack axis is passed on
    // so the extra level still knows which way its surrounding stack runs.
    return ctx.buildChild(child, "id=" + identity, ctx.stackAxis);
  });
}

// ---- Gestures and lifecycle -------------------------------------------------------------------

View View::onTapGesture(std::function<void()> action) const {
  return merge(*this, [action](Node& n) {
    // The enabled flag is read from the node's environment when the closure runs, not when the
    // modifier is called, so a disabled state set further out can be taken into account. The
    // handler is assigned, so a later tap action on the same node replaces this one, unlike the
    // appear and disappear actions, which accumulate.
    if (n.env->isEnabled) n.gestures.tap = action;
  });
}
View View::onLongPressGesture(double minimumDuration, std::function<void()> action) const {
  // Negative durations become 0, and non-finite ones fall back to 0.5.
  double d = std::isfinite(minimumDuration) ? std::max(0.0, minimumDuration) : 0.5;
  return merge(*this, [d, action](Node& n) {
    if (!n.env->isEnabled) return;
    n.gestures.longPress = action;
    n.gestures.longPressDuration = d;
  });
}
View View::onDrag(std::function<void(const DragValue&)> changed, std::function<void(const DragValue&)> ended,
                  double minimumDistance) const {
  double m = std::isfinite(minimumDistance) ? std::max(0.0, minimumDistance) : 10;
  return merge(*this, [changed, ended, m](Node& n) {
    if (!n.env->isEnabled) return;
    n.gestures.dragChanged = changed;
    n.gestures.dragEnded = ended;
    n.gestures.dragMinimumDistance = m;
  });
}
View View::onAppear(std::function<void()> action) const {
  return merge(*this, [action](Node& n) { n.appearActions.push_back(action); });
}
View View::onDisappear(std::function<void()> action) const {
  return merge(*this, [action](Node& n) { n.disappearActions.push_back(action); });
}
// The value is type-erased, so the comparison and action supplied with it must cast back to the
// type that was stored in the std::any.
View View::onChangeErased(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                          std::function<void(const std::any&, const std::any&)> action) const {
  return merge(*this, [value, equal, action](Node& n) { n.changeWatches.push_back({value, equal, action}); });
}
View View::preferenceErased(std::type_index key, std::any value, Reducer reducer) const {
  return merge(*this, [key, value, reducer](Node& n) { n.preferences.push_back({key, value, reducer}); });
}
View View::onPreferenceChangeErased(std::type_index key, Reducer reducer,
                                    std::function<bool(const std::any&, const std::any&)> equal,
                                    std::function<void(const std::any&)> action) const {
  return merge(*this, [key, reducer, equal, action](Node& n) {
    n.preferenceWatches.push_back({key, reducer, equal, action});
  });
}

View View::observing(std::shared_ptr<ObservableObject> object) const {
  auto child = node_;
  if (!child || !object) return *this;
  return makeView([child, object](BuildContext& ctx) -> std::unique_ptr<Node> {
    // Registration happens during the build, so it is repeated whenever this view is rebuilt. The
    // closure holds a shared pointer, which keeps the object alive for as long as the view does.
    // Without a host the child is simply built unobserved.
    if (ctx.host) ctx.host->observe(object);
    return child->build(ctx);
  });
}

// ---- Buttons ----------------------------------------------------------------------------------

namespace {
// Wraps a control's label without adding any space: it takes the size of its first child and gives
// that child its full frame. With no child its size is the default Size. The kind pointer is
// stored without copying the text, so it must outlive the node; a string literal such as "Button"
// does.
class ControlNode final : public Node {
 public:
  ControlNode(const BuildContext& ctx, const char* kind) : Node(ctx), kind_(kind) {}
  const char* kind() const override { return kind_; }

 protected:
  Size computeSize(const ProposedSize& p) override {
    return children.empty() ? Size{} : children[0]->sizeThatFits(p);
  }
  void placeChildren(const Rect& f) override {
    if (!children.empty()) children[0]->place(f);
  }

 private:
  const char* kind_;
};
}  // namespace

// Creates the shared shell of a control: a ControlNode holding the label, with accessibility set
// so that the label's content is combined into one element. The caller adds gestures afterwards,
// as Button does.
std::unique_ptr<Node> buildControl(BuildContext& ctx, const std::shared_ptr<const ViewNode>& label, const char* kind,
                                   AccessibilityTrait trait) {
  // The label is drawn in the tint colour unless it says otherwise.
  auto env = std::make_shared<EnvironmentValues>(*ctx.env);
  bool enabled = env->isEnabled;
  // The environment is copied before this change, and only the inner context points to the copy,
  // so the colour reaches the label but not the control node or its siblings. A foreground already
  // inherited from outside is kept; otherwise the label gets the tint, or gray when disabled.
  if (!env->foreground) env->foreground = Paint(enabled ? env->resolvedTint() : Color::gray());
  BuildContext inner = ctx;
  inner.env = env;
  auto node = std::make_unique<ControlNode>(ctx, kind);
  if (auto c = inner.buildChild(label, "label")) node->children.push_back(std::move(c));
  node->accessibility.elementByDefault = true;
  node->accessibility.element = AccessibilityChildBehavior::combine;
  node->accessibility.traits = static_cast<AccessibilityTraits>(trait);
  // This must follow the assignment above, which overwrites the traits and would drop the bit.
  if (!enabled) node->accessibility.traits |= static_cast<AccessibilityTraits>(AccessibilityTrait::notEnabled);
  return node;
}

View Button(std::function<void()> action, View label) {
  auto child = label.node();
  return makeView([child, action](BuildContext& ctx) -> std::unique_ptr<Node> {
    // Pressed state belongs to the host and is matched by path, so the button needs no state of
    // its own. Without a host it is never shown as pressed.
    bool pressed = ctx.host && ctx.host->pressedPath == ctx.path;
    std::shared_ptr<const ViewNode> shown = child;
    // A style from the environment replaces the default press feedback altogether: it is told
    // about the press and the enabled state, and the dimming to 0.35 applies only when no style is
    // set.
    if (const ButtonStyle& style = ctx.env->get<ButtonStyleKey>()) {
      shown = style(ButtonStyleConfiguration{View(child), pressed, ctx.env->isEnabled}).node();
    } else if (pressed) {
      shown = View(child).opacity(0.35).node();
    }
    auto node = buildControl(ctx, shown, "Button", AccessibilityTrait::button);
    if (pressed) node->notes.emplace_back("pressed");
    // A disabled button gets no tap handler at all, so the action cannot be reached through this
    // node's tap gesture.
    if (ctx.env->isEnabled) node->gestures.tap = action;
    return node;
  });
}

View Button(std::string title, std::function<void()> action) { return Button(std::move(action), Text(std::move(title))); }

// ---- State, observation, animation ------------------------------------------------------------

namespace detail {

std::shared_ptr<StateSlot> stateSlot(BuildContext& ctx, const std::function<std::any()>& initial) {
  // The host looks the slot up by path, which lets a value carry over between builds. Without a
  // host each call makes a fresh slot from initial, so nothing persists.
  if (ctx.host) return ctx.host->slot(ctx.path, initial);
  auto slot = std::make_shared<StateSlot>();
  slot->value = initial();
  return slot;
}

std::function<void()> stateInvalidator(BuildContext& ctx) {
  // An empty function is returned when there is no host. Callers must test it first, since calling
  // an empty std::function throws.
  if (!ctx.host) return {};
  // A weak pointer lets the callback be stored for longer than the host lives: it neither keeps
  // the host alive nor touches it once it is gone.
  std::weak_ptr<HostState> weak = ctx.host->weak_from_this();
  return [weak] {
    if (auto h = weak.lock()) h->invalidate();
  };
}

View statefulErased(std::function<View(BuildContext&)> body) {
  return makeView([body](BuildContext& ctx) -> std::unique_ptr<Node> {
    View v = body(ctx);
    // The body runs with this view's own context, while its result is built as a child named "s",
    // keeping the two levels apart when the body itself returns a stateful view.
    return ctx.buildChild(v.node(), "s", ctx.stackAxis);
  });
}

}  // namespace detail

ObservableObject::Token ObservableObject::subscribeWillChange(std::function<void()> observer) {
  // Tokens come from a rising counter, not from list positions, so removing one observer leaves
  // the others' tokens valid. Unsubscribing an unknown token does nothing.
  Token t = next_++;
  observers_.emplace_back(t, std::move(observer));
  return t;
}

void ObservableObject::unsubscribe(Token token) {
  std::erase_if(observers_, [token](const auto& o) { return o.first == token; });
}

void ObservableObject::sendWillChange() {
  // Working on a copy also means that an observer removed during the round is still called in it
  // if its turn had not come, and one added during the round waits for the next.
  auto copy = observers_;  // an observer may unsubscribe while being told
  for (auto& [token, fn] : copy) {
    if (fn) fn();
  }
}

// Maps elapsed time to progress, 0 until the delay has passed and 1 from the end of the duration
// on. With delay 0.2, duration 0.5 and elapsed 0.45, t is 0.25 and x is 0.5: linear gives 0.5,
// while easeIn gives about 0.315.
double Animation::progress(double elapsed) const {
  if (!std::isfinite(elapsed)) return 1;
  double t = elapsed - delay;
  if (t <= 0) return 0;
  // Written as a negated comparison so that a NaN duration also counts as finished. It precedes
  // the division below, which therefore never sees a zero duration, and it ends springs at the
  // duration too.
  if (!(duration > 0) || t >= duration) return 1;
  if (curve == Curve::spring && response > 0) return springProgress(*this, t);
  double x = t / duration;
  auto bezier = [](double x1, double y1, double x2, double y2, double xt) {
    // Solves the timing curve's x for its parameter, then returns y.
    double u = xt;
    // Newton's method, starting from u = x. For easeIn at x = 0.5 the first pass finds xu = 0.6575
    // and slope 1.185, moving u to about 0.367. The loop stops early on a nearly flat slope to
    // avoid dividing by almost zero, and the clamp keeps u on the curve's 0 to 1 range.
    for (int i = 0; i < 12; ++i) {
      double xu = 3 * (1 - u) * (1 - u) * u * x1 + 3 * (1 - u) * u * u * x2 + u * u * u;
      double dx = 3 * (1 - u) * (1 - u) * x1 + 6 * (1 - u) * u * (x2 - x1) + 3 * u * u * (1 - x2);
      if (std::abs(dx) < 1e-9) break;
      u = std::clamp(u - (xu - xt) / dx, 0.0, 1.0);
    }
    return 3 * (1 - u) * (1 - u) * u * y1 + 3 * (1 - u) * u * u * y2 + u * u * u;
  };
  switch (curve) {
    case Curve::linear: return x;
    case Curve::easeIn: return bezier(0.42, 0, 1, 1, x);
    case Curve::easeOut: return bezier(0, 0, 0.58, 1, x);
    case Curve::easeInOut: return bezier(0.42, 0, 0.58, 1, x);
    case Curve::spring: {
      // Critically damped approach that settles at the end of the duration.
      double k = 8 * x;
      // Reached only for springs whose response is not positive. The factor (1 - x) forces the
      // remainder to zero at x = 1, where the exponential alone would leave a small gap. At x =
      // 0.5, k is 4 and the result is about 0.954.
      return std::min(1.0, 1 - (1 + k) * std::exp(-k) * (1 - x));
    }
  }
  return x;
}

namespace {
std::optional<Animation>& transactionAnimation() {
  // One value shared by the whole process, not one per thread, and empty until withAnimation sets
  // it.
  static std::optional<Animation> current;
  return current;
}
}  // namespace

void withAnimation(const Animation& animation, const std::function<void()>& changes) {
  // Saving the previous value makes nested calls work: the inner animation applies during its own
  // changes, then the outer one is back in force. Only code run synchronously inside changes()
  // sees the animation, so work deferred to later does not.
  std::optional<Animation> saved = transactionAnimation();
  transactionAnimation() = animation;
  changes();
  transactionAnimation() = saved;
}

// Returns a reference to the shared value itself, so a caller that needs the animation after the
// transaction ends must copy it.
const std::optional<Animation>& currentTransactionAnimation() { return transactionAnimation(); }

View Animatable(double value, std::function<View(double)> content, std::optional<Animation> implicit) {
  return makeView([value, content, implicit](BuildContext& ctx) -> std::unique_ptr<Node> {
    std::optional<Animation> anim = implicit;
    // An animation passed by the caller takes precedence over the one in the environment. If
    // neither exists, the host is still asked, with an empty animation.
    if (!anim && ctx.env->implicitAnimation) anim = *ctx.env->implicitAnimation;
    // The content receives the host's current in-between value, not the target. Without a host it
    // gets the target at once.
    double shown = ctx.host ? ctx.host->animatedValue(ctx.path, value, anim) : value;
    View v = content(shown);
    return ctx.buildChild(v.node(), "a", ctx.stackAxis);
  });
}

}  // namespace platform::ui
