// The intent of the live activity's sleep-aid button: toggles the sleep aid and writes the new
// sleep-aid fields into the running activity.
//
// Performed off the main queue by the intents service. A tap during a fade-out does nothing. Whether
// the aid was playing is asked of the player (or, without one, read from the activity's state); a
// pause reports not playing, a play reports whether the player really started, and without a player
// the state's flag stays as it is. The activity update is posted and finishes on its own.
#pragma once

#include <memory>

#include "Glanceboard/Shared/Now Playable/SleepAidAssetPlaybackManager.h"
#include "platform/intents/Intents.h"

namespace glanceboard {

class LiveActivitySleepAidAppIntent final : public platform::intents::AppIntent {
 public:
  static constexpr const char* identifier = "LiveActivitySleepAidAppIntent";
  static constexpr const char* title = "Sleep Aid Playback Controller";
  static constexpr bool isDiscoverable = false;

  explicit LiveActivitySleepAidAppIntent(SleepAidAssetPlaybackManager& manager = SleepAidAssetPlaybackManager::shared())
      : manager_(&manager) {}
  platform::Result<platform::intents::IntentResult> perform() override;

 private:
  SleepAidAssetPlaybackManager* manager_;
};

// Registers the intent with the process's intents service.
void registerLiveActivitySleepAidAppIntent(platform::intents::IntentRegistry& registry =
                                               platform::intents::IntentRegistry::shared());

}  // namespace glanceboard
