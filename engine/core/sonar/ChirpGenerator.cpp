#include "engine/core/sonar/ChirpGenerator.h"

#include "engine/core/sonar/SignalAnalysis.h"
#include "engine/core/sonar/SonarText.h"

#include <cmath>
#include <numbers>

namespace nocterra {

ChirpGenerator::ChirpGenerator(double step, double coefficient, float volume)
    : volumeStep(step), volumeCoefficient(coefficient), systemOutputVolume_(volume) {}

void ChirpGenerator::generateRawChirp() {
  // A true linear sweep: phase 2π (f0 t + (f1 - f0) t² / (2T)), so the instantaneous frequency
  // runs from f0 at the first sample to f1 at the last one, T = (n - 1) / rate.
  const double duration = static_cast<double>(kChirpSamples - 1) / kSampleRate;
  const std::vector<double> t = RampGeneratorAnalysis::ramp(kChirpSamples, 0.0, duration);
  const std::vector<double> head(t.begin(), t.begin() + 10);
  sonartext::print("chirp_t: " + sonartext::numberList(head) + " length: " + std::to_string(t.size()));

  const double sweepRate = (kEndFrequency - kStartFrequency) / (2.0 * duration);
  std::vector<double> phase(kChirpSamples);
  for (std::size_t i = 0; i < kChirpSamples; ++i) {
    phase[i] = 2.0 * std::numbers::pi * (kStartFrequency * t[i] + sweepRate * t[i] * t[i]);
  }
  const std::vector<double> tone = SinAnalysis::sine(phase, false);
  const std::vector<double> envelope = PowerAnalysis::power(
      SinAnalysis::sine(RampGeneratorAnalysis::ramp(kChirpSamples, 0.0, std::numbers::pi), false), 0.25);

  std::vector<double> block(kBlockSamples, 0.0);
  for (std::size_t i = 0; i < kChirpSamples; ++i) {
    block[i] = tone[i] * envelope[i];
  }
  std::vector<double> train;
  train.reserve(kTrainSamples);
  for (std::size_t b = 0; b < kBlocks; ++b) {
    sonartext::print("multi");
    train.insert(train.end(), block.begin(), block.end());
  }
  rawChirp = std::move(train);
}

double ChirpGenerator::volumeFactor(float volume) {
  if (!(volume > 0.0f)) {
    return 0.0;
  }
  if (volume < 0.1f) return 1.0;
  if (volume < 0.2f) return 0.5;
  if (volume < 0.4f) return 0.1;
  if (volume < 0.5f) return 0.05;
  if (volume < 0.6f) return 0.03;
  if (volume < 0.7f) return 0.02;
  if (volume < 0.8f) return 0.01;
  if (volume < 0.9f) return 0.008;
  return 0.005;
}

double ChirpGenerator::currentScale() const {
  return volumeCoefficient * volumeStep * volumeFactor(systemOutputVolume());
}

std::vector<double> ChirpGenerator::scaledChirp() { return scaledChirp(currentScale()); }

std::vector<double> ChirpGenerator::scaledChirp(double scale) {
  if (rawChirp.empty()) {
    generateRawChirp();
  }
  std::vector<double> scaled(rawChirp.size());
  for (std::size_t i = 0; i < rawChirp.size(); ++i) {
    scaled[i] = rawChirp[i] * scale;
  }
  return scaled;
}

}  // namespace nocterra
