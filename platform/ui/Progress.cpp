// Progress views and gauges, composed from shapes; time-range forms read "now" from the environment.
#include <algorithm>
#include <cmath>

#include "platform/ui/Internal.h"

namespace platform::ui {
namespace {

// Zero stands in for a non-finite argument or a total of zero or less, so no NaN reaches the
// layout or the spoken percentage. 30 of 40 gives 0.75, and 50 of 40 is held at 1.
double clampFraction(double value, double total) {
  if (!std::isfinite(value) || !std::isfinite(total) || total <= 0) return 0;
  return std::clamp(value / total, 0.0, 1.0);
}

// Expects a finite fraction, which the callers ensure by clamping first. Halves round away from
// zero, so 0.125 reads as 13%.
std::string percent(double f) { return std::to_string(static_cast<int>(std::lround(f * 100))) + "%"; }

Color trackColor() { return Color::dynamic(Color::rgb(0.47, 0.47, 0.5, 0.2), Color::rgb(0.47, 0.47, 0.5, 0.36)); }

// The tint along a bar: the gradient from leading to trailing, or the tint colour.
Paint barPaint(const EnvironmentValues& env) {
  // A gradient wins when both a gradient and a tint are set.
  if (env.tintGradient) return LinearGradient{*env.tintGradient, UnitPoint::leading(), UnitPoint::trailing()};
  return env.resolvedTint();
}

// The track, and over it the tint revealed up to `f` (a gradient keeps its full width).
View linearBar(double f, double height) {
  return EnvironmentReader([f, height](const EnvironmentValues& env) {
           Paint tint = barPaint(env);
           return GeometryReader([f, height, tint](const GeometryProxy& g) {
             // At f 0.25 in a width of 200 the mask is 50 wide from the leading edge, so a
             // gradient shows just its first quarter. Sizing the filled capsule instead would
             // squeeze all the colours into those 50 points.
             return ZStack(Alignment::leading(),
                           {Capsule().fill(trackColor()),
                            Capsule().fill(tint).mask(Capsule().frame(g.size.width * f, height), Alignment::leading())});
           });
         })
      .frame(std::nullopt, height);
}

// Draws a full track with the arc for `f` over it. The turn of -90 degrees makes the arc begin at
// the top instead of at three o'clock.
View ring(double f, double lineWidth, const EnvironmentValues& env, bool roundCap) {
  StrokeStyle track;
  track.lineWidth = lineWidth;
  View arc;
  if (env.tintGradient) {
    // GradientRing pads itself by half the line width, so this branch adds no padding; the plain
    // branch has to, or the two arcs would differ in radius.
    arc = GradientRing(f, *env.tintGradient, lineWidth, Angle::degrees(-90), roundCap ? LineCap::round : LineCap::butt);
  } else {
    StrokeStyle s = track;
    s.lineCap = roundCap ? LineCap::round : LineCap::butt;
    arc = Circle().trim(0, f).rotation(Angle::degrees(-90)).stroke(env.resolvedTint(), s).padding(lineWidth / 2);
  }
  // A stroke is centred on its outline, so half the width of padding keeps its outer edge in the
  // frame: a width of 4 in 28 points strokes a circle 24 across. Track and arc need the same
  // padding to lie on each other.
  return ZStack({Circle().stroke(trackColor(), track).padding(lineWidth / 2), arc});
}

// One element stands for the whole control, so views nested in it are ignored and the value is
// given here: a percentage, or a fixed text when there is no fraction.
View accessibleProgress(View v, std::optional<double> f) {
  View out = v.accessibilityElement(AccessibilityChildBehavior::ignore)
                 .accessibilityLabel("Progress")
                 .accessibilityAddTraits(static_cast<AccessibilityTraits>(AccessibilityTrait::updatesFrequently));
  return f ? out.accessibilityValue(percent(*f)) : out.accessibilityValue("In progress");
}

// The largest square the offer allows (`ideal` points when it says nothing), content drawn for
// its side.
View squareBySide(double ideal, std::function<View(double)> content) {
  return GeometryReader([content](const GeometryProxy& g) {
           // The aspect ratio already asks for a square, but the side is still taken from the
           // smaller dimension, and held at zero or more, so `content` can scale line widths and
           // labels by it.
           double side = std::max(0.0, std::min(g.size.width, g.size.height));
           return content(side).frame(side, side);
         })
      .frame(View::FlexibleFrame{std::nullopt, ideal, kInfinity, std::nullopt, ideal, kInfinity, Alignment::center()})
      .aspectRatio(1, ContentMode::fit);
}

// A label inside a circular gauge of `side`: kept to the inner part, shrinking rather than spilling.
View innerLabel(const View& label, double side, double share) {
  // `share` limits both width and height: 0.62 of a side of 58 leaves about 36 points.
  return label.minimumScaleFactor(0.3).lineLimit(1).frame(View::FlexibleFrame{
      std::nullopt, std::nullopt, side * share, std::nullopt, std::nullopt, side * share, Alignment::center()});
}

View spinner() {
  return EnvironmentReader([](const EnvironmentValues& env) {
           // The fallback is gray, where resolvedForeground() would give the primary colour.
           Paint ink = env.foreground ? *env.foreground : Paint(Color::gray());
           Views spokes;
           for (int i = 0; i < 8; ++i) {
             // Opacity climbs evenly from 0.25 at the first spoke to 1 at the eighth, which gives
             // the ring its direction.
             double opacity = 0.25 + 0.75 * i / 7.0;
             // The offset has to come before the rotation, so that each spoke swings round the
             // common centre instead of turning in place. A spoke 6 long moved by 6.5 covers 3.5
             // to 9.5 points from the centre, inside the frame of 20.
             spokes.push_back(Capsule().fill(ink).frame(2.4, 6).offset(0, -6.5).opacity(opacity)
                                  .rotationEffect(Angle::degrees(45.0 * i)));
           }
           return ZStack(spokes);
         })
      .frame(20, 20);
}

View sweepingBar() {
  return EnvironmentReader([](const EnvironmentValues& env) {
           Paint tint = barPaint(env);
           return GeometryReader([tint](const GeometryProxy& g) {
             // The segment has fixed proportions: in a width of 200 it is 60 wide and starts at
             // 40.
             return ZStack(Alignment::leading(), {Capsule().fill(trackColor()),
                                                  Capsule().fill(tint).frame(g.size.width * 0.3, 4).offset(g.size.width * 0.2, 0)});
           });
         })
      .frame(std::nullopt, 4);
}

// The style is looked up when the environment is read, not when the view is made, so one set
// further out still applies. A custom style replaces the whole default view, including the
// accessibility wrapping that defaultProgressView adds.
View styled(ProgressConfiguration configuration) {
  return EnvironmentReader([configuration](const EnvironmentValues& env) {
    if (const ProgressViewStyle& style = env.get<ProgressViewStyleKey>()) return style(configuration);
    return defaultProgressView(configuration);
  });
}

// Relies on `f` being finite and within 0 to 1; both Gauge paths that lead here clamp it first.
View gaugeFor(double f, GaugeStyle style, const GaugeLabels& labels) {
  switch (style) {
    case GaugeStyle::linearCapacity: {
      Views rows;
      if (!labels.label.isEmpty()) rows.push_back(labels.label);
      rows.push_back(linearBar(f, 6));
      // One bound is enough to show the row, and the Spacer then keeps a lone maximum at the
      // trailing end.
      if (!labels.minimumValueLabel.isEmpty() || !labels.maximumValueLabel.isEmpty()) {
        rows.push_back(HStack({labels.minimumValueLabel, Spacer(), labels.maximumValueLabel}).font(Font::caption2()));
      }
      if (!labels.currentValueLabel.isEmpty()) rows.push_back(labels.currentValueLabel);
      return accessibleProgress(VStack(HorizontalAlignment::leading, 4, rows), f);
    }
    case GaugeStyle::accessoryLinear:
      return accessibleProgress(
          EnvironmentReader([f](const EnvironmentValues& env) {
            Paint tint = barPaint(env);
            return GeometryReader([f, tint](const GeometryProxy& g) {
              // The marker is 8 wide, so taking off 4 centres it on the value: at f 0.5 in a width
              // of 100 it covers 46 to 54.
              return ZStack(Alignment::leading(), {Capsule().fill(trackColor()).frame(std::nullopt, 4),
                                                   Circle().fill(tint).frame(8, 8).offset(g.size.width * f - 4, 0)});
            });
          }).frame(std::nullopt, 8),
          f);
    case GaugeStyle::accessoryCircularCapacity: {
      View current = labels.currentValueLabel;
      return accessibleProgress(squareBySide(58,
                                             [f, current](double side) {
                                               return ZStack({EnvironmentReader([f, side](const EnvironmentValues& env) {
                                                                // The line grows with the gauge, 6 at a side of 58
                                                                // and 12 at 116, and does not go below 1. `side`
                                                                // comes first in the product, so the division is
                                                                // done in floating point.
                                                                return ring(f, std::max(1.0, side * 6 / 58), env, false);
                                                              }),
                                                              innerLabel(current, side, 0.62)});
                                             }),
                                f);
    }
    case GaugeStyle::accessoryCircular: {
      // An open arc of three quarters of a turn in the tint, a ring marking the value, the
      // current value inside and the label (or the bounds) in the gap below.
      GaugeLabels l = labels;
      return accessibleProgress(
          squareBySide(58,
                       [f, l](double side) {
                         View arc = EnvironmentReader([f, side](const EnvironmentValues& env) {
                           double w = std::max(1.0, side * 5 / 58);
                           StrokeStyle s;
                           s.lineWidth = w;
                           s.lineCap = LineCap::round;
                           // With y pointing down, 135 degrees is the lower left and 405 the lower
                           // right, which leaves the gap at the bottom. Writing 405 and not 45
                           // keeps the end after the start, a span of 270.
                           Angle start = Angle::degrees(135), end = Angle::degrees(405);
                           // Without a gradient or a tint the arc takes the foreground, unlike the
                           // bars and rings, which fall back to the accent colour through
                           // resolvedTint().
                           Paint arcPaint = env.tintGradient
                                                ? Paint(AngularGradient(*env.tintGradient, UnitPoint::center(), start, end))
                                                : Paint(env.tint ? Paint(*env.tint) : env.resolvedForeground());
                           // Must use the same start and span as the arc: f 0 is at 135 degrees, f
                           // 0.5 at 270, the top, and f 1 at 405.
                           Angle at = Angle::degrees(135 + 270 * f);
                           Paint ink = env.resolvedForeground();
                           return ZStack({Arc(start, end).stroke(arcPaint, s),
                                          CustomShape(
                                              [at, w](const Rect& r) {
                                                // Centre and radius are worked out as Arc does for
                                                // the same rectangle, so the indicator sits on the
                                                // arc's line. It is 1.4 line widths across, 7 points
                                                // for a width of 5.
                                                double rad = std::min(r.width(), r.height()) / 2;
                                                Point c = r.center();
                                                Path p;
                                                p.addEllipse(Rect(c.x + rad * std::cos(at.radians) - w * 0.7,
                                                                  c.y + rad * std::sin(at.radians) - w * 0.7, w * 1.4,
                                                                  w * 1.4));
                                                return p;
                                              },
                                              "GaugeIndicator")
                                              .stroke(ink, std::max(1.0, w * 0.45))})
                               .padding(w / 2 + 1);
                         });
                         // A label takes the place of both bounds. Without one, the bounds stand
                         // apart by 18% of the side, about 10 points at 58.
                         View below = l.label.isEmpty()
                                          ? HStack(VerticalAlignment::center, side * 0.18, {l.minimumValueLabel, l.maximumValueLabel})
                                          : l.label;
                         // The Spacer pushes `below` down into the opening of the arc, while the
                         // current value stays centred.
                         return ZStack(Alignment::center(),
                                       {arc, innerLabel(l.currentValueLabel, side, 0.55),
                                        VStack({Spacer(), innerLabel(below.font(Font::system(10, FontWeight::medium)), side, 0.3)})});
                       }),
          f);
    }
  }
  // The switch has no default, so a compiler can point out a style added without a case; this line
  // serves values outside the enumerators.
  return View();
}

}  // namespace

double fractionOfInterval(Date start, Date end, Date now) {
  double span = end - start;
  // An unbounded or NaN interval has no meaningful position, so it counts as not started.
  if (!std::isfinite(span)) return 0;
  // An empty or reversed interval would divide by zero or run backwards. It is treated as a single
  // step instead: 0 before `end`, 1 from `end` on.
  if (span <= 0) return now >= end ? 1.0 : 0.0;
  double f = (now - start) / span;
  return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

View defaultProgressView(const ProgressConfiguration& c) {
  std::optional<double> f = c.fractionCompleted;
  // Clamped here as well because a caller can pass a configuration that ProgressView did not make.
  // An empty fraction stays empty and selects the indeterminate indicator below.
  if (f) f = std::isfinite(*f) ? std::clamp(*f, 0.0, 1.0) : 0.0;
  View indicator;
  if (c.style == ProgressStyle::circular) {
    indicator = f ? EnvironmentReader([f](const EnvironmentValues& env) { return ring(*f, 4, env, true); }).frame(28, 28)
                  : spinner();
  } else {
    indicator = f ? linearBar(*f, 4) : sweepingBar();
  }
  // With no labels the indicator is returned without a stack, so it is laid out directly by the
  // parent.
  if (c.label.isEmpty() && c.currentValueLabel.isEmpty()) return accessibleProgress(indicator, f);
  Views rows;
  if (!c.label.isEmpty()) rows.push_back(c.label);
  rows.push_back(indicator);
  if (!c.currentValueLabel.isEmpty()) rows.push_back(c.currentValueLabel.foregroundColor(Color::secondary()));
  HorizontalAlignment a = c.style == ProgressStyle::circular ? HorizontalAlignment::center : HorizontalAlignment::leading;
  return accessibleProgress(VStack(a, 4, rows), f);
}

// A total of zero or less shows an empty bar, not the indeterminate one, since clampFraction
// returns 0 and not an empty value.
View ProgressView(double value, double total, ProgressStyle style) {
  return styled(ProgressConfiguration{clampFraction(value, total), style, View(), View()});
}

View ProgressView(Date start, Date end, bool countsDown, ProgressStyle style) {
  return EnvironmentReader([start, end, countsDown, style](const EnvironmentValues& env) {
    // A count down shows what is left: 30 seconds into an interval of 100 the fraction is 0.3 and
    // the bar shows 0.7.
    double f = fractionOfInterval(start, end, env.now);
    return styled(ProgressConfiguration{countsDown ? 1 - f : f, style, View(), View()});
  });
}

View ProgressView(Date start, Date end, bool countsDown, View label, View currentValueLabel) {
  return EnvironmentReader([start, end, countsDown, label, currentValueLabel](const EnvironmentValues& env) {
    double f = fractionOfInterval(start, end, env.now);
    return styled(ProgressConfiguration{countsDown ? 1 - f : f, ProgressStyle::linear, label, currentValueLabel});
  });
}

// The empty fraction is what marks progress as indeterminate.
View ProgressView(ProgressStyle style) { return styled(ProgressConfiguration{std::nullopt, style, View(), View()}); }

View Gauge(double value, double minimum, double maximum, GaugeStyle style, GaugeLabels labels) {
  double f = 0;
  // An empty or reversed range, or a non-finite number, leaves the gauge at 0. Otherwise 15
  // between 10 and 20 gives 0.5, and values outside the range stop at its ends.
  if (std::isfinite(value) && std::isfinite(minimum) && std::isfinite(maximum) && maximum > minimum) {
    f = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
  }
  return gaugeFor(f, style, labels);
}

View Gauge(double value, double minimum, double maximum, GaugeStyle style, View currentValueLabel) {
  return Gauge(value, minimum, maximum, style, GaugeLabels{View(), std::move(currentValueLabel), View(), View()});
}

View Gauge(Date start, Date end, GaugeStyle style, View currentValueLabel) {
  return EnvironmentReader([start, end, style, currentValueLabel](const EnvironmentValues& env) {
    return gaugeFor(fractionOfInterval(start, end, env.now), style, GaugeLabels{View(), currentValueLabel, View(), View()});
  });
}

// Fraction and width are cleaned before use, so non-finite input draws no arc or a zero-width
// line. For a fraction of 0.25 from -90 degrees the colours sweep from -90 to 0; the floor of 1e-3
// keeps that sweep from collapsing to nothing at fraction 0.
View GradientRing(double fraction, const Gradient& gradient, double lineWidth, Angle start, LineCap cap) {
  double f = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  double w = std::isfinite(lineWidth) ? std::max(0.0, lineWidth) : 0.0;
  StrokeStyle s;
  s.lineWidth = w;
  s.lineCap = cap;
  // The sweep spans the arc alone: the first colour at its start, the last at its end.
  AngularGradient sweep(gradient, UnitPoint::center(), start, start + Angle::degrees(360 * std::max(f, 1e-3)));
  // The outline is turned by the same `start` as the sweep, so the first colour meets the
  // beginning of the arc.
  return Circle().trim(0, f).rotation(start).stroke(sweep, s).padding(w / 2);
}

}  // namespace platform::ui
