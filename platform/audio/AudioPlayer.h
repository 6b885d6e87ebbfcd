// A player of one sound file, for tracks such as a sleep aid, on libsndfile.
//
// Stands in for the platform's file audio player. `AudioPlayer::open` reads any file libsndfile
// decodes (WAV, AIFF, FLAC, Ogg...), at its own rate and channel count; a missing, empty or
// undecodable file is an error naming the file. The player does not reach a loudspeaker: it renders
// what it plays into an `AudioSink` (a WAV file, memory, or nothing), with its gain applied.
//
// Playback is driven by the platform's dispatch: while playing, the player renders on its queue
// every `kRenderInterval` seconds what fell due since the last render, and everything it reports
// (position, gain, whether it plays) is a function of the clock, so under a `SimulatedDispatch` a
// fade of 0.9 s ends exactly 0.9 virtual seconds after it began. A fade moves the gain linearly from
// the gain it hears at its start (mid-fade too) to its target. `numberOfLoops` counts the extra
// passes (−1 for ever); at the end of the last pass the player stops at position 0 and calls its
// finish handler on its queue.
//
// Thread-safe; the finish handler and renders run on the player's queue (the main queue unless one
// is given at opening).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace platform::audio {

// Where a player's output goes. Frames are interleaved.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void write(std::span<const float> frames, int channels, double sampleRate) = 0;
  // Ends the output (a file's header is finished here); writes after it are ignored.
  virtual Status finish() { return {}; }
};

// Keeps what is played.
class MemorySink final : public AudioSink {
 public:
  void write(std::span<const float> frames, int channels, double sampleRate) override;
  std::vector<float> samples() const;
  int channels() const;
  double sampleRate() const;

 private:
  mutable std::mutex mutex_;
  std::vector<float> samples_;
  int channels_ = 0;
  double sampleRate_ = 0;
};

// Drops what is played.
class NullSink final : public AudioSink {
 public:
  void write(std::span<const float>, int, double) override {}
};

// Writes a 32-bit float WAV file, created at the first write (so at the track's rate and channels).
class WavFileSink final : public AudioSink {
 public:
  explicit WavFileSink(std::string path) : path_(std::move(path)) {}
  ~WavFileSink() override;
  void write(std::span<const float> frames, int channels, double sampleRate) override;
  Status finish() override;
  const std::string& path() const { return path_; }
  // The first error met while writing, if any.
  std::optional<std::string> error() const;

 private:
  mutable std::mutex mutex_;
  std::string path_;
  void* file_ = nullptr;
  bool finished_ = false;
  std::optional<std::string> error_;
};

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  static constexpr TimeInterval kRenderInterval = 0.05;

  [[nodiscard]] static Result<std::shared_ptr<AudioPlayer>> open(const std::string& path,
                                                                 std::shared_ptr<AudioSink> sink,
                                                                 std::shared_ptr<dispatch::DispatchQueue> queue = nullptr);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  const std::string& path() const { return path_; }
  // Length of one pass, in seconds.
  TimeInterval duration() const;
  int channels() const { return channels_; }
  double sampleRate() const { return sampleRate_; }

  // Readies the file for playing (reads its first frames); false when it cannot be read.
  bool prepareToPlay();
  // Starts (or resumes from the paused position) now; false when it cannot.
  bool play();
  // Starts at `deviceTime`, a moment of the device clock (`deviceCurrentTime`); one in the past
  // starts now.
  bool play(TimeInterval deviceTime);
  // Keeps the position; `play` resumes there.
  void pause();
  // Stops and keeps the position, as the platform's player does; the scheduled start is dropped.
  void stop();
  bool isPlaying() const;

  // Position within the pass, in seconds; setting it seeks (clamped to the track).
  TimeInterval currentTime() const;
  void setCurrentTime(TimeInterval seconds);
  // The device clock, in seconds.
  TimeInterval deviceCurrentTime() const;

  // Playback rate, 0.5 to 2 (values outside are clamped).
  float rate() const;
  void setRate(float rate);
  // The gain heard now, 0 to 1 (mid-fade: the gain of this instant).
  float volume() const;
  // Where the gain is heading: the target of a running fade, else the gain.
  float targetVolume() const;
  // Sets the gain, over `fadeDuration` seconds when positive (from the gain heard now).
  void setVolume(float volume, TimeInterval fadeDuration = 0);
  int numberOfLoops() const;
  void setNumberOfLoops(int loops);

  // Called on the player's queue when the last pass ends.
  void setFinishHandler(std::function<void()> handler);

  // Renders what fell due up to now (the queue does this on its own while playing).
  void renderNow();

 private:
  AudioPlayer() = default;
  struct Fade {
    Date start;
    TimeInterval duration = 0;
    float from = 1, to = 1;
    float gainAt(Date at) const;
  };
  TimeInterval positionAt(Date at) const;  // unwrapped position: may run past the pass with loops
  void scheduleRender();
  void renderLocked(Date until, std::vector<std::function<void()>>& after);
  Date now() const;

  mutable std::mutex mutex_;
  std::string path_;
  void* file_ = nullptr;
  int channels_ = 1;
  double sampleRate_ = 48000;
  long long frames_ = 0;
  std::shared_ptr<AudioSink> sink_;
  std::shared_ptr<dispatch::DispatchQueue> queue_;
  std::shared_ptr<dispatch::DispatchWorkItem> renderItem_;
  bool prepared_ = false;
  bool playing_ = false;
  Date anchorDate_;                // when the position was last fixed (or the scheduled start)
  TimeInterval anchorPosition_ = 0;  // unwrapped position at `anchorDate_`
  long long renderedFrame_ = 0;    // unwrapped source frame rendered so far
  Date renderedUntil_;
  float rate_ = 1;
  Fade fade_;
  int loops_ = 0;
  std::function<void()> finishHandler_;
  std::vector<float> buffer_;
};

}  // namespace platform::audio
