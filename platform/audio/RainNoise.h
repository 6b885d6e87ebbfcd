// A rain-like sound we synthesise ourselves, the stand-in track of the sleep aid.
//
// Brown-tinted noise for the steady wash, a softer hiss above it, and scattered droplets (short
// decaying ticks) at random times, slowly swelling and easing. The same seed gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace platform::audio {

// `seconds` of mono samples in −1..1 at `sampleRate`.
std::vector<float> rainNoise(double seconds, double sampleRate = 22050, std::uint32_t seed = 1);
// The same as a mono 32-bit float WAV file.
[[nodiscard]] Status writeRainTrack(const std::string& path, double seconds, double sampleRate = 22050,
                                    std::uint32_t seed = 1);

}  // namespace platform::audio
