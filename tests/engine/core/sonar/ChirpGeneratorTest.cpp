/*
 * Checks the synthesised chirp train sample by sample, the step table that turns the output volume
 * into a gain, and the scaled signal built from both. The first two tests call generateRawChirp()
 * before they read rawChirp, while the scaling test goes straight to scaledChirp(). Pitch is
 * measured from neighbouring samples by localFrequency(), so the sweep test does not repeat the
 * synthesis formula.
 */
#include "engine/core/sonar/ChirpGenerator.h"

#include "engine/core/sonar/AudioInputProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace nocterra {
namespace {

// Local frequency around sample `centre` of a sweep: with the envelope divided out, a sinusoid
// obeys y[n-1] + y[n+1] = 2 cos(ω) y[n]; least squares over a few samples gives cos(ω).
double localFrequency(const std::vector<double>& chirp, std::size_t centre) {
  const double n = static_cast<double>(ChirpGenerator::kChirpSamples - 1);
  auto y = [&](std::size_t i) {
    return chirp[i] / std::pow(std::sin(static_cast<double>(i) * std::numbers::pi / n), 0.25);
  };
  double cross = 0.0;
  double square = 0.0;
  // The window reads from centre - 4 to centre + 4 and must stay off samples 0 and 239, where the
  // envelope divisor is zero or almost zero. Centres 5 and 234 are therefore the outermost usable
  // ones: they reach samples 1 and 238.
  for (std::size_t i = centre - 3; i <= centre + 3; ++i) {
    cross += y(i) * (y(i - 1) + y(i + 1));
    square += y(i) * y(i);
  }
  return std::acos(cross / (2.0 * square)) * ChirpGenerator::kSampleRate / (2.0 * std::numbers::pi);
}

TEST(ChirpGeneratorTest, EachChirpSweepsLinearlyFrom19To23KilohertzAtTheMicrophoneRate) {
  static_assert(ChirpGenerator::kSampleRate == AudioInputProcessor::kDelayAxisSampleRate);
  ChirpGenerator generator(0.05, 1.0, 0.05f);
  generator.generateRawChirp();
  const std::vector<double>& chirp = generator.rawChirp;
  // Start, middle and end of the chirp: f(i) = 19 000 + 4 000 i / 239 (a sweep to 27 kHz, or one
  // synthesised for another rate, would be off by hundreds of hertz here).
  for (const std::size_t sample : {5u, 120u, 234u}) {
    const double expected = 19000.0 + 4000.0 * static_cast<double>(sample) / 239.0;
    // The sweep climbs 4000 / 239, about 16.7 Hz, per sample, so the tolerance of 40 Hz is a
    // little over two samples of misplacement.
    EXPECT_NEAR(localFrequency(chirp, sample), expected, 40.0) << "sample " << sample;
  }
}

TEST(ChirpGeneratorTest, TrainIsFiveEqualChirpsUnderTheEnvelopeEachFollowedBySilence) {
  ChirpGenerator generator(0.05, 1.0, 0.05f);
  generator.generateRawChirp();
  const std::vector<double>& train = generator.rawChirp;
  // Five blocks of 1500 samples, each 240 of chirp and 1260 of silence.
  ASSERT_EQ(train.size(), 7500u);
  for (std::size_t block = 0; block < 5; ++block) {
    const std::size_t base = block * 1500;
    EXPECT_EQ(train[base], 0.0) << "the envelope starts at 0";
    for (std::size_t i = 0; i < 240; ++i) {
      EXPECT_EQ(train[base + i], train[i]);
      const double envelope = std::pow(std::sin(static_cast<double>(i) * std::numbers::pi / 239.0), 0.25);
      EXPECT_LE(std::fabs(train[base + i]), envelope + 1e-12);
    }
    for (std::size_t i = 240; i < 1500; ++i) {
      ASSERT_EQ(train[base + i], 0.0) << "block " << block << " sample " << i;
    }
  }
  double peak = 0.0;
  std::size_t nonZero = 0;
  for (std::size_t i = 0; i < 240; ++i) {
    peak = std::max(peak, std::fabs(train[i]));
    // Only sample 0 is exactly zero. At sample 239 the sine of the rounded π is about 1.2e-16,
    // whose fourth root is still about 1e-4, so that sample counts.
    nonZero += train[i] != 0.0;
  }
  EXPECT_GT(peak, 0.99);
  EXPECT_EQ(nonZero, 239u);
}

TEST(ChirpGeneratorTest, VolumeBandsIncludeTheirLowerFloatLimit) {
  const float below = std::numeric_limits<float>::denorm_min();
  struct Case {
    float volume;
    double factor;
  };
  // The nextafter() entries pin a band edge to a single float step: 0.1f gives 0.5, the float just
  // below it still 1.0. NaN must come out silent, like zero and negative volumes.
  const Case cases[] = {
      {0.0f, 0.0},
      {-0.5f, 0.0},
      {std::numeric_limits<float>::quiet_NaN(), 0.0},
      {below, 1.0},
      {std::nextafter(0.1f, 0.0f), 1.0},
      {0.1f, 0.5},  // the float nearest 0.1 opens the next band
      {std::nextafter(0.2f, 0.0f), 0.5},
      {0.2f, 0.1},
      {0.3f, 0.1},  // one factor for the whole of 0.2 to 0.4
      {0.4f, 0.05},
      {0.5f, 0.03},
      {0.6f, 0.02},
      {0.7f, 0.01},
      {0.8f, 0.008},
      {std::nextafter(0.9f, 0.0f), 0.008},
      {0.9f, 0.005},
      {1.0f, 0.005},
  };
  for (const Case c : cases) {
    EXPECT_EQ(ChirpGenerator::volumeFactor(c.volume), c.factor) << "volume " << c.volume;
  }
}

TEST(ChirpGeneratorTest, ScaledChirpFollowsVolumeAndSynthesisesOnce) {
  ChirpGenerator generator(0.05, 1.0, 0.05f);
  const std::vector<double> first = generator.scaledChirp();
  const double* synthesised = generator.rawChirp.data();
  EXPECT_EQ(generator.scaledChirp(), first);
  EXPECT_EQ(generator.rawChirp.data(), synthesised);
  double peak = 0.0;
  for (const double v : first) {
    peak = std::max(peak, std::fabs(v));
  }
  // A system volume of 0.05 lies in the band with factor 1.0, so the bound is 0.05 * 1.0 * 1.0.
  EXPECT_LE(peak, 0.05);
  EXPECT_GT(peak, 0.049);

  generator.setSystemOutputVolume(1.0f);
  const std::vector<double> loud = generator.scaledChirp();
  EXPECT_DOUBLE_EQ(loud[100], generator.rawChirp[100] * 0.05 * 0.005);

  generator.setSystemOutputVolume(0.0f);
  for (const double v : generator.scaledChirp()) {
    ASSERT_EQ(v, 0.0);
  }
  ChirpGenerator doubled(0.05, 2.0, 0.05f);
  EXPECT_DOUBLE_EQ(doubled.scaledChirp()[100], 2.0 * first[100]);
}

}  // namespace
}  // namespace nocterra
