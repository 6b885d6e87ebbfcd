/*
 * Tracks the fold of a partially open display and helps layouts keep clear of it. A per-window
 * observer combines the hinge status with the window's division region and writes the result into
 * the scene's trait overrides. Layout guides and sheets then react to changes of that trait, and
 * `activeFoldFrame` supplies the fold's rectangle in a view's coordinates. The geometry in
 * `FoldAvoidance` is pure arithmetic on rectangles and needs no window. Below the required release
 * the entry points return early or leave the guide equal to its view.
 */
#include "TovrelKit/DisplayFold.h"

#include <algorithm>

#include "TovrelKit/Availability.h"
#include "platform/imperative/Hinge.h"
#include "platform/imperative/VerticalBar.h"

namespace tovrel {

namespace ui = platform::ui;
using imperative::Anchors;
using imperative::anchors;
using imperative::Constraints;
using ui::Rect;

namespace {

// The lambda runs during static initialisation and returns a value only so that a constant can
// hold it. The bridge it registers copies the trait into the environment under `DisplayFoldKey`.
const bool kBridged = [] {
  imperative::addTraitBridge([](const imperative::TraitCollection& traits, ui::EnvironmentValues& env) {
    env.set<DisplayFoldKey>(displayFold(traits));
  });
  return true;
}();

// The window's first active division region (the fold), in the window's coordinates.
std::optional<Rect> firstActiveDivision(const imperative::Window& window) {
  for (const ui::ReservedRegion& region : window.reservedRegions(ui::ReservedRegionKind::division)) {
    if (region.isActive) return region.frame;
  }
  return std::nullopt;
}

// Keeps one window's scene trait up to date; held by the hinge interaction and the trait
// registration, it refers to the window weakly.
struct DisplayFoldObserver {
  std::weak_ptr<imperative::View> window;
  // A window no shared pointer owns: the interaction and registration calling the observer are
  // the window's own and go with it.
  imperative::Window* unshared = nullptr;
  // The last hinge status is kept here because the trait registration calls `update` with no hinge
  // to ask.
  bool isPartiallyOpen = false;

  void update() const {
    auto view = window.lock();
    auto* w = view ? dynamic_cast<imperative::Window*>(view.get()) : unshared;
    // Covers a window that has gone as well as one not yet attached to a scene; there is nowhere
    // to store the trait in either case.
    if (w == nullptr || w->windowScene() == nullptr) return;
    DisplayFold value = DisplayFold::none;
    if (isPartiallyOpen) {
      if (const std::optional<Rect> fold = firstActiveDivision(*w)) {
        // A region narrower than it is tall runs top to bottom: 20 by 800 is vertical, 800 by 20
        // horizontal. A square one counts as horizontal.
        value = fold->width() < fold->height() ? DisplayFold::vertical : DisplayFold::horizontal;
      }
    }
    imperative::WindowScene& scene = *w->windowScene();
    // Compares first, so repeated hinge reports with the same outcome do not write the override
    // again.
    if (value != displayFold(scene.traitCollection())) setDisplayFold(scene.traitOverrides(), value);
  }
};

// The kit's hinge interaction, told apart from others so that a window is observed once.
class DisplayFoldInteraction final : public imperative::HingeInteraction {
 public:
  using HingeInteraction::HingeInteraction;
};

// Reports each new size of its bounds after laying out; pinned under its view's other subviews.
class SizeObserverView final : public imperative::View {
 public:
  std::function<void(const Rect&)> onResize;

  void layoutSubviews() override {
    View::layoutSubviews();
    // Only the size is compared, so a moved origin is not reported. The first layout pass finds no
    // stored size and always reports.
    if (lastSize_ && *lastSize_ == bounds().size) return;
    // Stored before the callback, so a layout pass set off by the callback does not report the
    // same size twice.
    lastSize_ = bounds().size;
    if (onResize) onResize(bounds());
  }

 private:
  std::optional<ui::Size> lastSize_;
};

}  // namespace

DisplayFold displayFold(const imperative::TraitCollection& traits) { return traits.get<DisplayFoldTrait>(); }
DisplayFold displayFold(const imperative::MutableTraits& overrides) { return overrides.get<DisplayFoldTrait>(); }
void setDisplayFold(imperative::MutableTraits& overrides, DisplayFold fold) {
  (void)kBridged;
  overrides.set<DisplayFoldTrait>(fold);
}

void observeDisplayFold(imperative::Window& window) {
  if (!isRunning(release::displayFold)) return;
  // The interaction's type serves as the marker of an observed window, which makes a second call
  // for the same window harmless.
  for (const auto& interaction : window.interactions()) {
    if (dynamic_cast<const DisplayFoldInteraction*>(interaction.get()) != nullptr) return;  // observed already
  }
  auto observer = std::make_shared<DisplayFoldObserver>();
  observer->window = window.weak_from_this();
  if (observer->window.expired()) observer->unshared = &window;
  // This handler and the registration below share one observer, so the status stored here is the
  // one used there. The observer holds the window weakly because the window in turn holds the
  // interaction.
  window.addInteraction(std::make_shared<DisplayFoldInteraction>([observer](imperative::HingeInteraction& hinge) {
    const std::optional<imperative::Hinge> state = hinge.hinge();
    // A missing hinge state counts as not partially open, which resets the trait to `none`.
    observer->isPartiallyOpen = state && state->status == imperative::kHingeStatusPartiallyOpen;
    observer->update();
  }));
  window.registerForTraitChanges(imperative::systemTraitsAffectingVerticalBarEdge(),
                                 [observer](imperative::TraitEnvironment&, const imperative::TraitCollection&) {
                                   observer->update();
                                 });
}

std::optional<Rect> activeFoldFrame(const imperative::View& view) {
  if (!isRunning(release::displayFold)) return std::nullopt;
  // The trait is the gate: even with an active division region, no frame is returned while the
  // trait says `none`.
  if (displayFold(view.traitCollection()) == DisplayFold::none) return std::nullopt;
  imperative::Window* window = view.window();
  if (window == nullptr) return std::nullopt;
  const std::optional<Rect> fold = firstActiveDivision(*window);
  if (!fold) return std::nullopt;
  return window->convert(*fold, &view);
}

namespace FoldAvoidance {

// Picks one side of the fold inside `area`. The trailing side wins unless it is less than half as
// wide as the other. With an area from 0 to 800 read left to right, a fold at 390 to 410 leaves
// 390 on both sides and gives the right one; a fold at 600 to 620 leaves 600 and 180, and as 180
// is under 300 the left one is returned.
Rect clearArea(const Rect& area, const Rect& fold, DisplayFold axis, bool isRightToLeft) {
  switch (axis) {
    case DisplayFold::none: return area;
    case DisplayFold::vertical: {
      // A fold that merely touches an edge does not count as crossing, and the area comes back
      // whole.
      if (!(fold.maxX() > area.minX() && fold.minX() < area.maxX())) return area;
      const Rect left(area.minX(), area.minY(), std::max(fold.minX() - area.minX(), 0.0), area.height());
      // Clamped to the area, so a fold reaching past the right edge leaves an empty right side
      // located on that edge, not outside it.
      const double rightX = std::min(fold.maxX(), area.maxX());
      const Rect right(rightX, area.minY(), std::max(area.maxX() - rightX, 0.0), area.height());
      const Rect& preferred = isRightToLeft ? left : right;  // the trailing side
      const Rect& other = isRightToLeft ? right : left;
      return preferred.width() >= 0.5 * other.width() ? preferred : other;
    }
    case DisplayFold::horizontal: {
      if (!(fold.maxY() > area.minY() && fold.minY() < area.maxY())) return area;
      const Rect top(area.minX(), area.minY(), area.width(), std::max(fold.minY() - area.minY(), 0.0));
      const double bottomY = std::min(fold.maxY(), area.maxY());
      const Rect bottom(area.minX(), bottomY, area.width(), std::max(area.maxY() - bottomY, 0.0));
      // The bottom part plays the preferred role here; reading direction has no influence on this
      // axis.
      return bottom.height() >= 0.5 * top.height() ? bottom : top;
    }
  }
  return area;
}

// Moves a frame off the fold, shrinking it only when the clear side is too small. With bounds 0 to
// 800 and a fold at 390 to 410, read left to right, a frame from 300 to 500 keeps its width of 200
// and moves to x 410; one 500 wide is cut to 390.
Rect frame(const Rect& frame, const Rect& fold, DisplayFold axis, const Rect& bounds, bool isRightToLeft) {
  switch (axis) {
    case DisplayFold::none: return frame;
    case DisplayFold::vertical: {
      // A frame that does not overlap the fold stays where it is, even on the side `clearArea`
      // would not choose.
      if (!(frame.minX() < fold.maxX() && frame.maxX() > fold.minX())) return frame;
      const Rect clear = clearArea(bounds, fold, axis, isRightToLeft);
      const double width = std::min(clear.width(), frame.width());
      // The inner `max` pushes the frame past the clear side's start, the outer `min` pulls it
      // back if it would then run over the end. As the width is already capped, the result fits.
      const double x = std::min(clear.maxX() - width, std::max(frame.minX(), clear.minX()));
      return {x, frame.minY(), width, frame.height()};
    }
    case DisplayFold::horizontal: {
      if (!(frame.minY() < fold.maxY() && frame.maxY() > fold.minY())) return frame;
      const Rect clear = clearArea(bounds, fold, axis, isRightToLeft);
      const double height = std::min(clear.height(), frame.height());
      const double y = std::min(clear.maxY() - height, std::max(frame.minY(), clear.minY()));
      return {frame.minX(), y, frame.width(), height};
    }
  }
  return frame;
}

}  // namespace FoldAvoidance

void placesSheetBesideFold(imperative::ViewController& controller) {
  if (!isRunning(release::sheetPlacement)) return;
  auto place = [](imperative::ViewController& c) {
    auto* sheet = c.sheetPresentationController();
    if (sheet == nullptr) return;
    const std::int64_t wanted =
        displayFold(c.traitCollection()) == DisplayFold::vertical ? kSheetPlacementBesideFold : kSheetPlacementAutomatic;
    // Returns before `animateChanges`, so a trait change that leaves the placement as it is starts
    // no animation.
    if (sheet->preferredPlacement == wanted) return;
    sheet->animateChanges([sheet, wanted] { sheet->preferredPlacement = wanted; });
  };
  // Applies the present fold at once; the registration below handles later changes with the same
  // lambda.
  place(controller);
  controller.registerForTraitChanges<DisplayFoldTrait>(
      [place](imperative::TraitEnvironment& environment, const imperative::TraitCollection&) {
        if (auto* c = dynamic_cast<imperative::ViewController*>(&environment)) place(*c);
      });
}

std::shared_ptr<FoldAvoidingLayoutGuide> FoldAvoidingLayoutGuide::add(imperative::View& view) {
  // At most one guide is added per view through here: later calls return the existing one with its
  // constraints and observers in place.
  for (const auto& existing : view.layoutGuides()) {
    if (auto guide = std::dynamic_pointer_cast<FoldAvoidingLayoutGuide>(existing)) return guide;
  }
  auto guide = std::make_shared<FoldAvoidingLayoutGuide>();
  view.addLayoutGuide(guide);
  const Anchors g = anchors(*guide), v = anchors(view);
  // The operands are swapped for bottom and right so that all four constants are distances inward
  // from the view's edges, as `update` computes them.
  guide->insets_ = InsetConstraints{g.top == v.top, g.left == v.left, v.bottom == g.bottom, v.right == g.right};
  imperative::activate({guide->insets_->top, guide->insets_->left, guide->insets_->bottom, guide->insets_->right});

  if (isRunning(release::displayFold)) {
    // The handlers live with the view and hold the guide weakly, so they do not prolong its life.
    std::weak_ptr<FoldAvoidingLayoutGuide> weak = guide;
    view.registerForTraitChanges<DisplayFoldTrait>([weak](imperative::TraitEnvironment&, const imperative::TraitCollection&) {
      if (auto g2 = weak.lock()) g2->update();
    });
    // A resize need not change the trait, yet the insets depend on the bounds; this hidden view
    // reports it. Its first layout also brings the first `update`, as none is called here.
    auto observer = std::make_shared<SizeObserverView>();
    observer->onResize = [weak](const Rect&) {
      if (auto g2 = weak.lock()) g2->update();
    };
    observer->translatesAutoresizingMaskIntoConstraints = false;
    observer->isUserInteractionEnabled = false;
    observer->accessibilityElementsHidden = true;
    view.insertSubview(observer, 0);
    const Anchors o = anchors(*observer);
    imperative::activate({o.top == v.top, o.left == v.left, o.bottom == v.bottom, o.right == v.right});
  }
  return guide;
}

void FoldAvoidingLayoutGuide::update() {
  imperative::View* view = owningView();
  if (view == nullptr || !insets_) return;
  const Rect bounds = view->bounds();
  // Starting from the full bounds means that without an active fold all four insets return to
  // zero.
  Rect clear = bounds;
  if (const std::optional<Rect> fold = activeFoldFrame(*view)) {
    const imperative::TraitCollection traits = view->traitCollection();
    clear = FoldAvoidance::clearArea(bounds, *fold, displayFold(traits),
                                     traits.layoutDirection() == imperative::LayoutDirection::rightToLeft);
  }
  auto assign = [](imperative::AnchorConstraint& c, double value) {
    // Unchanged constants are left alone, which matters because `update` can run from within a
    // layout pass of the observer view.
    if (c.constant() != value) c.setConstant(value);
  };
  // With bounds 0 to 800 wide and a clear side from 410 to 800, the left inset becomes 410 and the
  // other three 0.
  assign(*insets_->top, clear.minY() - bounds.minY());
  assign(*insets_->left, clear.minX() - bounds.minX());
  assign(*insets_->bottom, bounds.maxY() - clear.maxY());
  assign(*insets_->right, bounds.maxX() - clear.maxX());
}

// Builds inequalities, so the item is kept within the guide but its size and exact position remain
// for other constraints to settle. Without an axis both pairs are returned. The list is empty
// below the required release, and `constrain` then activates nothing.
Constraints FoldAvoidingLayoutGuide::containment(const Anchors& item, std::optional<ui::Axis> axis) {
  if (!isRunning(release::displayFold)) return {};
  const Anchors g = anchors(*this);
  Constraints out;
  if (!axis || *axis == ui::Axis::horizontal) {
    out.push_back(item.left >= g.left);
    out.push_back(item.right <= g.right);
  }
  if (!axis || *axis == ui::Axis::vertical) {
    out.push_back(item.top >= g.top);
    out.push_back(item.bottom <= g.bottom);
  }
  return out;
}

Constraints FoldAvoidingLayoutGuide::containmentConstraints(imperative::View& view, std::optional<ui::Axis> axis) {
  return containment(anchors(view), axis);
}
Constraints FoldAvoidingLayoutGuide::containmentConstraints(imperative::LayoutGuide& guide,
                                                            std::optional<ui::Axis> axis) {
  return containment(anchors(guide), axis);
}
// Unlike `containmentConstraints`, which leaves activation to the caller, this activates the list
// and returns it so the caller can still reach the constraints.
Constraints FoldAvoidingLayoutGuide::constrain(imperative::View& view, std::optional<ui::Axis> axis) {
  Constraints out = containmentConstraints(view, axis);
  imperative::activate(out);
  return out;
}
Constraints FoldAvoidingLayoutGuide::constrain(imperative::LayoutGuide& guide, std::optional<ui::Axis> axis) {
  Constraints out = containmentConstraints(guide, axis);
  imperative::activate(out);
  return out;
}

}  // namespace tovrel
