/*
 * Turns ring types, sizes and progress into colours, geometry and fill steps, all without drawing.
 * The free functions keep no state; SleepRingsState holds what changes and passes its scaled
 * stroke width to them. Until sizeChanged has run, the view size is 0 by 0 and the stroke is the
 * unscaled base width. A fill sets the animation factor to its end value at once and returns a
 * FillStep, from which factorAt computes the factor for a given moment; presentedProgress can
 * apply such a factor to a ring.
 */
#include "TovrelKit/SleepRingsModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace tovrel {

std::string iconName(SleepRingType type) {
  return type == SleepRingType::quality ? "icon-sleep-ring-quality" : "icon-sleep-ring-duration";
}

platform::ui::Color backgroundColor(SleepRingType type) {
  return Kit::color(type == SleepRingType::quality ? Kit::Color::purpleOne10 : Kit::Color::white10);
}

const platform::ui::Gradient& arcGradient(SleepRingType type) {
  return type == SleepRingType::quality ? Kit::Gradient::purpleGradientOneTwoColor()
                                        : Kit::Gradient::whiteGradientTwoColor();
}

const platform::ui::Gradient& fullRingGradient(SleepRingType type) {
  return type == SleepRingType::quality ? Kit::Gradient::purpleGradientOne() : Kit::Gradient::whiteGradient();
}

const std::vector<platform::ui::Color>& capColors(SleepRingType type) {
  return type == SleepRingType::quality ? Kit::Gradient::purpleGradientOneColors()
                                        : Kit::Gradient::whiteGradientColors();
}

double ringStrokeWidth(int index, double outerStrokeWidth) {
  if (index == 0) return outerStrokeWidth;
  if (index == 1) return outerStrokeWidth * kInnerRingSizeCoefficient;
  return 0.0;
}

double ringDiameter(int index, double side, double outerStrokeWidth, double interRingSpace) {
  if (index == 0) return side;
  // Stroke and gap are taken off on both sides: side 200, stroke 24 and space 4 give 144. The
  // lower bound keeps a very small view from yielding a negative diameter.
  return std::max(side - 2.0 * (outerStrokeWidth + interRingSpace), 0.0);
}

double fillDuration(const std::vector<SleepRing>& rings) {
  double largest = 0.0;
  bool any = false;
  for (const SleepRing& ring : rings) {
    largest = any ? std::max(largest, ring.progress) : ring.progress;
    any = true;
  }
  if (!any) return 0.4;
  // The bounds are exclusive, so a largest progress of exactly 1.0 takes 0.8 seconds and exactly
  // 1.5 takes 1.0.
  if (largest > 1.5) return 1.2;
  if (largest > 1.0) return 1.0;
  if (largest > 0.7) return 0.8;
  if (largest > 0.4) return 0.6;
  return 0.4;
}

RingDrawingPlan planRing(double frameWidth, double frameHeight, double strokeWidth, double progress,
                         bool showStartCap) {
  RingDrawingPlan plan;
  const double d = std::min(frameWidth, frameHeight);
  const double s = strokeWidth;
  if (!(progress >= kFullRingThreshold)) {
    plan.trimEnd = std::clamp(progress, 0.0, 1.0);
    plan.startCap = showStartCap;
    // Puts the cap on the middle of the stroke at the top: d 100 and s 10 give 45.
    plan.startCapLift = d / 2.0 - s / 2.0;
    return plan;
  }
  plan.closedRing = true;
  const double cx = frameWidth / 2.0;
  const double cy = frameHeight / 2.0;
  plan.radius = (frameWidth - s) / 2.0;
  // Progress starts at the top, hence the 90 degrees taken off. One full turn gives 270, the top
  // again, and 1.25 gives 360, the right-hand side; the angle is not wrapped, as cos and sin
  // repeat anyway.
  plan.endAngleDegrees = progress * 360.0 - 90.0;
  const double e = plan.endAngleDegrees * std::numbers::pi / 180.0;
  // The direction of travel is a quarter turn ahead of the end angle. At progress 1 it points
  // right, so the shadow moves by s / 8 in x and practically nothing in y.
  const double travel = e + std::numbers::pi / 2.0;
  plan.endX = cx + plan.radius * std::cos(e);
  plan.endY = cy + plan.radius * std::sin(e);
  plan.shadowOffsetX = s / 8.0 * std::cos(travel);
  plan.shadowOffsetY = s / 8.0 * std::sin(travel);
  const struct {
    double k, opacity;
  } shadows[] = {{0.0, 0.1}, {2.0, 0.08}, {3.0, 0.06}};
  for (const auto& shadow : shadows) {
    plan.shadows.push_back({plan.endX - (s + shadow.k) / 2.0 + plan.shadowOffsetX,
                            plan.endY - (s + shadow.k) / 2.0 + plan.shadowOffsetY, s, shadow.opacity});
  }
  plan.capX = plan.endX - s / 2.0;
  plan.capY = plan.endY - s / 2.0;
  return plan;
}

SleepRingsState::SleepRingsState(std::vector<SleepRing> rings, double ringWidth, double baseRingStrokeWidth,
                                 double interRingSpace, bool shouldAnimate, double initialAnimationDelay)
    : rings_(std::move(rings)),
      ringWidth_(ringWidth),
      baseRingStrokeWidth_(baseRingStrokeWidth),
      interRingSpace_(interRingSpace),
      shouldAnimate_(shouldAnimate),
      initialAnimationDelay_(initialAnimationDelay),
      ringStrokeWidth_(baseRingStrokeWidth) {
  assert(ringWidth > 0 && "the reference diameter must be greater than 0");
}

double SleepRingsState::sizeChanged(RingSize size) {
  viewSize_ = size;
  const double side = std::min(size.width, size.height);
  // The stroke keeps its proportion to the reference diameter: with ringWidth_ 200 and a base
  // stroke of 20, a side of 100 gives 10. It must be set before the return below, which reads both
  // it and viewSize_.
  ringStrokeWidth_ = ringWidth_ > 0 ? side / ringWidth_ * baseRingStrokeWidth_ : baseRingStrokeWidth_;
  return innerCircleTextWidth();
}

double SleepRingsState::innerCircleTextWidth() const {
  const double side = std::min(viewSize_.width, viewSize_.height);
  if (rings_.size() < 2) return side;
  return diameter(static_cast<int>(rings_.size()) - 1, side);
}

double SleepRingsState::diameter(int index, double side) const {
  return ringDiameter(index, side, ringStrokeWidth_, interRingSpace_);
}

std::optional<FillStep> SleepRingsState::fill() {
  const bool anyProgress =
      std::any_of(rings_.begin(), rings_.end(), [](const SleepRing& ring) { return ring.progress > 0; });
  // Leaves before hasInitiallyAppeared_ is touched, so rings shown without data do not use up the
  // initial delay; the first fill with progress still gets it.
  if (!anyProgress) return std::nullopt;
  FillStep step;
  step.from = shouldAnimate_ ? 0.0 : 1.0;
  animatedProgress_ = step.from;
  // Without animation the factor is already 1, and the step ends here with no delay or duration.
  if (!shouldAnimate_) return step;
  step.animated = true;
  step.delay = hasInitiallyAppeared_ ? kRingAnimationDelay : initialAnimationDelay_;
  hasInitiallyAppeared_ = true;
  step.duration = fillDuration(rings_);
  animatedProgress_ = 1.0;  // the model value; the view layer animates towards it
  return step;
}

std::optional<FillStep> SleepRingsState::ringsChanged(std::vector<SleepRing> rings) {
  // A differing count settles the answer and also stops the loop from running, so rings_[i] is
  // read only when both lists have the same length. The comparison has to come before the move
  // below. A change of type alone is stored but starts no fill.
  bool progressChanged = rings.size() != rings_.size();
  for (size_t i = 0; !progressChanged && i < rings.size(); ++i) {
    progressChanged = rings[i].progress != rings_[i].progress;
  }
  rings_ = std::move(rings);
  if (!progressChanged) return std::nullopt;
  return fill();
}

double SleepRingsState::displayedProgress(int index) const {
  return presentedProgress(index, animatedProgress_);
}

double SleepRingsState::presentedProgress(int index, double factor) const {
  // The index must lie within rings_; it is not checked here.
  const double progress = rings_[static_cast<size_t>(index)].progress;
  return shouldAnimate_ ? progress * factor : progress;
}

double easeInOut(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Two parabolas that meet at 0.5: t 0.25 gives 0.125 and t 0.75 gives 0.875.
  return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
}

double FillStep::factorAt(double secondsSinceStart) const {
  if (!animated) return 1.0;
  const double t = secondsSinceStart - delay;
  if (t <= 0) return from;
  // Testing the duration first keeps the division below from seeing zero. With from 0, delay 0.25
  // and duration 0.8, 0.65 seconds after the start is halfway and gives 0.5.
  if (duration <= 0 || t >= duration) return 1.0;
  return from + (1.0 - from) * easeInOut(t / duration);
}

}  // namespace tovrel
