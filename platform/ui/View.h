// The declarative view tree: views as values, composed from leaves, containers and modifiers.
//
// A `View` is an immutable value (cheap to copy, it shares its description). Compose a view the
// way the platform's declarative framework does: a view is a function of its inputs and of the
// environment, built from leaves (`Text`, `Image`, shapes, `Color`, `Canvas`), containers
// (`VStack`, `HStack`, `ZStack`, `ViewThatFits`, `GeometryReader`, `CustomLayout`, `ForEach`)
// and modifiers that each return a new view:
//
//   View card(const std::string& title, double progress) {
//     return VStack(HorizontalAlignment::leading, 4, {
//                Text(title).font(Font::system(17, FontWeight::semibold)),
//                ProgressView(progress),
//            })
//         .padding(12)
//         .background(RoundedRectangle(16, CornerStyle::continuous).fill(Color::hex(0x1C1C3A)))
//         .foregroundColor(Color::white());
//   }
//
// Layout follows the platform's rule: a parent proposes a size, the child chooses its own size,
// the parent places the child. Nothing is laid out until a `ViewHost` (Host.h) renders the view;
// the host also keeps view state, runs animations, builds the accessibility tree and drives
// gestures. Main thread only, like the rest of the layer.
#pragma once

#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/time/Date.h"
#include "platform/ui/Environment.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Path.h"
#include "platform/ui/ReservedRegions.h"
#include "platform/ui/Style.h"

namespace platform::ui {

class Node;
struct BuildContext;
class View;
class Shape;
enum class ContainerBackgroundPlacement : std::uint8_t;  // WidgetEnvironment.h
// How a view below it is drawn in the accented rendering mode: in its group's colour (the
// default), in grey, in its group's colour by luminance, or in its own colours.
enum class WidgetAccentedRenderingMode : std::uint8_t { accented, desaturated, accentedDesaturated, fullColor };

// The description a view is built from. Implementations are immutable once made.
class ViewNode {
 public:
  virtual ~ViewNode() = default;
  // Makes the laid-out node for this description; may return nullptr for nothing.
  virtual std::unique_ptr<Node> build(BuildContext& ctx) const = 0;
  // Groups and `ForEach` spread their children into the container around them.
  struct Child {
    std::string key;  // identity within the parent
    std::shared_ptr<const ViewNode> node;
  };
  virtual bool spreads() const { return false; }
  virtual void spread(std::vector<Child>&) const {}
};

enum class ContentMode : std::uint8_t { fit, fill };

// Accessibility traits a view can carry.
enum class AccessibilityTrait : std::uint16_t {
  button = 1, header = 2, image = 4, staticText = 8, selected = 16, link = 32,
  updatesFrequently = 64, adjustable = 128, notEnabled = 256
};
using AccessibilityTraits = std::uint16_t;
inline constexpr AccessibilityTraits operator|(AccessibilityTrait a, AccessibilityTrait b) {
  return static_cast<AccessibilityTraits>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
enum class AccessibilityChildBehavior : std::uint8_t { ignore, combine, contain };

struct DragValue {
  Point startLocation;
  Point location;
  Size translation;
};

struct Animation;

// A value of T kept by the host for as long as the view keeps its identity.
template <class T>
class Binding {
 public:
  Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}
  static Binding constant(T value) {
    return Binding([value] { return value; }, [](T) {});
  }
  T get() const { return get_(); }
  // Writes the value; the host re-renders on its next update (animated inside `withAnimation`).
  void set(T value) const { set_(std::move(value)); }
  T operator*() const { return get(); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

// Size and frame the geometry reader gives its content.
struct GeometryProxy {
  Size size;
  Rect globalFrame;
  EdgeInsets safeAreaInsets;  // how far the host's unsafe margins reach into the frame
  std::vector<ReservedRegion> displayRegions = {};  // the environment's, in root coordinates
  LayoutDirection layoutDirection = LayoutDirection::leftToRight;
  // The display's reserved regions of `kind` in the reader's own coordinates (ReservedRegions.h).
  std::vector<ReservedRegion> reservedRegions(ReservedRegionKind kind, LayoutDirectionBehavior behavior) const {
    return reservedRegionsIn(displayRegions, kind, globalFrame, layoutDirection, behavior);
  }
};

// How a view comes in or goes out when it is inserted into or removed from the tree.
struct Transition {
  enum class Kind : std::uint8_t { identity, opacity, scale, slide, move };
  Kind kind = Kind::opacity;
  Edge edge = Edge::bottom;  // for `move`
  static Transition opacity() { return {Kind::opacity, Edge::bottom}; }
  static Transition scale() { return {Kind::scale, Edge::bottom}; }
  static Transition slide() { return {Kind::slide, Edge::leading}; }
  static Transition move(Edge edge) { return {Kind::move, edge}; }
  static Transition identity() { return {Kind::identity, Edge::bottom}; }
  std::string name() const;  // "opacity", "move(top)"...
};

class View {
 public:
  View();  // nothing: takes no space and is left out of stacks
  explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
  // A colour or a gradient is a view that fills what it is offered.
  View(const Color& color);                 // NOLINT(google-explicit-constructor)
  View(const LinearGradient& gradient);     // NOLINT(google-explicit-constructor)
  View(const AngularGradient& gradient);    // NOLINT(google-explicit-constructor)
  View(const RadialGradient& gradient);     // NOLINT(google-explicit-constructor)

  const std::shared_ptr<const ViewNode>& node() const { return node_; }
  bool isEmpty() const;

  // Layout.
  View padding(double all = 16) const;
  View padding(Edges edges, double length = 16) const;
  View padding(EdgeInsets insets) const;
  // A fixed frame: axes without a value keep the child's size.
  View frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::center()) const;
  View frame(double width, double height, Alignment alignment = Alignment::center()) const {
    return frame(std::optional<double>(width), std::optional<double>(height), alignment);
  }
  struct FlexibleFrame {
    std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    Alignment alignment = Alignment::center();
  };
  View frame(const FlexibleFrame& f) const;
  View maxWidth(double w = kInfinity, Alignment alignment = Alignment::center()) const;
  View maxHeight(double h = kInfinity, Alignment alignment = Alignment::center()) const;
  View maxSize(Alignment alignment = Alignment::center()) const;
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View layoutPriority(double priority) const;
  View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::fit) const;
  View scaledToFit() const { return aspectRatio(std::nullopt, ContentMode::fit); }
  View scaledToFill() const { return aspectRatio(std::nullopt, ContentMode::fill); }
  View offset(double x, double y) const;
  View position(double x, double y) const;  // centre at (x, y) in the offered space, which it takes
  View zIndex(double z) const;

  // Layers.
  View background(const View& view, Alignment alignment = Alignment::center()) const;
  View overlay(const View& view, Alignment alignment = Alignment::center()) const;

  // Drawing.
  View opacity(double value) const;
  View foregroundColor(const Color& color) const;
  View foregroundStyle(const Paint& paint) const;
  View tint(const Color& color) const;
  // A gradient tint, for gauges and progress views (other views take its first colour).
  View tint(const Gradient& gradient) const;
  View clipShape(const Shape& shape) const;
  View clipped() const;
  View cornerRadius(double radius) const;
  View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center()) const;
  View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const;
  View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center()) const;
  View hidden(bool isHidden = true) const;  // keeps its layout, draws nothing
  View compositingGroup() const;
  View drawingGroup() const { return compositingGroup(); }
  View shadow(const Color& color, double radius, double x = 0, double y = 0) const;
  // Gaussian-like blur of the drawn view (three box passes); vector outputs draw it unblurred.
  View blur(double radius) const;
  // Shows the view only where `mask` is opaque; the mask is laid out like an overlay.
  View mask(const View& mask, Alignment alignment = Alignment::center()) const;
  View blendMultiply() const;

  // Environment.
  View font(const Font& font) const;
  View fontWeight(FontWeight weight) const;
  View fontDesign(FontDesign design) const;
  View imageScale(ImageScale scale) const;
  View lineLimit(std::optional<int> lines) const;
  View minimumScaleFactor(double factor) const;
  View multilineTextAlignment(TextAlignment alignment) const;
  View truncationMode(TruncationMode mode) const;
  View lineSpacing(double points) const;
  // Lines `multiple` times the font's line height apart.
  View lineHeight(double multiple) const;
  View allowsTightening(bool allows = true) const;
  View textCase(std::optional<TextCase> textCase) const;
  View colorScheme(ColorScheme scheme) const;
  View layoutDirection(LayoutDirection direction) const;
  View disabled(bool isDisabled = true) const;
  View now(Date date) const;
  View transformEnvironment(std::function<void(EnvironmentValues&)> change) const;
  template <class Key>
  View environment(typename Key::Value value) const {
    return transformEnvironment([value](EnvironmentValues& env) { env.set<Key>(value); });
  }

  // Accessibility and identity.
  View accessibilityLabel(std::string label) const;
  View accessibilityValue(std::string value) const;
  View accessibilityHint(std::string hint) const;
  View accessibilityIdentifier(std::string id) const;
  View accessibilityAddTraits(AccessibilityTraits traits) const;
  View accessibilityRemoveTraits(AccessibilityTraits traits) const;
  View accessibilityHidden(bool hidden = true) const;
  View accessibilityElement(AccessibilityChildBehavior children = AccessibilityChildBehavior::ignore) const;
  View accessibilitySortPriority(double priority) const;
  // Identity: state below survives while the id stays the same, and resets when it changes.
  View id(std::string identity) const;
  // A free-form note shown in the layout dump as ` [note]`, for layers that add their own
  // markers (an accent group, a deep link) and test them without pixels.
  View tagged(std::string note) const;

  // Widgets and live activities (WidgetEnvironment.h).
  // The backdrop the host draws edge to edge behind the widget, outside the content margins.
  View containerBackground(const View& background, ContainerBackgroundPlacement placement) const;
  // Where a tap on the widget goes (outside its links and buttons).
  View widgetURL(std::string url) const;
  View contentMarginsDisabled(bool disabled = true) const;
  // Puts the view in the widget's accent group (tinted in the accented rendering mode).
  View widgetAccentable(bool accentable = true) const;
  View widgetAccentedRenderingMode(WidgetAccentedRenderingMode mode) const;

  // Controls and containers.
  // The area that takes taps (the test driver's `tap(Point)`), in place of the frame.
  View contentShape(const Shape& shape) const;
  // Lets the view reach into the host's unsafe margins along `edges` where it touches them.
  View ignoresSafeArea(Edges edges = Edges::all()) const;
  // Lays the view out as a host lays out its root, with `insets` as the unsafe margins of the frame
  // it is given: inside them, its geometry readers measuring them and the views below that ignore
  // the safe area growing into that frame. For a host drawn inside a larger view tree.
  View hostedSafeArea(EdgeInsets insets) const;
  // Places `content` along `edge`, the view taking the rest; the view's safe area shrinks by it.
  View safeAreaInset(Edge edge, View content, double spacing = 0) const;
  // Runs after an update with the view's frame (root coordinates) when it changed.
  View onGeometryChange(std::function<void(const Rect&)> action) const;
  // Recorded for the host: how the view enters and leaves (the dump shows " transition=...").
  View transition(const Transition& transition) const;
  // Changes below the view animate with `animation` in an update where `value` changed.
  template <class T>
  View animation(const Animation& animation, T value) const {
    return animationErased(animation, std::any(value), [](const std::any& a, const std::any& b) {
      return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
    });
  }
  // Blurs what is drawn beneath the view by `radius` inside its frame, through `mask`'s alpha
  // when given (laid out over the frame), then draws the view over it.
  View backdropBlur(double radius, View mask = View()) const;
  View buttonStyle(std::function<View(const struct ButtonStyleConfiguration&)> style) const;

  // Gestures (the test driver of Host.h invokes them by identifier).
  View onTapGesture(std::function<void()> action) const;
  View onLongPressGesture(double minimumDuration, std::function<void()> action) const;
  View onDrag(std::function<void(const DragValue&)> changed, std::function<void(const DragValue&)> ended,
              double minimumDistance = 10) const;

  // Lifecycle, run by the host after the update that shows (or stops showing) the view.
  View onAppear(std::function<void()> action) const;
  View onDisappear(std::function<void()> action) const;
  // Runs after an update in which `value` differs from the previous update's.
  template <class T>
  View onChange(T value, std::function<void(const T& oldValue, const T& newValue)> action) const {
    return onChangeErased(
        std::any(value), [](const std::any& a, const std::any& b) {
          return std::any_cast<const T&>(a) == std::any_cast<const T&>(b);
        },
        [action](const std::any& a, const std::any& b) {
          action(std::any_cast<const T&>(a), std::any_cast<const T&>(b));
        });
  }

  // Preferences travel from children up to their ancestors, reduced along the way. A key:
  //   struct K { using Value = double; static Value defaultValue(); static void reduce(Value&, Value); };
  template <class Key>
  View preference(typename Key::Value value) const {
    return preferenceErased(std::type_index(typeid(Key)), std::any(std::move(value)), reducerOf<Key>());
  }
  template <class Key>
  View onPreferenceChange(std::function<void(const typename Key::Value&)> action) const {
    return onPreferenceChangeErased(
        std::type_index(typeid(Key)), reducerOf<Key>(),
        [](const std::any& a, const std::any& b) {
          return std::any_cast<const typename Key::Value&>(a) == std::any_cast<const typename Key::Value&>(b);
        },
        [action](const std::any& v) { action(std::any_cast<const typename Key::Value&>(v)); });
  }

  // Redraws the view whenever `object` announces that it will change.
  View observing(std::shared_ptr<class ObservableObject> object) const;

  // Wraps this view in a modifier description of your own.
  View modified(std::function<std::shared_ptr<const ViewNode>(std::shared_ptr<const ViewNode>)> wrap) const {
    return View(wrap(node_));
  }

  struct Reducer {
    std::function<std::any()> defaultValue;
    std::function<void(std::any&, const std::any&)> reduce;
  };

 protected:
  std::shared_ptr<const ViewNode> node_;

 private:
  View onChangeErased(std::any value, std::function<bool(const std::any&, const std::any&)> equal,
                      std::function<void(const std::any&, const std::any&)> action) const;
  View preferenceErased(std::type_index key, std::any value, Reducer reducer) const;
  View animationErased(const Animation& animation, std::any value,
                       std::function<bool(const std::any&, const std::any&)> equal) const;
  View onPreferenceChangeErased(std::type_index key, Reducer reducer,
                                std::function<bool(const std::any&, const std::any&)> equal,
                                std::function<void(const std::any&)> action) const;
  template <class Key>
  static Reducer reducerOf() {
    return Reducer{[] { return std::any(Key::defaultValue()); },
                   [](std::any& acc, const std::any& next) {
                     Key::reduce(std::any_cast<typename Key::Value&>(acc),
                                 std::any_cast<const typename Key::Value&>(next));
                   }};
  }
};

using Views = std::vector<View>;

// ---- Containers -------------------------------------------------------------------------------

// Spacing `std::nullopt` uses the standard spacing of 8 points between neighbours.
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, Views children);
View VStack(Views children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, Views children);
View HStack(Views children);
View ZStack(Alignment alignment, Views children);
View ZStack(Views children);
// Children that a container spreads in place, as if written there one by one.
View Group(Views children);
// The first child whose ideal size fits the offer along `axes`; the last one otherwise.
View ViewThatFits(Views children, Axes axes = Axes::both());
View ViewThatFits(Axes axes, Views children);
// Takes all it is offered and lays out its content in that size, content at the top-leading corner.
View GeometryReader(std::function<View(const GeometryProxy&)> content);
// Expands along its stack's axis; at least `minLength` long (8 points when not given).
View Spacer(std::optional<double> minLength = std::nullopt);
// A column of a vertical grid: a fixed width, a flexible share between bounds, or as many
// columns of at least `minimum` as fit (adaptive).
struct GridItem {
  enum class Kind : std::uint8_t { fixed, flexible, adaptive };
  Kind kind = Kind::flexible;
  double minimum = 10;
  double maximum = kInfinity;
  std::optional<double> spacing;  // after this column; 8 when not given
  Alignment alignment = Alignment::center();
  static GridItem fixed(double width) { return {Kind::fixed, width, width, std::nullopt, Alignment::center()}; }
  static GridItem flexible(double minimum = 10, double maximum = kInfinity) {
    return {Kind::flexible, minimum, maximum, std::nullopt, Alignment::center()};
  }
  static GridItem adaptive(double minimum, double maximum = kInfinity) {
    return {Kind::adaptive, minimum, maximum, std::nullopt, Alignment::center()};
  }
};
// Children in rows of `columns`, each row as tall as its tallest cell, rows `spacing` apart.
View LazyVGrid(std::vector<GridItem> columns, std::optional<double> spacing, Views children);
// The column widths a vertical grid of `columns` gives `width`.
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width);

// Content laid out at its ideal length along `axis` (the rest of the offer across), clipped to the
// offer and moved by `offset` (how far the content is scrolled, in points).
View ScrollView(Axis axis, View content, double offset = 0);
// A scroll view the test driver scrolls (`ViewHost::scroll`); it starts at `offset` and reports
// each new offset, clamped to its content, after the update that shows it.
View ScrollView(Axis axis, View content, double offset, std::function<void(double)> onOffsetChange);
View Divider();
View EmptyView();

// Repeated content over a collection; each element's identity is `idOf(element)`.
template <class Collection, class IdOf, class Content>
View ForEach(const Collection& items, IdOf idOf, Content content);

// ---- Custom layouts ---------------------------------------------------------------------------

// One child as a custom layout sees it.
class LayoutSubview {
 public:
  explicit LayoutSubview(Node* node) : node_(node) {}
  Size sizeThatFits(ProposedSize proposal) const;
  double priority() const;
  // Places the child with its `anchor` at `position`, at the size it picks for `proposal`.
  void place(Point position, UnitPoint anchor, ProposedSize proposal) const;

 private:
  Node* node_;
};
using LayoutSubviews = std::vector<LayoutSubview>;

// The custom layout protocol: how big the container is for a proposal, and where each child goes.
// A layout places in leading-to-trailing terms: in a right-to-left layout the placement is mirrored
// within the bounds, so the first of a row of children ends up at the right edge.
class Layout {
 public:
  virtual ~Layout() = default;
  virtual Size sizeThatFits(ProposedSize proposal, const LayoutSubviews& subviews) const = 0;
  virtual void placeSubviews(const Rect& bounds, ProposedSize proposal, const LayoutSubviews& subviews) const = 0;
};
View CustomLayout(std::shared_ptr<const Layout> layout, Views children);

// ---- Leaves -----------------------------------------------------------------------------------

struct TextRun {
  std::string text;
  std::optional<Font> font;
  std::optional<Color> color;
  std::optional<double> kerning;
  std::optional<FontWeight> weight;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::optional<Color> underlineColor, strikethroughColor;  // none: the text's colour
  bool monospacedDigits = false;
  double baselineOffset = 0;  // points the run is raised (negative: lowered)
  // Text that depends on the environment's "now" (timers, relative dates); replaces `text`.
  std::function<std::string(const EnvironmentValues&)> dynamic;
};

enum class DateStyle : std::uint8_t { relative, offset, timer };

// Text, one run or several joined with `+`, each run with its own font and colour. Words wrap
// at word boundaries; a word longer than the line breaks between letters without a hyphen (the
// dump marks it broken). Relative, offset and timer texts follow the environment's locale.
class Text : public View {
 public:
  explicit Text(std::string text);
  explicit Text(const char* text) : Text(std::string(text)) {}
  explicit Text(std::vector<TextRun> runs);
  // A date shown against the environment's "now": `relative` "2 hr, 5 min", `offset` "+2 hr, 5 min"
  // (or "-..."), `timer` "2:05:07" counting up or down.
  Text(Date date, DateStyle style);
  // A count-down (or up) over a time range against "now", "1:02:03" or "12:03"; stops at the range's
  // ends, and stands still at `pauseTime` when given. Without hours, minutes run past 59 ("75:03").
  // The time of day of the environment's "now" in its locale and time zone ("10:42 PM"), read
  // afresh at every render.
  static Text currentTime();
  static Text timerInterval(Date start, Date end, bool countsDown = true,
                            std::optional<Date> pauseTime = std::nullopt, bool showsHours = true);

  Text font(const Font& font) const;
  Text fontWeight(FontWeight weight) const;
  Text foregroundColor(const Color& color) const;
  Text kerning(double kerning) const;
  Text bold() const { return fontWeight(FontWeight::bold); }
  Text italic() const;
  Text underline(std::optional<Color> color = std::nullopt) const;
  Text strikethrough(std::optional<Color> color = std::nullopt) const;
  Text monospacedDigit() const;
  Text baselineOffset(double points) const;

  const std::vector<TextRun>& runs() const { return runs_; }
  friend Text operator+(const Text& a, const Text& b);

 private:
  void rebuild();
  std::vector<TextRun> runs_;
};

// An outline drawn to fit the rectangle a shape is given. A shape shown as it is fills with the
// foreground style; `fill` and `stroke` choose the paint.
class Shape : public View {
 public:
  using PathFunction = std::function<Path(const Rect&)>;
  Shape(std::string kind, PathFunction path);

  // Keeps the part of the outline from `from` to `to` (fractions of its length).
  Shape trim(double from, double to) const;
  Shape inset(double amount) const;
  // Rotated about its centre, as a shape (the layout box stays).
  Shape rotation(Angle angle) const;
  View fill(const Paint& paint) const;
  View fill() const;  // the foreground style
  View stroke(const Paint& paint, const StrokeStyle& style) const;
  View stroke(const Paint& paint, double lineWidth = 1) const;
  // A stroke kept inside the shape's box.
  View strokeBorder(const Paint& paint, double lineWidth = 1) const;

  const std::string& kind() const { return kind_; }
  Path path(const Rect& rect) const;

 private:
  std::string kind_;
  PathFunction path_;
  double trimFrom_ = 0, trimTo_ = 1, inset_ = 0;
  Angle rotation_;
};

Shape Rectangle();
Shape RoundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::circular);
Shape Capsule(CornerStyle style = CornerStyle::circular);
Shape Circle();
Shape Ellipse();
// An arc around the middle of the box with radius half the smaller side.
Shape Arc(Angle start, Angle end, bool clockwise = false);
Shape CustomShape(std::function<Path(const Rect&)> path, std::string kind = "Path");

enum class ImageRenderingMode : std::uint8_t { original, templated };

// An image from the asset folder or the asset catalogue (AssetCatalogue.h), a symbol of the
// catalogue, or decoded bytes (PNG). A name found nowhere draws a crossed placeholder box and is
// marked " missing" in the dump; bytes that do not decode draw nothing at zero size.
class Image : public View {
 public:
  explicit Image(std::string name);
  static Image systemName(std::string symbol);
  // PNG bytes; at most `kMaxImageBytes` bytes and `kMaxImagePixels` pixels per side.
  static Image fromData(const std::vector<std::uint8_t>& bytes, double scale = 1);
  static Image decorative(std::string name);
  static constexpr size_t kMaxImageBytes = 16u << 20;
  static constexpr int kMaxImagePixels = 4096;

  Image resizable() const;
  Image renderingMode(ImageRenderingMode mode) const;
  // Names of the drawn system symbols.
  static const std::vector<std::string>& systemSymbolNames();
  // Lets go of the decoded asset files and reduced pictures kept for the next frame (views still
  // drawing one keep it): for a host moving on to other content, as on a memory warning.
  static void releaseCachedImages();

  struct Source;

 private:
  Image() = default;
  void rebuild();
  std::shared_ptr<const Source> source_;
  bool resizable_ = false;
  ImageRenderingMode mode_ = ImageRenderingMode::original;
  bool decorative_ = false;
};

// Drawing into a canvas: paths filled or stroked with paints, through a transform of its own.
// Copies are independent: a copy transformed or faded leaves the original as it was.
class GraphicsContext {
 public:
  explicit GraphicsContext(void* cairo, ColorScheme scheme);
  void translateBy(double x, double y);
  void scaleBy(double x, double y);
  void rotate(Angle angle);
  void setOpacity(double opacity) { opacity_ = opacity; }
  double opacity() const { return opacity_; }
  void fill(const Path& path, const Paint& paint);
  void stroke(const Path& path, const Paint& paint, const StrokeStyle& style);
  // Conic gradient around `center` in canvas coordinates, starting at `angle`.
  static Paint conicGradient(const Gradient& g, Point center, Angle angle = {});

 private:
  void* cairo_;
  ColorScheme scheme_;
  double matrix_[6] = {1, 0, 0, 1, 0, 0};
  double opacity_ = 1;
};
// A view drawn by a function; it takes all it is offered.
View Canvas(std::function<void(GraphicsContext&, Size)> draw);

// A button: runs `action` when tapped; its label is the view given or a text. The environment's
// button style draws it, pressed while the test driver holds it down (`ViewHost::pressDown`).
View Button(std::function<void()> action, View label);
View Button(std::string title, std::function<void()> action);

struct ButtonStyleConfiguration {
  View label;
  bool isPressed = false;
  bool isEnabled = true;
};
using ButtonStyle = std::function<View(const ButtonStyleConfiguration&)>;
struct ButtonStyleKey {
  using Value = ButtonStyle;
  static Value defaultValue() { return nullptr; }
};
// The label as it is, dimmed while pressed.
ButtonStyle plainButtonStyle();
// A tinted capsule behind the label: light (bordered) or filled with the label in white.
ButtonStyle borderedButtonStyle();
ButtonStyle borderedProminentButtonStyle();

// A switch bound to `isOn` beside its label; a tap flips it. On in the tint (green by default).
View Toggle(Binding<bool> isOn, View label);
View Toggle(std::string title, Binding<bool> isOn);

enum class LabelStyle : std::uint8_t { titleAndIcon, titleOnly, iconOnly };
struct LabelStyleKey {
  using Value = LabelStyle;
  static Value defaultValue() { return LabelStyle::titleAndIcon; }
};
// A title with an icon before it (a catalogue symbol), as the environment's label style says.
View Label(std::string title, std::string systemImage);
View Label(View title, View icon);

// ---- Progress ---------------------------------------------------------------------------------

enum class ProgressStyle : std::uint8_t { linear, circular };
// A bar (or ring) filled `value / total`, clamped to 0..1; non-finite values count as 0.
View ProgressView(double value, double total = 1, ProgressStyle style = ProgressStyle::linear);
// Filled by how much of [start, end] lies before the environment's "now" (or after, counting down).
View ProgressView(Date start, Date end, bool countsDown = false, ProgressStyle style = ProgressStyle::linear);
// The same with a label above the bar and a current-value label below it (a timer text, say).
View ProgressView(Date start, Date end, bool countsDown, View label, View currentValueLabel);
// Work of unknown length: a spinner (circular) or a sweeping bar (linear).
View ProgressView(ProgressStyle style = ProgressStyle::circular);

// What a progress view style is given to draw.
struct ProgressConfiguration {
  std::optional<double> fractionCompleted;  // none: indeterminate
  ProgressStyle style = ProgressStyle::linear;
  View label, currentValueLabel;
};
using ProgressViewStyle = std::function<View(const ProgressConfiguration&)>;
struct ProgressViewStyleKey {
  using Value = ProgressViewStyle;
  static Value defaultValue() { return nullptr; }
};
// The layer's own drawing of a configuration: what a custom style yields when it only trims it.
View defaultProgressView(const ProgressConfiguration& configuration);

enum class GaugeStyle : std::uint8_t { linearCapacity, accessoryCircular, accessoryCircularCapacity, accessoryLinear };
struct GaugeLabels {
  View label;              // what is measured (under the circular styles, above the linear one)
  View currentValueLabel;  // inside the circular styles
  View minimumValueLabel, maximumValueLabel;
};
// Circular gauges take the largest square the offer allows (58 points when it says nothing) and
// scale their stroke with it; the tint (a gradient too, `View::tint(Gradient)`) colours the arc.
View Gauge(double value, double minimum, double maximum, GaugeStyle style = GaugeStyle::linearCapacity,
           View currentValueLabel = View());
View Gauge(double value, double minimum, double maximum, GaugeStyle style, GaugeLabels labels);
View Gauge(Date start, Date end, GaugeStyle style = GaugeStyle::accessoryCircularCapacity,
           View currentValueLabel = View());

// A ring filled `fraction` of a turn from `start` (clockwise), its gradient turned with it so that
// the arc starts in the first colour and ends in the last, without a seam.
View GradientRing(double fraction, const Gradient& gradient, double lineWidth,
                  Angle start = Angle::degrees(-90), LineCap cap = LineCap::round);

// The fraction of [start, end] that lies before `now`, 0 to 1. An empty or reversed range is
// 0 before its end and 1 from its end on.
double fractionOfInterval(Date start, Date end, Date now);

// ---- State, observation, animation ------------------------------------------------------------

class ViewHost;

// Builds the view from the environment it is shown in.
View EnvironmentReader(std::function<View(const EnvironmentValues&)> content);

namespace detail {
struct StateSlot {
  std::any value;
};
std::shared_ptr<StateSlot> stateSlot(BuildContext& ctx, const std::function<std::any()>& initial);
std::function<void()> stateInvalidator(BuildContext& ctx);
View statefulErased(std::function<View(BuildContext&)> body);
}  // namespace detail

// A view with state of its own: `initial` the first time the view shows, then what `body` wrote
// through the binding, for as long as the view keeps its identity.
template <class T>
View WithState(T initial, std::function<View(Binding<T>)> body) {
  return detail::statefulErased([initial, body](BuildContext& ctx) {
    std::shared_ptr<detail::StateSlot> slot = detail::stateSlot(ctx, [&] { return std::any(initial); });
    std::weak_ptr<detail::StateSlot> weak = slot;
    std::function<void()> invalidate = detail::stateInvalidator(ctx);
    Binding<T> binding(
        [slot] { return std::any_cast<T>(slot->value); },
        [weak, invalidate](T v) {
          if (auto s = weak.lock()) {
            s->value = std::move(v);
            if (invalidate) invalidate();
          }
        });
    return body(binding);
  });
}

// A reference object that announces changes before they happen, so views showing it refresh.
class ObservableObject {
 public:
  using Token = std::uint64_t;
  virtual ~ObservableObject() = default;
  Token subscribeWillChange(std::function<void()> observer);
  void unsubscribe(Token token);
  // Tells every subscriber that the object is about to change.
  void sendWillChange();

 private:
  std::vector<std::pair<Token, std::function<void()>>> observers_;
  Token next_ = 1;
};

// A published value of an observable object: setting it announces the change first.
template <class T>
class Published {
 public:
  Published(ObservableObject* owner, T value) : owner_(owner), value_(std::move(value)) {}
  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
  void set(T value) {
    owner_->sendWillChange();
    value_ = std::move(value);
  }
  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }

 private:
  ObservableObject* owner_;
  T value_;
};

struct Animation {
  enum class Curve : std::uint8_t { linear, easeIn, easeOut, easeInOut, spring };
  Curve curve = Curve::easeInOut;
  double duration = 0.35;
  double delay = 0;
  // Springs: the period of the undamped spring, the damping ratio (1: no overshoot) and how long
  // a new spring blends from the one it interrupts. Zero response: the duration-based spring.
  double response = 0, dampingFraction = 1, blendDuration = 0;

  static Animation linear(double duration = 0.35) { return {Curve::linear, duration, 0}; }
  static Animation easeIn(double duration = 0.35) { return {Curve::easeIn, duration, 0}; }
  static Animation easeOut(double duration = 0.35) { return {Curve::easeOut, duration, 0}; }
  static Animation easeInOut(double duration = 0.35) { return {Curve::easeInOut, duration, 0}; }
  static Animation spring(double duration = 0.5) { return {Curve::spring, duration, 0}; }
  static Animation spring(double response, double dampingFraction, double blendDuration);
  Animation delayed(double seconds) const { Animation a = *this; a.delay = seconds; return a; }
  // Progress 0 to 1 after `elapsed` seconds (delay included).
  double progress(double elapsed) const;
  friend bool operator==(const Animation&, const Animation&) = default;
};

// Runs `changes` (usually binding writes) as one transaction animated with `animation`.
void withAnimation(const Animation& animation, const std::function<void()>& changes);
// The animation of the transaction being run, if any.
const std::optional<Animation>& currentTransactionAnimation();

// A view drawn from an animatable number: when `value` changes inside an animated transaction
// (or `implicit` is given) the host interpolates from the shown value to the new one and calls
// `content` with the value of each frame.
View Animatable(double value, std::function<View(double)> content,
                std::optional<Animation> implicit = std::nullopt);

// ---- ForEach ----------------------------------------------------------------------------------

namespace detail {
View spreadChildren(std::vector<std::pair<std::string, View>> children);
std::string identityString(const std::string& s);
std::string identityString(const char* s);
template <class T>
std::string identityString(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(v);
  } else {
    return std::string(v);
  }
}
}  // namespace detail

template <class Collection, class IdOf, class Content>
View ForEach(const Collection& items, IdOf idOf, Content content) {
  std::vector<std::pair<std::string, View>> children;
  for (const auto& item : items) {
    children.emplace_back(detail::identityString(idOf(item)), View(content(item)));
  }
  return detail::spreadChildren(std::move(children));
}

}  // namespace platform::ui
