/*
 * Turns a button tap into one toggle of the playback manager and, unless the tap was ignored, one
 * update of the live activity. The activity's state is read first, because the toggle needs its
 * flags.
 */
#include "Glanceboard/Shared/LiveActivitySleepAidAppIntent.h"

#include "Glanceboard/Live Activity/Utils/LiveActivityUtil.h"

namespace glanceboard {

platform::Result<platform::intents::IntentResult> LiveActivitySleepAidAppIntent::perform() {
  const auto state = LiveActivityUtil::getCurrentStateData();
  const bool external = state && state->isTrackExternal.value_or(false);
  const bool statePlaying = state && state->isSleepAidPlaying;
  const auto tap = manager_->toggle(external, statePlaying);
  // The ignored tap changed nothing, so the activity is left alone.
  if (tap.ignored) return platform::intents::IntentResult::result();
  bool playing;
  if (!tap.hasPlayer) {
    playing = statePlaying;
  } else {
    playing = !tap.paused && tap.started;
  }
  LiveActivityUtil::updateLiveActivity(playing, tap.elapsed);
  return platform::intents::IntentResult::result();
}

void registerLiveActivitySleepAidAppIntent(platform::intents::IntentRegistry& registry) {
  registry.registerIntent(
      {LiveActivitySleepAidAppIntent::identifier, LiveActivitySleepAidAppIntent::title,
       LiveActivitySleepAidAppIntent::isDiscoverable, true, false},
      [](const platform::json::Value&) -> platform::Result<std::unique_ptr<platform::intents::AppIntent>> {
        // The intent takes no parameters; each call makes a fresh one bound to the shared manager.
        return std::unique_ptr<platform::intents::AppIntent>(std::make_unique<LiveActivitySleepAidAppIntent>());
      });
}

}  // namespace glanceboard
