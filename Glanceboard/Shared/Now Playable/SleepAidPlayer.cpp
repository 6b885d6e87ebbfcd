/*
 * Adapts the platform's audio player to the sleep-aid interface. Its true-or-false answers become
 * statuses carrying a text and the file's path, and its finish callback reaches the delegate
 * through a shared slot.
 */
#include "Glanceboard/Shared/Now Playable/SleepAidPlayer.h"

namespace glanceboard {

std::string description(SleepAidPlayer::PlaybackError error) {
  switch (error) {
    case SleepAidPlayer::PlaybackError::failedToPlay: return "The sleep aid could not be played.";
    case SleepAidPlayer::PlaybackError::failedPrepareToPlay: return "The sleep aid could not be prepared.";
  }
  return {};
}

namespace {
platform::Status outcome(bool ok, SleepAidPlayer::PlaybackError error, const std::string& path) {
  if (ok) return {};
  return platform::Error{description(error), path};
}
}  // namespace

// `player` must not be null, as it is used at once.
AudioSleepAidPlayer::AudioSleepAidPlayer(std::shared_ptr<platform::audio::AudioPlayer> player)
    : player_(std::move(player)), delegate_(std::make_shared<SleepAidPlayerDelegate*>(nullptr)) {
  // The handler looks into the slot when the track ends, so a delegate set later is found without
  // a new handler. The slot holds a bare pointer: the delegate must outlive the adapter or be
  // replaced with null first.
  std::weak_ptr<SleepAidPlayerDelegate*> weak = delegate_;
  player_->setFinishHandler([weak] {
    if (auto delegate = weak.lock(); delegate && *delegate) (*delegate)->sleepAidPlayerDidFinishPlaying(true);
  });
}

// The platform player is shared and may outlive the adapter, so the handler is taken off it.
AudioSleepAidPlayer::~AudioSleepAidPlayer() { player_->setFinishHandler(nullptr); }

SleepAidPlayerDelegate* AudioSleepAidPlayer::playerDelegate() const { return *delegate_; }

void AudioSleepAidPlayer::setPlayerDelegate(SleepAidPlayerDelegate* delegate) { *delegate_ = delegate; }

bool AudioSleepAidPlayer::prepareToPlay(PlaybackCompletion completion) {
  const bool ok = player_->prepareToPlay();
  // The completion may be empty; the returned flag tells the same outcome.
  if (completion) completion(outcome(ok, PlaybackError::failedPrepareToPlay, player_->path()));
  return ok;
}

bool AudioSleepAidPlayer::play(PlaybackCompletion completion) {
  const bool ok = player_->play();
  if (completion) completion(outcome(ok, PlaybackError::failedToPlay, player_->path()));
  return ok;
}

bool AudioSleepAidPlayer::play(double atTime, PlaybackCompletion completion) {
  const bool ok = player_->play(atTime);
  if (completion) completion(outcome(ok, PlaybackError::failedToPlay, player_->path()));
  return ok;
}

}  // namespace glanceboard
