/*
 * Turns clock time into a place in the recording and appends the speaker's blocks to a file. The
 * recording is opened once, at construction, and a failure is kept until an open asks for input.
 * The first successful pass through that check fixes the time anchor, and each render measures its
 * position from it. The anchor and the speaker file outlive a close, so engine restarts carry on
 * in both.
 */
#include "platform/audio/AudioFileBackend.h"

#include <cmath>

namespace platform::audio {

AudioFileBackend::AudioFileBackend(Options options) : options_(std::move(options)) {
  if (options_.microphonePath.empty()) return;
  auto opened = AudioFileReader::open(options_.microphonePath);
  if (opened) {
    recording_ = std::move(opened).value();
  } else {
    microphoneError_ = opened.error();
  }
}

AudioFileBackend::~AudioFileBackend() { (void)finish(); }

std::string AudioFileBackend::description() const {
  return "audio files (microphone: " + (options_.microphonePath.empty() ? "silent" : options_.microphonePath) +
         ", speaker: " + (options_.speakerPath.empty() ? "none" : options_.speakerPath) + ")";
}

Status AudioFileBackend::finish() {
  if (!speaker_) return {};
  auto closed = speaker_->close();
  speaker_.reset();
  return closed;
}

AudioFormat AudioFileBackend::microphoneFormat() const {
  if (microphoneError_) return AudioFormat::standard(0, 0);
  return AudioFormat::standard(48000.0, 1);
}

Status AudioFileBackend::doOpen(Date time, bool usesInput) {
  // Only an open that uses the input fails here; with an unusable recording the speaker alone can
  // still run.
  if (usesInput && microphoneError_) return *microphoneError_;
  if (!anchor_) anchor_ = time;
  // Creating replaces the file, so a reopen while the writer is still there must keep it, or the
  // sound written so far would be lost.
  if (!options_.speakerPath.empty() && !speaker_) {
    auto created = AudioFileWriter::create(options_.speakerPath);
    if (!created) return created.error();
    speaker_ = std::move(created).value();
  }
  return {};
}

void AudioFileBackend::doClose() {}

void AudioFileBackend::doRender(Date time, std::span<const float> speaker, std::span<float> microphone) {
  if (speaker_) (void)speaker_->write(speaker);  // a failed write leaves a short file; the night goes on
  if (!recording_) {
    std::fill(microphone.begin(), microphone.end(), 0.0f);
    return;
  }
  // Rounds to the nearest frame, since a difference of two times may land just under a whole one:
  // 2.5 s after the anchor is frame 120000, not 119999.
  const auto position = static_cast<std::int64_t>(std::llround((time - anchor_.value_or(time)) * 48000.0));
  const std::size_t got = recording_->read(position, microphone);
  // A short count alone does not prove the end, because a block starting before frame 0 or a
  // failed read is short too; the block must also reach past the last frame.
  if (got < microphone.size() && position + static_cast<std::int64_t>(microphone.size()) > recording_->frameCount()) {
    finished_ = true;
  }
}

}  // namespace platform::audio
