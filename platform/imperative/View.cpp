/*
 * Keeps a tree of views with their frames, safe areas and traits, lays it out, and describes the
 * result as a declarative ui::View. Changes to geometry, constraints or the tree only mark views
 * through setNeedsLayout(); layoutIfNeeded() later walks down from a view, hands each level its
 * safe area and sets the frames of pinned and centred subviews. render() reads the frames as they
 * stand and does no layout, so layout has to come first. Superviews own their subviews through
 * shared pointers, while the links back up are raw pointers that are cleared on removal or
 * destruction. A view with a controller calls it around layout and takes its traits through it.
 */
#include "platform/imperative/View.h"

#include <algorithm>
#include <cmath>

#include "platform/imperative/AutoLayout.h"
#include "platform/imperative/Device.h"
#include "platform/imperative/VerticalBar.h"
#include "platform/imperative/ViewController.h"
#include "platform/ui/Host.h"
#include "platform/ui/Navigation.h"

namespace platform::imperative {

void LayoutConstraint::setConstant(double constant) {
  // Writing the same value leaves the layout valid, so code that runs during layout can set a
  // constant each time without causing another pass.
  if (constant == constant_) return;
  constant_ = constant;
  if (owner_) owner_->constraintsDidChange();
}

void LayoutConstraint::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (owner_) owner_->constraintsDidChange();
}

void Layer::addAnimation(LayerAnimation animation, std::string key) {
  // One animation per key: a new one under a key replaces the old.
  std::erase_if(animations, [&](const auto& a) { return a.first == key; });
  animations.emplace_back(std::move(key), std::move(animation));
}

void Layer::setValue(double value, const std::string& key) {
  for (auto& [k, v] : keyValues) {
    if (k == key) {
      v = value;
      return;
    }
  }
  keyValues.emplace_back(key, value);
}

std::optional<double> Layer::value(const std::string& key) const {
  for (const auto& [k, v] : keyValues) {
    if (k == key) return v;
  }
  return std::nullopt;
}

double Layer::presentedRotation() const {
  double r = rotation;
  for (const auto& [key, a] : animations) {
    // Only an animation that fills forwards holds its end value. The last match in the list wins:
    // with rotation 0 and such an animation to 1.5, the result is 1.5.
    if (a.keyPath == "transform" && a.fillsForwards) r = a.toValue;
  }
  return r;
}

namespace {

std::vector<std::function<void(const TraitCollection&, ui::EnvironmentValues&)>>& bridges() {
  // A function-local static is built on first use, so a bridge can be added even while other
  // globals are still being initialized.
  static std::vector<std::function<void(const TraitCollection&, ui::EnvironmentValues&)>> all;
  return all;
}

// Asks the child of a custom layout for its size under a fixed proposal.
class Probe final : public ui::Layout {
 public:
  Probe(ui::ProposedSize proposal, std::shared_ptr<Size> out) : proposal_(proposal), out_(std::move(out)) {}
  Size sizeThatFits(ui::ProposedSize, const ui::LayoutSubviews& subviews) const override {
    // With no child, the size shared with measure() keeps its initial value.
    if (subviews.empty()) return {};
    *out_ = subviews.front().sizeThatFits(proposal_);
    return *out_;
  }
  void placeSubviews(const Rect& bounds, ui::ProposedSize, const ui::LayoutSubviews& subviews) const override {
    for (const auto& s : subviews) s.place(bounds.origin, ui::UnitPoint::topLeading(), proposal_);
  }

 private:
  ui::ProposedSize proposal_;
  std::shared_ptr<Size> out_;
};

bool finite(double v) { return std::isfinite(v); }

}  // namespace

ui::EnvironmentValues environmentFor(const TraitCollection& traits) {
  ui::EnvironmentValues env;
  env.colorScheme = traits.userInterfaceStyle() == UserInterfaceStyle::dark ? ui::ColorScheme::dark : ui::ColorScheme::light;
  env.layoutDirection = traits.layoutDirection() == LayoutDirection::rightToLeft ? ui::LayoutDirection::rightToLeft
                                                                                 : ui::LayoutDirection::leftToRight;
  env.displayScale = traits.displayScale();
  env.set<ui::PlatformReleaseKey>(systemRelease());
  // The vertical bar's side as the declarative views name it (leading and trailing follow the layout direction).
  if (RectEdge edge = verticalBarEdge(traits); edge == RectEdge::left || edge == RectEdge::right) {
    const bool left = edge == RectEdge::left;
    const bool rtl = env.layoutDirection == ui::LayoutDirection::rightToLeft;
    // The side is leading when exactly one of the two flags is true. A left bar in a right-to-left
    // layout has both true and becomes trailing; a right bar there becomes leading.
    env.set<ui::ToolbarVerticalEdgeKey>(left != rtl ? ui::HorizontalEdge::leading : ui::HorizontalEdge::trailing);
  }
  // Bridges run last and in the order they were added, so they can replace what was set above, and
  // a later one can replace an earlier one's value.
  for (const auto& bridge : bridges()) bridge(traits, env);
  return env;
}

void addTraitBridge(std::function<void(const TraitCollection&, ui::EnvironmentValues&)> bridge) {
  bridges().push_back(std::move(bridge));
}

Size measure(const ui::View& view, ui::ProposedSize proposal, const ui::EnvironmentValues& environment) {
  auto out = std::make_shared<Size>();
  ui::ViewHost host(ui::CustomLayout(std::make_shared<Probe>(proposal, out), {view}), environment);
  // The 1 by 1 size only makes the host run its layout. The child is measured under the proposal
  // held by the probe, which writes the answer to the shared size.
  host.update({1, 1});
  return *out;
}

View::~View() {
  // Subviews, guides and interactions are shared and may outlive this view, so their raw pointers
  // back to it have to be cleared.
  for (auto& s : subviews_) s->superview_ = nullptr;
  for (auto& g : layoutGuides_) g->owningView_ = nullptr;
  for (auto& i : interactions_) i->view_ = nullptr;
}

void View::setFrame(Rect frame) {
  const bool resized = frame.size != frame_.size;
  frame_ = frame;
  // A move alone neither marks layout nor tells the observers. The bounds origin stays as it was,
  // and only the bounds size follows the frame.
  if (resized) {
    bounds_.size = frame.size;
    setNeedsLayout();
    notifyBoundsObservers();
  }
}

void View::setBounds(Rect bounds) {
  if (bounds == bounds_) return;
  if (bounds.size != bounds_.size) {
    // The frame grows or shrinks about its centre, as the platform's does.
    Point c = frame_.center();
    // For a frame at (0, 0) of 100 by 100 and new bounds of 50 by 50, the centre (50, 50) stays
    // and the frame becomes (25, 25) with 50 by 50.
    frame_ = Rect(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width, bounds.size.height);
    setNeedsLayout();
  }
  bounds_ = bounds;
  notifyBoundsObservers();
}

View::Observation View::observeBounds(std::function<void()> handler) {
  // The view keeps only a weak reference, so the returned token owns the handler. Dropping the
  // token ends the observation, and a caller that ignores the result observes nothing.
  auto token = std::make_shared<std::function<void()>>(std::move(handler));
  boundsObservers_.push_back(token);
  return token;
}

void View::notifyBoundsObservers() {
  std::erase_if(boundsObservers_, [](const auto& w) { return w.expired(); });
  // A handler may add an observer and so grow the member list; the loop therefore runs over a
  // copy. Locking each entry skips a handler whose token was dropped meanwhile and keeps the
  // running one alive.
  std::vector<std::weak_ptr<std::function<void()>>> observers = boundsObservers_;
  for (const auto& w : observers) {
    if (auto h = w.lock()) (*h)();
  }
}

// The nearest tint wins, starting with the view itself and going up; blue is used when no view on
// the way sets one.
Color View::effectiveTintColor() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->tintColor) return *v->tintColor;
  }
  return Color::blue();
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // A stack view leaves hidden arranged views out of its layout.
  if (superview_) superview_->setNeedsLayout();
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

namespace {
void tellWindowMoved(View& v) {
  v.didMoveToWindow();
  for (const auto& s : v.subviews()) tellWindowMoved(*s);
}
}  // namespace

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  if (!view || view.get() == this) return;
  std::shared_ptr<View> keep = view;
  Window* before = view->window();
  if (view->superview_ == this) {
    // Taken out before the insertion, so the index counts the list without this view. With a, b,
    // c, moving a to index 2 gives b, c, a.
    std::erase(subviews_, view);
  } else if (view->superview_) {
    view->removeFromSuperview();
  }
  // An index past the end appends. The clamp comes after the removal above because that may have
  // shortened this list.
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->setSuperview(this);
  setNeedsLayout();
  if (view->window() != before) tellWindowMoved(*view);
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  // The superview's list may hold the last reference, and erasing it would destroy this view in
  // the middle of the method. The view must itself be owned by a shared pointer for this call to
  // work.
  std::shared_ptr<View> keep = shared_from_this();
  Window* before = window();
  // Told before the erase, while the view is still in the list and still has its superview.
  parent->willRemoveSubview(*this);
  std::erase(parent->subviews_, keep);
  setSuperview(nullptr);
  parent->setNeedsLayout();
  if (window() != before) tellWindowMoved(*this);
}

void View::setSuperview(View* superview) {
  superview_ = superview;
  didMoveToSuperview();
  // A new superview can mean new inherited traits, for this view and for all below it. The
  // callbacks run with the new link already in place.
  traitsMayHaveChanged();
}

bool View::isDescendant(const View& of) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == &of) return true;
  }
  return false;
}

Window* View::window() const {
  const View* top = this;
  while (top->superview_) top = top->superview_;
  // Only the topmost view is tested, so a tree that has no window at its root gives null.
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

void View::constraintsDidChange() {
  setNeedsLayout();
  if (superview_) superview_->setNeedsLayout();
}

namespace {

// The offset of `view`'s coordinates in its root's.
Point offsetInRoot(const View& view) {
  Point p;
  for (const View* v = &view; v->superview(); v = v->superview()) {
    // Each step goes from a view's own coordinates to its superview's. A view at (10, 20) in a
    // superview with frame origin (0, 100) and bounds origin (0, 50) ends at (10, 70) in the root.
    // The root's own frame and bounds are left out.
    p = p - v->bounds().origin + v->frame().origin;
  }
  return p;
}

const View& rootOf(const View& view) {
  const View* v = &view;
  while (v->superview()) v = v->superview();
  return *v;
}

}  // namespace

Point View::convert(Point point, const View* to) const {
  Point inRoot = point + offsetInRoot(*this);
  // Without a target, or with one in another tree, there is no common root to go back down from,
  // and the point stays in this view's root coordinates.
  if (!to || &rootOf(*to) != &rootOf(*this)) return inRoot;
  return inRoot - offsetInRoot(*to);
}

Rect View::convert(Rect rect, const View* to) const { return Rect(convert(rect.origin, to), rect.size); }

EdgeInsets View::safeAreaInsets() const { return safeAreaInsetsWithin(superviewSafeArea()); }

EdgeInsets View::superviewSafeArea() const {
  // A window takes its insets from the system values, so it starts afresh even when it has a
  // superview.
  const bool inherits = superview_ && !dynamic_cast<const Window*>(this);
  return inherits ? superview_->safeAreaInsets() : EdgeInsets{};
}

EdgeInsets View::safeAreaInsetsWithin(const EdgeInsets& superviewSafeArea) const {
  EdgeInsets in;
  if (const auto* w = dynamic_cast<const Window*>(this)) {
    in = w->systemSafeAreaInsets();
  } else if (superview_) {
    const EdgeInsets& p = superviewSafeArea;
    const Rect& sb = superview_->bounds();
    const double x0 = frame_.minX() - sb.minX(), y0 = frame_.minY() - sb.minY();
    // Only the part of the superview's inset that reaches into this view is left: an inset of 50
    // over a view starting at 20 gives 30, and one starting at 60 gets 0.
    in.top = std::max(0.0, p.top - y0);
    in.leading = std::max(0.0, p.leading - x0);
    // In a superview 800 high with a bottom inset of 34, the safe area ends at 766. A view ending
    // at 780 gets 14.
    in.bottom = std::max(0.0, y0 + frame_.height() - (sb.height() - p.bottom));
    in.trailing = std::max(0.0, x0 + frame_.width() - (sb.width() - p.trailing));
  }
  if (owner_) {
    // The parent controller adjusts the insets first, and the controller's own additions go on top
    // of its answer.
    if (owner_->parent()) in = owner_->parent()->safeAreaInsetsForChild(*owner_, in);
    const EdgeInsets& add = owner_->additionalSafeAreaInsets();
    // Additions may be negative but the result never is: 34 with -50 gives 0. If the sum is not
    // finite, the addition is dropped.
    auto sum = [](double a, double b) { return std::isfinite(a + b) ? std::max(0.0, a + b) : std::max(0.0, a); };
    in = {sum(in.top, add.top), sum(in.leading, add.leading), sum(in.bottom, add.bottom), sum(in.trailing, add.trailing)};
  }
  return in;
}

void View::safeAreaInsetsDidChange() {
  if (owner_) owner_->viewSafeAreaInsetsDidChange();
}

// The superview chain is climbed once here; below this view the safe area is passed down, which
// spares each level the climb.
void View::layoutIfNeeded() { layoutSubtree(superviewSafeArea()); }

void View::layoutSubtree(const EdgeInsets& superviewSafeArea) {
  // A subview's layout may change a constraint of this view (a size observer updating a guide):
  // the view is laid out again, a few times at most, for a layout that never settles.
  for (int pass = 0; pass < 4 && (pass == 0 || needsLayout_); ++pass) {
    // Reported on the first layout and then only when the insets differ, and before the layout
    // that may use them.
    if (EdgeInsets safe = safeAreaInsetsWithin(superviewSafeArea); !reportedSafeArea_ || *reportedSafeArea_ != safe) {
      reportedSafeArea_ = safe;
      safeAreaInsetsDidChange();
    }
    if (needsLayout_) {
      // Cleared before the layout, so that a change made during it sets the flag again and leads
      // to another pass. Clearing it afterwards would lose that request.
      needsLayout_ = false;
      if (owner_) owner_->viewWillLayoutSubviews();
      layoutSubviews();
      if (owner_) owner_->viewDidLayoutSubviews();
    }
    // Taken after this view's own layout, which may move what shapes it (a navigation bar).
    const EdgeInsets safe = safeAreaInsetsWithin(superviewSafeArea);
    // Laying out a subview may add or remove others. The copy keeps the loop valid and its views
    // alive.
    std::vector<std::shared_ptr<View>> subviews = subviews_;
    for (const auto& s : subviews) s->layoutSubtree(safe);
  }
}

// Frames for pinned and centred subviews are set first, then the constraints of this view are
// solved. Pins take precedence over centring.
void View::layoutSubviews() {
  for (const auto& s : subviews_) {
    if (s->pins_) {
      // A missing or inactive constraint counts as 0, so that edge stays at the superview's edge.
      // In bounds 300 wide, leading and trailing pins of 16 give x 16 and width 268.
      auto c = [](const std::shared_ptr<LayoutConstraint>& k) { return k && k->isActive() ? k->constant() : 0.0; };
      const EdgePins& p = *s->pins_;
      s->setFrame(Rect(bounds_.minX() + c(p.leading), bounds_.minY() + c(p.top),
                       std::max(0.0, bounds_.width() - c(p.leading) - c(p.trailing)),
                       std::max(0.0, bounds_.height() - c(p.top) - c(p.bottom))));
    } else if (s->centring_) {
      Size sz = s->layoutSize();
      // A negative size means there is none for that axis, and the current frame's is kept.
      if (sz.width < 0) sz.width = s->frame_.width();
      if (sz.height < 0) sz.height = s->frame_.height();
      s->setFrame(Rect(bounds_.midX() - sz.width / 2 + s->centring_->first,
                       bounds_.midY() - sz.height / 2 + s->centring_->second, sz.width, sz.height));
    }
  }
  solveConstraints(*this);
}

void View::addLayoutGuide(std::shared_ptr<LayoutGuide> guide) {
  // Adding a guide this view already owns does nothing, which keeps it from being listed twice.
  if (!guide || guide->owningView_ == this) return;
  guide->owningView_ = this;
  layoutGuides_.push_back(std::move(guide));
  setNeedsLayout();
}

void View::addInteraction(std::shared_ptr<Interaction> interaction) {
  if (!interaction) return;
  interaction->view_ = this;
  interactions_.push_back(std::move(interaction));
}

void View::invalidateIntrinsicContentSize() {
  setNeedsLayout();
  if (superview_) superview_->setNeedsLayout();
}

Size View::sizeThatFits(Size size) const {
  Size intrinsic = layoutSize();
  // An axis with no size of its own takes the offered one, unless the pinned subviews below give a
  // better answer.
  Size out{intrinsic.width >= 0 ? intrinsic.width : size.width, intrinsic.height >= 0 ? intrinsic.height : size.height};
  // A view holding subviews pinned on all sides is as large as the largest of them needs.
  if (intrinsic.width < 0 || intrinsic.height < 0) {
    std::optional<double> width, height;
    for (const auto& s : subviews_) {
      if (!s->pins_ || s->hidden_) continue;
      auto c = [](const std::shared_ptr<LayoutConstraint>& k) { return k && k->isActive() ? k->constant() : 0.0; };
      const EdgePins& p = *s->pins_;
      double h = c(p.leading) + c(p.trailing), v = c(p.top) + c(p.bottom);
      // The subview is offered what remains inside its pins, and the pins are added back to its
      // answer. With 320 offered and pins of 16 on both sides it gets 288; if it needs 100, this
      // view needs 132.
      Size inner = s->sizeThatFits({std::max(0.0, size.width - h), std::max(0.0, size.height - v)});
      // An infinite answer says nothing about the size needed, so it does not count towards the
      // largest.
      if (finite(inner.width)) width = std::max(width.value_or(0.0), inner.width + h);
      if (finite(inner.height)) height = std::max(height.value_or(0.0), inner.height + v);
    }
    if (intrinsic.width < 0 && width) out.width = *width;
    if (intrinsic.height < 0 && height) out.height = *height;
  }
  return out;
}

void View::sizeToFit() {
  Size s = sizeThatFits(frame_.size);
  setFrame(Rect(frame_.origin, s));
}

Size View::systemLayoutSizeFitting(Size target, LayoutPriority horizontal, LayoutPriority vertical) const {
  const bool fixW = horizontal >= kLayoutPriorityRequired;
  const bool fixH = vertical >= kLayoutPriorityRequired;
  // An axis below the required priority is offered infinity to find its natural size. For a target
  // 320 wide with only the width required, the height comes from the content at that width; if no
  // finite height comes back, the target's is used.
  Size fit = sizeThatFits({fixW ? target.width : ui::kInfinity, fixH ? target.height : ui::kInfinity});
  return {fixW || !finite(fit.width) ? target.width : fit.width, fixH || !finite(fit.height) ? target.height : fit.height};
}

// An active width or height constraint overrides the intrinsic size on its axis. A negative value
// passes through and tells the callers that the axis has no size.
Size View::layoutSize() const {
  Size s = intrinsicContentSize();
  if (widthConstraint && widthConstraint->isActive()) s.width = widthConstraint->constant();
  if (heightConstraint && heightConstraint->isActive()) s.height = heightConstraint->constant();
  return s;
}

void View::setFixedSize(std::optional<double> width, std::optional<double> height) {
  // A missing argument leaves the constraint of that axis as it was; it does not remove it.
  if (width) widthConstraint = std::make_shared<LayoutConstraint>(*width, this);
  if (height) heightConstraint = std::make_shared<LayoutConstraint>(*height, this);
  constraintsDidChange();
}

EdgePins View::pinEdgesToSuperview(EdgeInsets insets) {
  EdgePins p{std::make_shared<LayoutConstraint>(insets.top, this), std::make_shared<LayoutConstraint>(insets.leading, this),
             std::make_shared<LayoutConstraint>(insets.bottom, this), std::make_shared<LayoutConstraint>(insets.trailing, this)};
  // The returned pins share these constraints, so setting a constant on them later moves this
  // view. This view is their owner, and its constraintsDidChange() also marks the superview, whose
  // layout places it.
  pins_ = p;
  centring_.reset();
  constraintsDidChange();
  return p;
}

void View::centerInSuperview(double dx, double dy) {
  centring_ = std::make_pair(dx, dy);
  // layoutSubviews() looks at pins first, so pins left here would make it ignore the centring.
  pins_.reset();
  constraintsDidChange();
}

const TraitEnvironment* View::traitParent() const {
  // A controller sits between its view and the view above in the trait tree. traitChildren() has
  // to match this, and therefore lists the controller in place of a view that has one.
  if (owner_) return owner_;
  return superview_;
}

std::vector<TraitEnvironment*> View::traitChildren() const {
  std::vector<TraitEnvironment*> out;
  for (const auto& s : subviews_) {
    if (s->owner_) {
      out.push_back(s->owner_);
    } else {
      out.push_back(s.get());
    }
  }
  return out;
}

ui::View View::render() const {
  if (hidden_) return ui::View();
  const double w = bounds_.width(), h = bounds_.height();
  const double radius = layer.cornerRadius;
  ui::Views layers;
  if (backgroundColor) {
    layers.push_back(radius > 0 ? ui::View(ui::RoundedRectangle(radius).fill(*backgroundColor))
                                : ui::View(*backgroundColor));
  }
  // Drawn above the background and below the subviews, which follow in list order with the last on
  // top.
  if (ui::View c = content(); !c.isEmpty()) layers.push_back(c.frame(w, h));
  for (const auto& s : subviews_) {
    if (s->hidden_) continue;
    const Rect& f = s->frame_;
    // The position is that of the centre, relative to the bounds origin. A subview at x 10 and 40
    // wide is centred at 30, or at 25 once the bounds start at x 5.
    layers.push_back(s->render().position(f.minX() - bounds_.minX() + f.width() / 2,
                                          f.minY() - bounds_.minY() + f.height() / 2));
  }
  // A view with nothing to draw still gets a clear layer, so that it takes up its full size.
  ui::View v = layers.empty() ? ui::View(Color::clear()) : ui::ZStack(ui::Alignment::topLeading(), layers);
  v = v.frame(w, h, ui::Alignment::topLeading());
  if (layer.borderWidth > 0) {
    v = v.overlay(ui::RoundedRectangle(radius).strokeBorder(layer.borderColor, layer.borderWidth));
  }
  // Clipping comes after the border and before the rotation, so the clip shape turns together with
  // the content.
  if (layer.masksToBounds) v = radius > 0 ? v.clipShape(ui::RoundedRectangle(radius)) : v.clipped();
  if (double r = layer.presentedRotation(); r != 0) v = v.rotationEffect(ui::Angle::fromRadians(r));
  if (alpha_ < 1) v = v.opacity(std::max(0.0, alpha_));
  // A view whose traits differ from those around it describes its subtree in its own environment.
  if (owner_ || !traitOverrides().values().changedTraits(TraitCollection{}).empty()) {
    // Only the colour scheme and layout direction are carried over; the other values stay those of
    // the surroundings. They are captured by value, so the closure does not refer back to this
    // view.
    ui::EnvironmentValues env = environment();
    v = v.transformEnvironment([env](ui::EnvironmentValues& e) {
      e.colorScheme = env.colorScheme;
      e.layoutDirection = env.layoutDirection;
    });
  }
  v = decorate(v);
  if (isAccessibilityElement.value_or(isAccessibilityElementByDefault())) {
    // The subtree counts as one element, so its label, value and traits have to come from this
    // view. Values set on the view win over the defaults of its class.
    v = v.accessibilityElement(ui::AccessibilityChildBehavior::ignore);
    std::string label = accessibilityLabel.value_or(defaultAccessibilityLabel());
    if (!label.empty()) v = v.accessibilityLabel(label);
    if (accessibilityValue) v = v.accessibilityValue(*accessibilityValue);
    if (accessibilityHint) v = v.accessibilityHint(*accessibilityHint);
    AccessibilityTraits t = accessibilityTraits.value_or(defaultAccessibilityTraits());
    if (t != 0) v = v.accessibilityAddTraits(t);
  }
  if (!accessibilityIdentifier.empty()) v = v.accessibilityIdentifier(accessibilityIdentifier);
  // A view that is all but transparent is hidden from accessibility too, though it is still drawn.
  if (accessibilityElementsHidden || alpha_ < 0.01) v = v.accessibilityHidden();
  return v;
}

Window::Window(WindowScene* scene, Rect frame) : View(frame), scene_(scene) {
  if (scene_) scene_->addWindow(this);
}

Window::~Window() {
  // The scene holds a raw pointer to this window, which must be gone before the window is.
  if (scene_) scene_->removeWindow(this);
}

void Window::setWindowScene(WindowScene* scene) {
  if (scene == scene_) return;
  if (scene_) scene_->removeWindow(this);
  scene_ = scene;
  if (scene_) scene_->addWindow(this);
  // Runs after the switch, so the traits are compared under the new scene.
  traitsMayHaveChanged();
}

std::vector<ui::ReservedRegion> Window::reservedRegions(ui::ReservedRegionKind kind) const {
  std::vector<ui::ReservedRegion> out;
  for (const auto& r : regions_) {
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

void Window::setReservedRegions(std::vector<ui::ReservedRegion> regions) { regions_ = std::move(regions); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  // The check avoids loading a view merely to remove it.
  if (root_ && root_->isViewLoaded()) root_->view()->removeFromSuperview();
  root_ = std::move(controller);
  if (root_) {
    auto v = root_->view();
    // Sized before it is added, so it already has its final frame when it hears of its new
    // superview and window.
    v->setFrame(Rect({0, 0}, bounds().size));
    addSubview(v);
  }
}

void Window::setSystemSafeAreaInsets(EdgeInsets insets) {
  // Negative and non-finite insets become 0, so the safe area arithmetic below starts from finite
  // values.
  auto c = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  systemInsets_ = {c(insets.top), c(insets.leading), c(insets.bottom), c(insets.trailing)};
  setNeedsLayout();
}

void Window::layoutSubviews() {
  View::layoutSubviews();
  // Set after the base layout, so the root view fills the window whatever that gave it. Subviews
  // are laid out after this method returns, so a new size reaches them in the same pass.
  if (root_ && root_->isViewLoaded()) root_->view()->setFrame(Rect({0, 0}, bounds().size));
}

}  // namespace platform::imperative
