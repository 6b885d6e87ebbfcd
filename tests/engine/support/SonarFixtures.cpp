/*
 * Builds repeatable signals by laying scaled copies of a pulse train over seeded noise, and
 * computes a correlation by plain summation as a reference for comparison.
 */
#include "tests/engine/support/SonarFixtures.h"

namespace nocterra::testing {

std::vector<double> syntheticHistory(const std::vector<double>& train, std::size_t length, std::size_t directAt,
                                     const std::vector<Echo>& echoes, double noise, std::uint32_t seed) {
  std::vector<double> history(length, 0.0);
  std::uint32_t state = seed;
  for (double& value : history) {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits give 0 up to just under 2, so the noise lies in [-noise, noise).
    value = noise * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
  }
  auto add = [&](std::size_t at, double gain) {
    // A copy that runs past the end is cut off.
    for (std::size_t i = 0; i < train.size() && at + i < length; ++i) {
      history[at + i] += gain * train[i];
    }
  };
  add(directAt, 1.0);
  for (const Echo& echo : echoes) {
    add(directAt + echo.delay, echo.gain);
  }
  return history;
}

std::vector<double> directCrosscorrelation(const std::vector<double>& x, const std::vector<double>& y) {
  const std::vector<double>& s = x.size() >= y.size() ? x : y;
  const std::vector<double>& k = x.size() >= y.size() ? y : x;
  // Lengths 5 and 2 give 3 lags; equal lengths give an empty result and no division.
  const std::size_t n = s.size() - k.size();
  std::vector<double> result(n);
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0.0;
    for (std::size_t p = 0; p < k.size(); ++p) {
      sum += s[i + p] * k[p];
    }
    result[i] = sum / static_cast<double>(n);
  }
  return result;
}

}  // namespace nocterra::testing
