// Audio files as the audio hardware: the microphone read from a recording, the speaker written to a file.
//
// A back end of the audio layer (see AudioBackend.h). The recording's first frame is what the
// microphone hears when an engine first starts; from then on the position follows the clock, so a
// pause of the engine skips the part of the recording it missed, and after the recording's end the
// microphone is silent. A recording that cannot be used (see `AudioFileReader::open`) leaves the
// back end without a microphone: its input format has no channels, as for a device whose microphone
// is unavailable, and `microphoneError()` says why. Without a recording the microphone is silent;
// without a speaker file the speaker's sound is dropped.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioFile.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::audio {

class AudioFileBackend final : public AudioBackend {
 public:
  struct Options {
    std::string microphonePath;  // empty: a silent microphone
    std::string speakerPath;     // empty: the speaker goes nowhere
  };
  explicit AudioFileBackend(Options options);
  ~AudioFileBackend() override;

  std::string description() const override;
  const std::optional<Error>& microphoneError() const { return microphoneError_; }
  // True once the microphone has read past the recording's end.
  bool recordingFinished() const { return finished_; }
  // Finishes the speaker file (also done on destruction).
  [[nodiscard]] Status finish();

 protected:
  AudioFormat microphoneFormat() const override;
  Status doOpen(Date time, bool usesInput) override;
  void doClose() override;
  void doRender(Date time, std::span<const float> speaker, std::span<float> microphone) override;

 private:
  Options options_;
  std::unique_ptr<AudioFileReader> recording_;
  std::optional<Error> microphoneError_;
  std::unique_ptr<AudioFileWriter> speaker_;
  std::optional<Date> anchor_;
  bool finished_ = false;
};

}  // namespace platform::audio
