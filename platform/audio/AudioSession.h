// The app's audio session: how it uses the device's audio, and what happens to it meanwhile.
//
// Stands in for the platform's audio session. There is one shared session
// (`AudioSession::sharedInstance()`) whose category, activation and back end the audio engines of the
// process use; a separately constructed `AudioSession` keeps settings of its own that no engine reads.
//
//     auto& session = AudioSession::sharedInstance();
//     if (auto s = session.setCategory(Category::playAndRecord, Mode::defaultMode, kDefaultToSpeaker); !s) ...
//     if (auto s = session.setActive(true); !s) ...
//     auto watch = session.observeOutputVolume([] { ... });   // alive as long as `watch`
//
// Interruptions (a call, an alarm) are posted to the default `NotificationCenter` under
// `kAudioSessionInterruptionNotification`, with the session as sender and the type (1 began,
// 0 ended) as `std::uint64_t` under `kAudioSessionInterruptionTypeKey`. A test or a simulation plays
// the world's part with `setOutputVolume`, `beginInterruption`, `endInterruption` and
// `setActivationError`. A session starts with the default back end: the one the installed factory
// makes (the simulation installs the simulated bedroom, platform/scenario/SimulatedBedroom.h), else
// a `NullAudioBackend`.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/time/Result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::audio {

enum class Category { ambient, soloAmbient, playback, record, playAndRecord };
enum class Mode { defaultMode, measurement, voiceChat };
using CategoryOptions = std::uint32_t;
inline constexpr CategoryOptions kMixWithOthers = 0x1;
inline constexpr CategoryOptions kDuckOthers = 0x2;
inline constexpr CategoryOptions kAllowBluetooth = 0x4;
inline constexpr CategoryOptions kDefaultToSpeaker = 0x8;

enum class InterruptionType : std::uint64_t { ended = 0, began = 1 };

inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruptionNotification";
inline constexpr const char* kAudioSessionInterruptionTypeKey = "AudioSessionInterruptionTypeKey";

class AudioSession;

// What new sessions (and `reset`) take as their back end; none: a `NullAudioBackend`. Any thread.
void setDefaultAudioBackendFactory(std::function<std::shared_ptr<AudioBackend>()> factory);

// Keeps an output-volume observation alive; destroying it ends the observation.
class VolumeObservation {
 public:
  VolumeObservation(const VolumeObservation&) = delete;
  VolumeObservation& operator=(const VolumeObservation&) = delete;
  ~VolumeObservation();
  void invalidate();

 private:
  friend class AudioSession;
  VolumeObservation(AudioSession* session, std::uint64_t id) : session_(session), id_(id) {}
  AudioSession* session_;
  std::uint64_t id_;
};

// Thread-safe. Volume handlers run synchronously on the thread that changed the volume, after the
// new value is readable; they may read the session but must not add or end observations.
class AudioSession {
 public:
  static AudioSession& sharedInstance();
  AudioSession();
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

  [[nodiscard]] Status setCategory(Category category, Mode mode, CategoryOptions options);
  Category category() const;
  Mode mode() const;
  CategoryOptions categoryOptions() const;
  [[nodiscard]] Status setActive(bool active);
  bool isActive() const;
  // True when the category lets an engine record.
  bool allowsRecording() const;

  // The device's output volume, 0 to 1 (0.5 at first).
  float outputVolume() const;
  std::unique_ptr<VolumeObservation> observeOutputVolume(std::function<void()> handler);

  // The hardware engines of this session use (never null).
  std::shared_ptr<AudioBackend> backend() const;
  void setBackend(std::shared_ptr<AudioBackend> backend);

  // The world's part: the user moves the volume (clamped to 0..1; observers run when it changes).
  void setOutputVolume(float volume);
  // Another app or a call takes the audio, then gives it back: posts the interruption notification.
  void beginInterruption();
  void endInterruption();
  // Makes every following activation fail with `message` (none: activations succeed again).
  void setActivationError(std::optional<std::string> message);
  // Back to the first state: category solo-ambient, inactive, volume 0.5, a fresh simulated bedroom
  // with the built-in night, no activation error. Observations stay. For tests.
  void reset();

 private:
  friend class VolumeObservation;
  void removeObservation(std::uint64_t id);

  mutable std::mutex mutex_;
  Category category_ = Category::soloAmbient;
  Mode mode_ = Mode::defaultMode;
  CategoryOptions options_ = 0;
  bool active_ = false;
  float outputVolume_ = 0.5f;
  std::optional<std::string> activationError_;
  std::shared_ptr<AudioBackend> backend_;
  std::mutex observersMutex_;
  std::map<std::uint64_t, std::shared_ptr<std::function<void()>>> observers_;
  std::uint64_t nextObserver_ = 1;
};

}  // namespace platform::audio
