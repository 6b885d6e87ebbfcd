// Token enumerations, their fixed indices and raw values, and the colour and font lookups.
#include <cmath>
#include <filesystem>
#include <utility>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/TovrelKit/support/FakeThemeServices.h"
#include "TovrelKit/ColorCatalogue.h"
#include "TovrelKit/Kit.h"
#include "TovrelKit/Theme.h"
#include "TovrelKit/ThemeProvider.h"

namespace tovrel {
namespace {

// Pairs a fixed index with the raw value expected there. The index is written out, not taken from
// the row's position, so a failure trace shows the slot itself.
struct IndexRow {
  int index;
  const char* name;  // empty: no case
};

// Every slot of the colour enumeration, as other deliverables address it.
const IndexRow kColorSlots[] = {
    {0, "activeGreen"},
    {1, "appleWatchDarkPurple"},
    {2, "armyGreen"},
    {3, "basicGray"},
    {4, "basicGray50"},
    {5, "black"},
    {6, "black10"},
    {7, "black20"},
    {8, "black33"},
    {9, "black40"},
    {10, "black50"},
    {11, "black80"},
    {12, "blackFour"},
    {13, "blackInk"},
    {14, "blackInk10"},
    {15, "blackInk30"},
    {16, "blackInk50"},
    {17, "blackInk60"},
    {18, "blackInk80"},
    {19, "blackLevelOne"},
    {20, "blackLevelFour"},
    {21, "blackLevelThree"},
    {22, "blackLevelTwo"},
    {23, "blackThree"},
    {24, "blackTwo"},
    {25, "brightGreen"},
    {26, "brightGreen20"},
    {27, "brightOrange"},
    {28, "brightPink"},
    {29, "brightPink20"},
    {30, "brightPink40"},
    {31, "burple"},
    {32, "classicLevelOne"},
    {33, "controlWidgetGreen"},
    {34, "controlWidgetOrange"},
    {35, "controlWidgetPurple"},
    {36, "controlWidgetSkyBlue"},
    {37, "cream"},
    {38, "darkGreen"},
    {39, "darkIndigo"},
    {40, "darkMagenta"},
    {41, "darkOrange"},
    {42, "darkOrangeThree"},
    {43, "darkPurple1"},
    {44, "darkPurpleLevelTwo"},
    {45, "darkRed"},
    {46, "darkSkyBlue"},
    {47, "deepLavender"},
    {48, "deletedSessionBackground"},
    {49, "demoSessionBackground"},
    {50, "dimmedWarmYellow"},
    {51, "eggplant"},
    {52, "errorPink"},
    {53, "graphite"},
    {54, "grayThree"},
    {55, "grayTwo"},
    {56, "greenLevelTwo"},
    {57, "greenMoss"},
    {58, "greenMoss10"},
    {59, "greenMoss30"},
    {60, "greenMossDark"},
    {61, "greenMossDarkMedium"},
    {62, "lightBlue"},
    {63, "lightGraphite"},
    {64, "lightGray"},
    {65, "lightOrange"},
    {66, "lightOrange10"},
    {67, "lightOrange30"},
    {68, "lightOrangeDark"},
    {69, "lightOrangeShade"},
    {70, "lightPurple"},
    {71, "lightViolet"},
    {72, "magenta"},
    {73, "magenta70"},
    {74, "magenta80"},
    {75, "magenta150"},
    {76, "mainPurple"},
    {77, "midnight"},
    {78, ""},  // never assigned
    {79, "offWhite"},
    {80, "orange"},
    {81, "orangeLevelTwo"},
    {82, "pastelOrange"},
    {83, "purple"},
    {84, "purpleFive"},
    {85, "purpleFour"},
    {86, "purpleLevelOne"},
    {87, "purpleLevelThree"},
    {88, "purpleLevelTwo"},
    {89, "purpleOne"},
    {90, "purpleOne10"},
    {91, "purpleOne20"},
    {92, "purpleOne30"},
    {93, "purpleOne80"},
    {94, "purpleOneLevelTwo"},
    {95, "purpleSix"},
    {96, "purpleThree"},
    {97, "purpley"},
    {98, "skyBlue"},
    {99, "skyBlue30"},
    {100, "skyBlueDeep"},
    {101, "skyBlueDeep500"},
    {102, "sleepQualityRingEnd"},
    {103, "sleepQualityRingStart"},
    {104, "green40"},
    {105, "sunYellow"},
    {106, "timeAsleepRingEnd"},
    {107, "timeAsleepRingStart"},
    {108, "veryLightPink"},
    {109, "warmOrange"},
    {110, "warmYellow"},
    {111, "white"},
    {112, "white10"},
    {113, "white20"},
    {114, "white30"},
    {115, "white50"},
    {116, "white60"},
    {117, "white70"},
    {118, "white80"},
    {119, "whiteGradientStart"},
    {120, "whiteTwo"},
    {121, "noAlarmOrangeGradientTop"},
    {122, "noAlarmSkyBlueGradientTop"},
    {123, "timeAlarmPurpleGradientTop"},
    {124, "durationAlarmGreenGradientTop"},
    {125, "ctBase"},
    {126, "ctBasePlus"},
    {127, "ctBaseSecondary"},
    {128, "ctBaseTertiary"},
    {129, "ctAccent"},
    {130, "ctSurfaceGlassSelection"},
    {131, "ctHighlight"},
    {132, "ctOk"},
    {133, "ctAttention"},
    {134, "ctAlert"},
    {135, "bgBase"},
    {136, "bgLevelOne"},
    {137, "bgLevelTwo"},
    {138, "bgDialog"},
    {139, "inCellBgDefault"},
    {140, "inCellBgDrag"},
    {141, "inCellBgTouchdown"},
    {142, "inDefault"},
    {143, "inSelected"},
    {144, "inPlaceholderText"},
    {145, "inPrimary"},
    {146, "inPrimaryTouchDown"},
    {147, "inPrimaryDisabled"},
    {148, "inLink"},
    {149, "inSelectionCardDefault"},
    {150, "inSelectionCardSelected"},
    {151, "chTickFill"},
    {152, "chTickFillNeutral"},
    {153, "chTickStrokeNeutral"},
    {154, "chBgChartRange"},
    {155, "dvSubtle"},
    {156, "chartTickStrokeGray"},
    {157, "chartTickStrokeLavender"},
    {158, "chartRangeGray"},
    {159, "chartRangeLavender"},
};

// Walks slots 0 to 159 and checks that index, case and raw value lead to one another in both
// directions. White, for example, must go from 111 to its case, back to 111, to "white", and from
// "white" to the same case. Renumbering or renaming a token breaks this table as well as callers
// that hold the number.
TEST(KitColorTokens, EveryIndexSlotHasItsCaseAndRawValue) {
  ASSERT_EQ(std::size(kColorSlots), 160u);
  int cases = 0;
  for (const IndexRow& row : kColorSlots) {
    SCOPED_TRACE(row.index);
    std::optional<Kit::Color> token = Kit::colorCase(row.index);
    // An empty name marks a gap. The lookup must return no case there, and the slot is left out of
    // the count, so 160 slots give 159 cases.
    if (std::string(row.name).empty()) {
      EXPECT_FALSE(token);
      continue;
    }
    ++cases;
    // Must come before the dereferences below; an empty optional would make them undefined
    // behaviour.
    ASSERT_TRUE(token);
    EXPECT_EQ(Kit::caseIndex(*token), row.index);
    EXPECT_EQ(Kit::rawValue(*token), row.name);
    EXPECT_EQ(Kit::colorFromRawValue(row.name), token);
    // The semantic tokens are one unbroken block from ctBase at 125 to dvSubtle at 155, both
    // included. The chart colours at 156 to 159 come after it and are palette colours again, so a
    // test of "125 or more" would be wrong.
    EXPECT_EQ(Kit::isSemantic(*token), row.index >= 125 && row.index <= 155);
  }
  // Together with the loop this ties the declared count to the table: a case added without a slot
  // here makes the numbers differ.
  EXPECT_EQ(cases, Kit::colorCaseCount);
  EXPECT_EQ(Kit::allColors().size(), static_cast<size_t>(Kit::colorCaseCount));
}

// The lookup neither folds case nor trims blanks nor accepts a prefix. "whit" and "white10x" sit
// just beside real names, and "78" shows that digits are not taken as an index.
TEST(KitColorTokens, RawValueLookupIsExact) {
  EXPECT_EQ(Kit::colorFromRawValue("white"), Kit::Color::white);
  EXPECT_EQ(Kit::caseIndex(*Kit::colorFromRawValue("white")), 111);
  for (const char* text : {"White", "", " white", "white ", "whit", "white10x", "78"}) {
    EXPECT_FALSE(Kit::colorFromRawValue(text)) << text;
  }
}

// The index entry points take plain ints and answer with an empty optional when no case matches.
// 78 is the gap inside the range and 160 the first value past its end. 256 matters because it
// would turn into slot 0 if the index were cut to eight bits, and -1 would turn into 255.
TEST(KitColorTokens, IndexEntriesGiveNothingOutsideTheCases) {
  for (int index : {78, 160, 161, 255, 256, -1, 100000}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(Kit::colorCase(index));
    EXPECT_FALSE(Kit::color(index));
    EXPECT_FALSE(Kit::uiColor(index));
  }
  // Fonts end at 42, so 43 is the first index without a case. All three entry points, the case
  // lookup and both font lookups, must agree on that limit.
  for (int index : {43, 44, 255, -1}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(Kit::fontCase(index));
    EXPECT_FALSE(Kit::font(index));
    EXPECT_FALSE(Kit::suFont(index));
  }
  // 39 is a valid Kit::Font index but lies one past the end of the shorter AWFont scale, whose
  // last case is 38. The two scales must not share a bound.
  EXPECT_FALSE(Kit::awFontCase(39));
  ASSERT_TRUE(Kit::color(111));
  // The index form must give the same colour as the token form, so a caller holding only the
  // number loses nothing.
  EXPECT_EQ(*Kit::color(111), Kit::color(Kit::Color::white));
  EXPECT_EQ(Kit::uiColor(111)->name(), "white");
  EXPECT_EQ(Kit::uiColor(159)->name(), "chartRangeLavender");
  EXPECT_EQ(*Kit::suFont(42), Kit::suFont(Kit::Font::baseBoldMono));
}

// Checks the enumeration against the catalogue in the source tree. A palette token needs a row
// with its own index; a semantic token must have none, because its colour comes from another token
// chosen by theme. Adding a palette token therefore means adding its row to colors.csv too.
TEST(KitColorCatalogue, EveryPaletteCaseHasARowAndNoSemanticCaseHasOne) {
  auto result = ColorCatalogue::load(std::string(NT_SOURCE_DIR) + "/resources/TovrelKit/colors.csv");
  ASSERT_TRUE(result.ok()) << result.error().describe();
  const ColorCatalogue& catalogue = result.value();
  size_t palette = 0;
  for (Kit::Color token : Kit::allColors()) {
    SCOPED_TRACE(std::string(Kit::rawValue(token)));
    const ColorCatalogue::Entry* entry = catalogue.find(Kit::rawValue(token));
    if (Kit::isSemantic(token)) {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    ++palette;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->index, Kit::caseIndex(token));
  }
  // 159 cases less the 31 semantic ones leaves 128 palette tokens.
  EXPECT_EQ(palette, 128u);
  // The loop has already found a row for each palette token, so equal totals also rule out surplus
  // rows in the catalogue.
  EXPECT_EQ(catalogue.entries().size(), palette);
}

// Feeds small texts to the parser, most of them with a single defect. A row is token, index,
// colour and an optional dark colour, and a colour needs eight hex digits, so "#FFFFFF" is
// refused. The index repeats what the enumeration says and must match it: both 112 and an empty
// field for white are answered with "must be 111".
TEST(KitColorCatalogue, RefusesMalformedRows) {
  struct Case {
    // A null message marks text that must be accepted, which covers comment lines, blank lines and
    // the optional dark column.
    const char* text;
    const char* message;  // part of the error
  } cases[] = {
      {"white,111,#FFFFFFFF\n", nullptr},
      {"# comment\n\nwhite,111,#FFFFFFFF,#000000FF\n", nullptr},
      {"White,111,#FFFFFFFF\n", "not a colour token"},
      {"white,112,#FFFFFFFF\n", "must be 111"},
      {"white,,#FFFFFFFF\n", "must be 111"},
      {"ctBase,125,#FFFFFFFF\n", "semantic"},
      {"white,111,#FFFFFF\n", "malformed colour"},
      {"white,111,#GGFFFFFF\n", "malformed colour"},
      {"white,111,#FFFFFFFF,#12\n", "malformed dark colour"},
      {"white,111\n", "expected"},
      {"white,111,#FFFFFFFF\nwhite,111,#FFFFFFFF\n", "twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto result = ColorCatalogue::parse(c.text, "colors.csv");
    // Null has to be handled first, since the other branch passes the message to find(), which
    // needs a real string.
    if (c.message == nullptr) {
      EXPECT_TRUE(result.ok());
    } else {
      // Leaves the test if the text was accepted, because reading error() below only makes sense
      // for a failed result.
      ASSERT_FALSE(result.ok());
      EXPECT_NE(result.error().describe().find(c.message), std::string::npos) << result.error().describe();
    }
  }
  // A file that cannot be opened is reported through the same result type, not as an empty
  // catalogue.
  auto missing = ColorCatalogue::load("/nonexistent/colors.csv");
  EXPECT_FALSE(missing.ok());
}

// Palette tokens skip the theme altogether: the same expectations hold while each theme in turn is
// current. What may still vary is the light or dark appearance, which is settled only when a
// colour is resolved.
TEST(KitColorLookup, PaletteColoursAreCatalogueColoursWhateverTheTheme) {
  ThemeProvider& provider = ThemeProvider::shared();
  for (const TovrelTheme& theme : TovrelTheme::allThemes()) {
    // The provider is one shared object, so the theme set here outlives the loop and the test. A
    // test that depends on the theme has to set it first, as the semantic one below does.
    provider.setCurrentTheme(theme);
    KitColor white = Kit::uiColor(Kit::Color::white);
    EXPECT_TRUE(white.isNamed());
    EXPECT_EQ(white.name(), "white");
    EXPECT_EQ(white.any(), Rgba::white());
    EXPECT_EQ(Kit::color(Kit::Color::white), platform::ui::Color::rgb(1, 1, 1, 1));
    // The alpha is a byte divided by 255. 128 / 255 is about 0.502, so comparing with a plain 0.5
    // would fail despite the token's name.
    EXPECT_EQ(Kit::color(Kit::Color::black50), platform::ui::Color::rgb(0, 0, 0, 128 / 255.0));
  }
  // A catalogue colour with a dark variant adapts where it is drawn.
  KitColor lightGray = Kit::uiColor(Kit::Color::lightGray);
  // Guards the dereference of dark() further down; the variant is optional and a colour without
  // one has nothing to compare.
  ASSERT_TRUE(lightGray.dark());
  EXPECT_NE(lightGray.resolved({UserInterfaceStyle::dark, false}), lightGray.resolved({UserInterfaceStyle::light, false}));
  // The view colour has to carry both variants with it. It is fetched once and then resolved for
  // each scheme, so a lookup that settled on one variant early would fail one of the two checks.
  platform::ui::Color view = Kit::color(Kit::Color::lightGray);
  EXPECT_EQ(view.resolved(platform::ui::ColorScheme::dark), toUi(*lightGray.dark()));
  EXPECT_EQ(view.resolved(platform::ui::ColorScheme::light), toUi(lightGray.any()));
}

// Names a semantic token and the palette token it stands for under each theme. The dark column
// comes before the classic one, the reverse of the order in allThemes(), so take care when adding
// rows.
struct SemanticRow {
  const char* token;
  const char* dark;
  const char* classic;
};

// One row for each semantic token, in index order. Rows such as ctAccent name the same target
// twice and cannot show which column was used; bgBase, with black against darkPurple1, can.
const SemanticRow kSemanticRows[] = {
    {"ctBase", "white", "white"},
    {"ctBasePlus", "white", "graphite"},
    {"ctBaseSecondary", "white80", "white80"},
    {"ctBaseTertiary", "white50", "white50"},
    {"ctAccent", "purpleOne", "purpleOne"},
    {"ctSurfaceGlassSelection", "white10", "black10"},
    {"ctHighlight", "lightOrange", "lightOrange"},
    {"ctOk", "greenMoss", "greenMoss"},
    {"ctAttention", "lightOrange", "lightOrange"},
    {"ctAlert", "magenta", "magenta"},
    {"bgBase", "black", "darkPurple1"},
    {"bgLevelOne", "blackLevelOne", "black20"},
    {"bgLevelTwo", "blackLevelTwo", "black20"},
    {"bgDialog", "blackLevelOne", "darkPurple1"},
    {"inCellBgDefault", "blackLevelTwo", "black20"},
    {"inCellBgDrag", "blackLevelFour", "black40"},
    {"inCellBgTouchdown", "blackLevelThree", "black40"},
    {"inDefault", "blackLevelThree", "black20"},
    {"inSelected", "purpleOne", "purpleOne"},
    {"inPlaceholderText", "white50", "white50"},
    {"inPrimary", "purpleOne", "purpleOne"},
    {"inPrimaryTouchDown", "purpleOne80", "purpleOne80"},
    {"inPrimaryDisabled", "purpleOne30", "purpleOne30"},
    {"inLink", "lightOrange", "lightOrange"},
    {"inSelectionCardDefault", "blackLevelThree", "black20"},
    {"inSelectionCardSelected", "purpleOne30", "purpleOne30"},
    {"chTickFill", "blackLevelOne", "darkPurple1"},
    {"chTickFillNeutral", "blackLevelOne", "darkPurple1"},
    {"chTickStrokeNeutral", "chartTickStrokeGray", "chartTickStrokeLavender"},
    {"chBgChartRange", "white20", "white10"},
    {"dvSubtle", "white10", "white10"},
};

// Resolves each semantic token under three themes: dark, classic and an altered dark. Only a theme
// equal to dark in full selects the dark column. With bgBase the lookup must give black, then
// darkPurple1, then darkPurple1 again, although the third theme still carries the dark name.
TEST(KitColorLookup, SemanticColoursFollowTheTheme) {
  ThemeProvider& provider = ThemeProvider::shared();
  TovrelTheme modifiedDark = TovrelTheme::dark();
  modifiedDark.alarmDragIndicatorAlpha = 0.5;  // equals neither theme: classic column
  // Indices 125 to 155 make 31 tokens. The check catches a semantic token added to the
  // enumeration's table but forgotten here only if this number is updated along with it.
  ASSERT_EQ(std::size(kSemanticRows), 31u);
  for (const SemanticRow& row : kSemanticRows) {
    SCOPED_TRACE(row.token);
    // These lookups are dereferenced unchecked, so the strings in the table must be exact raw
    // values.
    Kit::Color token = *Kit::colorFromRawValue(row.token);
    const Kit::Color dark = *Kit::colorFromRawValue(row.dark);
    const Kit::Color classic = *Kit::colorFromRawValue(row.classic);
    provider.setCurrentTheme(TovrelTheme::dark());
    // The result carries the name of the palette colour, not of the semantic token asked for:
    // bgBase under dark answers "black".
    EXPECT_EQ(Kit::uiColor(token).name(), row.dark);
    EXPECT_TRUE(Kit::uiColor(token).isNamed());
    // The view colour goes through a separate entry point, so it is compared as well, here with
    // the colour of the target token under the same theme.
    EXPECT_EQ(Kit::color(token), Kit::color(dark));
    provider.setCurrentTheme(TovrelTheme::classic());
    EXPECT_EQ(Kit::uiColor(token).name(), row.classic);
    EXPECT_EQ(Kit::color(token), Kit::color(classic));
    provider.setCurrentTheme(modifiedDark);
    EXPECT_EQ(Kit::uiColor(token).name(), row.classic);
    EXPECT_EQ(Kit::color(token), Kit::color(classic));
  }
  // The loop ends with the altered theme current, under which index 136, bgLevelOne, would give
  // black20. Dark has to be set again before the index forms are checked.
  provider.setCurrentTheme(TovrelTheme::dark());
  EXPECT_EQ(Kit::uiColor(136)->name(), "blackLevelOne");  // by index, as other deliverables ask
  EXPECT_EQ(*Kit::color(136), Kit::color(Kit::Color::blackLevelOne));
}

// Holds the expected result of both font lookups for one token. Size and weight are stored twice
// because the lookups disagree in places; the design is stored once because it is the same for
// both.
struct FontRowCase {
  int index;
  double uiKitSize;
  FontWeight uiKitWeight;
  double viewSize;
  FontWeight viewWeight;
  FontDesign design;
};

// One row for each font token in index order. The trailing names only help the reader: the tests
// use the index, so the link between name and index is checked separately below.
const FontRowCase kFontRows[] = {
    {0, 72, FontWeight::thin, 72, FontWeight::thin, FontDesign::standard},  // xxxxlThin
    {1, 56, FontWeight::thin, 56, FontWeight::thin, FontDesign::standard},  // xxxlThin
    {2, 74, FontWeight::light, 74, FontWeight::light, FontDesign::rounded},  // xxxlLightRounded
    {3, 36, FontWeight::bold, 36, FontWeight::bold, FontDesign::standard},  // xxlBold
    {4, 36, FontWeight::light, 36, FontWeight::light, FontDesign::standard},  // xxlLight
    {5, 32, FontWeight::regular, 32, FontWeight::regular, FontDesign::serif},  // xxlTitle
    {6, 48, FontWeight::light, 48, FontWeight::light, FontDesign::rounded},  // xxlLightRounded
    {7, 48, FontWeight::regular, 48, FontWeight::regular, FontDesign::rounded},  // xxlRegularRounded
    {8, 28, FontWeight::bold, 28, FontWeight::bold, FontDesign::standard},  // xlBold
    {9, 28, FontWeight::light, 28, FontWeight::light, FontDesign::standard},  // xlLight
    {10, 28, FontWeight::light, 28, FontWeight::regular, FontDesign::standard},  // xlRegular: the two lookups differ
    {11, 28, FontWeight::regular, 28, FontWeight::regular, FontDesign::serif},  // xlTitle
    {12, 32, FontWeight::semibold, 32, FontWeight::semibold, FontDesign::rounded},  // xlSemiBoldRounded
    {13, 24, FontWeight::bold, 24, FontWeight::bold, FontDesign::standard},  // lgBold
    {14, 24, FontWeight::light, 24, FontWeight::light, FontDesign::standard},  // lgLight
    {15, 24, FontWeight::regular, 24, FontWeight::regular, FontDesign::standard},  // lgRegular
    {16, 24, FontWeight::regular, 24, FontWeight::regular, FontDesign::serif},  // lgTitle
    {17, 24, FontWeight::medium, 24, FontWeight::medium, FontDesign::rounded},  // lgMediumRounded
    {18, 20, FontWeight::light, 20, FontWeight::light, FontDesign::standard},  // mdLight
    {19, 20, FontWeight::bold, 20, FontWeight::bold, FontDesign::standard},  // mdBold
    {20, 20, FontWeight::semibold, 20, FontWeight::semibold, FontDesign::standard},  // mdSemibold
    {21, 20, FontWeight::regular, 20, FontWeight::regular, FontDesign::standard},  // mdRegular
    {22, 19, FontWeight::semibold, 19, FontWeight::semibold, FontDesign::rounded},  // mdSemiboldRounded
    {23, 17, FontWeight::bold, 17, FontWeight::bold, FontDesign::standard},  // baseBold
    {24, 17, FontWeight::regular, 17, FontWeight::regular, FontDesign::standard},  // baseRegular
    {25, 17, FontWeight::semibold, 17, FontWeight::semibold, FontDesign::standard},  // baseSemibold
    {26, 17, FontWeight::bold, 17, FontWeight::bold, FontDesign::rounded},  // baseBoldRound
    {27, 17, FontWeight::semibold, 17, FontWeight::semibold, FontDesign::rounded},  // baseSemiboldRound
    {28, 14, FontWeight::bold, 14, FontWeight::bold, FontDesign::standard},  // smBold
    {29, 14, FontWeight::bold, 14, FontWeight::bold, FontDesign::rounded},  // smBoldRounded
    {30, 14, FontWeight::semibold, 14, FontWeight::semibold, FontDesign::standard},  // smSemibold
    {31, 14, FontWeight::semibold, 14, FontWeight::semibold, FontDesign::rounded},  // smSemiboldRound
    {32, 13, FontWeight::medium, 13, FontWeight::medium, FontDesign::rounded},  // smMediumRound
    {33, 14, FontWeight::regular, 14, FontWeight::regular, FontDesign::standard},  // smRegular
    {34, 14, FontWeight::regular, 14, FontWeight::regular, FontDesign::rounded},  // smRegularRounded
    {35, 11, FontWeight::heavy, 11, FontWeight::heavy, FontDesign::standard},  // xsHeavy
    {36, 11, FontWeight::bold, 11, FontWeight::bold, FontDesign::standard},  // xsBold
    {37, 11, FontWeight::bold, 11, FontWeight::bold, FontDesign::rounded},  // xsBoldRound
    {38, 11, FontWeight::regular, 11, FontWeight::regular, FontDesign::standard},  // xsRegular
    {39, 9, FontWeight::heavy, 9, FontWeight::heavy, FontDesign::standard},  // xxsHeavy
    {40, 9, FontWeight::bold, 8, FontWeight::bold, FontDesign::rounded},  // xxBoldRound: the two lookups differ
    {41, 17, FontWeight::regular, 17, FontWeight::regular, FontDesign::monospaced},  // baseRegularMono
    {42, 17, FontWeight::bold, 17, FontWeight::bold, FontDesign::monospaced},  // baseBoldMono
};

// Spells out the enumerators beside their numbers, which the size table cannot do. If two tokens
// swapped places in the enumeration, a table keyed by number alone would report wrong sizes at
// best, or nothing if both had the same font.
TEST(KitFontTokens, EveryIndexSlotHoldsItsCase) {
  const std::pair<Kit::Font, int> fonts[] = {
      {Kit::Font::xxxxlThin, 0}, {Kit::Font::xxxlThin, 1}, {Kit::Font::xxxlLightRounded, 2},
      {Kit::Font::xxlBold, 3}, {Kit::Font::xxlLight, 4}, {Kit::Font::xxlTitle, 5},
      {Kit::Font::xxlLightRounded, 6}, {Kit::Font::xxlRegularRounded, 7}, {Kit::Font::xlBold, 8},
      {Kit::Font::xlLight, 9}, {Kit::Font::xlRegular, 10}, {Kit::Font::xlTitle, 11},
      {Kit::Font::xlSemiBoldRounded, 12}, {Kit::Font::lgBold, 13}, {Kit::Font::lgLight, 14},
      {Kit::Font::lgRegular, 15}, {Kit::Font::lgTitle, 16}, {Kit::Font::lgMediumRounded, 17},
      {Kit::Font::mdLight, 18}, {Kit::Font::mdBold, 19}, {Kit::Font::mdSemibold, 20},
      {Kit::Font::mdRegular, 21}, {Kit::Font::mdSemiboldRounded, 22}, {Kit::Font::baseBold, 23},
      {Kit::Font::baseRegular, 24}, {Kit::Font::baseSemibold, 25}, {Kit::Font::baseBoldRound, 26},
      {Kit::Font::baseSemiboldRound, 27}, {Kit::Font::smBold, 28}, {Kit::Font::smBoldRounded, 29},
      {Kit::Font::smSemibold, 30}, {Kit::Font::smSemiboldRound, 31}, {Kit::Font::smMediumRound, 32},
      {Kit::Font::smRegular, 33}, {Kit::Font::smRegularRounded, 34}, {Kit::Font::xsHeavy, 35},
      {Kit::Font::xsBold, 36}, {Kit::Font::xsBoldRound, 37}, {Kit::Font::xsRegular, 38},
      {Kit::Font::xxsHeavy, 39}, {Kit::Font::xxBoldRound, 40}, {Kit::Font::baseRegularMono, 41},
      {Kit::Font::baseBoldMono, 42}};
  // Without this a token missing from the list would go unnoticed, as the loop checks only what is
  // listed.
  ASSERT_EQ(std::size(fonts), static_cast<size_t>(Kit::fontCaseCount));
  for (const auto& [font, index] : fonts) {
    EXPECT_EQ(Kit::caseIndex(font), index);
    // Comparing the optional directly with the token also covers the empty case, which counts as
    // unequal and needs no prior check.
    EXPECT_EQ(Kit::fontCase(index), font);
  }
  const std::pair<Kit::AWFont, int> awFonts[] = {
      {Kit::AWFont::xxxlBold, 0}, {Kit::AWFont::xxxlLight, 1}, {Kit::AWFont::xxxlRegular, 2},
      {Kit::AWFont::xxxlRegularRound, 3}, {Kit::AWFont::xxlBold, 4}, {Kit::AWFont::xxlLight, 5},
      {Kit::AWFont::xxlRegular, 6}, {Kit::AWFont::xxlRegularRound, 7}, {Kit::AWFont::xlBold, 8},
      {Kit::AWFont::xlLight, 9}, {Kit::AWFont::xlRegular, 10}, {Kit::AWFont::xlRegularRound, 11},
      {Kit::AWFont::xlTitle, 12}, {Kit::AWFont::lgBold, 13}, {Kit::AWFont::lgSemiboldRound, 14},
      {Kit::AWFont::lgLight, 15}, {Kit::AWFont::lgRegularRound, 16}, {Kit::AWFont::lgTitle, 17},
      {Kit::AWFont::mdLight, 18}, {Kit::AWFont::mdBold, 19}, {Kit::AWFont::mdSemibold, 20},
      {Kit::AWFont::mdRegular, 21}, {Kit::AWFont::mdRegularRound, 22}, {Kit::AWFont::baseBold, 23},
      {Kit::AWFont::baseRegular, 24}, {Kit::AWFont::baseRegularRound, 25}, {Kit::AWFont::baseBoldRound, 26},
      {Kit::AWFont::baseSemiboldRound, 27}, {Kit::AWFont::smBold, 28}, {Kit::AWFont::smBoldRounded, 29},
      {Kit::AWFont::smSemibold, 30}, {Kit::AWFont::smSemiboldRound, 31}, {Kit::AWFont::smMediumRound, 32},
      {Kit::AWFont::smRegular, 33}, {Kit::AWFont::smRegularRound, 34}, {Kit::AWFont::xsBold, 35},
      {Kit::AWFont::xsRegular, 36}, {Kit::AWFont::xxsBoldRound, 37}, {Kit::AWFont::xxsRegularRound, 38}};
  ASSERT_EQ(std::size(awFonts), static_cast<size_t>(Kit::awFontCaseCount));
  for (const auto& [font, index] : awFonts) {
    // For this scale the enumerator's own value is the index, so its declaration order is part of
    // the contract and a new case cannot be put in the middle without shifting those after it.
    EXPECT_EQ(static_cast<int>(font), index);
    EXPECT_EQ(Kit::awFontCase(index), font);
  }
}

// Compares all 43 rows with font() and suFont(), then checks that the index form of font() agrees
// with the token form.
TEST(KitFonts, EveryRowThroughBothLookups) {
  ASSERT_EQ(std::size(kFontRows), static_cast<size_t>(Kit::fontCaseCount));
  for (const FontRowCase& row : kFontRows) {
    SCOPED_TRACE(row.index);
    Kit::Font token = *Kit::fontCase(row.index);
    EXPECT_EQ(Kit::font(token), FontSpec::system(row.uiKitSize, row.uiKitWeight, row.design));
    EXPECT_EQ(Kit::suFont(token), FontSpec::system(row.viewSize, row.viewWeight, row.design));
    EXPECT_EQ(*Kit::font(row.index), Kit::font(token));
  }
  // States on its own that xlRegular and xlLight are one font in this lookup, both 28 and light.
  // The other lookup gives xlRegular the regular weight, so making the two agree would change what
  // font() returns and fail here.
  EXPECT_EQ(Kit::font(Kit::Font::xlRegular), Kit::font(Kit::Font::xlLight));
}

// Replaces the availability query with one that denies only the rounded design. font() then keeps
// size and weight and drops to the standard design, serif titles are untouched, and suFont() still
// asks for rounded because it does not consult the query.
TEST(KitFonts, UiKitLookupFallsBackToThePlainFontWithoutTheDesign) {
  setFontDesignAvailability([](FontDesign design) { return design != FontDesign::rounded; });
  EXPECT_EQ(Kit::font(Kit::Font::smBoldRounded), FontSpec::system(14, FontWeight::bold, FontDesign::standard));
  EXPECT_EQ(Kit::font(Kit::Font::xlTitle), FontSpec::system(28, FontWeight::regular, FontDesign::serif));
  EXPECT_EQ(Kit::suFont(Kit::Font::smBoldRounded), FontSpec::system(14, FontWeight::bold, FontDesign::rounded));
  // The query is shared state, so it must be put back or later font tests would see the fallback.
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  setFontDesignAvailability(nullptr);
  EXPECT_EQ(Kit::font(Kit::Font::smBoldRounded), FontSpec::system(14, FontWeight::bold, FontDesign::rounded));
}

// Samples seven of the 39 tokens, each with its normal font and the one used when bold text is on.
// Size and design stay the same and only the weight moves. The step is not a function of the
// weight alone: baseBoldRound goes from bold to heavy, while xxxlBold and xxsBoldRound stay bold.
TEST(KitFonts, SecondScaleWithAndWithoutBoldText) {
  struct Spec {
    double size;
    FontWeight weight;
    // Lets rows with the standard design leave it out, so only serif and rounded ones name it.
    FontDesign design = FontDesign::standard;
    FontSpec font() const { return FontSpec::system(size, weight, design); }
  };
  struct Case {
    Kit::AWFont font;
    Spec normal;
    Spec bold;
  } cases[] = {
      {Kit::AWFont::xxxlBold, {38, FontWeight::bold}, {38, FontWeight::bold}},
      {Kit::AWFont::xxxlLight, {38, FontWeight::light}, {38, FontWeight::semibold}},
      {Kit::AWFont::xlTitle, {29, FontWeight::regular, FontDesign::serif}, {29, FontWeight::bold, FontDesign::serif}},
      {Kit::AWFont::baseBoldRound, {16, FontWeight::bold, FontDesign::rounded}, {16, FontWeight::heavy, FontDesign::rounded}},
      {Kit::AWFont::smMediumRound, {14, FontWeight::medium, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},
      {Kit::AWFont::xxsBoldRound, {8, FontWeight::bold, FontDesign::rounded}, {8, FontWeight::bold, FontDesign::rounded}},
      {Kit::AWFont::xxsRegularRound, {8, FontWeight::regular, FontDesign::rounded}, {8, FontWeight::bold, FontDesign::rounded}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.font));
    // Leaving out the second argument must mean the same as passing false.
    EXPECT_EQ(Kit::awFont(c.font), c.normal.font());
    EXPECT_EQ(Kit::awFont(c.font, false), c.normal.font());
    EXPECT_EQ(Kit::awFont(c.font, true), c.bold.font());
  }
  EXPECT_EQ(static_cast<int>(Kit::AWFont::xxsRegularRound), 38);
}

// Casts positions to enumerators, so it fixes both the order of the cases and their values.
// Position 3, for instance, must give 13, and 13 must lead back to position 3. The numbers are
// small whole doubles, which are held exactly, so plain equality is sound.
TEST(KitMetrics, SpacingAndRadiusRawValues) {
  const double spacing[] = {2, 4, 8, 13, 16, 24, 32, 40, 48};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Kit::spacing(static_cast<Kit::Spacing>(i)), spacing[i]);
    EXPECT_EQ(Kit::spacingFromRawValue(spacing[i]), static_cast<Kit::Spacing>(i));
  }
  const double radius[] = {4, 8, 12, 16, 24, 32};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Kit::radius(static_cast<Kit::Radius>(i)), radius[i]);
    EXPECT_EQ(Kit::radiusFromRawValue(radius[i]), static_cast<Kit::Radius>(i));
  }
  EXPECT_EQ(Kit::spacingFromRawValue(13), Kit::Spacing::xsm);
  EXPECT_FALSE(Kit::spacingFromRawValue(12));
  // The reverse lookup does not round or truncate: 13.5 is no case, though 13 is.
  EXPECT_FALSE(Kit::spacingFromRawValue(13.5));
  EXPECT_EQ(Kit::radiusFromRawValue(12), Kit::Radius::sm);
  // 2 is a spacing value but not a radius, so the two lookups must use separate tables.
  EXPECT_FALSE(Kit::radiusFromRawValue(2));
  // The same short name differs between scales: sm is 13 here, whereas 13 in Kit::Spacing is xsm.
  // A conversion between them has to go by value and may find nothing, as with 16 below.
  EXPECT_EQ(Kit::awSpacing(Kit::AWSpacing::sm), 13);
  EXPECT_EQ(Kit::awSpacingFromRawValue(13), Kit::AWSpacing::sm);
  EXPECT_FALSE(Kit::awSpacingFromRawValue(16));
}

// The arguments are the value, the input range, then the output range. The position within the
// input is carried over in proportion: 5 in 0 to 10 is one half, giving 50. Values outside
// continue on the same line, so 20 gives 200 and -5 gives -50; a caller that needs a limit must
// apply it.
TEST(KitMetrics, RangeConversionDoesNotClamp) {
  EXPECT_DOUBLE_EQ(convert(5, 0, 10, 0, 100), 50);
  EXPECT_DOUBLE_EQ(convert(20, 0, 10, 0, 100), 200);
  EXPECT_DOUBLE_EQ(convert(-5, 0, 10, 0, 100), -50);
  // 15 is halfway from 10 to 20, so the result is 100 + 0.5 * (0 - 100) = 50. The output bounds
  // need not be in rising order.
  EXPECT_DOUBLE_EQ(convert(15, 10, 20, 100, 0), 50);  // a falling output range
  // An input range of zero width divides by zero, and the non-finite result is passed on. Callers
  // whose range can collapse have to test for it.
  EXPECT_FALSE(std::isfinite(convert(5, 3, 3, 0, 100)));
}

// Each full gradient spreads three colours evenly, and the two-colour form is built from the first
// two, leaving out the last. The expected gradients are made from the same lists, so a changed
// colour must show up in both forms.
TEST(KitGradients, ColoursAndTwoColourForms) {
  const auto& purple = Kit::Gradient::purpleGradientOneColors();
  ASSERT_EQ(purple.size(), 3u);
  EXPECT_EQ(purple[0], platform::ui::Color::rgb(0.35, 0.16, 0.74, 1));
  EXPECT_EQ(purple[2], platform::ui::Color::rgb(0.57, 0.3, 1, 1));
  const auto& white = Kit::Gradient::whiteGradientColors();
  ASSERT_EQ(white.size(), 3u);
  EXPECT_EQ(white[1], platform::ui::Color::rgb(0.99, 0.985, 1, 1));
  // The last white stop is the catalogue's white and not a literal, so it follows the catalogue
  // row.
  EXPECT_EQ(white[2], Kit::color(Kit::Color::white));
  EXPECT_EQ(Kit::Gradient::purpleGradientOne(), platform::ui::Gradient::evenly(purple));
  EXPECT_EQ(Kit::Gradient::whiteGradient(), platform::ui::Gradient::evenly(white));
  EXPECT_EQ(Kit::Gradient::purpleGradientOneTwoColor(), platform::ui::Gradient::evenly({purple[0], purple[1]}));
  EXPECT_EQ(Kit::Gradient::whiteGradientTwoColor(), platform::ui::Gradient::evenly({white[0], white[1]}));
  EXPECT_EQ(Kit::Gradient::purpleGradientOneTwoColor().stops.size(), 2u);
}

// Collects two fixed icon names and the images held by both themes, then looks for a PNG of each
// name on disk. A theme image renamed without its file fails here instead of showing up blank.
TEST(KitAssets, StandInImagesExistForEveryNameTheKitShows) {
  std::vector<std::string> names = {"icon-sleep-ring-quality", "icon-sleep-ring-duration"};
  for (const TovrelTheme& theme : TovrelTheme::allThemes()) {
    for (const KitImage& image : {theme.mainBackgroundImage, theme.cellMoreIcon, theme.alarmReorderIcon,
                                  theme.alarmConfigureIcon}) {
      names.push_back(image.name);
    }
  }
  // Two icons plus four images from each of two themes make ten. Names are not made unique, so an
  // image shared by both themes would count twice.
  EXPECT_EQ(names.size(), 10u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(NT_SOURCE_DIR) + "/resources/TovrelKit/HostAssets/" +
                                                 name + ".png"))
        << name;
  }
}

// Checks the path used at run time: the bundle must be found, and the shared catalogue must hold
// the same 128 rows that the source tree's file gave above.
TEST(KitBundle, FoundAtTheBuildTimeDirectory) {
  ASSERT_TRUE(Kit::bundle());
  EXPECT_EQ(ColorCatalogue::shared().entries().size(), 128u);
}

}  // namespace
}  // namespace tovrel
