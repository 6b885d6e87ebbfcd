/*
 * Turns one context and a platform release into the views, margins and link of the sleep-tracking
 * activity. The layout is built in present(): body() wraps it for typed contexts, while
 * attachment() decodes JSON attributes and state and then calls the same function, so both routes
 * give the same result. The release is passed in by the caller and decides whether the small
 * family exists. Separately, adoptSleepAidPlayer() lines a player up with the activity's stored
 * state and hands it to the shared playback manager.
 */
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Live Activity/Dynamic Island/DynamicIslandViews.h"
#include "Glanceboard/Live Activity/Lock Screen/LockScreenLiveActivityView.h"
#include "Glanceboard/Live Activity/Utils/LiveActivityUtil.h"
#include "Glanceboard/Shared/LiveActivitySleepAidAppIntent.h"

namespace glanceboard {

namespace ui = platform::ui;
namespace activities = platform::activities;
using activities::IslandMode;
using tovrel::Kit;

std::string SleepTrackingLiveWidget::compactTrailingImageName(const SleepTrackingContext& context) {
  const auto& a = context.attributes;
  // Pause is tested first, so it hides the alarm icons. The infix yields "paused_session" without
  // an alarm, "paused_duration_session" or "paused_time_session"; SessionProgressView builds the
  // same names, so change both together.
  if (context.state.isSleepTrackingPaused) return "paused_" + presetKindInfix(a) + "session";
  if (!a.hasAlarm) return "padded_no_alarm_icon";
  return a.isDurationBased() ? "padded_duration_icon" : "padded_alarm_icon";
}

View MediumLiveActivityView(const SleepTrackingContext& context) {
  return LockScreenLiveActivityView::inEnvironment(context).accessibilityElement(ui::AccessibilityChildBehavior::contain);
}

View LiveActivity18(const SleepTrackingContext& context) {
  // The family is known only when the view renders, so the choice sits in a reader. The closure
  // copies the context because it can run after this call returns.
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
  // The expanded bottom margin is 23 while the session runs and 20 once it is paused or has ended.
  // The leading margin shrinks from 10 to 8 when progress passes 1.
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
  // Uses the same 18.0 threshold as present(); the two must move together, or a small surface
  // could be offered without the view that serves it.
  if (release >= ui::PlatformRelease{18, 0}) configuration.supplementalActivityFamilies = {ui::ActivityFamily::small};
  return configuration;
}

activities::ActivityAttachment::Value SleepTrackingLiveWidget::attachment() {
  activities::ActivityAttachment::Value value;
  value.activityType = SleepTrackingAttributes::typeName;
  value.supplementalActivityFamilies = [](ui::PlatformRelease at) { return body(at).supplementalActivityFamilies; };
  value.present = [](const platform::json::Value& attributes, const platform::json::Value& state,
                     ui::PlatformRelease at) -> platform::Result<activities::ActivityPresentation> {
    auto a = SleepTrackingAttributes::decode(attributes);
    // The second field tells the host which of the two JSON values failed to decode.
    if (!a) return platform::Error{a.error().describe(), "attributes"};
    auto s = SleepTrackingAttributes::ContentState::decode(state);
    if (!s) return platform::Error{s.error().describe(), "state"};
    return present(SleepTrackingContext{a.value(), s.value(), "", false}, at);
  };
  value.adoptAudioPlayer = &SleepTrackingLiveWidget::adoptSleepAidPlayer;
  return value;
}

void SleepTrackingLiveWidget::registerServices() {
  registerSleepTrackingActivityType();
  registerLiveActivitySleepAidAppIntent();
}

platform::Status SleepTrackingLiveWidget::adoptSleepAidPlayer(std::shared_ptr<platform::audio::AudioPlayer> player) {
  if (!player) return platform::Error{"no player", "sleep aid"};
  if (auto state = LiveActivityUtil::getCurrentStateData()) {
    const double total = state->originalSleepAidTrackDuration.value_or(player->duration());
    // `left` is what remains of the track. With a total of 600, 200 left at the start time and 50
    // seconds played since, it becomes 150, so the position is 450.
    double left = state->sleepAidTrackDuration.value_or(total);
    if (state->isSleepAidPlaying && state->sleepAidStartTime) {
      left -= platform::currentClock().now() - *state->sleepAidStartTime;
    }
    // A sleep aid repeats its track for as long as it plays.
    player->setNumberOfLoops(-1);
    // The remainder wraps repeated plays: 700 seconds into a 600 second track is 100. A zero
    // duration gives NaN, which the next line turns into 0.
    const double position = std::fmod(std::max(0.0, total - left), player->duration());
    player->setCurrentTime(std::isfinite(position) ? position : 0);
    // A failed start returns before setPlayer(), so the manager is not given this player.
    if (state->isSleepAidPlaying && !player->play()) return platform::Error{"the track does not play", player->path()};
  }
  auto adapter = std::make_shared<AudioSleepAidPlayer>(std::move(player));
  SleepAidAssetPlaybackManager::shared().setPlayer(adapter);
  return {};
}

}  // namespace glanceboard
