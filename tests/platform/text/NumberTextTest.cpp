/*
 * Pins the exact text produced for doubles, floats, truth values and integers. Doubles run through
 * a table that includes both switches between fixed and exponent form.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::text {
namespace {

TEST(NumberText, DoublesInShortestRoundTripFormWithAFraction) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {600, "600.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},             // shortest, not 0.1000000000000000055...
      {1.0 / 3, "0.3333333333333333"},
      {-12.5, "-12.5"},
      {0.0001, "0.0001"},       // smallest fixed form
      {0.00001, "1e-05"},
      {9007199254740992, "9007199254740992.0"},
      {1e16, "1e+16"},
      {1.5e300, "1.5e+300"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    // Comparing text rather than values lets the table hold NaN, which equals nothing, and tell
    // -0.0 from 0.0.
    EXPECT_EQ(describe(c.value), c.text) << c.text;
  }
}

TEST(NumberText, FloatsAndTruthValues) {
  // Widened to double, 0.99f would need 0.9900000095367432 to round-trip; as a float, 0.99 is
  // enough.
  EXPECT_EQ(describeFloat(0.99f), "0.99");
  EXPECT_EQ(describeFloat(1.0f), "1.0");
  EXPECT_EQ(describe(true), "true");
  EXPECT_EQ(describe(false), "false");
  EXPECT_EQ(describe(std::int64_t{-42}), "-42");
}

}  // namespace
}  // namespace platform::text
