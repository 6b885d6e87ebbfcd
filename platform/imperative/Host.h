// Showing a window of the imperative view layer: layout, PNG, layout dump, accessibility tree and a
// test driver, through the declarative layer's host.
//
//   WindowHost host(window);
//   host.update();                       // lays out what needs it, then describes the tree
//   (void)host.writePNG("out.png", 3);
//   (void)host.tap("main-button");       // the control's touch-up-inside, then update
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/imperative/View.h"
#include "platform/ui/Host.h"

namespace platform::imperative {

class RefreshControl;

class WindowHost {
 public:
  explicit WindowHost(std::shared_ptr<Window> window);
  Window& window() const { return *window_; }
  // Lays the window out and describes it again.
  void update();
  void setClock(std::shared_ptr<const Clock> clock) { host_.setClock(std::move(clock)); }

  std::string dump() const { return host_.dump(); }
  ui::AccessibilityElement accessibilityTree() const { return host_.accessibilityTree(); }
  std::string dumpAccessibility() const { return host_.dumpAccessibility(); }
  std::optional<Rect> frameOf(std::string_view identifier) const { return host_.frameOf(identifier); }
  ui::Status render(double scale, ui::Bitmap& out) const { return host_.render(scale, out); }
  ui::Status writePNG(const std::string& path, double scale = 1) const { return host_.writePNG(path, scale); }
  ui::Status pixel(double scale, int x, int y, Color& out) const { return host_.pixel(scale, x, y, out); }

  // The driver: taps the view carrying `identifier`, then updates.
  ui::Status tap(std::string_view identifier);
  ui::ViewHost& viewHost() { return host_; }

 private:
  std::shared_ptr<Window> window_;
  ui::ViewHost host_;
};

}  // namespace platform::imperative
