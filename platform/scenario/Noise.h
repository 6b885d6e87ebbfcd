// Reproducible randomness for the simulations: the value at a given index depends only on the
// seed, the stream and the index, never on what was drawn before, so a simulation may start
// anywhere in a night and still produce the same samples as a run from the beginning.
#pragma once

#include <cstdint>

namespace platform::scenario {

namespace detail {
// A 64-bit finaliser: every input bit changes about half the output bits.
constexpr std::uint64_t mixBits(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace detail

// Counter-based generator; `stream` keeps independent uses of one seed apart.
class Noise {
 public:
  explicit Noise(std::uint64_t seed, std::uint64_t stream = 0);

  // 64 random bits (inline: the simulations draw one per sample).
  std::uint64_t bits(std::uint64_t index) const { return detail::mixBits(key_ ^ detail::mixBits(index)); }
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

// One `Noise::smooth` curve that remembers the lattice cell it last used, so that evaluating it
// many times within a cell costs one cosine. Gives exactly `noise.smooth(t, correlation)`.
// Not thread-safe (one owner).
class SmoothNoise {
 public:
  SmoothNoise(Noise noise, double correlation) : noise_(noise), correlation_(correlation) {}
  double at(double t);
  // out[j] = at(t[j]) for j in [0, 4), the four cosines computed side by side.
  void at4(const double* t, double* out);

 private:
  // The value at the start of t's lattice cell (the next cell's in b_), and t's place in it.
  double cellOf(double t, double& f);

  Noise noise_;
  double correlation_;
  bool valid_ = false;
  std::int64_t cell_ = 0;
  double a_ = 0, b_ = 0;
};

}  // namespace platform::scenario
