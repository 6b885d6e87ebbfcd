#include "platform/scenario/Sine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace platform::scenario {
namespace {

// Distance in representable doubles (0 when equal, 1 for neighbours, across zero too).
std::uint64_t ulpsApart(double a, double b) {
  const auto ordered = [](double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
  };
  const std::int64_t x = ordered(a), y = ordered(b);
  return x > y ? static_cast<std::uint64_t>(x - y) : static_cast<std::uint64_t>(y - x);
}

// The ranges the simulations use: movement envelopes and the noise's curve (0 to pi), the night's
// breathing phases (up to 1e5), and the whole reach of the reduction.
TEST(SineTest, WithinOneUlpOfTheLibraryOverTheRangesUsed) {
  struct Range {
    double lo, hi;
  };
  std::mt19937_64 random(17);
  for (const Range range : {Range{0, M_PI}, Range{0, 1e5}, Range{-kSineReach, kSineReach}, Range{-1e-6, 1e-6}}) {
    std::uniform_real_distribution<double> draw(range.lo, range.hi);
    std::uint64_t worstSine = 0, worstCosine = 0;
    for (int i = 0; i < 200000; ++i) {
      const double x = draw(random);
      worstSine = std::max(worstSine, ulpsApart(sine(x), std::sin(x)));
      worstCosine = std::max(worstCosine, ulpsApart(cosine(x), std::cos(x)));
    }
    EXPECT_LE(worstSine, 1u) << "sine on [" << range.lo << ", " << range.hi << "]";
    EXPECT_LE(worstCosine, 1u) << "cosine on [" << range.lo << ", " << range.hi << "]";
  }
}

// Where a reduction loses digits: at and next to multiples of pi/2 (where the result is tiny),
// and arguments too small to reduce.
TEST(SineTest, HardArgumentsStayWithinOneUlp) {
  const double hard[] = {0.0,
                         M_PI_4,
                         M_PI_2,
                         M_PI,
                         std::nextafter(M_PI, 0.0),
                         2 * M_PI,
                         3 * M_PI_2,
                         63661 * M_PI_2,
                         63662 * M_PI_2,
                         std::nextafter(63662 * M_PI_2, 1e6),
                         -63662 * M_PI_2,
                         636619 * M_PI_2,
                         1e-300,
                         -1e-300,
                         std::numeric_limits<double>::denorm_min(),
                         1e-8};
  for (const double x : hard) {
    EXPECT_LE(ulpsApart(sine(x), std::sin(x)), 1u) << "sine of " << x;
    EXPECT_LE(ulpsApart(cosine(x), std::cos(x)), 1u) << "cosine of " << x;
  }
  EXPECT_EQ(sine(0.0), 0.0);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(sine(1e-300), 1e-300);
}

TEST(SineTest, BeyondItsReachTheLibraryAnswers) {
  for (const double x : {1e7, -3e9, 1e300}) {
    EXPECT_EQ(sine(x), std::sin(x)) << x;
    EXPECT_EQ(cosine(x), std::cos(x)) << x;
  }
  EXPECT_TRUE(std::isnan(sine(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(cosine(std::numeric_limits<double>::quiet_NaN())));
}

bool sameBits(const double* a, const double* b) { return std::memcmp(a, b, 4 * sizeof(double)) == 0; }

#if defined(__x86_64__)
__attribute__((target("avx2"))) void sine4Avx2(const double* x, double* out) { sine4(x, out); }
#endif

// Four at once, in the baseline build and with AVX2, give the scalar function's bits, also when
// a lane is beyond the reduction's reach.
TEST(SineTest, FourAtOnceGiveTheSameBitsInEveryInstructionSet) {
  std::mt19937_64 random(4);
  std::uniform_real_distribution<double> draw(-1e5, 1e5);
  for (int i = 0; i < 20000; ++i) {
    double x[4] = {draw(random), draw(random) * 1e-5, draw(random), i == 7 ? 1e8 : draw(random)};
    double one[4], four[4];
    for (int j = 0; j < 4; ++j) one[j] = sine(x[j]);
    sine4(x, four);
    ASSERT_TRUE(sameBits(one, four)) << "baseline, case " << i;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
      sine4Avx2(x, four);
      ASSERT_TRUE(sameBits(one, four)) << "AVX2, case " << i;
    }
#endif
  }
}

}  // namespace
}  // namespace platform::scenario
