/*
 * Builds ring views from stroked arcs and circles, with progress given as a fraction of a turn.
 * `SleepRingsView` nests two `RingView`s, sized from the space it is offered and coloured by the
 * rendering mode, and each of these strokes `RingShape` over a closed background.
 * `ProgressRingView` stands apart and trims a plain circle instead.
 */
#include "Glanceboard/Shared/Complications/RingViews.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TovrelKit/Kit.h"
#include "platform/ui/WidgetEnvironment.h"

namespace glanceboard {

namespace ui = platform::ui;
using tovrel::Kit;

namespace {

ui::StrokeStyle ringStroke(double width, ui::LineCap cap) {
  ui::StrokeStyle style;
  style.lineWidth = width;
  style.lineCap = cap;
  return style;
}

}  // namespace

// Progress 0 lies at -90 degrees, the top, and each unit adds 360: 0.25 ends at 0 degrees, 0.5 at
// 90. The closure runs for whatever rectangle it is given, and the radius follows the shorter
// side, so the ring stays round.
ui::Shape RingShape(double progress) {
  return ui::CustomShape(
      [progress](const ui::Rect& rect) {
        const double w = rect.size.width;
        const double h = rect.size.height;
        // The view layer hands shapes their rectangle in the drawing's coordinates: centre on it.
        const ui::Point centre{rect.origin.x + w / 2, rect.origin.y + h / 2};
        const double radius = std::min(w, h) / 2;
        const double start = -90 * std::numbers::pi / 180;
        const double end = (progress * 360 - 90) * std::numbers::pi / 180;
        ui::Path path;
        // A full turn or more is a closed circle.
        if (end - start >= 2 * std::numbers::pi) {
          path.addEllipse(ui::Rect{{centre.x - radius, centre.y - radius}, {2 * radius, 2 * radius}});
        } else {
          path.addArc(centre, radius, ui::Angle::fromRadians(start), ui::Angle::fromRadians(end), false);
        }
        return path;
      },
      "RingShape");
}

ui::View RingView(double progress, ui::Color backgroundColor, ui::Color foregroundColor, double ringWidth,
                  bool isQualityRing) {
  // 1.2 is 432 degrees, more than a full turn, so `RingShape` takes its closed-circle branch for
  // the background.
  std::vector<ui::View> layers{
               RingShape(1.2).stroke(backgroundColor, ringStroke(ringWidth, ui::LineCap::butt))};
           // Zero, negative and NaN progress all fail this test, so no arc is built from them.
           if (progress > 0) {
             auto arc = RingShape(progress).stroke(foregroundColor,
                                                   ringStroke(ringWidth, ui::LineCap::round));
             layers.push_back(isQualityRing ? arc.widgetAccentable(true) : arc);
           }
  // A stroke reaches half its width beyond its path; the padding keeps that half inside the frame.
  return ui::ZStack(ui::Alignment::center(), layers).padding(ringWidth / 2);
}

ui::View SleepRingsView::body() const {
  // The closures below may run after this object is gone, so they capture a copy and not `this`.
  const SleepRingsView self = *this;
  auto stack = ui::EnvironmentReader([self](const ui::EnvironmentValues& environment) {
    const bool fullColor = environment.get<ui::WidgetRenderingModeKey>() == ui::WidgetRenderingMode::fullColor;
    return ui::GeometryReader([self, fullColor](const ui::GeometryProxy& proxy) {
      const double s = std::min(proxy.size.width, proxy.size.height);
      // The outer ring's width and the gap are taken off on both sides: 50 points with width 5 and
      // gap 2 leave 36. The floor of 0 prevents a negative frame in very small spaces.
      const double inner = std::max(0.0, s - 2 * (self.ringWidth + self.interRingSpace));
      const ui::Color white = Kit::color(Kit::Color::white);
      // A template shows fixed progress, 0.74 here and 0.69 for the inner ring, whatever values
      // the view holds.
      auto outer = RingView(self.isTemplate ? 0.74 : self.qualityProgress,
                            fullColor ? Kit::color(Kit::Color::purpleOne20) : white.opacity(0.2),
                            fullColor ? Kit::color(Kit::Color::purpleOne) : white, self.ringWidth, true)
                       .frame(s, s);
      auto innerRing = RingView(self.isTemplate ? 0.69 : self.durationProgress,
                                fullColor ? Kit::color(Kit::Color::white20) : white.opacity(0.2), white, self.ringWidth,
                                false)
                           .frame(inner, inner);
      return ui::ZStack(ui::Alignment::center(), {outer, innerRing}).frame(proxy.size.width, proxy.size.height);
    });
  });
  // Without a label the rings are hidden from assistive technology; with one they are presented as
  // a single static text.
  if (accessibilityLabel.empty()) return stack.accessibilityHidden();
  return stack.accessibilityElement(ui::AccessibilityChildBehavior::ignore)
      .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::staticText))
      .accessibilityLabel(accessibilityLabel);
}

ui::View ProgressRingView(double lineWidth, double progressPercentage, ProgressViewsTheme theme) {
  const ui::StrokeStyle style = ringStroke(lineWidth, ui::LineCap::round);
  // NaN is tested first because `std::clamp` would pass it through. Values outside 0 to 1 are cut,
  // so 1.4 draws a full ring.
  const double progress = std::isnan(progressPercentage) ? 0 : std::clamp(progressPercentage, 0.0, 1.0);
  return ui::ZStack(ui::Alignment::center(),
                    {ui::Circle().stroke(backColor(theme), style),
                     ui::Circle().trim(0, progress).rotation(ui::Angle::degrees(-90)).stroke(progressColor(theme), style)})
      .padding(lineWidth / 2);
}

}  // namespace glanceboard
