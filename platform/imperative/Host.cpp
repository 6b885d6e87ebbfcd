/*
 * Lays the window out, then passes its environment and rendered tree to the declarative host, so
 * frames are settled before they are described.
 */
#include "platform/imperative/Host.h"

namespace platform::imperative {

WindowHost::WindowHost(std::shared_ptr<Window> window) : window_(std::move(window)), host_(ui::View()) { update(); }

void WindowHost::update() {
  window_->layoutIfNeeded();
  host_.environment() = window_->environment();
  host_.setRoot(window_->render());
  host_.update(window_->bounds().size);
}

ui::Status WindowHost::tap(std::string_view identifier) {
  // The update follows even a failed tap; the tap's own status is returned.
  ui::Status s = host_.tap(identifier);
  update();
  return s;
}

}  // namespace platform::imperative
