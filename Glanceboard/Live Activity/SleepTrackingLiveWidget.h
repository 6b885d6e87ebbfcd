// The widget that presents the sleep-tracking live activity: which view fills the lock screen and
// each Dynamic Island region, their margins, the island's link, and the small family from release 18.
#pragma once

#include "Glanceboard/Live Activity/Subviews/LiveActivityViews.h"
#include "platform/activities/ActivityConfiguration.h"
#include "platform/audio/AudioPlayer.h"

namespace glanceboard {

struct SleepTrackingLiveWidget {
  static constexpr const char* kind = "SleepTrackingLiveWidget";

  // The compact trailing and minimal image.
  static std::string compactTrailingImageName(const SleepTrackingContext& context);
  static platform::activities::ActivityPresentation present(const SleepTrackingContext& context,
                                                            platform::ui::PlatformRelease release);
  static platform::activities::ActivityConfiguration<SleepTrackingContext> body(platform::ui::PlatformRelease release);
  // The configuration for hosts that see the records only as coded JSON.
  static platform::activities::ActivityAttachment::Value attachment();
  // Registers the activity type and the sleep-aid intent with the process's services (idempotent).
  static void registerServices();
  // Takes over `player` as the sleep aid of the running activity: positioned where the activity's
  // state says the track stands, playing when it says so (gain restored at once), so a tap in this
  // process continues what the last one left.
  static platform::Status adoptSleepAidPlayer(std::shared_ptr<platform::audio::AudioPlayer> player);
};

// The lock-screen content by activity family (release 18 on).
View LiveActivity18(const SleepTrackingContext& context);
// The medium (lock-screen banner) presentation.
View MediumLiveActivityView(const SleepTrackingContext& context);

}  // namespace glanceboard
