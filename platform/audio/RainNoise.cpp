/*
 * Synthesises a mono noise track sample by sample from one seeded generator and writes it out as a
 * WAV file. The filter and droplet states carry over from sample to sample, so the track is built
 * in a single pass from the start and faded at both ends afterwards.
 */
#include "platform/audio/RainNoise.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/audio/SoundFileLibrary.h"

namespace platform::audio {

std::vector<float> rainNoise(double seconds, double sampleRate, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(std::max(0.0, seconds * sampleRate));
  std::vector<float> out(count);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> white(-1.0f, 1.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const double dropsPerSecond = 40;
  float brown = 0, hissLow = 0, drop = 0, dropDecay = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // All draws share one generator, so adding or reordering any of them changes the rest of the
    // track for a given seed.
    const float w = white(random);
    // A leaky sum that forgets over about 200 samples, or 9 ms at 22050 Hz. A long run of one sign
    // could reach 0.04 / 0.005 = 8, hence the clamp.
    brown = std::clamp(brown * 0.995f + w * 0.04f, -1.0f, 1.0f);
    hissLow += 0.3f * (w - hissLow);  // a gentle low-pass keeps the hiss from hissing
    // Dividing by the rate keeps the density the same at any sample rate: at 22050 Hz the chance
    // is about 0.0018 per sample.
    if (static_cast<double>(unit(random)) < dropsPerSecond / sampleRate) {
      drop = 0.3f + 0.5f * unit(random);
      // The tick fades with a time constant of 2 to 12 ms.
      dropDecay = static_cast<float>(std::exp(-1.0 / (sampleRate * (0.002 + 0.01 * static_cast<double>(unit(random))))));
    }
    const float tick = drop * white(random);
    drop *= dropDecay;
    const double t = static_cast<double>(i) / sampleRate;
    const auto swell = static_cast<float>(0.8 + 0.2 * std::sin(2 * M_PI * t / 7.0));
    out[i] = std::clamp(swell * (0.45f * brown + 0.25f * hissLow) + 0.3f * tick, -1.0f, 1.0f);
  }
  // Ease in and out over 50 ms so the track loops without a click.
  const auto edge = std::min(count / 2, static_cast<std::size_t>(0.05 * sampleRate));
  // With fewer than two samples edge is 0, so the loop and its division are skipped.
  for (std::size_t i = 0; i < edge; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(edge);
    out[i] *= g;
    out[count - 1 - i] *= g;
  }
  return out;
}

Status writeRainTrack(const std::string& path, double seconds, double sampleRate, std::uint32_t seed) {
  const std::vector<float> samples = rainNoise(seconds, sampleRate, seed);
  SF_INFO info{};
  info.samplerate = static_cast<int>(sampleRate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = soundfile::open(path.c_str(), SFM_WRITE, &info);
  if (!file) return Error{soundfile::strerror(nullptr), path};
  const auto written = soundfile::writeFrames(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  // Closed before the count is checked, so a short write still releases the handle.
  const int closed = soundfile::close(file);
  if (written != static_cast<sf_count_t>(samples.size()) || closed != 0) return Error{"could not write the track", path};
  return {};
}

}  // namespace platform::audio
