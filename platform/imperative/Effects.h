// Visual-effect views of the imperative view layer: a blurred material or a glass pane behind a
// content view.
//
// Stands in for the platform's visual-effect view. The first subview is the backdrop that draws the
// effect; the second is `contentView`, pinned to the edges, where subviews go. A blur draws what lies
// beneath it blurred by the effect's radius (through the declarative layer's backdrop blur); glass
// draws a light translucent pane with the tint. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/imperative/View.h"

namespace platform::imperative {

struct VisualEffect {
  enum class Kind : std::uint8_t { blur, glass };
  enum class BlurStyle : std::uint8_t { regular, light, dark };
  Kind kind = Kind::blur;
  BlurStyle style = BlurStyle::regular;
  std::optional<Color> tintColor;
  bool isInteractive = false;

  static VisualEffect blur(BlurStyle style = BlurStyle::regular) { return {Kind::blur, style, std::nullopt, false}; }
  static VisualEffect glass() { return {Kind::glass, BlurStyle::regular, std::nullopt, false}; }
  // The blur radius of a blur style, in points.
  double blurRadius() const { return 20; }
};

class VisualEffectView : public View {
 public:
  explicit VisualEffectView(std::optional<VisualEffect> effect);
  const std::optional<VisualEffect>& effect() const { return effect_; }
  void setEffect(std::optional<VisualEffect> effect) { effect_ = std::move(effect); }
  const std::shared_ptr<View>& contentView() const { return content_; }

 protected:
  // The backdrop subview draws through this: the effect over what lies beneath.
  virtual ui::View backdrop() const;

 private:
  class Backdrop;
  std::optional<VisualEffect> effect_;
  std::shared_ptr<View> content_;
};

}  // namespace platform::imperative
