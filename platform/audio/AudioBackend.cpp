/*
 * Runs a back end's own open, close and render steps under one mutex so they never overlap, and
 * applies the busy-microphone rule around them: a recording start is refused, a running one hears
 * silence.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>

namespace platform::audio {

AudioFormat AudioBackend::inputFormat() const {
  // Zero rate and channels mean no format, which `open` detects through `isValid`.
  if (microphoneBusy()) return AudioFormat::standard(0, 0);
  return microphoneFormat();
}

Status AudioBackend::open(Date time, bool usesInput) {
  std::lock_guard lock(mutex_);
  // A start that only plays skips this check, so a busy microphone does not block it.
  if (usesInput && !inputFormat().isValid()) {
    return Error{microphoneBusy() ? "the microphone is in use by another client" : "no microphone is available",
                 description()};
  }
  return doOpen(time, usesInput);
}

void AudioBackend::close() {
  std::lock_guard lock(mutex_);
  doClose();
}

void AudioBackend::render(Date time, std::span<const float> speaker, std::span<float> microphone, bool speakerSilent) {
  std::lock_guard lock(mutex_);
  if (!rendersWholeMicrophone()) std::fill(microphone.begin(), microphone.end(), 0.0f);
  speakerSilent_ = speakerSilent;
  doRender(time, speaker, microphone);
  // The caller's promise covers this cycle's samples only, so it must not outlast `doRender`.
  speakerSilent_ = false;
  // A microphone taken by another client mid-run records nothing.
  if (microphoneBusy()) std::fill(microphone.begin(), microphone.end(), 0.0f);
}

Status AudioBackend::doOpen(Date, bool) { return {}; }

void NullAudioBackend::doRender(Date, std::span<const float>, std::span<float> microphone) {
  std::fill(microphone.begin(), microphone.end(), 0.0f);
}

}  // namespace platform::audio
