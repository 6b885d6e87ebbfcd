#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"

#include "Glanceboard/Live Activity/Dynamic Island/DynamicIslandViews.h"
#include "Glanceboard/Live Activity/Lock Screen/LockScreenLiveActivityView.h"

namespace glanceboard {

namespace ui = platform::ui;
namespace activities = platform::activities;
using activities::IslandMode;
using tovrel::Kit;

std::string SleepTrackingLiveWidget::compactTrailingImageName(const SleepTrackingContext& context) {
  const auto& a = context.attributes;
  if (context.state.isSleepTrackingPaused) return "paused_" + presetKindInfix(a) + "session";
  if (!a.hasAlarm) return "padded_no_alarm_icon";
  return a.isDurationBased() ? "padded_duration_icon" : "padded_alarm_icon";
}

View MediumLiveActivityView(const SleepTrackingContext& context) {
  return LockScreenLiveActivityView::inEnvironment(context).accessibilityElement(ui::AccessibilityChildBehavior::contain);
}

View LiveActivity18(const SleepTrackingContext& context) {
  return ui::EnvironmentReader([context](const ui::EnvironmentValues& env) {
    if (env.get<ui::ActivityFamilyKey>() == ui::ActivityFamily::small) return SmallLiveActivityView{context}.body();
    return MediumLiveActivityView(context);
  });
}

activities::ActivityPresentation SleepTrackingLiveWidget::present(const SleepTrackingContext& context,
                                                                  ui::PlatformRelease release) {
  activities::ActivityPresentation p;
  p.lockScreen = release >= ui::PlatformRelease{18, 0} ? LiveActivity18(context) : MediumLiveActivityView(context);
  p.activityBackgroundTint = Kit::color(Kit::Color::blackLevelOne).opacity(0.7);
  auto& island = p.dynamicIsland;
  island.expanded.push_back({activities::IslandRegionPosition::bottom, 0, DynamicIslandExpandedView{context}.body()});
  island.compactLeading = CompactLeadingView{context}.body();
  const View trailing = ui::Image(compactTrailingImageName(context)).resizable().frame(24, 24).accessibilityHidden();
  island.compactTrailing = trailing;
  island.minimal = trailing;
  const bool ended = sessionDidEnd(context);
  const bool paused = context.state.isSleepTrackingPaused;
  island.contentMargins = {
      {IslandMode::expanded, ui::Edge::bottom, paused ? 20.0 : (ended ? 20.0 : 23.0)},
      {IslandMode::expanded, ui::Edge::leading, 20},
      {IslandMode::expanded, ui::Edge::trailing, 20},
      {IslandMode::compactLeading, ui::Edge::leading, context.state.alarmProgress() > 1 ? 8.0 : 10.0},
      {IslandMode::compactTrailing, ui::Edge::trailing, 10},
      {IslandMode::expanded, ui::Edge::top, 0},
  };
  if (ended) island.widgetURL = liveActivityLink(context.attributes.stopSessionUrl);
  return p;
}

activities::ActivityConfiguration<SleepTrackingContext> SleepTrackingLiveWidget::body(ui::PlatformRelease release) {
  activities::ActivityConfiguration<SleepTrackingContext> configuration;
  configuration.present = [release](const SleepTrackingContext& context) { return present(context, release); };
  if (release >= ui::PlatformRelease{18, 0}) configuration.supplementalActivityFamilies = {ui::ActivityFamily::small};
  return configuration;
}

}  // namespace glanceboard
