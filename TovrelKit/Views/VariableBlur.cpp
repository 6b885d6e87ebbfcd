/*
 * Builds a linear gradient mask from a direction and a start offset and hands it to the view
 * layer's backdrop blur. The declarative and the imperative view share the mask builder, so both
 * clamp the offset alike. The imperative view fixes its radius and mask at construction.
 */
#include "TovrelKit/Views/VariableBlur.h"

#include <algorithm>
#include <cmath>

#include "platform/imperative/ViewController.h"

namespace tovrel {

namespace ui = platform::ui;

double clampedStartOffset(double startOffset) {
  // Positive infinity also ends here and gives 0, not the upper limit. NaN has to be caught before
  // `std::min`, which would return it.
  if (!std::isfinite(startOffset) || startOffset < 0) return 0;
  constexpr double kLast = 0.999;  // keeps the fade at least a thousandth of the height long
  return std::min(startOffset, kLast);
}

ui::LinearGradient variableBlurMask(VariableBlurDirection direction, double startOffset) {
  const double s = clampedStartOffset(startOffset);
  ui::LinearGradient g;
  g.gradient = ui::Gradient::withStops({{ui::Color::black(), 0}, {ui::Color::clear(), 1}});
  if (direction == VariableBlurDirection::blurredTopClearBottom) {
    g.startPoint = {0.5, 0};
    // An offset of 0.25 fades from y = 0 to y = 0.75, leaving the lowest quarter clear.
    g.endPoint = {0.5, 1 - s};
  } else {
    g.startPoint = {0.5, 1};
    // Mirrored: 0.25 fades from y = 1 up to y = 0.25.
    g.endPoint = {0.5, s};
  }
  return g;
}

ui::View VariableBlurView::body() const {
  struct Values {
    double radius;
    ui::LinearGradient mask;
  };
  return ui::WithState<Values>(Values{maxBlurRadius, variableBlurMask(direction, startOffset)},
                               [](ui::Binding<Values> first) {
                                 Values v = first.get();
                                 return ui::View(ui::Color::clear()).backdropBlur(v.radius, ui::View(v.mask));
                               });
}

// A negative, NaN or infinite radius becomes 0. Subview 0 keeps its alpha, and `didMoveToWindow`
// sets the scale on that same subview.
VariableBlurUIView::VariableBlurUIView(double maxBlurRadius, VariableBlurDirection direction, double startOffset)
    : platform::imperative::VisualEffectView(platform::imperative::VisualEffect::blur()),
      radius_(std::isfinite(maxBlurRadius) ? std::max(0.0, maxBlurRadius) : 0),
      mask_(variableBlurMask(direction, startOffset)) {
  // Only the blurred backdrop is seen.
  for (size_t i = 1; i < subviews().size(); ++i) subviews()[i]->setAlpha(0);
}

void VariableBlurUIView::didMoveToWindow() {
  platform::imperative::Window* w = window();
  if (w == nullptr || subviews().empty()) return;
  subviews().front()->layer.setValue(w->traitCollection().displayScale(), "scale");
}

ui::View VariableBlurUIView::backdrop() const {
  return ui::View(ui::Color::clear()).backdropBlur(radius_, ui::View(mask_));
}

}  // namespace tovrel
