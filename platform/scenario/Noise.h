// Reproducible randomness for the simulations: the value at a given index depends only on the
// seed, the stream and the index, never on what was drawn before, so a simulation may start
// anywhere in a night and still produce the same samples as a run from the beginning.
#pragma once

#include <cstdint>

namespace platform::scenario {

// Counter-based generator; `stream` keeps independent uses of one seed apart.
class Noise {
 public:
  explicit Noise(std::uint64_t seed, std::uint64_t stream = 0);

  // 64 random bits.
  std::uint64_t bits(std::uint64_t index) const;
  // Uniform in [0, 1).
  double uniform(std::uint64_t index) const;
  // Standard normal (mean 0, deviation 1).
  double gaussian(std::uint64_t index) const;
  // A smooth random curve in [-1, 1] over continuous `t`, changing on the scale of `correlation`
  // (same units as t); t may be negative.
  double smooth(double t, double correlation) const;

 private:
  std::uint64_t key_;
};

}  // namespace platform::scenario
