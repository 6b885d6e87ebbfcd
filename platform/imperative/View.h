// Views of the imperative view layer: a tree of reference objects laid out in code.
//
// Stands in for the platform's older imperative view framework. A `View` has a frame in its
// superview's coordinates, bounds, a background colour, alpha, a hidden flag, a small layer (corner
// radius, clipping, a rotation, layer animations and key values) and accessibility attributes.
// `layoutSubviews` places subviews from plain numbers (`LayoutConstraint` constants, edge pins, fixed
// sizes), from the subviews' intrinsic sizes, and from the anchor constraints of AutoLayout.h.
// Drawing goes through the declarative layer: `render()` describes the view and its subtree as a
// `platform::ui::View` positioned in the view's bounds (see `WindowHost` for PNGs and accessibility).
//
//   auto window = std::make_shared<Window>(&scene, Rect(0, 0, 375, 200));
//   auto label = std::make_shared<Label>();  label->setText("Hello");
//   window->addSubview(label);  label->setFrame({16, 16, 200, 24});
//
// Views are owned by their superview (shared pointers); a view knows its superview and window by
// plain pointers that the tree keeps current. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imperative/Traits.h"
#include "platform/ui/Environment.h"
#include "platform/ui/ReservedRegions.h"
#include "platform/ui/View.h"

namespace platform::imperative {

using ui::Color;
using ui::EdgeInsets;
using ui::Point;
using ui::Rect;
using ui::Size;

class View;
class ViewController;
class Window;
class LayoutGuide;  // AutoLayout.h

// Something the system drives that is added to a view (a hinge interaction on a window, Hinge.h).
class Interaction {
 public:
  virtual ~Interaction() = default;
  View* view() const { return view_; }

 private:
  friend class View;
  View* view_ = nullptr;
};

// "No intrinsic size" along an axis.
inline constexpr double kNoIntrinsicMetric = -1;

// Layout priorities of the fitting operations.
using LayoutPriority = double;
inline constexpr LayoutPriority kLayoutPriorityRequired = 1000;
inline constexpr LayoutPriority kLayoutPriorityDefaultHigh = 750;
inline constexpr LayoutPriority kLayoutPriorityDefaultLow = 250;
inline constexpr LayoutPriority kLayoutPriorityFittingSizeLevel = 50;
// The target size asking for the smallest size that fits.
inline constexpr Size kLayoutFittingCompressedSize{0, 0};

// A layout constant as a plain number: the view that owns it reads `constant` in its layout, and a
// change marks that view for layout again.
class LayoutConstraint {
 public:
  explicit LayoutConstraint(double constant = 0, View* owner = nullptr) : constant_(constant), owner_(owner) {}
  double constant() const { return constant_; }
  void setConstant(double constant);
  bool isActive() const { return active_; }
  void setActive(bool active);
  void setOwner(View* owner) { owner_ = owner; }

 private:
  double constant_;
  bool active_ = true;
  View* owner_;
};

// The four constraints that pin a view's edges to its superview's (top, leading, bottom, trailing:
// positive constants move the view's edges inwards).
struct EdgePins {
  std::shared_ptr<LayoutConstraint> top, leading, bottom, trailing;
};

// A basic layer animation, kept on the layer until removed (when not removed on completion).
struct LayerAnimation {
  enum class Timing : std::uint8_t { linear, easeIn, easeOut, easeInOut };
  std::string keyPath;  // "transform" (a z rotation in radians), "opacity"
  double fromValue = 0;
  double toValue = 0;
  double duration = 0.25;
  Timing timing = Timing::linear;
  bool fillsForwards = false;
  bool removedOnCompletion = true;
};

// What the layer of a view carries beyond the view's own values.
struct Layer {
  double cornerRadius = 0;
  bool masksToBounds = false;
  double borderWidth = 0;
  Color borderColor = Color::clear();
  double rotation = 0;  // the transform: a rotation about z, in radians
  std::vector<std::pair<std::string, LayerAnimation>> animations;
  std::vector<std::pair<std::string, double>> keyValues;  // `setValue(forKey:)`

  void addAnimation(LayerAnimation animation, std::string key);
  void removeAllAnimations() { animations.clear(); }
  void setValue(double value, const std::string& key);
  std::optional<double> value(const std::string& key) const;
  // The rotation drawn: the last transform animation's end value when it fills forwards.
  double presentedRotation() const;
};

// Accessibility traits of the imperative layer (the declarative layer's values).
using AccessibilityTraits = ui::AccessibilityTraits;

// The environment a view's content is described in: its traits bridged into the declarative
// layer's environment values.
ui::EnvironmentValues environmentFor(const TraitCollection& traits);
// Adds a bridge from a trait to an environment value (the kit bridges its own traits).
void addTraitBridge(std::function<void(const TraitCollection&, ui::EnvironmentValues&)> bridge);

// The size a declarative view picks for a proposal, laid out in `environment`.
Size measure(const ui::View& view, ui::ProposedSize proposal, const ui::EnvironmentValues& environment = {});

class View : public TraitEnvironment, public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(Rect frame) : frame_(frame), bounds_({0, 0}, frame.size) {}
  ~View() override;

  // Geometry. The frame is in the superview's coordinates; the bounds' origin is the offset of the
  // content (a scrolled view's content offset).
  const Rect& frame() const { return frame_; }
  void setFrame(Rect frame);
  const Rect& bounds() const { return bounds_; }
  void setBounds(Rect bounds);
  Point center() const { return frame_.center(); }
  // A point or rectangle of this view's coordinates in `to`'s (the window's when null); views of
  // another tree convert through their own root. Translations only.
  Point convert(Point point, const View* to) const;
  Rect convert(Rect rect, const View* to) const;
  // Runs `handler` after every change of the bounds (the layer's bounds observation), for as long
  // as the returned token is kept.
  using Observation = std::shared_ptr<std::function<void()>>;
  [[nodiscard]] Observation observeBounds(std::function<void()> handler);

  // Appearance.
  std::optional<Color> backgroundColor;
  std::optional<Color> tintColor;  // none: the superview's
  Color effectiveTintColor() const;
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  bool isUserInteractionEnabled = true;
  bool clipsToBounds() const { return layer.masksToBounds; }
  void setClipsToBounds(bool clips) { layer.masksToBounds = clips; }
  Layer layer;
  int tag = 0;

  // Accessibility. Without an explicit flag a view is an element when its kind says so.
  std::optional<bool> isAccessibilityElement;
  std::optional<std::string> accessibilityLabel, accessibilityValue, accessibilityHint;
  std::string accessibilityIdentifier;
  std::optional<AccessibilityTraits> accessibilityTraits;
  bool accessibilityElementsHidden = false;

  // The tree.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void removeFromSuperview();
  bool isDescendant(const View& of) const;
  Window* window() const;
  // The controller whose root view this is, if any.
  ViewController* owningViewController() const { return owner_; }
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}
  virtual void willRemoveSubview(View&) {}

  // The safe area: how far the window's unsafe margins (status bar, home indicator), a shown
  // navigation bar and the controllers' additional insets reach into the view, in its own
  // coordinates (leading is the left edge, trailing the right). Never negative.
  EdgeInsets safeAreaInsets() const;
  // Runs in a layout pass that finds the safe area changed since the last one (the first pass
  // reports it); the base tells the controller whose root view this is.
  virtual void safeAreaInsetsDidChange();

  // Layout.
  void setNeedsLayout() { needsLayout_ = true; }
  // A constant this view's layout depends on changed: lays out this view and its superview again.
  void constraintsDidChange();
  bool needsLayout() const { return needsLayout_; }
  // Lays out this view when it needs it, then its subviews, top down.
  void layoutIfNeeded();
  // Places the subviews; the base applies edge pins and the centring of pinned subviews.
  virtual void layoutSubviews();
  // The view's natural size; `kNoIntrinsicMetric` along axes without one.
  virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
  void invalidateIntrinsicContentSize();
  // The size that fits in `size`: by default the intrinsic size where there is one, else `size`.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // The size that fits `target`: axes of required priority keep the target's length, the others
  // take the smallest length that fits.
  virtual Size systemLayoutSizeFitting(Size target, LayoutPriority horizontal, LayoutPriority vertical) const;
  // The size used when laying the view out: fixed width and height where set, else intrinsic.
  Size layoutSize() const;

  // Plain-number constraints in code.
  std::shared_ptr<LayoutConstraint> widthConstraint, heightConstraint;
  void setFixedSize(std::optional<double> width, std::optional<double> height);
  // Pins the edges to the superview's edges (or to its layout margins when asked).
  EdgePins pinEdgesToSuperview(EdgeInsets insets = {});
  const std::optional<EdgePins>& edgePins() const { return pins_; }
  // Centres the view in its superview at its layout size, moved by the two constants.
  void centerInSuperview(double dx = 0, double dy = 0);
  EdgeInsets layoutMargins{8, 8, 8, 8};
  // Turns off translation of an autoresizing mask into constraints (recorded only: there is none).
  bool translatesAutoresizingMaskIntoConstraints = true;

  // Layout guides: rectangles in this view's coordinates that anchor constraints place
  // (AutoLayout.h). The view keeps them for its life.
  void addLayoutGuide(std::shared_ptr<LayoutGuide> guide);
  const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return layoutGuides_; }
  // Interactions, kept for the view's life.
  void addInteraction(std::shared_ptr<Interaction> interaction);
  const std::vector<std::shared_ptr<Interaction>>& interactions() const { return interactions_; }

  // Drawing.
  // The view and its subtree as a declarative view of its bounds' size.
  ui::View render() const;
  ui::EnvironmentValues environment() const { return environmentFor(traitCollection()); }

 protected:
  // What the view itself shows in its bounds, under its subviews; nothing by default.
  virtual ui::View content() const { return ui::View(); }
  // Whether the view is an accessibility element when no flag says.
  virtual bool isAccessibilityElementByDefault() const { return false; }
  virtual std::string defaultAccessibilityLabel() const { return {}; }
  virtual AccessibilityTraits defaultAccessibilityTraits() const { return 0; }
  // Wraps the description (a control adds its tap).
  virtual ui::View decorate(ui::View v) const { return v; }

  const TraitEnvironment* traitParent() const override;
  std::vector<TraitEnvironment*> traitChildren() const override;

 private:
  friend class ViewController;
  friend class Window;
  void setSuperview(View* superview);
  void notifyBoundsObservers();
  // The safe area given the superview's, which a layout pass takes once per view and hands down.
  EdgeInsets safeAreaInsetsWithin(const EdgeInsets& superviewSafeArea) const;
  EdgeInsets superviewSafeArea() const;  // none for a window or a view without a superview
  void layoutSubtree(const EdgeInsets& superviewSafeArea);

  Rect frame_;
  Rect bounds_;
  double alpha_ = 1;
  bool hidden_ = false;
  bool needsLayout_ = true;
  View* superview_ = nullptr;
  ViewController* owner_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::optional<EdgePins> pins_;
  std::optional<std::pair<double, double>> centring_;
  std::vector<std::weak_ptr<std::function<void()>>> boundsObservers_;
  std::optional<EdgeInsets> reportedSafeArea_;
  std::vector<std::shared_ptr<LayoutGuide>> layoutGuides_;
  std::vector<std::shared_ptr<Interaction>> interactions_;
};

// A window: the root of a view tree, shown in a window scene whose traits it inherits.
class Window : public View {
 public:
  explicit Window(WindowScene* scene, Rect frame = Rect(0, 0, 375, 812));
  ~Window() override;
  WindowScene* windowScene() const { return scene_; }
  void setWindowScene(WindowScene* scene);
  // The display's reserved regions of `kind` in the window's coordinates, in the order the system
  // lists them; a test sets them (a fold while the device is partly open).
  std::vector<ui::ReservedRegion> reservedRegions(ui::ReservedRegionKind kind) const;
  void setReservedRegions(std::vector<ui::ReservedRegion> regions);

  // The root view controller's view fills the window.
  ViewController* rootViewController() const { return root_.get(); }
  void setRootViewController(std::shared_ptr<ViewController> controller);
  void layoutSubviews() override;
  void sceneDidDisconnect() override { scene_ = nullptr; }
  // The unsafe margins of the display the system gives the window (a status bar of 59 points on a
  // phone held upright, say); zero until set.
  const EdgeInsets& systemSafeAreaInsets() const { return systemInsets_; }
  void setSystemSafeAreaInsets(EdgeInsets insets);

 protected:
  const TraitEnvironment* traitParent() const override { return scene_; }

 private:
  std::vector<ui::ReservedRegion> regions_;
  WindowScene* scene_;
  std::shared_ptr<ViewController> root_;
  EdgeInsets systemInsets_;
};

}  // namespace platform::imperative
