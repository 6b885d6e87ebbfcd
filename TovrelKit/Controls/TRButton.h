// The kit's push buttons for the host application's imperative screens: `TRButton`, a capsule
// with a filled configuration (white title on the kit's purple, 17-point bold), and its pill-shaped
// variant `RoundedTRButton`, whose corner radius follows its height. Main thread only.
#pragma once

#include <memory>

#include "TovrelKit/Kit.h"
#include "platform/imperative/Controls.h"

namespace tovrel {

namespace imp = platform::imperative;

class TRButton : public imp::Button {
 public:
  static constexpr imp::DirectionalEdgeInsets kDefaultEdgeInsetsForLabel{15, 30, 15, 30};
  // Marks the constructor of a button made from an interface file: only the insets are set; the
  // base configuration follows in `awakeFromNib`.
  struct FromArchive {};

  explicit TRButton(platform::ui::Rect frame = {});
  // The button type is not used.
  explicit TRButton(imp::Button::Type type);
  explicit TRButton(FromArchive);

  virtual void awakeFromNib();

  const imp::DirectionalEdgeInsets& edgeInsetsForLabel() const { return edgeInsetsForLabel_; }
  // Stores the insets and asks for a configuration update; the content insets themselves change
  // only when the base configuration is applied (at construction or in `awakeFromNib`).
  void setEdgeInsetsForLabel(imp::DirectionalEdgeInsets insets);

  void applyBaseConfiguration();
  void setFont(Kit::Font font);
  void setBaseBackgroundColor(Kit::Color color);
  void setBaseForegroundColor(Kit::Color color);

  // Selected: the view's background turns active green; deselected: main purple.
  void setSelected(bool selected) override;

 private:
  imp::DirectionalEdgeInsets edgeInsetsForLabel_ = kDefaultEdgeInsetsForLabel;
};

class RoundedTRButton : public TRButton {
 public:
  using TRButton::TRButton;
  void awakeFromNib() override;
  void layoutSubviews() override;
  // The inherited size; reading it rounds the corners as layout does.
  platform::ui::Size intrinsicContentSize() const override;

 private:
  void roundCorners() const;
};

// An image of `size` whose whole rectangle is filled with `color`.
imp::Image imageWithColor(const platform::ui::Color& color, platform::ui::Size size);

}  // namespace tovrel
