// Laid-out nodes: what a view description becomes for one update of a host.
//
// Internal to the layer and to code that extends it with view kinds of its own (a `ViewNode`
// subclass building a `Node` subclass). A node answers size proposals (answers are cached per
// proposal for the update), is placed at an absolute frame in root coordinates, and draws itself
// with Cairo. Modifiers that do not change layout (opacity, transforms, accessibility, gestures)
// are recorded on the node they modify rather than wrapping it.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/View.h"

typedef struct _cairo cairo_t;                  // NOLINT(modernize-use-using): Cairo's own spelling
typedef struct _cairo_surface cairo_surface_t;  // NOLINT(modernize-use-using)

namespace platform::ui {

class HostState;
class Intent;

// The frame (root coordinates) whose unsafe margins geometry readers measure and views ignoring
// the safe area grow into: the host's bounds, or a hosted region's once it is placed.
struct SafeAreaRegion {
  Rect bounds;
  EdgeInsets insets;
};

struct BuildContext {
  HostState* host = nullptr;  // null for a one-shot render without state
  std::shared_ptr<const SafeAreaRegion> safeArea;  // null: no unsafe margins, bounds empty
  std::shared_ptr<const EnvironmentValues> env;
  std::string path = "";
  std::optional<Axis> stackAxis;  // the axis of the stack directly around, for spacers

  // Builds `node` as a child identified by `key`.
  std::unique_ptr<Node> buildChild(const std::shared_ptr<const ViewNode>& node, const std::string& key,
                                   std::optional<Axis> axis = std::nullopt);
};

struct Effect {
  enum class Kind : std::uint8_t { opacity, offset, scale, rotation, clip, group, shadow, multiply, blur };
  Kind kind = Kind::opacity;
  double a = 0, b = 0, c = 0;
  UnitPoint anchor;
  std::shared_ptr<const Shape> clip;  // empty: the node's frame
  Color color;
};

struct AccessibilityInfo {
  std::optional<std::string> label, value, hint, identifier;
  AccessibilityTraits traits = 0;        // from the view kind (text, image, button)
  AccessibilityTraits addedTraits = 0;
  AccessibilityTraits removedTraits = 0;
  bool hidden = false;
  bool elementByDefault = false;  // text, images, buttons
  std::optional<AccessibilityChildBehavior> element;
  double sortPriority = 0;
};

struct Gestures {
  std::function<void()> tap;
  std::function<void()> longPress;
  double longPressDuration = 0.5;
  std::function<void(const DragValue&)> dragChanged, dragEnded;
  double dragMinimumDistance = 10;
  bool any() const { return tap || longPress || dragChanged || dragEnded; }
};

struct ChangeWatch {
  std::any value;
  std::function<bool(const std::any&, const std::any&)> equal;
  std::function<void(const std::any&, const std::any&)> action;
};

struct PreferenceValue {
  std::type_index key;
  std::any value;
  View::Reducer reducer;
};

struct PreferenceWatch {
  std::type_index key;
  View::Reducer reducer;
  std::function<bool(const std::any&, const std::any&)> equal;
  std::function<void(const std::any&)> action;
};

// How a widget host in a tinted rendering mode recolours what the views below it draw.
struct WidgetTreatment {
  bool vibrant = false;  // luminance to a white template (applied by the host to the whole); else accented
  Color primary;         // the colour of everything outside the accent group
  Color accent;          // the colour of the accent group
};

struct DrawContext {
  cairo_t* cr = nullptr;
  const WidgetTreatment* treatment = nullptr;  // none: views draw in their own colours
  bool inAccentGroup = false;
  WidgetAccentedRenderingMode accentedRendering = WidgetAccentedRenderingMode::accented;
  // The device pixels being drawn into (a band of a rendering, say), when known: nodes whose ink
  // lies wholly outside are not drawn.
  std::optional<Rect> visible = std::nullopt;
};

// A box around everything a node may paint, in the coordinates its frame is given in.
struct Ink {
  enum class Extent : std::uint8_t { nothing, box, anywhere };
  Extent extent = Extent::nothing;
  Rect box;

  static Ink within(const Rect& r);
  static Ink anywhere() { return {Extent::anywhere, {}}; }
  void add(const Ink& other);
};

// The box of device pixels around `r`, a rect in the user space of `cr`.
Ink deviceInk(cairo_t* cr, const Rect& r);

class Node {
 public:
  explicit Node(const BuildContext& ctx) : env(ctx.env), path(ctx.path) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual const char* kind() const = 0;
  // The size this node picks for `proposal`; never negative or non-finite.
  Size sizeThatFits(const ProposedSize& proposal);
  // Fixes the node's frame (absolute) and places its children.
  void place(const Rect& frame);
  // Draws the node with its effects.
  void draw(DrawContext& dc);
  // Where the node, its effects and its children may paint; kept until the node is placed again.
  const Ink& ink();

  virtual bool isSpacer() const { return false; }
  // Distance from the top to the first text baseline when the node is `size` large; views
  // without text answer their bottom.
  virtual double firstBaseline(Size size) { return size.height; }
  // Extra attributes for the dump, each preceded by a space.
  virtual void describe(std::string& out) const;
  // The children that are shown (all but the losers of a first-that-fits).
  virtual std::vector<Node*> shownChildren() const;
  // What a person would see as broken here ("truncated", "clipped", "word-broken",
  // "missing-image"); the dump shows each as " !flag".
  virtual void brokenFlags(std::vector<std::string>& out) const;
  // Text this node reads out when it becomes an accessibility element.
  virtual std::string accessibilityText() const { return {}; }

  std::shared_ptr<const EnvironmentValues> env;
  std::string path;
  Rect frame;
  std::vector<std::unique_ptr<Node>> children;
  std::vector<Effect> effects;  // innermost first
  double layoutPriority = 0;
  double zIndex = 0;
  bool hidden = false;
  AccessibilityInfo accessibility;
  Gestures gestures;
  std::vector<std::function<void()>> appearActions, disappearActions;
  std::vector<ChangeWatch> changeWatches;
  std::vector<PreferenceValue> preferences;
  std::vector<PreferenceWatch> preferenceWatches;
  std::vector<std::string> notes;  // from `tagged`, shown in the dump

  // What a widget host reads off the tree (WidgetEnvironment.h).
  std::optional<std::string> widgetURL;  // where a tap on the widget goes
  std::optional<std::string> linkURL;    // where a tap on this part goes
  std::shared_ptr<const Intent> intent;  // what a tap on this button runs
  std::shared_ptr<const ViewNode> containerBackground;
  std::shared_ptr<const EnvironmentValues> containerBackgroundEnv;
  bool contentMarginsDisabled = false;
  std::optional<bool> accentable;  // set: in (or out of) the widget's accent group
  std::optional<WidgetAccentedRenderingMode> accentedRendering;

  // Controls and containers (Controls.cpp).
  std::shared_ptr<const Shape> contentShape;  // where taps land, in place of the frame
  std::function<void(const Rect&)> geometryWatch;
  std::optional<Transition> transition;
  bool inserted = false;  // shown first in this update, with a transition
  std::function<void(double)> scrollWatch;
  double scrollOffset = 0;  // a scroll view's offset as laid out

 protected:
  virtual Size computeSize(const ProposedSize& proposal) = 0;
  virtual void placeChildren(const Rect& frame);
  // Draws what the node itself shows; the default draws the shown children by z order.
  virtual void drawContent(DrawContext& dc);
  // Where `drawContent` may paint besides drawing children, before the node's effects: a node
  // that draws anything itself answers a box holding all of it (antialiasing aside), or anywhere.
  // What it paints outside that box may be left out of a band of a rendering.
  virtual Ink ownInk() { return {}; }

 private:
  void drawEffects(DrawContext& dc, int index);
  void drawTreated(DrawContext& dc);
  std::vector<std::pair<ProposedSize, Size>> cache_;
  std::optional<Ink> ink_;
};

// A node without content of its own laying out one child in its own frame (used by wrappers).
std::unique_ptr<Node> makeEmptyNode(const BuildContext& ctx);

// Aligns a child of `size` inside `bounds`, honouring the layout direction.
Point alignedOrigin(const Rect& bounds, Size size, Alignment alignment, LayoutDirection direction);

// The part of `region`'s bounds inside its unsafe margins.
Rect safeRect(const SafeAreaRegion& region);
// Lays `root` out as a host lays out its root: at the size it picks for the safe rect (the rect's
// length along an axis it leaves open), centred there.
void placeInSafeArea(Node& root, const SafeAreaRegion& region);

// Sets Cairo's source to `paint` over `bounds`.
void setPaint(cairo_t* cr, const Paint& paint, const Rect& bounds, ColorScheme scheme, double opacity = 1);
void appendPath(cairo_t* cr, const Path& path);
// Fills the current Cairo path with an angular gradient (Cairo has none of its own).
void fillAngular(cairo_t* cr, const AngularGradient& g, const Rect& bounds, ColorScheme scheme, double opacity);

// Draws `content` as the vibrant treatment sees it: its luminance as the alpha of white.
void drawVibrant(DrawContext& dc, const std::function<void()>& content);

// Blurs an image surface in place: three box passes of about `radius` device pixels.
void blurSurface(cairo_surface_t* surface, double radius);

std::string formatNumber(double v);
std::string formatRect(const Rect& r);

}  // namespace platform::ui
