#include "platform/scenario/Noise.h"

#include <cmath>

namespace platform::scenario {
namespace {

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

}  // namespace

Noise::Noise(std::uint64_t seed, std::uint64_t stream) : key_(mix(mix(seed) ^ (stream * 0xD1B54A32D192ED03ull))) {}

std::uint64_t Noise::bits(std::uint64_t index) const { return mix(key_ ^ mix(index)); }

double Noise::uniform(std::uint64_t index) const { return unit(bits(index)); }

double Noise::gaussian(std::uint64_t index) const {
  // Box-Muller on two independent uniforms of this index.
  const std::uint64_t base = mix(key_ ^ mix(index));
  const double u1 = 1.0 - unit(base);  // (0, 1]
  const double u2 = unit(mix(base));
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

double Noise::smooth(double t, double correlation) const {
  // Value noise: random values on a lattice, joined by a cosine curve.
  const double x = t / correlation;
  const double cell = std::floor(x);
  const double f = x - cell;
  const auto i = static_cast<std::int64_t>(cell);
  const double a = 2.0 * uniform(static_cast<std::uint64_t>(i)) - 1.0;
  const double b = 2.0 * uniform(static_cast<std::uint64_t>(i + 1)) - 1.0;
  const double w = (1.0 - std::cos(M_PI * f)) * 0.5;
  return a + (b - a) * w;
}

}  // namespace platform::scenario
