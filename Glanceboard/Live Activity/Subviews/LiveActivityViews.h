// The building blocks of the sleep-tracking activity's presentations: the gauge, the wake-up time,
// the sleep-aid row, the session progress and the action buttons, and the helpers they share.
//
// Each is a pure function of the activity's view context (and of the environment it is shown in):
// no state, no input or output. Colours and fonts are the kit's tokens. Links are drawn only for the
// activity's own addresses ("liveActivity://" and one of its hosts, nothing after it), so a foreign
// address in the attributes is no link at all.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Glanceboard/Live Activity/Utils/SleepTrackingAttributes.h"
#include "TovrelKit/Kit.h"
#include "platform/activities/ActivityConfiguration.h"
#include "platform/ui/View.h"
#include "platform/ui/WidgetEnvironment.h"

namespace glanceboard {

using platform::ui::View;

// The device's model name as the presentations read it: the host's choice, else this device's.
std::string deviceModelName(const platform::ui::EnvironmentValues& env);

// Small pieces the presentations share: kit tokens as view values and fixed gaps.
namespace style {
platform::ui::Color color(tovrel::Kit::Color token);
platform::ui::Font font(tovrel::Kit::Font token);
View verticalGap(double height);
View horizontalGap(double width);
}  // namespace style

// The preset-kind colour: sky blue without an alarm, green moss for a duration, purple otherwise.
tovrel::Kit::Color presetKindColor(const SleepTrackingAttributes& attributes);
// "duration_", "time_" or "" by the preset kind, for the image names built from it.
std::string presetKindInfix(const SleepTrackingAttributes& attributes);
// The header and status icon of the preset kind.
std::string presetIconName(const SleepTrackingAttributes& attributes);

// `url` when it is one of the activity's own links, compared without case; else none.
std::optional<std::string> liveActivityLink(const std::optional<std::string>& url);
// A link to `url` around `label`, or the label alone when `url` is none or not the activity's.
View linkOrLabel(const std::optional<std::string>& url, View label);

// The width of `text` in `font` on one line, as the view layer measures it.
double textWidth(const std::string& text, const platform::ui::Font& font);

// A text that shows the short time of the environment's "now" at every render.
platform::ui::Text liveShortTimeText();

struct CustomGauge {
  bool shouldFallbackToNativeUI = true;
  double progress = 0;
  double totalSleepDurationInSec = 0;
  std::optional<double> totalSmartAlarmDurationInSec;
  tovrel::Kit::Color progressDotColor = tovrel::Kit::Color::purpleOne;
  DateInterval timerInterval;

  static constexpr double kHeight = 10;
  static constexpr double kDot = 10;
  static constexpr double kMinimumWidth = 12;
  // Progress clamped to [0, 1], NaN as 0.
  double clampedProgress() const;
  // The smart window's share of the night in [0, 1], or none when there is no mark to draw.
  std::optional<double> smartAlarmShare() const;
  // Leading and trailing paddings of the dot and the mark at width `width` (at least the minimum).
  struct Geometry {
    double dotLeading, dotTrailing;
    std::optional<double> markLeading, markTrailing;
  };
  Geometry geometry(double width) const;
  View body() const;
};

struct TimeToWakeUpView {
  SleepTrackingContext context;
  View body() const;
};

struct SleepAidView {
  SleepTrackingContext context;
  static double maxWidth();
  View body() const;
};

struct SessionProgressView {
  SleepTrackingContext context;
  bool isExpandedView = false;
  tovrel::Kit::Color presetTypeColor = tovrel::Kit::Color::purpleOne;
  CustomGauge gauge() const;
  View body() const;
};

struct ActionButtonsView {
  SleepTrackingContext context;
  bool isExpandedView = false;
  enum class Button { resume, snooze, stop };
  // The buttons shown, left to right, with their links.
  std::vector<std::pair<Button, std::string>> buttons() const;
  View body() const;
};

}  // namespace glanceboard
