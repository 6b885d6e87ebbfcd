// The sound the sonar plays: a train of five identical ultrasonic chirps, each a linear sweep from
// 19 000 to 23 000 Hz under a rounded envelope, each followed by silence.
//
// The train is synthesised once, at the microphone's sample rate, so that the chirp as played, the
// correlation kernel of the echo processing and its delay axis share one rate. Every request scales
// it by a factor that falls as the device's output volume rises, keeping the chirp quiet whatever
// the user's volume setting.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace nocterra {

// Threads: `scaledChirp()` and `generateRawChirp()` belong to one thread (the sonar's refresh tick);
// `setSystemOutputVolume` may be called from any thread (the volume observation) and takes effect at
// the next `scaledChirp()`.
class ChirpGenerator {
 public:
  static constexpr double kSampleRate = 48000.0;
  static constexpr double kStartFrequency = 19000.0;
  static constexpr double kEndFrequency = 23000.0;
  static constexpr std::size_t kChirpSamples = 240;
  static constexpr std::size_t kSilenceSamples = 1260;
  static constexpr std::size_t kBlockSamples = kChirpSamples + kSilenceSamples;
  static constexpr std::size_t kBlocks = 5;
  static constexpr std::size_t kTrainSamples = kBlockSamples * kBlocks;

  ChirpGenerator(double volumeStep, double volumeCoefficient, float systemOutputVolume);

  double volumeStep;
  double volumeCoefficient;
  // Empty until the first request, then the 7 500 samples of the unscaled train.
  std::vector<double> rawChirp;

  float systemOutputVolume() const { return systemOutputVolume_.load(std::memory_order_relaxed); }
  void setSystemOutputVolume(float volume) { systemOutputVolume_.store(volume, std::memory_order_relaxed); }

  // A new list of 7 500 samples: the train times volumeCoefficient * volumeStep * the volume band's
  // factor. A volume of 0 or below, or not a number, gives silence. Synthesises the train on first use.
  std::vector<double> scaledChirp();
  // The scale `scaledChirp()` applies now, and the train at a given scale: a caller that keeps the
  // train may reuse it for as long as the scale stays the same.
  double currentScale() const;
  std::vector<double> scaledChirp(double scale);

  // Fills `rawChirp` with the unscaled train.
  void generateRawChirp();

  // The band factor for an output volume (1 for the quietest band, down to 0.005), 0 for silence.
  static double volumeFactor(float volume);

 private:
  std::atomic<float> systemOutputVolume_;
};

}  // namespace nocterra
