/*
 * Checks rounding to whole minutes, where only the whole seconds are rounded, 30 going up, and the
 * fraction is added back afterwards, so 61.5 gives 60.5.
 */
#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RoundedToNearestMinute, WholeSecondsRoundAndTheFractionStays) {
  struct Case {
    double value;
    double expected;
  } cases[] = {
      {0, 0},       {29, 0},        {30, 60},      {59.9, 60.9},  // 59 s rounds up to 60, the .9 stays
      {89, 60},     {89.7, 60.7},   {90, 120},     {90.5, 120.5},
      {61.5, 60.5}, {602, 600},     {880, 900},    {869, 840},
      {-10.5, -0.5},  // negative: the multiple of 60 nearer zero, plus the fraction
      {-40, 0},     {-90, -60},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(glanceboard::roundedToNearestMinute(c.value), c.expected) << c.value;
  }
  // Infinity and values too large to split into whole seconds come back unchanged.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(glanceboard::roundedToNearestMinute(inf), inf);
  EXPECT_EQ(glanceboard::roundedToNearestMinute(1e300), 1e300);
}

}  // namespace
