// Leaf views and controls of the imperative view layer: labels, images and image views, stack
// views, controls with target-action, and buttons with a configuration.
//
// Stand-ins for the platform's label, image view, stack view, control and button. Each draws
// through the declarative layer (text, images and shapes) and sizes itself by measuring what it
// draws. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imperative/View.h"

namespace platform::imperative {

using ui::Font;
using ui::FontWeight;

enum class TextAlignment : std::uint8_t { natural, left, center, right };

class Label : public View {
 public:
  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text);
  Font font = Font::system(17);
  Color textColor = Color::primary();
  TextAlignment textAlignment = TextAlignment::natural;
  // 0: as many lines as needed.
  int numberOfLines = 1;
  bool adjustsFontSizeToFitWidth = false;
  double minimumScaleFactor = 0;  // 0: as small as needed when adjusting
  // Width a multi-line label wraps at when asked for its intrinsic size (0: none).
  double preferredMaxLayoutWidth = 0;

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  // The text as drawn, for composition elsewhere.
  ui::View textView() const;

 protected:
  ui::View content() const override;
  bool isAccessibilityElementByDefault() const override { return text_ && !text_->empty(); }
  std::string defaultAccessibilityLabel() const override { return text_.value_or(""); }
  AccessibilityTraits defaultAccessibilityTraits() const override {
    return static_cast<AccessibilityTraits>(ui::AccessibilityTrait::staticText);
  }

 private:
  std::optional<std::string> text_;
};

// An image value: a named image of the asset folder, a drawn system symbol, decoded bytes, or a
// colour-filled rectangle of a size (what an image renderer filled with one colour gives).
class Image {
 public:
  static Image named(std::string name);
  static Image systemName(std::string symbol);
  static Image fromData(const std::vector<std::uint8_t>& bytes, double scale = 1);
  // An image of `size` whose whole rectangle is filled with `color`.
  static Image filled(Color color, Size size);
  enum class RenderingMode : std::uint8_t { automatic, alwaysOriginal, alwaysTemplate };
  Image withRenderingMode(RenderingMode mode) const;

  // The image drawn to fill the rectangle it is given.
  ui::View view() const;
  // Its natural size in points (zero for what does not resolve).
  Size size() const;
  const std::string& name() const { return name_; }
  bool isSymbol() const { return symbol_; }
  RenderingMode renderingMode() const { return mode_; }

 private:
  std::string name_;
  bool symbol_ = false;
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  double scale_ = 1;
  std::optional<Color> fill_;
  Size fillSize_;
  RenderingMode mode_ = RenderingMode::automatic;
};

enum class ContentMode : std::uint8_t { scaleToFill, scaleAspectFit, scaleAspectFill, center };

class ImageView : public View {
 public:
  ImageView() = default;
  explicit ImageView(std::optional<Image> image) : image_(std::move(image)) {}
  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image);
  ContentMode contentMode = ContentMode::scaleToFill;
  Size intrinsicContentSize() const override;

 protected:
  ui::View content() const override;

 private:
  std::optional<Image> image_;
};

enum class StackAxis : std::uint8_t { horizontal, vertical };
enum class StackAlignment : std::uint8_t { fill, leading, center, trailing };  // leading is top for a row
enum class StackDistribution : std::uint8_t { fill, fillEqually, equalSpacing, equalCentering };

// Lays its arranged subviews out in a row or a column at their layout sizes; hidden ones are left
// out. With `fill`, room left over goes to the views without an intrinsic length along the axis
// (else it stays at the end) and a shortfall is taken from the last view.
class StackView : public View {
 public:
  StackView() = default;
  explicit StackView(std::vector<std::shared_ptr<View>> arranged);
  StackAxis axis = StackAxis::horizontal;
  double spacing = 0;
  StackAlignment alignment = StackAlignment::fill;
  StackDistribution distribution = StackDistribution::fill;
  bool isLayoutMarginsRelativeArrangement = false;

  const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
  void addArrangedSubview(std::shared_ptr<View> view);
  void insertArrangedSubview(std::shared_ptr<View> view, size_t index);
  void removeArrangedSubview(const View& view);

  void layoutSubviews() override;
  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void willRemoveSubview(View& view) override;

 private:
  Size arrangedSize(const View& v, double across) const;
  std::vector<std::shared_ptr<View>> arranged_;
};

// Control events and states.
enum class ControlEvent : std::uint16_t { touchDown = 1, touchUpInside = 2, valueChanged = 4, primaryActionTriggered = 8 };
enum class ControlState : std::uint8_t { normal = 0, highlighted = 1, disabled = 2, selected = 4 };

// Something a control sends actions to: it performs actions by name (the platform's selectors).
class ActionTarget {
 public:
  virtual ~ActionTarget() = default;
  // Runs the action named `selector`; false when the target has none by that name.
  virtual bool performAction(std::string_view selector, class Control& sender) = 0;
};

class Control : public View {
 public:
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  ControlState state() const;

  // Target-action: the target is held weakly; the same triple is registered once.
  void addTarget(const std::shared_ptr<ActionTarget>& target, std::string selector, ControlEvent event);
  // Removes the triple; an empty selector removes every action of the target for the event.
  void removeTarget(const ActionTarget* target, std::string_view selector, ControlEvent event);
  // Closure actions (the platform's action objects).
  void addAction(std::function<void()> action, ControlEvent event);
  // Number of registrations for `event` (targets still alive and closures).
  size_t actionCount(ControlEvent event) const;
  void sendActions(ControlEvent event);
  // A touch that ends inside the control (what the driver's tap does).
  void simulateTap();

 protected:
  ui::View decorate(ui::View v) const override;

 private:
  struct TargetAction {
    std::weak_ptr<ActionTarget> target;
    const ActionTarget* identity = nullptr;
    std::string selector;
    ControlEvent event;
    std::function<void()> closure;
  };
  std::vector<TargetAction> actions_;
  bool enabled_ = true, selected_ = false, highlighted_ = false;
};

// Directional insets: top, leading, bottom, trailing.
using DirectionalEdgeInsets = EdgeInsets;

// The attributes of a button's title a transformer may change.
struct TextAttributes {
  Font font = Font::system(17);
  std::optional<Color> foregroundColor;
};

struct ButtonConfiguration {
  enum class Style : std::uint8_t { plain, tinted, gray, filled };
  enum class CornerStyle : std::uint8_t { fixed, dynamic, small, medium, large, capsule };
  Style style = Style::plain;
  std::optional<std::string> title;
  std::optional<Image> image;
  double imagePadding = 0;
  std::optional<Color> baseForegroundColor;
  std::optional<Color> baseBackgroundColor;
  CornerStyle cornerStyle = CornerStyle::dynamic;
  double backgroundCornerRadius = 0;  // for `fixed`
  DirectionalEdgeInsets contentInsets{7, 12, 7, 12};
  // Changes the title's attributes in place.
  std::function<void(TextAttributes&)> titleTextAttributesTransformer;

  static ButtonConfiguration plain();
  static ButtonConfiguration tinted();
  static ButtonConfiguration gray();
  static ButtonConfiguration filled();

  // What the configuration draws with for a title in `tint`.
  Color resolvedForeground(Color tint) const;
  std::optional<Color> resolvedBackground(Color tint) const;
  TextAttributes resolvedTitleAttributes() const;
  double cornerRadius(Size size) const;
};

class Button : public Control {
 public:
  enum class Type : std::uint8_t { custom, system };
  explicit Button(Type type = Type::system);

  const std::optional<ButtonConfiguration>& configuration() const { return configuration_; }
  void setConfiguration(std::optional<ButtonConfiguration> configuration);
  // Asks for the configuration to be updated now (runs the update handler).
  virtual void updateConfiguration();
  std::function<void(Button&)> configurationUpdateHandler;

  void setTitle(std::optional<std::string> title, ControlState state = ControlState::normal);
  std::optional<std::string> title(ControlState state) const;
  // The title shown now (the configuration's when it has one).
  std::optional<std::string> currentTitle() const;
  void setTitleColor(Color color, ControlState state = ControlState::normal);
  std::optional<Color> titleColor(ControlState state) const;
  void setImage(std::optional<Image> image, ControlState state = ControlState::normal);

  // The title label's font, fitting and line settings (its text is the current title).
  Label& titleLabel() { return titleLabel_; }
  const Label& titleLabel() const { return titleLabel_; }

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;

 protected:
  ui::View content() const override;
  bool isAccessibilityElementByDefault() const override { return true; }
  std::string defaultAccessibilityLabel() const override { return currentTitle().value_or(""); }
  AccessibilityTraits defaultAccessibilityTraits() const override;

 private:
  ui::View titleView(double availableWidth) const;
  DirectionalEdgeInsets insets() const;

  Type type_;
  std::optional<ButtonConfiguration> configuration_;
  std::map<ControlState, std::string> titles_;
  std::map<ControlState, Color> titleColors_;
  std::map<ControlState, Image> images_;
  Label titleLabel_;
};

// A pull-to-refresh control. While the user pulls the scroll view it belongs to, the control's
// bounds grow with the pull (observe them with `observeBounds`); the host's refresh action listens
// for `valueChanged`.
class RefreshControl : public Control {
 public:
  bool isRefreshing() const { return refreshing_; }
  virtual void beginRefreshing() { refreshing_ = true; }
  virtual void endRefreshing() { refreshing_ = false; }

  // The driver: the user pulls down to `distance` points in `steps` even steps, and lets go.
  void simulatePull(double distance, int steps = 6);
  void simulateRelease();

 private:
  bool refreshing_ = false;
};

}  // namespace platform::imperative
