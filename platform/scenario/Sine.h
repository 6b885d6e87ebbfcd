// Sine and cosine for the simulations' per-sample and per-block loops: inline, without the C
// library's call, and four at a time where the caller vectorises.
//
// Accuracy: within one unit in the last place (ulp) of the exact value for |x| up to `kSineReach`,
// about half an ulp for most arguments. The C library's results are correctly rounded nearly
// always, so the two agree on most arguments and differ by one ulp on the rest. The simulations
// turn these doubles into float samples or into a choice among a filter's 513 phases, which a
// difference of one ulp changes only when a value lands within an ulp of a rounding boundary.
// Beyond `kSineReach` (and for infinities and NaN) the C library's functions answer.
//
// Method: x = k * pi/2 + r with |r| <= pi/4 (pi/2 in three parts, the first two short enough that
// their products with k are exact, r kept as a sum of two doubles), then Taylor series of sine to
// degree 17 and of cosine to degree 16 in r, whose remainders are far below half an ulp there.
// The four-wide form does the same operations in the same order per lane (no fused multiply-add,
// nothing regrouped), so any build and any instruction set gives the same bits.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace platform::scenario {

// Largest |x| reduced here (k * the first part of pi/2 stays exact while |k| < 2^20); a night's
// breathing phase stays below 1e5.
inline constexpr double kSineReach = 1e6;

namespace sine_detail {

using Double4 = double __attribute__((vector_size(32)));
using Int4 = std::int64_t __attribute__((vector_size(32)));

// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3 to about 120 bits; the first two have 33 significant bits.
inline constexpr double kHalfPi1 = 0x1.921fb544p+0;
inline constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
inline constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Adding and subtracting 1.5 * 2^52 rounds to the nearest integer; the sum's low bits hold it.
inline constexpr double kRounder = 0x1.8p52;

// Taylor coefficients: sine's (-1)^n / (2n+3)!, cosine's (-1)^n / (2n+4)!.
inline constexpr double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }
inline constexpr double kS0 = -1 / factorial(3), kS1 = 1 / factorial(5), kS2 = -1 / factorial(7), kS3 = 1 / factorial(9),
                        kS4 = -1 / factorial(11), kS5 = 1 / factorial(13), kS6 = -1 / factorial(15), kS7 = 1 / factorial(17);
inline constexpr double kC0 = 1 / factorial(4), kC1 = -1 / factorial(6), kC2 = 1 / factorial(8), kC3 = -1 / factorial(10),
                        kC4 = 1 / factorial(12), kC5 = -1 / factorial(14), kC6 = 1 / factorial(16);

// out = sin(x + quarter * pi/2) for |x| <= kSineReach, on one double or four (by reference: a
// vector argument's ABI would depend on the caller's instruction set).
template <class V, class I>
[[gnu::always_inline]] inline void shiftedSine(const V& x, std::int64_t quarter, V& out) {
  const V rounded = x * M_2_PI + kRounder;
  const V k = rounded - kRounder;
  I q;
  if constexpr (sizeof(V) == sizeof(double)) {
    q = std::bit_cast<std::int64_t>(rounded) + quarter;
  } else {
    q = reinterpret_cast<I>(rounded) + quarter;
  }
  // x - k * kHalfPi1 is exact (both terms are near each other, or k is 0); so is k * kHalfPi2.
  const V a = x - k * kHalfPi1;
  const V b = k * kHalfPi2;
  V high = a - b;
  const V back = high - a;
  V low = ((a - (high - back)) - (b + back)) - k * kHalfPi3;
  {
    const V sum = high + low;
    low = low - (sum - high);
    high = sum;
  }
  const V z = high * high;
  const V z2 = z * z;
  const V z4 = z2 * z2;
  // Estrin's scheme: short chains, the rounding of the series' small terms buried below the ulp.
  const V s = ((kS0 + z * kS1) + z2 * (kS2 + z * kS3)) + z4 * ((kS4 + z * kS5) + z2 * (kS6 + z * kS7));
  const V c = ((kC0 + z * kC1) + z2 * (kC2 + z * kC3)) + z4 * ((kC4 + z * kC5) + z2 * kC6);
  const V sine = high + ((high * z) * s + low * (1.0 - 0.5 * z));
  const V half = 0.5 * z;
  const V w = 1.0 - half;
  const V cosine = w + (((1.0 - w) - half) + (z2 * c - high * low));
  const V value = (q & 1) != 0 ? cosine : sine;
  out = (q & 2) != 0 ? -value : value;
}

}  // namespace sine_detail

// sin(x), within an ulp (see above).
[[gnu::always_inline]] inline double sine(double x) {
  if (!(std::abs(x) <= kSineReach)) return std::sin(x);
  double out;
  sine_detail::shiftedSine<double, std::int64_t>(x, 0, out);
  return out;
}

// cos(x), within an ulp (see above).
[[gnu::always_inline]] inline double cosine(double x) {
  if (!(std::abs(x) <= kSineReach)) return std::cos(x);
  double out;
  sine_detail::shiftedSine<double, std::int64_t>(x, 1, out);
  return out;
}

namespace sine_detail {

// out[j] = sin(x[j] + quarter * pi/2) for j in [0, 4), as the scalar functions compute it.
[[gnu::always_inline]] inline void shiftedSine4(const double* x, std::int64_t quarter, double* out) {
  Double4 v;
  __builtin_memcpy(&v, x, sizeof v);
  const Double4 magnitude = v < 0 ? -v : v;
  if (!((magnitude[0] <= kSineReach) & (magnitude[1] <= kSineReach) & (magnitude[2] <= kSineReach) &
        (magnitude[3] <= kSineReach))) {
    for (int j = 0; j < 4; ++j) out[j] = quarter == 0 ? sine(x[j]) : cosine(x[j]);
    return;
  }
  Double4 s;
  shiftedSine<Double4, Int4>(v, quarter, s);
  __builtin_memcpy(out, &s, sizeof s);
}

}  // namespace sine_detail

// out[j] = sine(x[j]) for j in [0, 4): the same bits, the four computed side by side. Inline, so
// that a caller built for wider vectors computes them in one register.
[[gnu::always_inline]] inline void sine4(const double* x, double* out) { sine_detail::shiftedSine4(x, 0, out); }

// out[j] = cosine(x[j]) for j in [0, 4), as `sine4`.
[[gnu::always_inline]] inline void cosine4(const double* x, double* out) { sine_detail::shiftedSine4(x, 1, out); }

}  // namespace platform::scenario
