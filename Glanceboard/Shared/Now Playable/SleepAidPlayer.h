// The sleep-aid player abstraction the playback manager drives, its states, and the adapter that
// makes the platform's file player one.
//
// Whoever owns the audio of a process hands the manager an object of this kind. Completions carry
// the outcome of preparing or starting: the adapter calls each one exactly once, before the call
// returns, with success or the reason it failed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/base/Result.h"

namespace glanceboard {

// What the player is doing; `interrupted` keeps the state an interruption broke into.
class PlayerState {
 public:
  enum class Kind { interrupted, stopped, playing, paused };

  static PlayerState stopped() { return PlayerState(Kind::stopped); }
  static PlayerState playing() { return PlayerState(Kind::playing); }
  static PlayerState paused() { return PlayerState(Kind::paused); }
  static PlayerState interrupted(const PlayerState& previous) {
    PlayerState s(Kind::interrupted);
    s.previous_ = std::make_shared<const PlayerState>(previous);
    return s;
  }

  Kind kind() const { return kind_; }
  // The state before the interruption; none for the other cases.
  const PlayerState* previous() const { return previous_.get(); }

  bool operator==(const PlayerState& other) const {
    if (kind_ != other.kind_) return false;
    if (kind_ != Kind::interrupted) return true;
    return *previous_ == *other.previous_;
  }

 private:
  explicit PlayerState(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::shared_ptr<const PlayerState> previous_;
};

class SleepAidPlayerDelegate {
 public:
  virtual ~SleepAidPlayerDelegate() = default;
  // The track reached its end (no loops left).
  virtual void sleepAidPlayerDidFinishPlaying(bool successfully) = 0;
};

using PlaybackCompletion = std::function<void(platform::Status)>;

class SleepAidPlayer {
 public:
  enum class PlaybackError { failedToPlay, failedPrepareToPlay };

  virtual ~SleepAidPlayer() = default;
  virtual float rate() const = 0;
  virtual double currentTime() const = 0;
  virtual void setCurrentTime(double seconds) = 0;
  virtual double duration() const = 0;
  virtual SleepAidPlayerDelegate* playerDelegate() const = 0;
  virtual void setPlayerDelegate(SleepAidPlayerDelegate* delegate) = 0;
  virtual int numberOfLoops() const = 0;
  virtual void setNumberOfLoops(int loops) = 0;
  virtual float volume() const = 0;
  virtual void setVolume(float volume) = 0;
  // A volume the player keeps for restoring later.
  virtual std::optional<float> latestStoredVolume() const = 0;
  virtual bool isPlaying() const = 0;
  virtual bool prepareToPlay(PlaybackCompletion completion) = 0;
  virtual bool play(PlaybackCompletion completion) = 0;
  virtual bool play(double atTime, PlaybackCompletion completion) = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual void setVolume(float volume, double fadeDuration) = 0;
  virtual void updateLatestStoredVolume(float volume) = 0;
};

std::string description(SleepAidPlayer::PlaybackError error);

// The platform's file player as a sleep-aid player. It keeps no stored volume (`latestStoredVolume`
// is absent); its `volume` is where the gain is heading, so a pause mid-fade remembers the target.
class AudioSleepAidPlayer final : public SleepAidPlayer {
 public:
  explicit AudioSleepAidPlayer(std::shared_ptr<platform::audio::AudioPlayer> player);
  ~AudioSleepAidPlayer() override;

  const std::shared_ptr<platform::audio::AudioPlayer>& audioPlayer() const { return player_; }

  float rate() const override { return player_->rate(); }
  double currentTime() const override { return player_->currentTime(); }
  void setCurrentTime(double seconds) override { player_->setCurrentTime(seconds); }
  double duration() const override { return player_->duration(); }
  SleepAidPlayerDelegate* playerDelegate() const override;
  void setPlayerDelegate(SleepAidPlayerDelegate* delegate) override;
  int numberOfLoops() const override { return player_->numberOfLoops(); }
  void setNumberOfLoops(int loops) override { player_->setNumberOfLoops(loops); }
  float volume() const override { return player_->targetVolume(); }
  void setVolume(float volume) override { player_->setVolume(volume, 0); }
  std::optional<float> latestStoredVolume() const override { return std::nullopt; }
  bool isPlaying() const override { return player_->isPlaying(); }
  bool prepareToPlay(PlaybackCompletion completion) override;
  bool play(PlaybackCompletion completion) override;
  bool play(double atTime, PlaybackCompletion completion) override;
  void pause() override { player_->pause(); }
  void stop() override { player_->stop(); }
  void setVolume(float volume, double fadeDuration) override { player_->setVolume(volume, fadeDuration); }
  void updateLatestStoredVolume(float) override {}

 private:
  std::shared_ptr<platform::audio::AudioPlayer> player_;
  std::shared_ptr<SleepAidPlayerDelegate*> delegate_;
};

}  // namespace glanceboard
