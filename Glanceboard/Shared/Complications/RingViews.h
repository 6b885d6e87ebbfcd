// The extension's progress rings: an arc from the top (`RingShape`), one ring over its closed
// background (`RingView`), the two concentric sleep rings coloured by the rendering mode
// (`SleepRingsView`) and the week-rings widget's trimmed ring in a purple or white theme
// (`ProgressRingView`). Progress above 1 draws an overfull lap; 0, negative or not a number draws
// the background alone.
#pragma once

#include <string>

#include "Glanceboard/Widgets/WeekRings/ProgressViewsTheme.h"
#include "platform/ui/View.h"

namespace glanceboard {

platform::ui::Shape RingShape(double progress);
platform::ui::View RingView(double progress, platform::ui::Color backgroundColor, platform::ui::Color foregroundColor,
                            double ringWidth, bool isQualityRing);

struct SleepRingsView {
  double qualityProgress = 0;
  double durationProgress = 0;
  double ringWidth = 5;
  double interRingSpace = 2;
  bool isTemplate = false;
  std::string accessibilityLabel;
  platform::ui::View body() const;
};

platform::ui::View ProgressRingView(double lineWidth, double progressPercentage, ProgressViewsTheme theme);

}  // namespace glanceboard
