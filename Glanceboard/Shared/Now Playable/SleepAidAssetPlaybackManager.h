// The process's sleep-aid playback: pauses with a short fade-out, starts with a short fade-in.
//
// One serial queue owns the manager: its fields, its player calls and its delayed fades all run
// there, so a tap's check of the fade-out guard and its toggle are one step. A pause fades to 0 over
// 0.9 s and pauses the player 1.1 s after it began; during that time taps are ignored. A play sets
// the gain to 0, starts the player and, 0.3 s later, fades over 0.9 s to the volume to restore. A
// newer tap cancels the fades still pending from the one before.
//
// Volumes to restore: an external track's player keeps its own (`latestStoredVolume`, else its
// current volume); for the app's own track the manager remembers the player's volume at the pause
// (the target of a fade-in still pending, when the pause cut it short). Either is used when above
// 0.05, else 0.5; with nothing remembered the app's own track comes back at 0.8.
//
// Without a player the operations only change the flags. Safe from any thread except the manager's
// own queue (the synchronous calls below would wait on themselves there).
#pragma once

#include <memory>
#include <optional>

#include "Glanceboard/Shared/Now Playable/SleepAidPlayer.h"
#include "platform/dispatch/Dispatch.h"

namespace glanceboard {

class SleepAidAssetPlaybackManager {
 public:
  static constexpr double kFadeOutDuration = 0.9;
  static constexpr double kPauseDelay = kFadeOutDuration + 0.2;
  static constexpr double kFadeInDelay = 0.3;
  static constexpr double kFadeInDuration = 0.9;

  // The process's manager, made on first use.
  static SleepAidAssetPlaybackManager& shared();
  // A manager whose work runs on `queue` (a serial queue of its own when none is given).
  explicit SleepAidAssetPlaybackManager(std::shared_ptr<platform::dispatch::DispatchQueue> queue = nullptr);
  ~SleepAidAssetPlaybackManager();
  SleepAidAssetPlaybackManager(const SleepAidAssetPlaybackManager&) = delete;
  SleepAidAssetPlaybackManager& operator=(const SleepAidAssetPlaybackManager&) = delete;

  std::optional<float> lastVolumeBeforePause() const;
  std::shared_ptr<SleepAidPlayer> player() const;
  void setPlayer(std::shared_ptr<SleepAidPlayer> player);
  PlayerState playerState() const;
  void setPlayerState(PlayerState state);
  bool isFadeOutInProgress() const;

  void pause(bool isTrackExternal);
  // True when the player started (false without a player, or when it failed to start).
  bool play(bool isTrackExternal);

  // A tap of the play/pause button, as one step on the manager's queue.
  struct Toggle {
    bool ignored = false;          // a fade-out was running
    bool paused = false;           // else it played
    bool hasPlayer = false;
    bool started = false;          // play only: the player started
    std::optional<double> elapsed;  // the player's position right after the toggle
  };
  // Whether the aid plays is asked of the player, or taken from `statePlaying` without one.
  Toggle toggle(bool isTrackExternal, bool statePlaying);

  // Drops the player, the flags and pending fades (tests).
  void reset();

 private:
  struct State;
  void pauseLocked(bool isTrackExternal);
  bool playLocked(bool isTrackExternal);
  std::shared_ptr<platform::dispatch::DispatchQueue> queue_;
  std::shared_ptr<State> state_;
};

}  // namespace glanceboard
