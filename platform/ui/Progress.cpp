// Progress views and gauges, composed from shapes; time-range forms read "now" from the environment.
#include <algorithm>
#include <cmath>

#include "platform/ui/Internal.h"

namespace platform::ui {
namespace {

double clampFraction(double value, double total) {
  if (!std::isfinite(value) || !std::isfinite(total) || total <= 0) return 0;
  return std::clamp(value / total, 0.0, 1.0);
}

std::string percent(double f) { return std::to_string(static_cast<int>(std::lround(f * 100))) + "%"; }

Color trackColor() { return Color::dynamic(Color::rgb(0.47, 0.47, 0.5, 0.2), Color::rgb(0.47, 0.47, 0.5, 0.36)); }

View linearBar(double f, double height) {
  return EnvironmentReader([f, height](const EnvironmentValues& env) {
           Color tint = env.resolvedTint();
           return GeometryReader([f, height, tint](const GeometryProxy& g) {
             return ZStack(Alignment::leading(),
                           {Capsule().fill(trackColor()),
                            Capsule().fill(tint).frame(g.size.width * f, height)});
           });
         })
      .frame(std::nullopt, height);
}

View ring(double f, double lineWidth, Paint tint, bool roundCap) {
  StrokeStyle track;
  track.lineWidth = lineWidth;
  StrokeStyle arc = track;
  arc.lineCap = roundCap ? LineCap::round : LineCap::butt;
  return ZStack({Circle().stroke(trackColor(), track),
                 Circle().trim(0, f).rotation(Angle::degrees(-90)).stroke(tint, arc)})
      .padding(lineWidth / 2);
}

View accessibleProgress(View v, double f) {
  return v.accessibilityElement(AccessibilityChildBehavior::ignore)
      .accessibilityLabel("Progress")
      .accessibilityValue(percent(f))
      .accessibilityAddTraits(static_cast<AccessibilityTraits>(AccessibilityTrait::updatesFrequently));
}

View progressFor(double f, ProgressStyle style) {
  if (style == ProgressStyle::circular) {
    return accessibleProgress(EnvironmentReader([f](const EnvironmentValues& env) {
                                return ring(f, 4, env.resolvedTint(), true);
                              }).frame(28, 28),
                              f);
  }
  return accessibleProgress(linearBar(f, 4), f);
}

View gaugeFor(double f, GaugeStyle style, const View& label) {
  switch (style) {
    case GaugeStyle::linearCapacity:
      return accessibleProgress(VStack(HorizontalAlignment::leading, 4, {linearBar(f, 6), label}), f);
    case GaugeStyle::accessoryLinear:
      return accessibleProgress(
          EnvironmentReader([f](const EnvironmentValues& env) {
            Color tint = env.resolvedTint();
            return GeometryReader([f, tint](const GeometryProxy& g) {
              return ZStack(Alignment::leading(), {Capsule().fill(trackColor()).frame(std::nullopt, 4),
                                                   Circle().fill(tint).frame(8, 8).offset(g.size.width * f - 4, 0)});
            });
          }).frame(std::nullopt, 8),
          f);
    case GaugeStyle::accessoryCircularCapacity:
      return accessibleProgress(
          ZStack({EnvironmentReader([f](const EnvironmentValues& env) { return ring(f, 6, env.resolvedTint(), false); }),
                  label})
              .frame(58, 58),
          f);
    case GaugeStyle::accessoryCircular: {
      // An open arc of three quarters of a turn, with a dot at the value.
      return accessibleProgress(
          ZStack({EnvironmentReader([f](const EnvironmentValues& env) {
                    Paint tint = env.resolvedForeground();
                    StrokeStyle s;
                    s.lineWidth = 5;
                    s.lineCap = LineCap::round;
                    Angle start = Angle::degrees(135);
                    Angle end = Angle::degrees(405);
                    Angle at = Angle::degrees(135 + 270 * f);
                    return ZStack({Arc(start, end).stroke(Paint(trackColor()), s),
                                   CustomShape(
                                       [at](const Rect& r) {
                                         double rad = std::min(r.width(), r.height()) / 2;
                                         Point c = r.center();
                                         Path p;
                                         p.addEllipse(Rect(c.x + rad * std::cos(at.radians) - 3.5,
                                                           c.y + rad * std::sin(at.radians) - 3.5, 7, 7));
                                         return p;
                                       },
                                       "GaugeIndicator")
                                       .fill(tint)})
                        .padding(3);
                  }),
                  label})
              .frame(58, 58),
          f);
    }
  }
  return View();
}

}  // namespace

double fractionOfInterval(Date start, Date end, Date now) {
  double span = end - start;
  if (!std::isfinite(span)) return 0;
  if (span <= 0) return now >= end ? 1.0 : 0.0;
  double f = (now - start) / span;
  return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

View ProgressView(double value, double total, ProgressStyle style) {
  return progressFor(clampFraction(value, total), style);
}

View ProgressView(Date start, Date end, bool countsDown, ProgressStyle style) {
  return EnvironmentReader([start, end, countsDown, style](const EnvironmentValues& env) {
    double f = fractionOfInterval(start, end, env.now);
    return progressFor(countsDown ? 1 - f : f, style);
  });
}

View Gauge(double value, double minimum, double maximum, GaugeStyle style, View currentValueLabel) {
  double f = 0;
  if (std::isfinite(value) && std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum) {
    f = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
  }
  return gaugeFor(f, style, currentValueLabel);
}

View Gauge(Date start, Date end, GaugeStyle style, View currentValueLabel) {
  return EnvironmentReader([start, end, style, currentValueLabel](const EnvironmentValues& env) {
    return gaugeFor(fractionOfInterval(start, end, env.now), style, currentValueLabel);
  });
}

}  // namespace platform::ui
