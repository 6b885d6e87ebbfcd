/*
 * Keeps the session's settings under one mutex and its volume observers under another, and holds
 * neither while it runs handlers or posts notifications. New sessions and reset() get their back
 * end from defaultBackend(), which asks the installed factory and falls back to a
 * NullAudioBackend. Volume changes go to the registered handlers directly, while interruptions go
 * out through the notification centre. Each registration is tied to the VolumeObservation returned
 * for it, which removes the handler by id.
 */
#include "platform/audio/AudioSession.h"

#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <vector>

namespace platform::audio {
namespace {

std::mutex factoryMutex;
// Callers hold factoryMutex for as long as they use the returned reference.
std::function<std::shared_ptr<AudioBackend>()>& defaultFactory() {
  static auto* factory = new std::function<std::shared_ptr<AudioBackend>()>();  // outlives statics
  return *factory;
}

std::shared_ptr<AudioBackend> defaultBackend() {
  std::function<std::shared_ptr<AudioBackend>()> factory;
  {
    std::lock_guard lock(factoryMutex);
    // The factory is copied under the lock and called after it, so a factory that installs another
    // one does not deadlock on factoryMutex.
    factory = defaultFactory();
  }
  if (factory) {
    if (auto made = factory()) return made;
  }
  return std::make_shared<NullAudioBackend>();
}

}  // namespace

void setDefaultAudioBackendFactory(std::function<std::shared_ptr<AudioBackend>()> factory) {
  std::lock_guard lock(factoryMutex);
  defaultFactory() = std::move(factory);
}

VolumeObservation::~VolumeObservation() { invalidate(); }

void VolumeObservation::invalidate() {
  // Clearing session_ makes a second call do nothing, so an explicit invalidate() followed by the
  // destructor erases once. The session is held by raw pointer and must outlive the observation.
  if (session_) session_->removeObservation(id_);
  session_ = nullptr;
}

AudioSession& AudioSession::sharedInstance() {
  // The first call runs the default factory inside this initialisation, so a factory must not call
  // sharedInstance() itself. A factory installed later takes effect here at the next reset().
  static AudioSession* shared = new AudioSession();  // never released: engines may outlive statics
  return *shared;
}

AudioSession::AudioSession() : backend_(defaultBackend()) {}

Status AudioSession::setCategory(Category category, Mode mode, CategoryOptions options) {
  // The check comes before any assignment, so a rejected call leaves the earlier category, mode
  // and options in place.
  if ((options & kDefaultToSpeaker) && category != Category::playAndRecord) {
    return Error{"the default-to-speaker option needs the play-and-record category", "AudioSession.setCategory"};
  }
  std::lock_guard lock(mutex_);
  category_ = category;
  mode_ = mode;
  options_ = options;
  return {};
}

Category AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

Mode AudioSession::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

CategoryOptions AudioSession::categoryOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

Status AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  // Deactivation succeeds even while an activation error is set, and a refused activation leaves
  // active_ as it was.
  if (active && activationError_) return Error{*activationError_, "AudioSession.setActive"};
  active_ = active;
  return {};
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::allowsRecording() const {
  std::lock_guard lock(mutex_);
  return category_ == Category::record || category_ == Category::playAndRecord;
}

float AudioSession::outputVolume() const {
  std::lock_guard lock(mutex_);
  return outputVolume_;
}

std::unique_ptr<VolumeObservation> AudioSession::observeOutputVolume(std::function<void()> handler) {
  std::lock_guard lock(observersMutex_);
  // Ids only grow, so the ordered map runs handlers in the order they were registered.
  const std::uint64_t id = nextObserver_++;
  observers_[id] = std::make_shared<std::function<void()>>(std::move(handler));
  return std::unique_ptr<VolumeObservation>(new VolumeObservation(this, id));
}

void AudioSession::removeObservation(std::uint64_t id) {
  std::lock_guard lock(observersMutex_);
  observers_.erase(id);
}

std::shared_ptr<AudioBackend> AudioSession::backend() const {
  std::lock_guard lock(mutex_);
  return backend_;
}

void AudioSession::setBackend(std::shared_ptr<AudioBackend> backend) {
  std::lock_guard lock(mutex_);
  backend_ = backend ? std::move(backend) : std::make_shared<NullAudioBackend>();
}

void AudioSession::setOutputVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  {
    std::lock_guard lock(mutex_);
    // Compared after clamping: with the volume at 1.0, a request for 1.4 becomes 1.0 and no
    // handler runs.
    if (volume == outputVolume_) return;
    outputVolume_ = volume;
  }
  std::vector<std::shared_ptr<std::function<void()>>> handlers;
  {
    std::lock_guard lock(observersMutex_);
    // Copying the shared pointers keeps each handler alive through the calls below, even if its
    // observation ends on another thread meanwhile.
    for (const auto& [id, handler] : observers_) handlers.push_back(handler);
  }
  for (const auto& handler : handlers) (*handler)();
}

void AudioSession::beginInterruption() {
  {
    std::lock_guard lock(mutex_);
    // Cleared before the post, so an observer that reads isActive() finds the session inactive.
    active_ = false;
  }
  dispatch::NotificationCenter::defaultCenter().post(
      kAudioSessionInterruptionNotification, this,
      {{kAudioSessionInterruptionTypeKey, static_cast<std::uint64_t>(InterruptionType::began)}});
}

// Leaves active_ false: the session plays on only after a new setActive(true).
void AudioSession::endInterruption() {
  dispatch::NotificationCenter::defaultCenter().post(
      kAudioSessionInterruptionNotification, this,
      {{kAudioSessionInterruptionTypeKey, static_cast<std::uint64_t>(InterruptionType::ended)}});
}

void AudioSession::setActivationError(std::optional<std::string> message) {
  std::lock_guard lock(mutex_);
  activationError_ = std::move(message);
}

void AudioSession::reset() {
  // Made before mutex_ is taken, because a factory that reads this session would otherwise block
  // on it. Volume handlers are not run, even if the volume changes here.
  auto backend = defaultBackend();
  std::lock_guard lock(mutex_);
  category_ = Category::soloAmbient;
  mode_ = Mode::defaultMode;
  options_ = 0;
  active_ = false;
  outputVolume_ = 0.5f;
  activationError_.reset();
  backend_ = std::move(backend);
}

}  // namespace platform::audio
