/*
 * Checks the UTC text of dates given as seconds from 2001-01-01, including years before 1 and
 * after 9999, and values that are not finite.
 */
#include "platform/time/Date.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

TEST(DateTest, DescriptionIsTheUtcSecondItFallsIn) {
  // The last finite row goes back 3660 days from 0000-01-01. Ten years take 3652 of them, as -4
  // and -8 are leap years, and the other 8 lead to 24 December of year -11.
  const struct {
    double sinceReference;
    const char* text;
  } cases[] = {
      {0, "2001-01-01 00:00:00 +0000"},
      {794649600.75, "2026-03-08 08:00:00 +0000"},  // fractions are dropped, not rounded
      {-0.25, "2000-12-31 23:59:59 +0000"},         // before the reference date: the second it falls in
      {-978307200, "1970-01-01 00:00:00 +0000"},
      {-978307200.5, "1969-12-31 23:59:59 +0000"},
      {951782400 - 978307200 + 86399, "2000-02-29 23:59:59 +0000"},
      {-62135596800.0 - 978307200 + 1, "0001-01-01 00:00:01 +0000"},
      {252423993599.0, "9999-12-31 23:59:59 +0000"},
      {252423993600.0, "10000-01-01 00:00:00 +0000"},
      {-63145526400.0, "0000-01-01 00:00:00 +0000"},
      {-63145526400.0 - 1, "-001-12-31 23:59:59 +0000"},
      {-63145526400.0 - 86400.0 * 366 * 10, "-011-12-24 00:00:00 +0000"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {std::numeric_limits<double>::infinity(), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Date(c.sinceReference).description(), c.text) << c.sinceReference;
  }
}

}  // namespace
}  // namespace platform
