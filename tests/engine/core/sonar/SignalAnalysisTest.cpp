#include "engine/core/sonar/SignalAnalysis.h"

#include "engine/core/sonar/ChirpGenerator.h"
#include "tests/engine/support/SonarFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace nocterra {
namespace {

TEST(SignalAnalysisTest, RampSineAndPower) {
  const std::vector<double> ramp = RampGeneratorAnalysis::ramp(1200, 68, 1295);
  ASSERT_EQ(ramp.size(), 1200u);
  EXPECT_EQ(ramp[0], 68.0);
  EXPECT_EQ(ramp[1], 68.0 + 1227.0 / 1199.0);
  EXPECT_DOUBLE_EQ(ramp[1199], 1295.0);
  EXPECT_EQ(RampGeneratorAnalysis::ramp(240, 0, 0.005)[1], 0.005 / 239.0);
  EXPECT_TRUE(RampGeneratorAnalysis::ramp(0, 1, 2).empty());
  EXPECT_EQ(RampGeneratorAnalysis::ramp(1, 3, 9), std::vector<double>{3.0});

  const std::vector<double> degrees = SinAnalysis::sine({0.0, 90.0, 30.0}, true);
  EXPECT_EQ(degrees[0], 0.0);
  EXPECT_DOUBLE_EQ(degrees[1], 1.0);
  EXPECT_DOUBLE_EQ(degrees[2], 0.5);
  EXPECT_DOUBLE_EQ(SinAnalysis::sine({M_PI / 2}, false)[0], 1.0);
  EXPECT_EQ(PowerAnalysis::power({16.0, 0.0, 2.0}, 0.25), (std::vector<double>{2.0, 0.0, std::pow(2.0, 0.25)}));
  EXPECT_TRUE(PowerAnalysis::power({}, 2.0).empty());
}

TEST(SignalAnalysisTest, CrosscorrelationLengthsAndValues) {
  struct Case {
    std::vector<double> x, y, expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 1}, {1.5, 2.5}},           // not reversed, divided by N
      {{1, 1}, {1, 2, 3, 4}, {1.5, 2.5}},           // the longer list is the signal
      {{1, 2, 3, 4, 5}, {0, 2}, {4.0 / 3, 6.0 / 3, 8.0 / 3}},
      {{1, 2, 3}, {4, 5, 6}, {}},                    // equal lengths
      {{1, 2, 3}, {}, {0, 0, 0}},                    // empty kernel: N zeros
      {{1, 2, 3, 4, 5, 6, 7}, {2, 0, 0, 2}, {(1 + 4) * 2.0 / 3, (2 + 5) * 2.0 / 3, (3 + 6) * 2.0 / 3}},
  };
  for (const Case& c : cases) {
    const std::vector<double> result = CrosscorrelationAnalysis::crosscorrelation(c.x, c.y);
    ASSERT_EQ(result.size(), c.expected.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
      EXPECT_DOUBLE_EQ(result[i], c.expected[i]) << "value " << i;
    }
    // A prepared kernel gives the same bits, whichever list is the longer.
    std::vector<double> prepared, folded;
    CrosscorrelationAnalysis::crosscorrelation(c.x, CrosscorrelationAnalysis::Kernel(c.y), prepared, folded);
    EXPECT_EQ(prepared, result);
  }
  EXPECT_EQ(CrosscorrelationAnalysis::crosscorrelation(std::vector<double>(9000, 1.0), std::vector<double>(7500, 1.0)).size(),
            1500u);
}

// The folded form against every tap in order: the chirp train (five equal runs), a kernel whose
// runs all differ and one of many equal runs, on a noisy history.
TEST(SignalAnalysisTest, CrosscorrelationEqualsTheDirectForm) {
  ChirpGenerator generator(0.05, 1.0, 0.05f);
  const std::vector<double> train = generator.scaledChirp();
  std::vector<double> irregular(700, 0.0);
  for (std::size_t i = 0; i < irregular.size(); ++i) {
    irregular[i] = (i % 50 < 7) ? 0.0 : std::sin(0.37 * static_cast<double>(i * i));
  }
  // Forty equal runs: more than are read from the pieces at once.
  std::vector<double> repeated(1200, 0.0);
  for (std::size_t i = 0; i < repeated.size(); ++i) {
    repeated[i] = (i % 30 < 3) ? 0.5 + static_cast<double>(i % 30) : 0.0;
  }
  for (const auto& kernel : {train, irregular, repeated}) {
    const std::vector<double> signal = testing::syntheticHistory(train, 9000, 300, {{400, 0.4}}, 0.01, 7);
    const std::vector<double> fast = CrosscorrelationAnalysis::crosscorrelation(signal, kernel);
    const std::vector<double> direct = testing::directCrosscorrelation(signal, kernel);
    std::vector<double> prepared, folded;
    CrosscorrelationAnalysis::crosscorrelation(signal, CrosscorrelationAnalysis::Kernel(kernel), prepared, folded);
    EXPECT_EQ(prepared, fast);
    // Float samples in pieces give, to the bit, what the whole signal widened gives: pieces of the
    // microphone's size, uneven and empty ones, one piece, and a signal shorter than the kernel.
    const std::vector<std::vector<std::size_t>> cuts = {{4800, 4200}, {1, 0, 1737, 3, 2999, 0, 4260}, {9000}, {699}};
    for (const std::vector<std::size_t>& sizes : cuts) {
      std::vector<float> narrow;
      std::vector<double> widened;
      for (const std::size_t size : sizes) {
        for (std::size_t i = 0; i < size; ++i) {
          narrow.push_back(static_cast<float>(signal[narrow.size()]));
          widened.push_back(static_cast<double>(narrow.back()));
        }
      }
      std::vector<std::span<const float>> pieces;
      std::size_t at = 0;
      for (const std::size_t size : sizes) {
        pieces.emplace_back(narrow.data() + at, size);
        at += size;
      }
      const CrosscorrelationAnalysis::Kernel once(kernel);
      std::vector<double> fromPieces, fromDoubles;
      CrosscorrelationAnalysis::crosscorrelation(pieces, once, fromPieces, folded);
      CrosscorrelationAnalysis::crosscorrelation(widened, once, fromDoubles, folded);
      ASSERT_EQ(fromPieces.size(), fromDoubles.size());
      EXPECT_EQ(std::memcmp(fromPieces.data(), fromDoubles.data(), fromPieces.size() * sizeof(double)), 0) << sizes.size();
    }
    ASSERT_EQ(fast.size(), direct.size());
    double peak = 0.0;
    for (const double v : direct) {
      peak = std::max(peak, std::fabs(v));
    }
    for (std::size_t i = 0; i < fast.size(); ++i) {
      ASSERT_NEAR(fast[i], direct[i], 1e-12 * peak) << "lag " << i;
    }
  }
}

}  // namespace
}  // namespace nocterra
