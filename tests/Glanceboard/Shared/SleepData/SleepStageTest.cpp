/*
 * Checks how sleep stages map to raw numbers, colour tokens and localized titles, and which share
 * of the night is recommended for each age group. Titles are looked up in string tables that are
 * shared between tests, so a test that registers tables clears or resets them at its end. The age
 * checks depend on the present day and therefore pin the clock as well as the zone.
 */
#include "Glanceboard/Shared/Sleep Data/SleepStage.h"

#include <gtest/gtest.h>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/strings/Strings.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using test::Pinned;
using test::wall;

TEST(SleepStage, RawValuesTokensAndTitles) {
  EXPECT_EQ(sleepStageFromRawValue(0), SleepStage::deepSleep);
  EXPECT_EQ(sleepStageFromRawValue(1), SleepStage::lightSleep);
  EXPECT_EQ(sleepStageFromRawValue(2), SleepStage::rem);
  EXPECT_EQ(sleepStageFromRawValue(3), SleepStage::awake);
  // Raw values outside 0 to 3 give no stage, on either side of the range.
  EXPECT_EQ(sleepStageFromRawValue(4), std::nullopt);
  EXPECT_EQ(sleepStageFromRawValue(-1), std::nullopt);
  EXPECT_EQ(colorTokenIndex(SleepStage::deepSleep), 98);
  EXPECT_EQ(colorTokenIndex(SleepStage::awake), 27);

  registerLocalizedTable("", {{"sleepstage.rem", "REM"}, {"sleepstage.awake", "Awake"},
                              {"general.label.rem.capitalized", "REM SLEEP"}});
  registerLocalizedTable("SleepDiaryLocalizable", {{"sleepAnalysis.explanationDialog.remTitle", "REM phase"}});
  EXPECT_EQ(localizedTitle(SleepStage::awake), "Awake");
  EXPECT_EQ(localizedTitle(SleepStage::deepSleep), "sleepstage.deepsleep");  // missing: the key
  EXPECT_EQ(scoreAnalysisLocalizedTitle(SleepStage::rem), "REM phase");
  // The table registered above holds an analysis title for REM only, so awake falls back to its
  // ordinary title.
  EXPECT_EQ(scoreAnalysisLocalizedTitle(SleepStage::awake), localizedTitle(SleepStage::awake));
  // REM takes the diary table's "REM phase" although a capitalized "REM SLEEP" is registered.
  // Light sleep uses the capitalized key and, as that is missing, shows the key itself.
  EXPECT_EQ(localizedUpperCasedTitleForWatchReport(SleepStage::rem), "REM phase");
  EXPECT_EQ(localizedUpperCasedTitleForWatchReport(SleepStage::lightSleep), "general.label.lightSleep.capitalized");
  clearLocalizedTables();
}

TEST(SleepStage, TheExtensionsOwnTablesInTwoLanguages) {
  registerGlanceboardStringTables();
  {
    // The inner scope ends the English pin before the German one begins. The tables are registered
    // once and the language is chosen at each lookup.
    Pinned english("Europe/Berlin", "en_US");
    EXPECT_EQ(localizedTitle(SleepStage::deepSleep), "Deep sleep");
    EXPECT_EQ(scoreAnalysisLocalizedTitle(SleepStage::rem), "REM Sleep");
  }
  Pinned german("Europe/Berlin", "de_DE");
  EXPECT_EQ(localizedTitle(SleepStage::deepSleep), "Tiefschlaf");
  EXPECT_EQ(localizedUpperCasedTitleForWatchReport(SleepStage::rem), "REM-Schlaf");
  platform::strings::resetResourceDirectories();  // the other tests read the tables they register
}

TEST(SleepStageAnalyzer, AgeCategoriesAtTheirBoundaries) {
  const char* zone = "Europe/Berlin";
  // The age is counted up to now, and the function takes no present date, so noon on 15 June 2026
  // is pinned here.
  Pinned pinned(zone, "en_US", wall(zone, 2026, 6, 15, 12));
  using Age = SleepStageAnalyzer::AgeCategory;
  struct Case {
    std::optional<Date> birth;
    Age expected;
  };
  // The limits are the 50th and 65th birthdays, and the birthday itself already counts as the
  // older group. Born on 15 June 1976 means 50 today; one day later means still 49. A missing or
  // future birth date gives the young adult group.
  const Case cases[] = {
      {std::nullopt, Age::youngAdult},
      {wall(zone, 1976, 6, 16, 12), Age::youngAdult},  // 49 years and 364 days
      {wall(zone, 1976, 6, 15, 12), Age::olderAdult},
      {wall(zone, 1961, 6, 16, 12), Age::olderAdult},
      {wall(zone, 1961, 6, 15, 12), Age::senior},
      {wall(zone, 2030, 1, 1), Age::youngAdult},  // in the future
  };
  for (const Case& c : cases) EXPECT_EQ(SleepStageAnalyzer::ageCategoryFrom(c.birth), c.expected);

  const Date thirty = wall(zone, 1996, 1, 1);
  const Date seventy = wall(zone, 1956, 1, 1);
  // The same stage has a different upper limit by age: 0.45 at 30 and 0.55 at 70.
  EXPECT_EQ(recommendedRange(SleepStage::lightSleep, thirty), (RecommendedRange{0.25, 0.45}));
  EXPECT_EQ(recommendedRange(SleepStage::lightSleep, seventy), (RecommendedRange{0.25, 0.55}));
  EXPECT_EQ(recommendedRange(SleepStage::rem, seventy), (RecommendedRange{0.12, 0.30}));
  // Born in 1970 means 56, which falls in the middle group.
  EXPECT_EQ(recommendedRange(SleepStage::deepSleep, wall(zone, 1970, 1, 1)), (RecommendedRange{0.15, 0.30}));
  // The nap ranges are asked for without a birth date, so age plays no part in this call.
  EXPECT_EQ(napRecommendedRange(SleepStage::awake), (RecommendedRange{0.00, 0.10}));
  EXPECT_EQ(napRecommendedRange(SleepStage::rem), (RecommendedRange{0.05, 0.15}));
  EXPECT_EQ(SleepStageAnalyzer::recommendedRange(SleepStage::deepSleep, seventy, true), (RecommendedRange{0.10, 0.40}));
}

}  // namespace
}  // namespace glanceboard
