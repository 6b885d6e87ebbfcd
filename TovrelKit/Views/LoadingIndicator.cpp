/*
 * Draws a still, eight-spoke activity indicator on a canvas and stacks it over an optional line of
 * text. The body sets scale and tint from outside, and the indicator reads the tint back from the
 * environment while it draws, so the colour is never passed as an argument. Both parts end up as
 * one accessibility element.
 */
#include "TovrelKit/Views/LoadingIndicator.h"

#include <cmath>
#include <numbers>

namespace tovrel {

namespace ui = platform::ui;

ui::View ActivityIndicator() {
  // Eight spokes fading round the circle, as the system's medium spinner looks at rest.
  return ui::EnvironmentReader([](const ui::EnvironmentValues& environment) {
           ui::Color tint = environment.resolvedTint();
           return ui::Canvas([tint](ui::GraphicsContext& context, ui::Size size) {
             const double side = std::min(size.width, size.height);
             const ui::Point center{size.width / 2, size.height / 2};
             const double inner = side * 0.24;
             const double outer = side * 0.48;
             for (int spoke = 0; spoke < 8; ++spoke) {
               // Taking off a quarter turn puts spoke 0 at the top. As y grows downwards, later
               // spokes follow clockwise: spoke 2 comes out at angle 0, pointing right.
               const double angle = spoke * std::numbers::pi / 4 - std::numbers::pi / 2;
               ui::Path path;
               path.moveTo({center.x + inner * std::cos(angle), center.y + inner * std::sin(angle)});
               path.lineTo({center.x + outer * std::cos(angle), center.y + outer * std::sin(angle)});
               ui::StrokeStyle style;
               style.lineWidth = side * 0.1;
               style.lineCap = ui::LineCap::round;
               // Opacity drops by a tenth per spoke, from 1.0 for the first to 0.3 for the eighth.
               context.stroke(path, tint.opacity(1.0 - spoke * 0.1), style);
             }
           });
         })
      .frame(20, 20)
      .accessibilityLabel("In progress")
      .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::updatesFrequently));
}

ui::View TRLoadingIndicator::body() const {
  ui::Views children;
  children.push_back(ActivityIndicator().scaleEffect(scale).tint(tint));
  if (text) children.push_back(ui::Text(*text).font(font).foregroundColor(textColor));
  return ui::VStack(ui::HorizontalAlignment::center, 24, std::move(children))
      .accessibilityElement(ui::AccessibilityChildBehavior::combine);
}

}  // namespace tovrel
