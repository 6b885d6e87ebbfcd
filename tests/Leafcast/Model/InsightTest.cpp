/*
 * Exercises the rules behind discover insights: hashing of the model, the parsers for the compact
 * payload strings, note details with their colours, and the styled or plain sentences built from a
 * payload. The parsers come first in the chain, since an unreadable payload must end as an empty
 * result in whatever is built from it. Tests that compare localized sentences pin a locale and
 * register the string tables before building any text. The last test covers the coded form in
 * which styled text travels.
 */
#include "Leafcast/Business Logic/DiscoverInsight.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "Leafcast/StringTables.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

using glanceboard::test::Pinned;
using tovrel::Kit;

TEST(DiscoverInsightModel, HashAgreesWithEqualityAndKeysASet) {
  const DiscoverInsightModel bedtime{DiscoverInsight::optimalBedtime, 2};
  const DiscoverInsightModel same{DiscoverInsight::optimalBedtime, 2};
  ASSERT_EQ(bedtime, same);
  // Equal models must hash alike, or the set below could keep both copies.
  EXPECT_EQ(std::hash<DiscoverInsightModel>{}(bedtime), std::hash<DiscoverInsightModel>{}(same));
  // Raw value then priority: swapping the two is another hash.
  EXPECT_NE(std::hash<DiscoverInsightModel>{}({DiscoverInsight::caloriesVsSleepQuality, 3}),
            std::hash<DiscoverInsightModel>{}({DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality, 1}));
  // Four entries with one duplicate leave three; a differing priority alone is enough to make a
  // separate key.
  const std::unordered_set<DiscoverInsightModel> models = {
      bedtime, same, {DiscoverInsight::optimalBedtime, 3}, {DiscoverInsight::caloriesVsSleepQuality, 2}};
  EXPECT_EQ(models.size(), 3u);
  EXPECT_EQ(models.count({DiscoverInsight::optimalBedtime, 2}), 1u);
  EXPECT_EQ(models.count({DiscoverInsight::optimalBedtime, -2}), 0u);
}

// The rows fit one rule: split at the hyphens, drop the pieces that are not whole numbers, and
// require exactly two to remain. "2100-abc-87" keeps 2100 and 87, a leading hyphen just adds an
// empty piece, and "1-2-3" has one number too many. The second number is a percentage, so 87
// becomes 0.87.
TEST(DiscoverInsight, CaloriesParserTable) {
  struct Case {
    const char* text;
    std::optional<insight::CaloriesAndQuality> expected;
  };
  const Case cases[] = {
      {"2100-87", insight::CaloriesAndQuality{2100, 0.87}},
      {"2100-abc-87", insight::CaloriesAndQuality{2100, 0.87}},
      {"-2100-87", insight::CaloriesAndQuality{2100, 0.87}},
      {"2100", std::nullopt},
      {"1-2-3", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999-5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(insight::decodeCaloriesAndQuality(c.text), c.expected) << c.text;
}

// The name ends at the last equals sign, so "A=B=5" is the note "A=B" with 5 percent. Both sides
// must be non-empty, and the right side must be a whole number with at most one sign.
TEST(DiscoverInsight, NoteParserTable) {
  struct Case {
    const char* text;
    std::optional<insight::SleepNoteImpact> expected;
  };
  const Case cases[] = {
      {"Coffee=15", insight::SleepNoteImpact{"Coffee", 0.15}},
      {"Late dinner=-20", insight::SleepNoteImpact{"Late dinner", -0.20}},
      {"A=B=5", insight::SleepNoteImpact{"A=B", 0.05}},
      {"Coffee=", std::nullopt},
      {"=5", std::nullopt},
      {"Coffee=1.5", std::nullopt},
      {"Coffee=+-5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(insight::decodeSleepNoteImpact(c.text), c.expected) << c.text;
}

TEST(DiscoverInsight, NoteDetailsAndColours) {
  Pinned pinned("UTC", "en_US");
  const DiscoverNoteDetail positive("Coffee=15", true);
  EXPECT_EQ(positive.name, "Coffee");
  // A gain gets an explicit plus sign; a loss already carries its minus.
  EXPECT_EQ(positive.percent, "+15%");
  const DiscoverNoteDetail negative("Late dinner=-20", false);
  EXPECT_EQ(negative.percent, "-20%");
  // A note that cannot be parsed still gives a usable object, with empty texts in place of an
  // error.
  const DiscoverNoteDetail unreadable("nonsense", false);
  EXPECT_EQ(unreadable.name, "");
  EXPECT_EQ(unreadable.percent, "");

  EXPECT_EQ(positive.noteInsightBackgroundColor(true), Kit::Color::greenMoss);
  EXPECT_EQ(positive.noteInsightBackgroundColor(false), Kit::Color::greenMoss30);
  EXPECT_EQ(positive.noteNameForegroundColor(false), Kit::Color::greenMoss);
  EXPECT_EQ(negative.noteInsightBackgroundColor(false), Kit::Color::brightPink40);
  EXPECT_EQ(negative.noteInsightPercentColor(true), Kit::Color::magenta);
  EXPECT_EQ(negative.noteInsightPercentColor(false), Kit::Color::brightPink);
  EXPECT_EQ(negative.noteNameForegroundColor(true), Kit::Color::white);
}

TEST(DiscoverInsight, KindsTitlesAndFonts) {
  EXPECT_EQ(insight::allCases().size(), 5u);
  // The raw values have gaps: there are five kinds, yet 2 belongs to none of them.
  EXPECT_FALSE(insight::fromRawValue(2));
  EXPECT_EQ(insight::debugTitle(DiscoverInsight::optimalBedtime), "optimalBedtime");
  EXPECT_EQ(insight::minSessionCountForAlgorithm(DiscoverInsight::significantSleepDurationTrend), 12);
  for (auto kind : {DiscoverInsight::caloriesVsSleepQuality, DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality,
                    DiscoverInsight::weeklyNoteNegativeImpactOnSleepQuality}) {
    // Title and title font go together: a kind without a title has no font for one either.
    EXPECT_FALSE(insight::title(kind));
    EXPECT_FALSE(insight::titleFont(kind));
  }
  EXPECT_EQ(insight::titleFont(DiscoverInsight::optimalBedtime), Kit::Font::lgLight);
}

TEST(DiscoverInsight, StyledCaloriesBody) {
  Pinned pinned("UTC", "en_US");
  registerLeafcastStringTables();
  // The payload is readable here, but the calories body also needs to know the appearance, so
  // leaving that out gives no body.
  EXPECT_FALSE(insight::createAttributedSubtitleString(DiscoverInsight::caloriesVsSleepQuality, "2100-87", false, std::nullopt));
  EXPECT_FALSE(insight::createAttributedSubtitleString(DiscoverInsight::caloriesVsSleepQuality, "junk", false, true));
  const auto body = insight::createAttributedSubtitleString(DiscoverInsight::caloriesVsSleepQuality, "2100-87", false, true);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->string, "On days you burn more than 2100 kcal, your sleep quality is 87% on average.");
  // Pieces are joined by colour before comparing, so the check does not depend on how many runs a
  // highlighted phrase is split into.
  std::string orange, green;
  for (const auto& run : body->runs) {
    if (run.attributes.foregroundColor == Kit::Color::lightOrange) orange += body->substring(run);
    if (run.attributes.foregroundColor == Kit::Color::greenMoss) green += body->substring(run);
    EXPECT_EQ(run.attributes.font, Kit::Font::xlLight);
  }
  // The unit is highlighted together with its number.
  EXPECT_EQ(orange, "2100 kcal");
  EXPECT_EQ(green, "87%");
  // Note subtitles need no appearance: white then.
  const auto note = insight::createAttributedSubtitleString(DiscoverInsight::weeklyNotePositiveImpactOnSleepQuality,
                                                            std::nullopt, false, std::nullopt);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->runs.front().attributes.foregroundColor, Kit::Color::white);
  EXPECT_EQ(note->runs.front().attributes.font, Kit::Font::lgLight);
  // A readable payload gives three strings; without a payload the list is empty, with no
  // half-filled sentence.
  EXPECT_EQ(insight::createWatchSubtitleStrings(DiscoverInsight::caloriesVsSleepQuality, "2100-87").size(), 3u);
  EXPECT_TRUE(insight::createWatchSubtitleStrings(DiscoverInsight::caloriesVsSleepQuality, std::nullopt).empty());
}

TEST(DiscoverInsight, GermanWordOrderThroughPositionalArguments) {
  Pinned pinned("UTC", "de_DE");
  registerLeafcastStringTables();
  const auto strings = insight::createWatchSubtitleStrings(DiscoverInsight::caloriesVsSleepQuality, "2100-87");
  ASSERT_EQ(strings.size(), 3u);
  // German names the quality before the calories, the reverse of the English sentence, so
  // arguments filled in by order of appearance would swap 87 and 2100. The percent sign follows a
  // no-break space.
  EXPECT_EQ(strings[2], "Deine Schlafqualität liegt bei 87\u00A0%, wenn du mehr als 2100 kcal verbrennst.");
}

TEST(AttributedText, CodedFormRoundTripsAndRejectsBadRuns) {
  // The emoji takes four bytes in UTF-8 but two UTF-16 units, so run offsets that mix up units
  // would cut "gut" in the wrong place.
  AttributedText text = AttributedText::plain("Schlaf \xF0\x9F\x98\xB4 gut", TextAttributes::styled(Kit::Color::white));
  text.colorFirstOccurrence("gut", Kit::Color::greenMoss);
  // The coloured word ends the string, so the single run splits in two: the text before it and the
  // word.
  ASSERT_EQ(text.runs.size(), 2u);
  EXPECT_EQ(text.substring(text.runs[1]), "gut");
  const auto again = coding::decodeAttributedText(coding::encode(text), "");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), text);
  auto broken = coding::encode(text);
  // A length of 99 reaches past the end of the short string, and decoding must refuse it, not clip
  // it.
  broken["runs"][1]["length"] = 99;
  EXPECT_FALSE(coding::decodeAttributedText(broken, "").ok());
}

}  // namespace
}  // namespace leafcast
