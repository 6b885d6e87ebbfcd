// Names the widget views share: the colour assets of the widgets' backgrounds.
#pragma once

namespace glanceboard {

struct WidgetConstants {
  static constexpr const char* backgroundColorName = "WidgetBackground";
  // Kept for the host application's smart-stack artwork; no view of the extension uses it.
  static constexpr const char* latestSleepSessionSmartStackBackgroundColorName = "LatestSleepSessionBackground";
};

}  // namespace glanceboard
