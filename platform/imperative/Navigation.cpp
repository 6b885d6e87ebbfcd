/*
 * Keeps a stack of child controllers whose last entry is the one shown, with the bar in front of
 * its view. Pushes made before the view is loaded only extend the stack; `loadView` then attaches
 * whichever controller is on top. Layout places the bar, and the safe area given to the top child
 * is derived from that frame.
 */
#include "platform/imperative/Navigation.h"

#include <algorithm>

namespace platform::imperative {

namespace {
constexpr double kBarHeight = 44;
}

bool BarButtonItem::simulateTap() const {
  if (!isEnabled || !primaryAction || !primaryAction->handler) return false;
  primaryAction->handler();
  return true;
}

ui::View NavigationBar::content() const { return ui::View(Color::rgb(0.1, 0.1, 0.16, 0.85)); }

NavigationController::NavigationController(std::shared_ptr<ViewController> root) : bar_(std::make_shared<NavigationBar>()) {
  if (root) pushViewController(std::move(root), false);
}

ViewController* NavigationController::topViewController() const {
  return children().empty() ? nullptr : children().back().get();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool) {
  if (!controller) return;
  // Read before `addChild`, after which the new controller is the top.
  ViewController* below = topViewController();
  if (below && below->isViewLoaded() && isViewLoaded()) below->view()->removeFromSuperview();
  ViewController* added = controller.get();
  addChild(std::move(controller));
  if (isViewLoaded()) {
    // Index 0 puts the new view behind the bar, which `loadView` added last.
    view()->insertSubview(added->view(), 0);
    added->view()->pinEdgesToSuperview();
  }
  added->didMove(this);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  bar_->setHidden(hidden);
  lastAnimated_ = animated;
  // Hiding or showing the bar changes the top child's safe area, so layout has to run again.
  if (isViewLoaded()) view()->setNeedsLayout();
}

void NavigationController::loadView() {
  setView(std::make_shared<View>(Rect(0, 0, 375, 812)));
  if (ViewController* top = topViewController()) {
    view()->addSubview(top->view());
    top->view()->pinEdgesToSuperview();
  }
  view()->addSubview(bar_);
}

void NavigationController::viewDidLayoutSubviews() {
  const Rect& b = view()->bounds();
  bar_->setFrame(Rect(b.minX(), b.minY() + view()->safeAreaInsets().top, b.width(), kBarHeight));
}

EdgeInsets NavigationController::safeAreaInsetsForChild(const ViewController& child, EdgeInsets inherited) const {
  if (&child != topViewController() || bar_->isHidden() || !child.isViewLoaded()) return inherited;
  // The larger value wins, so the inset never shrinks. With a top inset of 59 and bounds starting
  // at 0, the bar ends at 59 + 44 = 103, and a child at y 0 gets 103.
  inherited.top = std::max(inherited.top, bar_->frame().maxY() - child.viewIfLoaded()->frame().minY());
  return inherited;
}

}  // namespace platform::imperative
