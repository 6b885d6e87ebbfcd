// Hosting a view: layout, drawing to PNG/SVG/PDF, text dumps, accessibility, a gesture driver.
//
// A `ViewHost` owns a root view and what must outlive one update: view state by identity,
// running animations, observed objects, appear/change callbacks. `update(size)` proposes `size`
// to the root, places it centred, then runs the callbacks (and updates again while they change
// state). "Now" is read from the host's clock at each update, so a `VirtualClock` makes
// animations and timer texts deterministic: advance the clock, update, look.
//
//   ViewHost host(myView());
//   host.update({170, 170});
//   host.dump();                      // "VStack (0, 0, 170, 170)\n  Text ..." for tests
//   (void)host.writePNG("out.png", 3);
//   (void)host.tap("start-button");   // runs the button's action, then updates
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/time/Date.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Node;
class HostState;
class Intent;
struct Transaction;

// The result of an operation that can fail on bad input or I/O: the platform's one error value.
using platform::Status;

// A rendering: premultiplied ARGB in native 32-bit words (Cairo's image format), row by row.
struct Bitmap {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  std::vector<std::uint8_t> data;
  // Straight-alpha colour of one pixel; transparent outside.
  Color pixel(int x, int y) const;
};

// PNG bytes of `bitmap` (fast compression: renders are written often and read rarely).
Status encodePNG(const Bitmap& bitmap, std::vector<std::uint8_t>& out);

struct AccessibilityElement {
  bool isContainer = false;
  std::string label, value, hint, identifier;
  AccessibilityTraits traits = 0;
  Rect frame;
  std::vector<AccessibilityElement> children;  // containers only
};

class ViewHost {
 public:
  explicit ViewHost(View root, EnvironmentValues environment = {});
  ~ViewHost();
  ViewHost(const ViewHost&) = delete;
  ViewHost& operator=(const ViewHost&) = delete;

  void setRoot(View root);
  // Changes take effect at the next update; `now` is overwritten from the clock.
  EnvironmentValues& environment() { return environment_; }
  // The clock "now" is read from; the process clock (`currentClock()`) when never set.
  void setClock(std::shared_ptr<const Clock> clock);

  // Lays the root out in `size` (non-finite or negative lengths count as 0).
  void update(Size size);
  // The host's unsafe margins (a status bar, a home indicator): the root is laid out inside them
  // unless it ignores them. Takes effect at the next update.
  void setSafeAreaInsets(EdgeInsets insets);
  // True when state or an observed object changed since the last update.
  bool needsUpdate() const;
  Size size() const { return size_; }

  // The laid-out tree: one line per node, "Kind (x, y, w, h) attributes", indented by depth.
  // What a person would see as broken ends the line as " !flag": "truncated" (text cut short
  // without a line limit asking for it), "clipped" (text outside its frame or cut by a clip or
  // the host's bounds), "word-broken" (a word split across lines), "missing-image".
  std::string dump() const;
  // The broken parts alone, one "Kind "text" (x, y, w, h): flag" each; empty when all is well.
  std::vector<std::string> brokenParts() const;
  AccessibilityElement accessibilityTree() const;
  std::string dumpAccessibility() const;
  // The frame of the node carrying `identifier`, if shown.
  std::optional<Rect> frameOf(std::string_view identifier) const;

  // Drawing at `scale` pixels per point; the background stays transparent.
  Status render(double scale, Bitmap& out) const;
  Status writePNG(const std::string& path, double scale = 1) const;
  Status pngData(std::vector<std::uint8_t>& out, double scale = 1) const;
  // The same PNG, drawn `bandRows` rows at a time: it holds one band instead of the whole
  // rendering, and draws the tree once per band. A tree with shadows, blurs or backdrops, which
  // draw from beyond a band, is drawn whole.
  Status pngDataInBands(std::vector<std::uint8_t>& out, double scale, int bandRows) const;
  // RGBA of one pixel of a rendering at `scale` (for probes in tests).
  Status pixel(double scale, int x, int y, Color& out) const;
  Status writeSVG(const std::string& path) const;
  Status writePDF(const std::string& path) const;

  // The test driver: acts on the view carrying `identifier` (its own gesture, else a gesture
  // inside it, else the nearest around it), then updates. A tap on a `Link` opens its URL and a
  // tap on an intent button runs its intent; a tap that meets neither nor a gesture opens the
  // widget's URL when the tree has one.
  Status tap(std::string_view identifier);
  // A tap at a point in root coordinates, on the deepest view there.
  Status tap(Point location);
  Status press(std::string_view identifier, double seconds);
  Status drag(std::string_view identifier, Size translation, int steps = 4);
  // Holds the button at `identifier` down (its style draws it pressed) until `releasePress`,
  // which lets go without running it, or a `tap`.
  Status pressDown(std::string_view identifier);
  void releasePress();
  // Scrolls the scroll view at (or around) `identifier` by `delta` points, then updates.
  Status scroll(std::string_view identifier, double delta);
  // Insertions and removals of views with a transition, oldest first: "inserted opacity Text "x"".
  const std::vector<std::string>& transitionLog() const { return transitionLog_; }

  // What taps opened and ran, oldest first (intents by their description).
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  const std::vector<std::string>& intentsRun() const { return intentsRun_; }
  // Called for each URL opened; an intent handler replaces running the intent's `perform`.
  void setURLHandler(std::function<void(const std::string&)> handler) { urlHandler_ = std::move(handler); }
  void setIntentHandler(std::function<void(const Intent&)> handler) { intentHandler_ = std::move(handler); }

  bool isAnimating() const;
  // Ends every running animation at its target, then updates.
  void settle();
  const std::vector<Transaction>& transactions() const;

  const Node* rootNode() const { return root_.get(); }

  // Draws the laid-out tree into a Cairo context (`cairo_t*`) at its current transform, for code
  // that paints into a graphics context of its own.
  Status draw(void* cairo) const;

 private:
  void buildAndLayout();
  void runCallbacks();
  Status activate(Node* target, const std::vector<Node*>& ancestors, const std::string& where);
  void openURL(const std::string& url);

  View view_;
  EnvironmentValues environment_;
  std::shared_ptr<const Clock> clock_;
  std::shared_ptr<HostState> state_;
  std::unique_ptr<Node> root_;
  Size size_;
  struct Memory;
  std::unique_ptr<Memory> memory_;
  std::vector<std::string> openedURLs_, intentsRun_, transitionLog_;
  EdgeInsets safeInsets_;
  std::function<void(const std::string&)> urlHandler_;
  std::function<void(const Intent&)> intentHandler_;
};

// For layers that lay out and draw in code (the imperative views): the size `view` picks for
// `proposal` (text measurement among them), and `view` laid out in `rect` and drawn into a Cairo
// context (a `cairo_t*`) at its current transform. Views with state start afresh on each call.
Size measureView(const View& view, ProposedSize proposal, const EnvironmentValues& environment = {});
Size measureText(const Text& text, ProposedSize proposal, const EnvironmentValues& environment = {});
Status drawView(const View& view, const Rect& rect, void* cairoContext, const EnvironmentValues& environment = {});

// One-shot helpers for a view without state of its own.
std::string dumpLayout(const View& view, Size size, EnvironmentValues environment = {});
Status renderPNG(const View& view, Size size, double scale, const std::string& path,
                 EnvironmentValues environment = {});

const char* traitName(AccessibilityTrait trait);

}  // namespace platform::ui
