// Synthetic microphone signals for the echo-processing tests: a chirp train heard by a direct path
// and by echoes, plus deterministic noise, and the plain direct correlation the fast one must match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nocterra::testing {

struct Echo {
  std::size_t delay;  // samples after the direct sound
  double gain;
};

// A history of `length` samples holding `train` at `directAt` with gain 1, each echo, and uniform
// noise of amplitude `noise` from a fixed seed.
std::vector<double> syntheticHistory(const std::vector<double>& train, std::size_t length, std::size_t directAt,
                                     const std::vector<Echo>& echoes, double noise, std::uint32_t seed);

// The textbook correlation: every tap, in order.
std::vector<double> directCrosscorrelation(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace nocterra::testing
