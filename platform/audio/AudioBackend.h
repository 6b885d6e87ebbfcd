// The audio hardware behind the audio layer: what the speaker plays and what the microphone hears.
//
// Stands in for the device's audio I/O. An `AudioEngine` runs in cycles; each cycle it hands the
// back end the speaker's samples and gets the microphone's samples of the same span back. Back ends
// are chosen at run time by installing one on the shared `AudioSession`:
// - `scenario::SimulatedBedroom` (platform/scenario/SimulatedBedroom.h), the default where the
//   simulation is linked: a phone beside a sleeper who follows a scenario;
// - `AudioFileBackend` (AudioFileBackend.h): the microphone read from a recording, the speaker
//   written to a file;
// - `NullAudioBackend`: a silent microphone, a speaker that goes nowhere.
// Every back end can report its microphone busy (`setMicrophoneBusy`), as when another app records.
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <atomic>
#include <mutex>
#include <span>
#include <string>

namespace platform::audio {

// Thread-safe: `open`, `close` and `render` are serialised by the back end itself. One engine at a
// time should use a back end (a second running engine interleaves its cycles with the first's).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual std::string description() const = 0;
  // The microphone's format (48 000 Hz mono unless a back end says otherwise); no format while the
  // microphone is busy or the back end has none.
  AudioFormat inputFormat() const;
  double outputSampleRate() const { return 48000.0; }

  void setMicrophoneBusy(bool busy) { microphoneBusy_.store(busy); }
  bool microphoneBusy() const { return microphoneBusy_.load(); }

  // An engine starts at `time`; `usesInput` when it records. An error refuses the start.
  [[nodiscard]] Status open(Date time, bool usesInput);
  void close();
  // One cycle starting at `time`: the speaker plays `speaker` (output rate, mono, already at the
  // session's output volume); `microphone` (same length) receives what the microphone heard, over
  // whatever it held. `speakerSilent`: the caller knows every speaker sample to be +0.
  void render(Date time, std::span<const float> speaker, std::span<float> microphone, bool speakerSilent = false);

 protected:
  virtual AudioFormat microphoneFormat() const { return AudioFormat::standard(48000.0, 1); }
  virtual Status doOpen(Date time, bool usesInput);
  virtual void doClose() {}
  virtual void doRender(Date time, std::span<const float> speaker, std::span<float> microphone) = 0;
  // True when `doRender` writes every microphone sample; otherwise `render` clears the microphone
  // first, so that what a back end leaves unwritten is silence.
  virtual bool rendersWholeMicrophone() const { return false; }
  // During `doRender`: the caller said every speaker sample is +0, so a back end need not look.
  bool speakerKnownSilent() const { return speakerSilent_; }

 private:
  bool speakerSilent_ = false;
  std::atomic<bool> microphoneBusy_{false};
  std::mutex mutex_;
};

// Silence in, nothing out.
class NullAudioBackend final : public AudioBackend {
 public:
  std::string description() const override { return "null audio"; }

 protected:
  void doRender(Date time, std::span<const float> speaker, std::span<float> microphone) override;
};

}  // namespace platform::audio
