// The lock-screen and StandBy presentation of the sleep-tracking activity, and its small-family tile.
#pragma once

#include "Glanceboard/Live Activity/Subviews/LiveActivityViews.h"

namespace glanceboard {

struct LockScreenLiveActivityView {
  bool showsWidgetContainerBackground = true;
  platform::ui::WidgetRenderingMode widgetRenderingMode = platform::ui::WidgetRenderingMode::fullColor;
  SleepTrackingContext context;
  std::string modelName;  // the device, for the small phones' StandBy paddings

  bool isInStandby() const {
    return !showsWidgetContainerBackground && widgetRenderingMode == platform::ui::WidgetRenderingMode::fullColor;
  }
  bool isSmallPhone() const;
  double leadingPadding() const;
  double trailingPadding() const;
  double height() const;
  View body() const;
  // The view with its fields read from the environment it is placed in.
  static View inEnvironment(const SleepTrackingContext& context);
};

struct SmallLiveActivityView {
  SleepTrackingContext context;
  std::string titleText() const;
  std::string durationText() const;
  std::string statusText() const;
  std::string statusIconName() const;
  std::string accessibilityText() const;
  View body() const;
};

}  // namespace glanceboard
