/*
 * Turns a hashed index into uniform, normal and smooth random values. Nothing is drawn in
 * sequence: a result follows from key and index, and SmoothNoise keeps the two ends of its current
 * cell merely as a cache.
 */
#include "platform/scenario/Noise.h"

#include "platform/scenario/Sine.h"

#include <cmath>

namespace platform::scenario {
namespace {

using detail::mixBits;

// Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
double unit(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

}  // namespace

Noise::Noise(std::uint64_t seed, std::uint64_t stream)
    : key_(mixBits(mixBits(seed) ^ (stream * 0xD1B54A32D192ED03ull))) {}

double Noise::uniform(std::uint64_t index) const { return unit(bits(index)); }

double Noise::gaussian(std::uint64_t index) const {
  // Box-Muller on two independent uniforms of this index.
  const std::uint64_t base = bits(index);
  // unit can give 0, whose logarithm would be minus infinity.
  const double u1 = 1.0 - unit(base);  // (0, 1]
  const double u2 = unit(mixBits(base));
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

double Noise::smooth(double t, double correlation) const { return SmoothNoise(*this, correlation).at(t); }

double SmoothNoise::cellOf(double t, double& f) {
  const double x = t / correlation_;
  // Rounding down keeps f from going negative for negative t: x = -0.25 gives cell -1 and f =
  // 0.75.
  const double cell = std::floor(x);
  f = x - cell;
  const auto i = static_cast<std::int64_t>(cell);
  if (!valid_ || i != cell_) {
    a_ = 2.0 * noise_.uniform(static_cast<std::uint64_t>(i)) - 1.0;
    b_ = 2.0 * noise_.uniform(static_cast<std::uint64_t>(i + 1)) - 1.0;
    cell_ = i;
    valid_ = true;
  }
  return a_;
}

double SmoothNoise::at(double t) {
  // Value noise: random values on a lattice, joined by a cosine curve.
  double f;
  const double a = cellOf(t, f);
  const double w = (1.0 - cosine(M_PI * f)) * 0.5;
  return a + (b_ - a) * w;
}

void SmoothNoise::at4(const double* t, double* out) {
  double a[4], b[4], angle[4], c[4];
  for (int j = 0; j < 4; ++j) {
    double f;
    a[j] = cellOf(t[j], f);
    // Copied at once, since the next call may move b_ to another cell.
    b[j] = b_;
    angle[j] = M_PI * f;
  }
  cosine4(angle, c);
  for (int j = 0; j < 4; ++j) out[j] = a[j] + (b[j] - a[j]) * ((1.0 - c[j]) * 0.5);
}

}  // namespace platform::scenario
