// Sleep rings: a night's sleep quality and duration as concentric progress rings.
//
// Each ring is a circular track with a gradient arc that starts at the top and runs clockwise,
// optionally with its type's icon at the start. A ring at 0.98 of a turn or more is drawn closed, with
// a shadowed end cap marking how far past the start it has gone. The rings fill with an ease-in-out
// animation when they appear (or, with a parent height given, when the parent's visibility turns true),
// when they appear while the parent is already visible, and when their progress changes. The view
// writes the diameter of the free disc inside the innermost ring to `innerCircleTextWidth`. Icons come
// from the host's assets (the environment's asset folder). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TovrelKit/SleepRingsModel.h"
#include "TovrelKit/Views/Visibility.h"
#include "platform/ui/View.h"

namespace tovrel {

// One ring, drawn at an already animated progress.
struct SleepRingView {
  SleepRingType ringType = SleepRingType::quality;
  double progress = 0.0;
  double ringStrokeWidth = 0.0;
  double opacity = 1.0;
  bool showStartCap = false;

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

class TRSleepRings {
 public:
  TRSleepRings(std::vector<SleepRing> rings, double ringWidth, double ringStrokeWidth, double interRingSpace,
               std::string accessibilityLabel, bool showIcons, bool shouldAnimate, double initialAnimationDelay,
               std::shared_ptr<const RingOpacityProvider> opacityProvider,
               platform::ui::Binding<double> innerCircleTextWidth, std::optional<double> parentViewHeight,
               std::shared_ptr<Visibility> parentVisibility);
  // Quality as the outer ring, duration as the inner one.
  static TRSleepRings qualityAndDuration(double qualityProgress, double durationProgress, double ringWidth,
                                         double ringStrokeWidth, double interRingSpace,
                                         std::string accessibilityLabel, bool showIcons, bool shouldAnimate,
                                         double initialAnimationDelay,
                                         std::shared_ptr<const RingOpacityProvider> opacityProvider,
                                         platform::ui::Binding<double> innerCircleTextWidth,
                                         std::optional<double> parentViewHeight,
                                         std::shared_ptr<Visibility> parentVisibility);
  // One ring, no inter-ring space.
  static TRSleepRings single(SleepRingType ringType, double progress, double ringWidth, double ringStrokeWidth,
                             std::string accessibilityLabel, bool showIcons, bool shouldAnimate,
                             double initialAnimationDelay, std::shared_ptr<const RingOpacityProvider> opacityProvider,
                             platform::ui::Binding<double> innerCircleTextWidth,
                             std::optional<double> parentViewHeight, std::shared_ptr<Visibility> parentVisibility);

  const std::vector<SleepRing>& rings() const { return rings_; }
  double ringWidth() const { return ringWidth_; }
  double baseRingStrokeWidth() const { return baseRingStrokeWidth_; }
  double interRingSpace() const { return interRingSpace_; }

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)

 private:
  std::vector<SleepRing> rings_;
  double ringWidth_;
  double baseRingStrokeWidth_;
  double interRingSpace_;
  std::string accessibilityLabel_;
  bool showIcons_;
  bool shouldAnimate_;
  double initialAnimationDelay_;
  std::shared_ptr<const RingOpacityProvider> opacityProvider_;
  platform::ui::Binding<double> innerCircleTextWidth_;
  std::optional<double> parentViewHeight_;
  std::shared_ptr<Visibility> parentVisibility_;
};

}  // namespace tovrel
