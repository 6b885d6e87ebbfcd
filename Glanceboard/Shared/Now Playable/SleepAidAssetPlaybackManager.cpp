/*
 * Fades the sleep aid out and in around pausing and playing, with work items delayed on one serial
 * queue. The public operations enter that queue synchronously; `pauseLocked` and `playLocked`
 * expect to be on it already. The fields live in a shared `State`, and the delayed items hold only
 * weak pointers, so a waiting item keeps neither the state nor the player alive.
 */
#include "Glanceboard/Shared/Now Playable/SleepAidAssetPlaybackManager.h"

namespace glanceboard {

using platform::dispatch::DispatchQueue;
using platform::dispatch::DispatchWorkItem;

namespace {
constexpr float kSmallVolume = 0.05f;
constexpr float kSmallVolumeFallback = 0.5f;
constexpr float kOwnTrackDefaultVolume = 0.8f;

// Keeps a nearly silent volume from being restored: 0.3 stays 0.3, while 0.05 itself already gives
// 0.5.
float restorable(float volume) { return volume > kSmallVolume ? volume : kSmallVolumeFallback; }
}  // namespace

// Touched only on the manager's queue.
struct SleepAidAssetPlaybackManager::State {
  std::optional<float> lastVolumeBeforePause;
  std::shared_ptr<SleepAidPlayer> player;
  PlayerState playerState = PlayerState::stopped();
  bool isFadeOutInProgress = false;
  std::shared_ptr<DispatchWorkItem> pendingPause;
  std::shared_ptr<DispatchWorkItem> pendingFadeIn;
  // May outlast the fade-in it belongs to; it is meaningful only while `pendingFadeIn` is set.
  std::optional<float> pendingFadeInTarget;

  void cancelPending() {
    if (pendingPause) pendingPause->cancel();
    if (pendingFadeIn) pendingFadeIn->cancel();
    pendingPause.reset();
    pendingFadeIn.reset();
  }
};

SleepAidAssetPlaybackManager& SleepAidAssetPlaybackManager::shared() {
  static auto* manager = new SleepAidAssetPlaybackManager();  // lives as long as the process
  return *manager;
}

SleepAidAssetPlaybackManager::SleepAidAssetPlaybackManager(std::shared_ptr<DispatchQueue> queue)
    : queue_(queue ? std::move(queue) : DispatchQueue::makeSerial("sleep-aid-playback")),
      state_(std::make_shared<State>()) {}

SleepAidAssetPlaybackManager::~SleepAidAssetPlaybackManager() {
  auto state = state_;
  state->cancelPending();
}

// Like the other getters, returns a snapshot that may be out of date once the queue moves on. A
// decision that must hold while acting on it belongs inside one block on the queue, as in
// `toggle`.
std::optional<float> SleepAidAssetPlaybackManager::lastVolumeBeforePause() const {
  std::optional<float> value;
  queue_->sync([&] { value = state_->lastVolumeBeforePause; });
  return value;
}

std::shared_ptr<SleepAidPlayer> SleepAidAssetPlaybackManager::player() const {
  std::shared_ptr<SleepAidPlayer> value;
  queue_->sync([&] { value = state_->player; });
  return value;
}

void SleepAidAssetPlaybackManager::setPlayer(std::shared_ptr<SleepAidPlayer> player) {
  queue_->sync([&] { state_->player = std::move(player); });
}

PlayerState SleepAidAssetPlaybackManager::playerState() const {
  PlayerState value = PlayerState::stopped();
  queue_->sync([&] { value = state_->playerState; });
  return value;
}

void SleepAidAssetPlaybackManager::setPlayerState(PlayerState state) {
  queue_->sync([&] { state_->playerState = std::move(state); });
}

bool SleepAidAssetPlaybackManager::isFadeOutInProgress() const {
  bool value = false;
  queue_->sync([&] { value = state_->isFadeOutInProgress; });
  return value;
}

void SleepAidAssetPlaybackManager::pause(bool isTrackExternal) {
  queue_->sync([&] { pauseLocked(isTrackExternal); });
}

bool SleepAidAssetPlaybackManager::play(bool isTrackExternal) {
  bool started = false;
  queue_->sync([&] { started = playLocked(isTrackExternal); });
  return started;
}

SleepAidAssetPlaybackManager::Toggle SleepAidAssetPlaybackManager::toggle(bool isTrackExternal, bool statePlaying) {
  Toggle outcome;
  queue_->sync([&] {
    State& s = *state_;
    if (s.isFadeOutInProgress) {
      outcome.ignored = true;
      return;
    }
    outcome.hasPlayer = s.player != nullptr;
    const bool wasPlaying = s.player ? s.player->isPlaying() : statePlaying;
    if (wasPlaying) {
      // The public `pause` and `play` would wait on the queue this block occupies, hence the
      // locked forms.
      pauseLocked(isTrackExternal);
      outcome.paused = true;
    } else {
      outcome.started = playLocked(isTrackExternal);
    }
    // After a pause the track still runs under the fade, so this is the position at the tap, not
    // the one where it comes to rest.
    if (s.player) outcome.elapsed = s.player->currentTime();
  });
  return outcome;
}

void SleepAidAssetPlaybackManager::pauseLocked(bool isTrackExternal) {
  State& s = *state_;
  std::optional<float> remembered;
  // Must be read before `cancelPending`, which drops the item that shows a fade-in was still to
  // come.
  const bool fadeInCutShort = s.pendingFadeIn && !s.pendingFadeIn->isCancelled();
  const float cutTarget = s.pendingFadeInTarget.value_or(0);
  s.cancelPending();
  if (isTrackExternal) {
    // Taken now and written back once the player has paused, so the stored volume survives
    // whatever the fade to 0 does to it.
    if (s.player) remembered = s.player->latestStoredVolume();
  } else if (s.player) {
    // Until the fade-in runs the gain is 0, so its target is remembered instead: a pause 0.1 s
    // after a play aimed at 0.8 keeps 0.8, not 0.
    s.lastVolumeBeforePause = fadeInCutShort ? cutTarget : s.player->volume();
  }
  // Set without a player too; the item below is scheduled either way and lifts the guard after 1.1
  // s.
  s.isFadeOutInProgress = true;
  s.playerState = PlayerState::paused();
  if (s.player) s.player->setVolume(0, kFadeOutDuration);
  // The state owns the item, so a strong pointer inside the item would form a cycle.
  std::weak_ptr<State> weak = state_;
  s.pendingPause = std::make_shared<DispatchWorkItem>([weak, remembered, isTrackExternal] {
    auto state = weak.lock();
    if (!state) return;
    if (state->player) state->player->pause();
    state->isFadeOutInProgress = false;
    if (remembered && isTrackExternal && state->player) state->player->updateLatestStoredVolume(*remembered);
    state->pendingPause.reset();
  });
  queue_->asyncAfter(kPauseDelay, s.pendingPause);
}

bool SleepAidAssetPlaybackManager::playLocked(bool isTrackExternal) {
  State& s = *state_;
  // Without a player nothing changes, neither the player state nor the pending items.
  if (!s.player) return false;
  s.cancelPending();
  float target;
  if (isTrackExternal) {
    target = restorable(s.player->latestStoredVolume().value_or(s.player->volume()));
  } else {
    target = s.lastVolumeBeforePause ? restorable(*s.lastVolumeBeforePause) : kOwnTrackDefaultVolume;
  }
  // The target has to be settled before this line, since the player's current volume may be its
  // source and is set to 0 here.
  s.player->setVolume(0, 0);
  // The completion writes to this local, which is read right after the call, so a player must
  // complete before `play` returns. `AudioSleepAidPlayer` does.
  bool started = false;
  (void)s.player->play([&started](platform::Status outcome) { started = outcome.ok(); });
  if (!started) {
    // Nothing plays, so nothing is faded in; the state keeps saying so.
    s.playerState = PlayerState::stopped();
    return false;
  }
  s.playerState = PlayerState::playing();
  // Ties the fade-in to the player started here; one set during the 0.3 s delay is not raised by
  // it.
  std::weak_ptr<SleepAidPlayer> weakPlayer = s.player;
  std::weak_ptr<State> weakState = state_;
  s.pendingFadeInTarget = target;
  s.pendingFadeIn = std::make_shared<DispatchWorkItem>([weakPlayer, weakState, target] {
    if (auto player = weakPlayer.lock()) player->setVolume(target, kFadeInDuration);
    if (auto state = weakState.lock()) state->pendingFadeIn.reset();
  });
  queue_->asyncAfter(kFadeInDelay, s.pendingFadeIn);
  return true;
}

void SleepAidAssetPlaybackManager::reset() {
  queue_->sync([&] {
    state_->cancelPending();
    state_->player.reset();
    state_->lastVolumeBeforePause.reset();
    state_->playerState = PlayerState::stopped();
    state_->isFadeOutInProgress = false;
    state_->pendingFadeInTarget.reset();
  });
}

}  // namespace glanceboard
