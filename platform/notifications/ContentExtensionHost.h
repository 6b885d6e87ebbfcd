// Hosting a notification content extension as the system does: the registration an extension
// makes, and a host that makes its controller, loads its view at a width, delivers notifications,
// runs the main queue and shows the controller at the height it asks for.
//
// Stands in for the system's side of the content-extension protocol. The principal controller is a
// view controller of the imperative view layer that also implements `NotificationContentExtension`;
// the host owns it for as long as it lives (one controller for every delivery, as while the
// notification stays open). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/imperative/Host.h"
#include "platform/imperative/ViewController.h"
#include "platform/notifications/Notifications.h"

namespace platform::notifications {

// What a notification content extension registers: the categories it draws and its principal.
struct ContentExtensionPrincipal {
  std::vector<std::string> categories;
  std::function<std::shared_ptr<imperative::ViewController>()> makeController;
};

struct ContentExtensionRegistration {
  using Value = ContentExtensionPrincipal;
  static constexpr std::string_view name = "notification-content-extension";
};

class ContentExtensionHost {
 public:
  // Makes the controller and loads its view `width` points wide under `style`; the initial height
  // is `initialHeight` until the controller prefers another.
  ContentExtensionHost(const ContentExtensionPrincipal& principal, double width,
                       imperative::UserInterfaceStyle style, double initialHeight = 200);
  ~ContentExtensionHost();

  // Calls `didReceive` (an error when the controller does not implement the protocol), runs the main
  // queue's pending work, then sizes the window to the preferred content size and lays it out.
  Status deliver(const Notification& notification);

  imperative::ViewController& controller() const { return *controller_; }
  // The preferred content size, or the window's size while the controller prefers none.
  ui::Size contentSize() const;
  imperative::WindowHost& window() { return *windowHost_; }

 private:
  std::unique_ptr<imperative::WindowScene> scene_;
  std::shared_ptr<imperative::Window> window_;
  std::unique_ptr<imperative::WindowHost> windowHost_;
  std::shared_ptr<imperative::ViewController> controller_;
};

}  // namespace platform::notifications
