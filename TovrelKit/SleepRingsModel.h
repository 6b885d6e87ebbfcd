// Sleep rings without pixels: ring types, one ring's input, the opacity provider, the geometry of
// the concentric rings, the drawing plan of one ring and the fill animation's state.
//
// `TRSleepRings` (SleepRings.h) draws from these; they are kept apart so that geometry, the switch to
// the closed-ring drawing near a full turn and the fill timing can be checked as plain values.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TovrelKit/Kit.h"

namespace tovrel {

enum class SleepRingType { quality, duration };

// The icon drawn at the ring's start, by name in the host's assets.
std::string iconName(SleepRingType type);
// The track colour.
platform::ui::Color backgroundColor(SleepRingType type);
// The arc's gradient below the full-ring threshold, the closed ring's at and above it, and the colours
// of the start and end caps (first and last).
const platform::ui::Gradient& arcGradient(SleepRingType type);
const platform::ui::Gradient& fullRingGradient(SleepRingType type);
const std::vector<platform::ui::Color>& capColors(SleepRingType type);

struct SleepRing {
  SleepRingType type = SleepRingType::quality;
  double progress = 0.0;  // 1 = one full turn; above 1 is overfull; 0 or less fills nothing

  bool operator==(const SleepRing&) const = default;
};

class RingOpacityProvider {
 public:
  virtual ~RingOpacityProvider() = default;
  // Opacity (0 to 1) of the ring of that type and its icon.
  virtual double opacityForRing(SleepRingType type) const = 0;
};

class DefaultRingOpacityProvider final : public RingOpacityProvider {
 public:
  double opacityForRing(SleepRingType) const override { return 1.0; }
};

struct RingSize {
  double width = 0.0;
  double height = 0.0;

  bool operator==(const RingSize&) const = default;
};

// Progress from which a ring is drawn as a closed ring with a shadowed end cap.
inline constexpr double kFullRingThreshold = 0.98;
// The inner ring's stroke is this much wider than the outer one's.
inline constexpr double kInnerRingSizeCoefficient = 13.0 / 12.0;
// Delay of every fill after the first.
inline constexpr double kRingAnimationDelay = 0.25;

// Stroke width of ring `index` (0 = outermost) for the outer stroke `w`; rings past the second get 0.
double ringStrokeWidth(int index, double outerStrokeWidth);
// Diameter of ring `index` in a view whose smaller side is `side`.
double ringDiameter(int index, double side, double outerStrokeWidth, double interRingSpace);
// Duration of the fill animation for the largest progress among the rings.
double fillDuration(const std::vector<SleepRing>& rings);

// How one ring is drawn in a frame of diameter d with stroke s at progress p.
struct RingDrawingPlan {
  bool closedRing = false;  // p >= 0.98: closed ring, no track, no start cap
  // Arc form: the track and the arc trimmed to [0, trimEnd], and the start cap's centre offset
  // (upwards) from the frame's centre.
  double trimEnd = 0.0;
  bool startCap = false;
  double startCapLift = 0.0;
  // Closed form (coordinates in the frame): end angle in degrees (0 = right, clockwise), its point,
  // the shadow origin offset along the direction of travel, and the end cap's rectangle origin.
  double endAngleDegrees = 0.0;
  double radius = 0.0;
  double endX = 0.0, endY = 0.0;
  double shadowOffsetX = 0.0, shadowOffsetY = 0.0;
  struct Circle {
    double x, y, diameter, blackOpacity;
  };
  std::vector<Circle> shadows;  // bottom to top
  double capX = 0.0, capY = 0.0;
};

RingDrawingPlan planRing(double frameWidth, double frameHeight, double strokeWidth, double progress,
                         bool showStartCap);

// One step of the fill animation: the factor is set to `from` at once, then, when `animated`, to 1
// with an ease-in-out of `duration` seconds after `delay`.
struct FillStep {
  double from = 0.0;
  bool animated = false;
  double delay = 0.0;
  double duration = 0.0;

  // The animation factor `secondsSinceStart` after the step began.
  double factorAt(double secondsSinceStart) const;
};

// The ease-in-out timing curve, 0 to 1 over t in [0, 1].
double easeInOut(double t);

// The view state of `TRSleepRings`: the outer stroke width from the view's size, the animation
// factor applied to every ring's progress, and whether a fill has run.
//
// The rings fill when they appear (or, with a parent visibility, when it turns true), when they
// appear while the parent is already visible, and when the rings' progress changes, so that rings
// first shown without data fill once the data arrives.
class SleepRingsState {
 public:
  SleepRingsState(std::vector<SleepRing> rings, double ringWidth, double baseRingStrokeWidth,
                  double interRingSpace, bool shouldAnimate, double initialAnimationDelay);

  const std::vector<SleepRing>& rings() const { return rings_; }
  double ringStrokeWidth() const { return ringStrokeWidth_; }
  double animatedProgress() const { return animatedProgress_; }
  bool hasInitiallyAppeared() const { return hasInitiallyAppeared_; }
  RingSize viewSize() const { return viewSize_; }

  // A new size from the view's size preference: stores it, recomputes the stroke width and returns
  // the free disc's diameter for `innerCircleTextWidth`.
  double sizeChanged(RingSize size);
  // The diameter of the free disc for the current size and stroke.
  double innerCircleTextWidth() const;

  // Runs the fill animation; nothing when no ring has progress.
  std::optional<FillStep> fill();
  // New rings from the caller: a change of any progress fills again.
  std::optional<FillStep> ringsChanged(std::vector<SleepRing> rings);
  // The progress ring `index` is drawn with once the animation has settled.
  double displayedProgress(int index) const;
  // The same while the animation factor reads `factor`.
  double presentedProgress(int index, double factor) const;
  double strokeWidth(int index) const { return tovrel::ringStrokeWidth(index, ringStrokeWidth_); }
  // Diameter of ring `index` in a view whose smaller side is `side`.
  double diameter(int index, double side) const;

 private:
  std::vector<SleepRing> rings_;
  double ringWidth_;
  double baseRingStrokeWidth_;
  double interRingSpace_;
  bool shouldAnimate_;
  double initialAnimationDelay_;
  RingSize viewSize_;
  double ringStrokeWidth_;
  double animatedProgress_ = 0.0;
  bool hasInitiallyAppeared_ = false;
};

}  // namespace tovrel
