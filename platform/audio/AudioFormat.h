// Sample formats and buffers of the audio layer.
//
// Stands in for the platform's audio format and PCM buffer values. The layer carries 32-bit float
// samples, non-interleaved; every stream it processes is mono (a format with more channels is
// accepted and its channel 0 used). A format with no channels or a sample rate of 0 is the
// "no format" the microphone reports while it is busy or absent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

enum class CommonFormat { pcmFormatFloat32 = 1 };

struct AudioFormat {
  CommonFormat commonFormat = CommonFormat::pcmFormatFloat32;
  double sampleRate = 0;
  std::uint32_t channelCount = 0;
  bool interleaved = false;

  // The standard format: 32-bit float, non-interleaved.
  static AudioFormat standard(double sampleRate, std::uint32_t channels) {
    return AudioFormat{CommonFormat::pcmFormatFloat32, sampleRate, channels, false};
  }
  bool isValid() const { return sampleRate > 0 && channelCount > 0; }
  // "<AudioFormat: 1 ch, 48000 Hz, Float32, non-interleaved>"
  std::string description() const;
  bool operator==(const AudioFormat&) const = default;
};

// A block of samples with room for `frameCapacity` frames, of which `frameLength` are valid.
// Not thread-safe; the layer hands each buffer to one callee at a time.
class AudioPCMBuffer {
 public:
  AudioPCMBuffer(AudioFormat format, std::uint32_t frameCapacity);
  // A full buffer of `samples.size()` frames, the same samples in every channel.
  AudioPCMBuffer(AudioFormat format, std::span<const float> samples);
  // A full buffer of `samples.size()` frames that takes the samples over as its first channel (any
  // other channel gets a copy).
  AudioPCMBuffer(AudioFormat format, std::vector<float>&& samples);

  const AudioFormat& format() const { return format_; }
  std::uint32_t frameCapacity() const { return frameCapacity_; }
  std::uint32_t frameLength() const { return frameLength_; }
  // Lengths above the capacity are a bug.
  void setFrameLength(std::uint32_t length);
  // The samples of a channel (frameCapacity of them); channels beyond the format's are a bug.
  float* channelData(std::uint32_t channel);
  const float* channelData(std::uint32_t channel) const;
  // Gives up the first channel's samples, so that their storage serves again; the buffer is left
  // with no frames (length and capacity 0).
  std::vector<float> releaseSamples();

 private:
  AudioFormat format_;
  std::uint32_t frameCapacity_;
  std::uint32_t frameLength_ = 0;
  std::vector<std::vector<float>> channels_;
};

}  // namespace platform::audio
