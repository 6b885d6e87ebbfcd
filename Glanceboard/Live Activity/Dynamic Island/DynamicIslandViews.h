// The sleep-tracking activity in the Dynamic Island: the expanded bottom region and the compact
// leading region.
#pragma once

#include "Glanceboard/Live Activity/Subviews/LiveActivityViews.h"

namespace glanceboard {

struct DynamicIslandExpandedView {
  SleepTrackingContext context;
  bool isExpandedView = true;
  tovrel::Kit::Color presetTypeColor() const { return presetKindColor(context.attributes); }
  View body() const;
};

struct CompactLeadingView {
  SleepTrackingContext context;
  // The width of "59:59:59" in the system font of 15 points, medium.
  static double maxWidth();
  std::string accessibilityLabel() const;
  View body() const;
};

}  // namespace glanceboard
