/*
 * Checks the step from a sleep report to the finished texts, visibility flag, height and diagram
 * that the notification shows. Some tests go through a delivered notification and so include
 * decoding; others build the content straight from the report to reach values a payload can't
 * carry. The heart rate decides both the hidden flag and the height, so the two are checked
 * together. A payload that can't be decoded must give one fixed empty state instead of an error.
 */
#include "Dawnsheet/SleepReportContent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dawnsheet/StringTables.h"
#include "tests/Dawnsheet/support/SampleReport.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
using test::delivering;
using test::sampleImage;
using test::sampleReport;


class SleepReportContentTest : public ::testing::Test {
 protected:
  // The pinned member is constructed before SetUp runs, so zone and locale are already in place
  // when the tables are registered.
  void SetUp() override { registerDawnsheetStringTables(); }
  glanceboard::test::Pinned pinned{"Europe/Berlin", "en_US"};
};

TEST_F(SleepReportContentTest, AFullReport) {
  CodableSleepReport report = sampleReport();
  report.img = sampleImage();
  const SleepReportContent content = sleepReportContent(delivering(report));
  // The escapes are a narrow no-break space before AM and PM and thin spaces around the en dash.
  // They look like plain spaces in a failure message but don't compare equal to them.
  EXPECT_EQ(content.sessionBounds, "11:00\u202fPM\u2009\u2013\u20097:00\u202fAM");
  EXPECT_EQ(content.timeAsleep, "7h 0m asleep");  // zero minutes are kept
  EXPECT_EQ(content.sleepQualityValue, "83%");
  EXPECT_EQ(content.averageHeartRate, "56");
  EXPECT_EQ(content.maxHeartRate, "71");
  EXPECT_EQ(content.minHeartRate, "48");
  EXPECT_FALSE(content.heartRateHidden);
  EXPECT_EQ(content.height, 145);
  ASSERT_TRUE(content.diagram);
  EXPECT_EQ(content.diagram->width, 2);
}

TEST_F(SleepReportContentTest, HeartRateStates) {
  struct Case {
    const char* name;
    std::optional<double> average, minimum;
    bool hidden;
    const char* averageText;
    const char* minimumText;
  };
  // NaN compares false with everything, so a test for "zero or less" alone would not hide it.
  const double nan = std::nan("");
  // The average alone decides visibility: it must be a number above zero. A missing minimum shows
  // a dash and hides nothing. The texts are filled in even while hidden, and rounding goes to the
  // nearest whole number, so 47.6 becomes "48".
  const Case cases[] = {
      {"absent average", std::nullopt, 48, true, "\u2013", "48"},
      {"zero average", 0.0, 48, true, "0", "48"},
      {"negative average", -3.0, 48, true, "-3", "48"},
      {"NaN average", nan, 48, true, "\u2013", "48"},
      {"absent minimum", 56.0, std::nullopt, false, "56", "\u2013"},
      {"rounded", 56.4, 47.6, false, "56", "48"},
  };
  for (const Case& c : cases) {
    CodableSleepReport report = sampleReport();
    report.watchReport.hrAvg = c.average;
    report.watchReport.hrMin = c.minimum;
    // Straight from the record: the payload check would refuse a NaN first.
    const SleepReportContent content = SleepReportContent::of(report);
    EXPECT_EQ(content.heartRateHidden, c.hidden) << c.name;
    EXPECT_EQ(content.height, c.hidden ? 128.5 : 145) << c.name;
    EXPECT_EQ(content.averageHeartRate, c.averageText) << c.name;
    EXPECT_EQ(content.minHeartRate, c.minimumText) << c.name;
  }
}

TEST_F(SleepReportContentTest, QualityAndDurationsInTheLocale) {
  CodableSleepReport report = sampleReport();
  report.sleepQuality = 1;
  EXPECT_EQ(SleepReportContent::of(report).sleepQualityValue, "100%");
  // 84.6 percent rounds up to 85; cutting off the fraction would give 84.
  report.sleepQuality = 0.846f;
  EXPECT_EQ(SleepReportContent::of(report).sleepQualityValue, "85%");
  // Takes over from the fixture's English locale until the test ends, so the order of the checks
  // matters.
  glanceboard::test::Pinned german("Europe/Berlin", "de_DE");
  // 27000 s = 7 x 3600 + 30 x 60, hence 7 hours 30 minutes.
  report.timeAsleep = 27000;
  const SleepReportContent content = SleepReportContent::of(report);
  EXPECT_EQ(content.sleepQualityValue, "85\u00A0%");
  EXPECT_EQ(content.timeAsleep, "7 Std., 30 Min. geschlafen");
  EXPECT_EQ(content.sessionBounds, "23:00\u201307:00 Uhr");
}

TEST_F(SleepReportContentTest, BadPayloadsGiveTheEmptyState) {
  // The third notification stays default-constructed and so carries none of the report's entries.
  // The first fails on a date object, the second on a key that is not a string.
  std::vector<notifications::Notification> bad(3);
  bad[0] = delivering(sampleReport());
  bad[0].request.content.userInfo.push_back({"extra", platform::Date(1)});
  bad[1] = delivering(sampleReport());
  bad[1].request.content.userInfo.emplace_back(7, "x");  // in place: GCC 12 at -O3 misreads the temporary pair
  for (const notifications::Notification& notification : bad) {
    const SleepReportContent content = sleepReportContent(notification);
    // The bounds are absent, whereas the other texts are present but empty.
    EXPECT_FALSE(content.sessionBounds);
    EXPECT_EQ(content.timeAsleep, "");
    EXPECT_EQ(content.sleepQualityValue, "");
    EXPECT_EQ(content.averageHeartRate, "");
    EXPECT_TRUE(content.heartRateHidden);
    EXPECT_FALSE(content.diagram);
    EXPECT_EQ(content.height, 128.5);
  }
  // A bad or absent image clears the diagram; the rest shows.
  CodableSleepReport report = sampleReport();
  report.img = "AAAA";
  const SleepReportContent content = sleepReportContent(delivering(report));
  EXPECT_FALSE(content.diagram);
  EXPECT_EQ(content.maxHeartRate, "71");
}

}  // namespace
}  // namespace dawnsheet
