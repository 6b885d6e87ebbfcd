/*
 * Plays a decoded file against the clock and sends the resulting samples to a sink. The position
 * is never counted up: it is computed from an anchor (a date and the position held then) and the
 * rate. A timer item on the queue calls `renderLocked`, which produces the source frames between
 * the last rendered one and the position due now. Pausing, seeking and changing rate or volume
 * first render up to now under the old settings and then change state. Work for the finish handler
 * is gathered under the mutex and run after it is released.
 */
#include "platform/audio/AudioPlayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/SoundFileLibrary.h"

namespace platform::audio {

namespace {
constexpr int kMaxChannels = 8;
// Frames read from the file at once.
constexpr long long kReadChunk = 4096;
}  // namespace

// ---- Sinks --------------------------------------------------------------------------------------

void MemorySink::write(std::span<const float> frames, int channels, double sampleRate) {
  std::lock_guard lock(mutex_);
  channels_ = channels;
  sampleRate_ = sampleRate;
  samples_.insert(samples_.end(), frames.begin(), frames.end());
}

std::vector<float> MemorySink::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

int MemorySink::channels() const {
  std::lock_guard lock(mutex_);
  return channels_;
}

double MemorySink::sampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

WavFileSink::~WavFileSink() { (void)finish(); }

void WavFileSink::write(std::span<const float> frames, int channels, double sampleRate) {
  std::lock_guard lock(mutex_);
  // Once finished or failed, later frames are dropped, so the error kept is the first one.
  if (finished_ || error_) return;
  if (!file_) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file_ = soundfile::open(path_.c_str(), SFM_WRITE, &info);
    if (!file_) {
      error_ = path_ + ": " + soundfile::strerror(nullptr);
      return;
    }
  }
  // `frames.size()` counts single samples across channels: 1024 samples in stereo are 512 frames.
  const auto count = static_cast<sf_count_t>(frames.size() / static_cast<std::size_t>(channels));
  if (soundfile::writeFrames(static_cast<SNDFILE*>(file_), frames.data(), count) != count) {
    error_ = path_ + ": " + soundfile::strerror(static_cast<SNDFILE*>(file_));
  }
}

Status WavFileSink::finish() {
  std::lock_guard lock(mutex_);
  // Closes at most once, so the destructor may follow an explicit call; a repeated call returns
  // the same error, if there was one. If nothing was written, there is no file to close.
  if (!finished_) {
    finished_ = true;
    if (file_ && soundfile::close(static_cast<SNDFILE*>(file_)) != 0 && !error_) error_ = path_ + ": could not finish the file";
    file_ = nullptr;
  }
  if (error_) return Error{*error_, path_};
  return {};
}

std::optional<std::string> WavFileSink::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// ---- Player -------------------------------------------------------------------------------------

float AudioPlayer::Fade::gainAt(Date at) const {
  // Handling a zero duration first avoids dividing by it below. A fade from 1 to 0 over 0.9 s
  // gives 0.5 at 0.45 s.
  if (duration <= 0 || at >= start + duration) return to;
  if (at <= start) return from;
  return from + (to - from) * static_cast<float>((at - start) / duration);
}

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::open(const std::string& path, std::shared_ptr<AudioSink> sink,
                                                       std::shared_ptr<dispatch::DispatchQueue> queue) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Error{"No such file", path};
  if (!S_ISREG(st.st_mode)) return Error{"not a regular file", path};
  SF_INFO info{};
  SNDFILE* file = soundfile::open(path.c_str(), SFM_READ, &info);
  if (!file) return Error{std::string("cannot decode the file: ") + soundfile::strerror(nullptr), path};
  // No player owns the handle yet, so each rejection below has to close it.
  auto fail = [&](const char* why) -> Result<std::shared_ptr<AudioPlayer>> {
    soundfile::close(file);
    return Error{why, path};
  };
  // At least one frame must exist, since rendering takes frames modulo `frames_` and `currentTime`
  // takes the position modulo the duration.
  if (info.frames <= 0) return fail("the file holds no audio");
  if (info.channels < 1 || info.channels > kMaxChannels) return fail("unsupported channel count");
  if (info.samplerate < 1000 || info.samplerate > 384000) return fail("unsupported sample rate");
  std::shared_ptr<AudioPlayer> player(new AudioPlayer());
  player->path_ = path;
  player->file_ = file;
  player->channels_ = info.channels;
  player->sampleRate_ = info.samplerate;
  player->frames_ = info.frames;
  player->sink_ = sink ? std::move(sink) : std::make_shared<NullSink>();
  player->queue_ = queue ? std::move(queue) : dispatch::DispatchQueue::main();
  return player;
}

AudioPlayer::~AudioPlayer() {
  if (renderItem_) renderItem_->cancel();
  if (file_) soundfile::close(static_cast<SNDFILE*>(file_));
}

Date AudioPlayer::now() const { return currentClock().now(); }

TimeInterval AudioPlayer::duration() const { return static_cast<double>(frames_) / sampleRate_; }

TimeInterval AudioPlayer::positionAt(Date at) const {
  // Needs `mutex_` held. Before a scheduled start the position rests at the anchor; after it, it
  // grows with the rate: anchored at 10 s with rate 2, it is 16 s three seconds later.
  if (!playing_ || at <= anchorDate_) return anchorPosition_;
  return anchorPosition_ + (at - anchorDate_) * static_cast<double>(rate_);
}

bool AudioPlayer::prepareToPlay() {
  std::lock_guard lock(mutex_);
  if (prepared_) return true;
  auto* file = static_cast<SNDFILE*>(file_);
  std::vector<float> probe(static_cast<std::size_t>(channels_) * 256);
  // Leaves the file position moved, which does no harm because `renderLocked` seeks before each
  // read.
  if (soundfile::seek(file, 0, SEEK_SET) < 0 || soundfile::readFrames(file, probe.data(), 256) <= 0) return false;
  prepared_ = true;
  return true;
}

bool AudioPlayer::play() { return play(deviceCurrentTime()); }

bool AudioPlayer::play(TimeInterval deviceTime) {
  // Called before locking, as it takes the same non-recursive mutex; `scheduleRender` below stays
  // outside the block for that reason.
  if (!prepareToPlay()) return false;
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    const Date at = now();
    if (playing_) renderLocked(at, after);
    // Asked again because the render above may have reached the end and stopped the player at
    // position 0.
    if (playing_) {
      anchorPosition_ = positionAt(at);
    }
    playing_ = true;
    // A start in the future becomes the anchor, and nothing is rendered until the clock passes it.
    anchorDate_ = std::max(at, Date(deviceTime));
    renderedFrame_ = static_cast<long long>(std::floor(anchorPosition_ * sampleRate_));
  }
  scheduleRender();
  return true;
}

void AudioPlayer::pause() {
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    const Date at = now();
    renderLocked(at, after);
    // Must come before `playing_` is cleared, since `positionAt` returns the old anchor position
    // for a stopped player.
    anchorPosition_ = positionAt(at);
    playing_ = false;
    if (renderItem_) renderItem_->cancel();
    renderItem_.reset();
  }
  for (auto& f : after) f();
}

void AudioPlayer::stop() { pause(); }

bool AudioPlayer::isPlaying() const {
  std::lock_guard lock(mutex_);
  if (!playing_) return false;
  // Judged by the clock, so the answer turns false at the exact end even if the render that clears
  // `playing_` has not run yet.
  return loops_ < 0 || positionAt(now()) < duration() * (loops_ + 1);
}

TimeInterval AudioPlayer::currentTime() const {
  std::lock_guard lock(mutex_);
  const TimeInterval position = positionAt(now());
  if (loops_ >= 0 && position >= duration() * (loops_ + 1)) return 0;
  return std::fmod(position, duration());
}

void AudioPlayer::setCurrentTime(TimeInterval seconds) {
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    const Date at = now();
    renderLocked(at, after);
    const TimeInterval position = positionAt(at);
    // Seeking stays within the current pass, so the loops already played still count. With a 10 s
    // track at unwrapped position 25, seeking to 3 gives pass 2 and a new position of 23.
    const double pass = std::floor(position / duration());
    const double within = std::isfinite(seconds) ? std::clamp(seconds, 0.0, duration()) : 0.0;
    anchorPosition_ = pass * duration() + within;
    // A start still in the future keeps its date; only the position it starts from changes.
    if (playing_ && at > anchorDate_) anchorDate_ = at;
    renderedFrame_ = static_cast<long long>(std::floor(anchorPosition_ * sampleRate_));
  }
  for (auto& f : after) f();
}

TimeInterval AudioPlayer::deviceCurrentTime() const { return now().timeIntervalSinceReferenceDate(); }

float AudioPlayer::rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void AudioPlayer::setRate(float rate) {
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    const Date at = now();
    // `renderLocked` applies one rate to the whole stretch, so what was due at the old rate must
    // go out before `rate_` changes. Re-anchoring below keeps the position from jumping.
    renderLocked(at, after);
    if (playing_ && at > anchorDate_) {
      anchorPosition_ = positionAt(at);
      anchorDate_ = at;
    }
    rate_ = std::isfinite(rate) ? std::clamp(rate, 0.5f, 2.0f) : 1.0f;
  }
  for (auto& f : after) f();
}

float AudioPlayer::volume() const {
  std::lock_guard lock(mutex_);
  return fade_.gainAt(now());
}

float AudioPlayer::targetVolume() const {
  std::lock_guard lock(mutex_);
  return fade_.to;
}

void AudioPlayer::setVolume(float volume, TimeInterval fadeDuration) {
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    const Date at = now();
    renderLocked(at, after);
    const float target = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const TimeInterval length = std::isfinite(fadeDuration) ? std::max(0.0, fadeDuration) : 0.0;
    // The old fade is asked for its present gain before being replaced, so a fade begun halfway
    // through another continues without a step.
    fade_ = Fade{at, length, fade_.gainAt(at), target};
  }
  for (auto& f : after) f();
}

int AudioPlayer::numberOfLoops() const {
  std::lock_guard lock(mutex_);
  return loops_;
}

void AudioPlayer::setNumberOfLoops(int loops) {
  std::lock_guard lock(mutex_);
  loops_ = std::max(-1, loops);
}

void AudioPlayer::setFinishHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  finishHandler_ = std::move(handler);
}

void AudioPlayer::renderNow() {
  std::vector<std::function<void()>> after;
  {
    std::lock_guard lock(mutex_);
    renderLocked(now(), after);
  }
  for (auto& f : after) f();
}

void AudioPlayer::scheduleRender() {
  std::lock_guard lock(mutex_);
  if (renderItem_) renderItem_->cancel();
  // The pending item holds only a weak reference, so it does not keep a dropped player alive.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  renderItem_ = std::make_shared<dispatch::DispatchWorkItem>([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->renderNow();
    bool again;
    {
      // Locked just to read the flag; the lock must be gone before `scheduleRender` takes it
      // again.
      std::lock_guard selfLock(self->mutex_);
      again = self->playing_;
    }
    if (again) self->scheduleRender();
  });
  queue_->asyncAfter(kRenderInterval, renderItem_);
}

void AudioPlayer::renderLocked(Date until, std::vector<std::function<void()>>& after) {
  // The caller holds `mutex_` and must run `after` once it has let go.
  if (!playing_ || until <= anchorDate_) return;
  const double total = loops_ < 0 ? std::numeric_limits<double>::infinity() : duration() * (loops_ + 1);
  const double position = std::min(positionAt(until), total);
  const long long target = std::isfinite(position) ? static_cast<long long>(std::floor(position * sampleRate_))
                                                   : renderedFrame_;
  auto* file = static_cast<SNDFILE*>(file_);
  const auto ch = static_cast<std::size_t>(channels_);
  std::vector<float> out;
  while (renderedFrame_ < target) {
    const long long within = renderedFrame_ % frames_;
    // A piece ends at the target, at the end of the pass or at the chunk size, whichever comes
    // first. With 10000 frames per pass, 9000 rendered and a target of 12000, it takes 1000
    // frames, then 2000 from frame 0.
    const long long count = std::min({target - renderedFrame_, frames_ - within, kReadChunk});
    buffer_.resize(static_cast<std::size_t>(count) * ch);
    long long got = 0;
    if (soundfile::seek(file, within, SEEK_SET) >= 0) got = soundfile::readFrames(file, buffer_.data(), count);
    // Frames that could not be read become silence while `renderedFrame_` still advances, so a bad
    // read does not shift the timing.
    std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(std::max(0LL, got) * static_cast<long long>(ch)),
              buffer_.end(), 0.0f);
    // One output frame per `rate_` source frames, each at the gain of the moment it is heard.
    const double step = static_cast<double>(rate_);
    // At rate 2 the indexes run 0, 2, 4 and 4096 source frames give 2048 output frames; at rate
    // 0.5 each source frame is used twice.
    for (double k = 0; k < static_cast<double>(count); k += step) {
      const auto index = static_cast<std::size_t>(k);
      const double sourceSeconds = static_cast<double>(renderedFrame_ + static_cast<long long>(index)) / sampleRate_;
      // Turns a source position back into the moment it is heard: at rate 2, anchored at 10 s,
      // source second 14 sounds 2 s after the anchor.
      const float gain = fade_.gainAt(anchorDate_ + (sourceSeconds - anchorPosition_) / step);
      for (std::size_t c = 0; c < ch; ++c) out.push_back(buffer_[index * ch + c] * gain);
    }
    renderedFrame_ += count;
  }
  if (!out.empty()) sink_->write(out, channels_, sampleRate_);
  // The end of the last pass rewinds the player, so the next `play` starts from the beginning.
  if (position >= total) {
    playing_ = false;
    anchorPosition_ = 0;
    renderedFrame_ = 0;
    if (renderItem_) renderItem_->cancel();
    renderItem_.reset();
    if (finishHandler_) {
      // The queued call owns copies of the handler and queue, so it does not depend on the player
      // still existing or keeping the same handler.
      auto handler = finishHandler_;
      auto queue = queue_;
      after.push_back([queue, handler] { queue->async(handler); });
    }
  }
}

}  // namespace platform::audio
