// A blur whose strength varies across the view's height: the full radius at one edge, fading to
// none, and a clear band of `startOffset` of the height at the other edge.
//
// `VariableBlurView` is the declarative view; `VariableBlurUIView` the imperative one (a blur pane
// whose backdrop follows the mask). Both draw what lies beneath blurred through the view layer's
// backdrop blur. A start offset outside [0, 1) is clamped into it (at 1 or beyond the fade would have
// no length). Main thread only.
#pragma once

#include "platform/imperative/Effects.h"
#include "platform/ui/View.h"

namespace tovrel {

enum class VariableBlurDirection { blurredTopClearBottom, blurredBottomClearTop };

// The start offset the blur uses: NaN and negatives give 0, values of 1 or more just under 1.
double clampedStartOffset(double startOffset);
// The mask over the view's height: alpha 1 (full radius) to 0 (sharp), beyond which it stays clear.
platform::ui::LinearGradient variableBlurMask(VariableBlurDirection direction, double startOffset);

struct VariableBlurView {
  double maxBlurRadius;
  VariableBlurDirection direction;
  double startOffset;

  VariableBlurView(double radius, VariableBlurDirection blurDirection, double offset)
      : maxBlurRadius(radius), direction(blurDirection), startOffset(offset) {}

  // The blur as first shown keeps its values while its identity lasts: later values do not reach it.
  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

class VariableBlurUIView : public platform::imperative::VisualEffectView {
 public:
  VariableBlurUIView(double maxBlurRadius, VariableBlurDirection direction, double startOffset);
  // In a window: the backdrop's "scale" takes the window's display scale.
  void didMoveToWindow() override;
  // Trait changes change nothing.
  void traitCollectionDidChange(const platform::imperative::TraitCollection&) override {}

  double maxBlurRadius() const { return radius_; }
  const platform::ui::LinearGradient& mask() const { return mask_; }

 protected:
  platform::ui::View backdrop() const override;

 private:
  double radius_;
  platform::ui::LinearGradient mask_;
};

}  // namespace tovrel
