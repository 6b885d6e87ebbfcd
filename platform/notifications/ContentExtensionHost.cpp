/*
 * Puts one extension's view controller in a window and drives it through deliveries. The
 * constructor builds scene, window, controller and window host in that order; deliver then hands
 * over a notification, runs what it queued and resizes the window through contentSize.
 */
#include "platform/notifications/ContentExtensionHost.h"

#include "platform/dispatch/Dispatch.h"

namespace platform::notifications {

ContentExtensionHost::ContentExtensionHost(const ContentExtensionPrincipal& principal, double width,
                                           imperative::UserInterfaceStyle style, double initialHeight)
    : scene_(std::make_unique<imperative::WindowScene>(style)) {
  window_ = std::make_shared<imperative::Window>(scene_.get(), ui::Rect(0, 0, width, initialHeight));
  controller_ = principal.makeController ? principal.makeController() : nullptr;
  // With no factory, or one that returns null, a plain controller takes the place, so controller_
  // is set for the other methods and deliver answers with its error.
  if (!controller_) controller_ = std::make_shared<imperative::ViewController>();
  // The system gives the extension its traits before its view loads.
  controller_->setUserInterfaceStyle(style);
  window_->setRootViewController(controller_);
  (void)controller_->view();
  windowHost_ = std::make_unique<imperative::WindowHost>(window_);
  windowHost_->update();
}

ContentExtensionHost::~ContentExtensionHost() = default;

Status ContentExtensionHost::deliver(const Notification& notification) {
  auto* extension = dynamic_cast<NotificationContentExtension*>(controller_.get());
  if (!extension) return Error{"the principal is no notification content extension", "didReceive"};
  extension->didReceive(notification);
  // Work the extension queued on the main queue runs before the system shows the result.
  dispatch::RunLoop::main().runUntil([] { return true; }, 0);
  // Read after the main queue has run, so a preferred size set by queued work counts.
  const ui::Size size = contentSize();
  window_->setFrame(ui::Rect(0, 0, size.width, size.height));
  windowHost_->update();
  return {};
}

ui::Size ContentExtensionHost::contentSize() const {
  const ui::Size preferred = controller_->preferredContentSize;
  // Both sides must be positive: 0 by 300 falls back to the window's current size.
  if (preferred.width > 0 && preferred.height > 0) return preferred;
  return window_->bounds().size;
}

}  // namespace platform::notifications
