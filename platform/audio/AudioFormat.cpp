/*
 * Describes sample formats and stores sample blocks as one vector per channel. A buffer starts
 * either silent with length 0, to be filled through `channelData` and then given its length, or
 * full from existing samples. Its storage can be handed back through `releaseSamples`, which
 * empties the buffer, so a block can travel through the layer without a new allocation.
 */
#include "platform/audio/AudioFormat.h"

#include <cassert>
#include <cstdio>

namespace platform::audio {

std::string AudioFormat::description() const {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "<AudioFormat: %u ch, %g Hz, Float32, %s>", channelCount, sampleRate,
                interleaved ? "interleaved" : "non-interleaved");
  return buffer;
}

// A format without channels still gets one vector, so `channelData(0)` and `releaseSamples` have a
// channel 0 to work on. The samples are zeroed but the length stays 0 until `setFrameLength`.
AudioPCMBuffer::AudioPCMBuffer(AudioFormat format, std::uint32_t frameCapacity)
    : format_(format), frameCapacity_(frameCapacity), channels_(format.channelCount == 0 ? 1 : format.channelCount) {
  for (auto& channel : channels_) channel.assign(frameCapacity, 0.0f);
}

AudioPCMBuffer::AudioPCMBuffer(AudioFormat format, std::span<const float> samples)
    : format_(format),
      frameCapacity_(static_cast<std::uint32_t>(samples.size())),
      frameLength_(frameCapacity_),
      channels_(format.channelCount == 0 ? 1 : format.channelCount) {
  for (auto& channel : channels_) channel.assign(samples.begin(), samples.end());
}

AudioPCMBuffer::AudioPCMBuffer(AudioFormat format, std::vector<float>&& samples)
    : format_(format),
      frameCapacity_(static_cast<std::uint32_t>(samples.size())),
      frameLength_(frameCapacity_),
      channels_(format.channelCount == 0 ? 1 : format.channelCount) {
  // The other channels are copied before channel 0 takes the vector; moving first would leave them
  // copying an emptied one.
  for (std::size_t c = 1; c < channels_.size(); ++c) channels_[c] = samples;
  channels_[0] = std::move(samples);
}

std::vector<float> AudioPCMBuffer::releaseSamples() {
  frameCapacity_ = frameLength_ = 0;
  // The vector comes back at its full size, whatever the frame length was: a buffer with capacity
  // 480 and length 100 yields 480 samples.
  std::vector<float> samples = std::move(channels_[0]);
  for (auto& channel : channels_) channel.clear();
  return samples;
}

void AudioPCMBuffer::setFrameLength(std::uint32_t length) {
  // An assert, so a build with NDEBUG does not check it and callers must keep to the capacity
  // themselves.
  assert(length <= frameCapacity_ && "frame length within the capacity");
  frameLength_ = length;
}

float* AudioPCMBuffer::channelData(std::uint32_t channel) {
  assert(channel < channels_.size() && "channel of the format");
  return channels_[channel].data();
}

const float* AudioPCMBuffer::channelData(std::uint32_t channel) const {
  assert(channel < channels_.size() && "channel of the format");
  return channels_[channel].data();
}

}  // namespace platform::audio
