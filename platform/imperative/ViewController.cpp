/*
 * Keeps the controller tree and each controller's root view linked to one another, and lets a
 * declarative view take part in both as a hosted root view. Parents own children and controllers
 * own views through shared pointers, while the links back up are plain pointers that these
 * functions set and clear. Traits run down the same links, so a change of root view or parent is
 * followed by a trait notification. Hosted views are measured and drawn in an environment built
 * from those traits, so they belong in the tree before they are measured.
 */
#include "platform/imperative/ViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/imperative/Navigation.h"

namespace platform::imperative {

ViewController::~ViewController() {
  // The view and the children can outlive the controller through other shared pointers, so their
  // plain back pointers are cleared here.
  if (view_) view_->owner_ = nullptr;
  for (auto& c : children_) c->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    // Covers a loadView override that sets no view. By the time viewDidLoad runs view_ is set, so
    // it can call view() without loading again. A loadView override must not call view() before
    // setView, as that would start the load over.
    if (!view_) setView(std::make_shared<View>());
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() { setView(std::make_shared<View>(Rect(0, 0, 375, 812))); }

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_) view_->owner_ = nullptr;
  view_ = std::move(view);
  if (view_) {
    view_->owner_ = this;
    view_->traitsMayHaveChanged();
  }
}

void ViewController::addChild(std::shared_ptr<ViewController> child) {
  if (!child || child.get() == this) return;
  if (child->parent_ == this) return;
  // The by-value shared pointer keeps the child alive while its old parent lets go. A child that
  // changes parents gets didMove(nullptr) first, then willMove with the new one.
  if (child->parent_) child->removeFromParent();
  child->willMove(this);
  children_.push_back(child);
  child->parent_ = this;
  child->traitsMayHaveChanged();
}

void ViewController::removeFromParent() {
  ViewController* parent = parent_;
  if (!parent) return;
  // The parent's list may hold the last reference, so this one keeps the controller alive until
  // the function returns. The view stays where it is in the view tree.
  std::shared_ptr<ViewController> keep = shared_from_this();
  std::erase(parent->children_, keep);
  parent_ = nullptr;
  didMove(nullptr);
  traitsMayHaveChanged();
}

void ViewController::setAdditionalSafeAreaInsets(EdgeInsets insets) {
  if (insets == additionalSafeAreaInsets_) return;
  additionalSafeAreaInsets_ = insets;
  if (view_) view_->setNeedsLayout();
}

EdgeInsets ViewController::safeAreaInsetsForChild(const ViewController&, EdgeInsets inherited) const { return inherited; }

NavigationItem& ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
  return *navigationItem_;
}

NavigationController* ViewController::navigationController() const {
  // The search starts at the parent, so a navigation controller never finds itself.
  for (ViewController* c = parent_; c; c = c->parent_) {
    if (auto* n = dynamic_cast<NavigationController*>(c)) return n;
  }
  return nullptr;
}

ViewController::PopoverPresentationController* ViewController::popoverPresentationController() {
  return modalPresentationStyle == ModalPresentationStyle::popover ? &popover_ : nullptr;
}

ViewController::SheetPresentationController* ViewController::sheetPresentationController() {
  switch (modalPresentationStyle) {
    case ModalPresentationStyle::automatic:
    case ModalPresentationStyle::pageSheet:
    case ModalPresentationStyle::formSheet: return &sheet_;
    default: return nullptr;
  }
}

const TraitEnvironment* ViewController::traitParent() const {
  if (view_ && view_->superview()) return view_->superview();
  return parent_;
}

std::vector<TraitEnvironment*> ViewController::traitChildren() const {
  std::vector<TraitEnvironment*> out;
  if (view_) out.push_back(view_.get());
  // Children whose views are not placed yet still inherit through their parent.
  for (const auto& c : children_) {
    // Mirrors traitParent: once a child's view has a superview, its traits come through the view
    // tree instead.
    if (!c->view_ || !c->view_->superview()) out.push_back(c.get());
  }
  return out;
}

ui::View HostingView::content() const {
  // The hosted view starts from the environment of its traits, not from what surrounds the drawing;
  // only "now" and the asset folder carry over from the host.
  ui::EnvironmentValues own = environment();
  // The window is drawn as the root of its declarative tree: its regions are in root coordinates.
  if (const Window* w = window()) own.set<ui::ReservedRegionsKey>(w->reservedRegions(ui::ReservedRegionKind::division));
  // Laid out inside the view's safe area, which its geometry readers measure, as a host's root is.
  return root_.hostedSafeArea(safeAreaInsets()).transformEnvironment([own](ui::EnvironmentValues& env) {
    ui::EnvironmentValues next = own;
    next.now = env.now;
    if (next.assetFolder.empty()) next.assetFolder = env.assetFolder;
    env = next;
  });
}

Size HostingView::intrinsicContentSize() const { return measure(root_, ui::ProposedSize::unspecified(), environment()); }

Size HostingView::sizeThatFits(Size size) const {
  auto axis = [](double v) -> std::optional<double> {
    // An infinite axis becomes an unspecified one: {320, infinity} proposes a width of 320 and
    // leaves the height to the root view.
    if (std::isinf(v)) return std::nullopt;
    return v;
  };
  return measure(root_, ui::ProposedSize{axis(size.width), axis(size.height)}, environment());
}

Size HostingView::systemLayoutSizeFitting(Size target, LayoutPriority horizontal, LayoutPriority vertical) const {
  const bool fixW = horizontal >= kLayoutPriorityRequired;
  const bool fixH = vertical >= kLayoutPriorityRequired;
  // Axes that are not required take the root view's ideal length for the other axis.
  ui::ProposedSize proposal{fixW ? std::optional<double>(target.width) : std::nullopt,
                            fixH ? std::optional<double>(target.height) : std::nullopt};
  Size fit = measure(root_, proposal, environment());
  // Required axes return the target even if the root view picks another length. With target {320,
  // 0}, required width and a low height priority, a root measuring 300 by 44 gives {320, 44}.
  return {fixW ? target.width : fit.width, fixH ? target.height : fit.height};
}

void HostingController::setRootView(ui::View rootView) {
  rootView_ = std::move(rootView);
  // The cast relies on loadView having installed a HostingView, so an override must do so too.
  // Before loading, storing the root view is enough.
  if (isViewLoaded()) static_cast<HostingView&>(*viewIfLoaded()).setRootView(rootView_);
}

Size HostingController::sizeThatFits(Size size) { return view()->sizeThatFits(size); }

void HostingController::loadView() { setView(std::make_shared<HostingView>(rootView_)); }

void ViewController::removeAllChildrenAndSubviews() {
  // Both loops walk copies, since each removal changes the list it comes from.
  for (const auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) child->removeFromParent();
  for (const auto& subview : std::vector<std::shared_ptr<View>>(view()->subviews())) subview->removeFromSuperview();
}

Size ViewController::embedFittingWidth(std::shared_ptr<HostingController> hosting) {
  addChild(hosting);
  // The view joins the tree before it is measured so that it is fitted with the traits it inherits
  // there. `hosting` must not be null.
  view()->addSubview(hosting->view());
  hosting->didMove(this);
  const Rect bounds = view()->bounds();
  const Size fitted = hosting->view()->systemLayoutSizeFitting(
      {bounds.size.width, kLayoutFittingCompressedSize.height}, kLayoutPriorityRequired, kLayoutPriorityFittingSizeLevel);
  hosting->view()->setFrame(Rect(bounds.origin, fitted));
  // Marking the view first makes layoutIfNeeded lay it out even if it was up to date, so the child
  // is placed on return.
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
  return fitted;
}

}  // namespace platform::imperative
