// The expanded content of each discover notification kind, and the trend chart and note figures
// the insight view shows.
//
// Each view reads the colour scheme from its environment unless one is given; light is the
// "classic" appearance. Texts from the payload are shown verbatim.
#pragma once

#include <optional>

#include "Leafcast/Models/DiscoverModels.h"
#include "platform/ui/View.h"

namespace leafcast {

struct SignificantSleepDurationView {
  static constexpr double barHeight = 142;

  SignificantSleepDurationTrendData data;
  bool isClassic = true;
  bool isInDetailsView = false;

  platform::ui::View body() const;
  // The layout for a measured first-column width (the chart's state).
  platform::ui::View content(double roundedRectWidth) const;
  double differenceSpacerHeight() const;
};

struct DiscoverNoteDetailsView {
  bool isCurrentThemeClassic = true;
  DiscoverNoteDetail noteDetails;
  bool isExpanded = false;
  platform::ui::View body() const;
};

struct DiscoverTipNotificationView {
  std::optional<platform::ui::ColorScheme> colorScheme;
  DiscoverTipNotificationModel model;
  double width = 0;
  platform::ui::View body() const;
  platform::ui::View discoverView(platform::ui::ColorScheme scheme) const;
};

struct DiscoverInsightNotificationView {
  DiscoverInsightNotificationModel model;
  double width = 0;
  std::optional<platform::ui::ColorScheme> colorScheme;
  platform::ui::View body() const;
  platform::ui::View content(platform::ui::ColorScheme scheme) const;
};

struct DiscoverChallengeNotificationView {
  DiscoverChallengeNotificationModel model;
  double width = 0;
  std::optional<platform::ui::ColorScheme> colorScheme;
  platform::ui::View body() const;
  platform::ui::View content(platform::ui::ColorScheme scheme) const;
};

struct DiscoverReportNotificationView {
  DiscoverReportNotificationModel model;
  double width = 0;
  std::optional<platform::ui::ColorScheme> colorScheme;
  platform::ui::View body() const;
  platform::ui::View content(platform::ui::ColorScheme scheme) const;
};

}  // namespace leafcast
