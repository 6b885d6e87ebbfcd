/*
 * Covers the text and arithmetic behind two discover screens: the month and year of a report
 * title, and the durations, date ranges and bar heights of a sleep duration trend. The title
 * generator receives its locale and time zone as arguments, while the duration and interval texts
 * are tested under a pinned locale. Bar heights are proportions of a chart height given by the
 * caller, and must stay finite and within it for any of the odd durations tried here.
 */
#include <gtest/gtest.h>

#include "Leafcast/Business Logic/MonthlyReportTitle.h"
#include "Leafcast/Business Logic/SleepDurationTrend.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

using glanceboard::test::Pinned;
using glanceboard::test::wall;

TEST(MonthlyReportTitle, OrderAndYearFormByLanguage) {
  const platform::Date march = wall("UTC", 2025, 3, 15, 12);
  struct Case {
    const char* locale;
    const char* first;
    const char* second;
  };
  // Language decides the order, not region: "en_JP" keeps the month first although "ja_JP" starts
  // with the year.
  const Case cases[] = {
      {"en_US", "March", "2025"},
      {"ja_JP", "2025\u5E74", "3\u6708"},
      {"ko_KR", "2025\uB144", "3\uC6D4"},
      {"zh_Hant_TW", "2025\u5E74", "3\u6708"},
      {"en_JP", "March", "2025"},
      {"de_DE", "M\u00E4rz", "2025"},
  };
  for (const Case& c : cases) {
    const auto title = DiscoverMonthlyReportTitleGenerator(c.locale, "UTC").generateTitle(march);
    EXPECT_EQ(title.first, c.first) << c.locale;
    EXPECT_EQ(title.second, c.second) << c.locale;
  }
  // A region without a language is not enough to switch to the year-first form.
  EXPECT_FALSE(DiscoverMonthlyReportTitleGenerator("_JP", "UTC").shouldUseYearMonthFormat());
}

TEST(MonthlyReportTitle, PlaceholdersReplaceEveryDigit) {
  Pinned pinned("UTC", "en_US");
  EXPECT_EQ(durations::hoursAndMinutesTemplateString(), "--h --m");
  EXPECT_EQ(durations::singleDigitHourAndMinTemplateString(), "-h -m");
}

// Rounds to the nearest minute, with halves going away from zero: 27030 / 60 = 450.5 becomes 451
// minutes, or 27060, and -90 becomes -2 minutes, or -120.
TEST(SleepDurationTrend, WholeMinuteRounding) {
  EXPECT_EQ(wholeMinuteDuration(27000), 27000);
  EXPECT_EQ(wholeMinuteDuration(27029), 27000);
  EXPECT_EQ(wholeMinuteDuration(27030), 27060);
  EXPECT_EQ(wholeMinuteDuration(3599.9), 3600);
  EXPECT_EQ(wholeMinuteDuration(-90), -120);
  // Infinity, NaN and values far beyond any integer range give 0, since converting them to an
  // integer has no defined result.
  EXPECT_EQ(wholeMinuteDuration(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(wholeMinuteDuration(std::nan("")), 0);
  EXPECT_EQ(wholeMinuteDuration(1e300), 0);
}

TEST(SleepDurationTrend, TextsAndBars) {
  Pinned pinned("UTC", "en_US");
  SignificantSleepDurationTrendData data{wall("UTC", 2025, 3, 1), wall("UTC", 2025, 3, 14), 25200,
                                         wall("UTC", 2025, 3, 15), wall("UTC", 2025, 3, 28), 27000, 12, true};
  EXPECT_EQ(data.durationDiffString(), "+30m");
  // The percentage is the stored 12 and is not worked out from the durations; 30 minutes on 7
  // hours would be about 7%.
  EXPECT_EQ(data.percentDiffString(), "12%");
  // A zero minute part is dropped, so 25200 seconds read "7h" and not "7h 0m".
  EXPECT_EQ(data.firstDurationString(), "7h");
  EXPECT_EQ(data.secondDurationString(), "7h 30m");
  EXPECT_EQ(data.firstIntervalString(), "Mar 1\u2009\u2013\u2009" "14");

  data.firstDuration = 6 * 3600.0;
  data.secondDuration = 8 * 3600.0;
  // The longer duration fills the chart and the other is scaled against it: 6 / 8 × 142 = 106.5.
  EXPECT_DOUBLE_EQ(data.firstBarHeight(142), 106.5);
  EXPECT_DOUBLE_EQ(data.secondBarHeight(142), 142);
  data.isIncrease = false;
  // isIncrease picks which bar is full height, so the durations are swapped along with the flag to
  // keep the data consistent.
  std::swap(data.firstDuration, data.secondDuration);
  EXPECT_DOUBLE_EQ(data.secondBarHeight(142), 106.5);
}

TEST(SleepDurationTrend, ZeroAndNonFiniteDurationsDrawFiniteBars) {
  SignificantSleepDurationTrendData data;
  data.isIncrease = true;
  data.firstDuration = 3600;
  data.secondDuration = 0;
  // For an increase the second duration is the divisor; at zero or NaN the quotient is unusable
  // and the bar gets no height.
  EXPECT_EQ(data.firstBarHeight(142), 0);
  data.secondDuration = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(data.firstBarHeight(142), 0);
  data.isIncrease = false;
  data.firstDuration = 0;
  data.secondDuration = 3600;
  // For a decrease the first duration is the divisor, so here it is that one being zero which
  // matters.
  EXPECT_EQ(data.secondBarHeight(142), 0);
  data.firstDuration = 1800;  // inconsistent data: never taller than the chart
  // 3600 / 1800 gives a ratio of 2, which is held to 1.
  EXPECT_EQ(data.secondBarHeight(142), 142);
}

TEST(SleepDurationTrend, PeriodsAcrossNewYearKeepTheirYears) {
  Pinned pinned("UTC", "en_US");
  const SignificantSleepDurationTrendData data{wall("UTC", 2025, 12, 18), wall("UTC", 2025, 12, 31), 25200,
                                               wall("UTC", 2026, 1, 1), wall("UTC", 2026, 1, 14), 27000, 7, true};
  EXPECT_EQ(data.firstIntervalString(), "Dec 18\u2009\u2013\u2009" "31");
  EXPECT_EQ(data.secondIntervalString(), "Jan 1\u2009\u2013\u2009" "14");
  // A single period that itself crosses the year boundary, unlike the two above, which each lie
  // within one year.
  SignificantSleepDurationTrendData across = data;
  across.firstDateIntervalStart = wall("UTC", 2025, 12, 25);
  across.firstDateIntervalEnd = wall("UTC", 2026, 1, 7);
  // Not "Jan 7 – Dec 25": the range runs forward over the turn of the year.
  EXPECT_EQ(across.firstIntervalString().rfind("Dec 25", 0), 0u) << across.firstIntervalString();
}

}  // namespace
}  // namespace leafcast
