/*
 * Turns design tokens into concrete colours, fonts and measures by using each case's value as an
 * index into constant tables. A colour token is first reduced to a palette case, with semantic
 * cases choosing a column by the current theme, and the palette name is then looked up in the
 * colour catalogue. The entry points taking an integer check the index and then forward to the
 * token overloads, which index the tables unchecked. Table order therefore has to match the enum
 * order. The mutable state here is one callback for font designs; gradients, the colour list and
 * the bundle are built on first use and kept.
 */
#include "TovrelKit/Kit.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "TovrelKit/ColorCatalogue.h"
#include "TovrelKit/ThemeProvider.h"

#ifndef TOVREL_KIT_BUNDLE_DIR
#define TOVREL_KIT_BUNDLE_DIR ""
#endif

namespace tovrel {
namespace {

// Raw values by case index; the empty slot is the unassigned index.
constexpr std::array<std::string_view, Kit::lastColorIndex + 1> kColorNames = {
    "activeGreen",
    "appleWatchDarkPurple",
    "armyGreen",
    "basicGray",
    "basicGray50",
    "black",
    "black10",
    "black20",
    "black33",
    "black40",
    "black50",
    "black80",
    "blackFour",
    "blackInk",
    "blackInk10",
    "blackInk30",
    "blackInk50",
    "blackInk60",
    "blackInk80",
    "blackLevelOne",
    "blackLevelFour",
    "blackLevelThree",
    "blackLevelTwo",
    "blackThree",
    "blackTwo",
    "brightGreen",
    "brightGreen20",
    "brightOrange",
    "brightPink",
    "brightPink20",
    "brightPink40",
    "burple",
    "classicLevelOne",
    "controlWidgetGreen",
    "controlWidgetOrange",
    "controlWidgetPurple",
    "controlWidgetSkyBlue",
    "cream",
    "darkGreen",
    "darkIndigo",
    "darkMagenta",
    "darkOrange",
    "darkOrangeThree",
    "darkPurple1",
    "darkPurpleLevelTwo",
    "darkRed",
    "darkSkyBlue",
    "deepLavender",
    "deletedSessionBackground",
    "demoSessionBackground",
    "dimmedWarmYellow",
    "eggplant",
    "errorPink",
    "graphite",
    "grayThree",
    "grayTwo",
    "greenLevelTwo",
    "greenMoss",
    "greenMoss10",
    "greenMoss30",
    "greenMossDark",
    "greenMossDarkMedium",
    "lightBlue",
    "lightGraphite",
    "lightGray",
    "lightOrange",
    "lightOrange10",
    "lightOrange30",
    "lightOrangeDark",
    "lightOrangeShade",
    "lightPurple",
    "lightViolet",
    "magenta",
    "magenta70",
    "magenta80",
    "magenta150",
    "mainPurple",
    "midnight",
    "",  // 78 is never assigned
    "offWhite",
    "orange",
    "orangeLevelTwo",
    "pastelOrange",
    "purple",
    "purpleFive",
    "purpleFour",
    "purpleLevelOne",
    "purpleLevelThree",
    "purpleLevelTwo",
    "purpleOne",
    "purpleOne10",
    "purpleOne20",
    "purpleOne30",
    "purpleOne80",
    "purpleOneLevelTwo",
    "purpleSix",
    "purpleThree",
    "purpley",
    "skyBlue",
    "skyBlue30",
    "skyBlueDeep",
    "skyBlueDeep500",
    "sleepQualityRingEnd",
    "sleepQualityRingStart",
    "green40",
    "sunYellow",
    "timeAsleepRingEnd",
    "timeAsleepRingStart",
    "veryLightPink",
    "warmOrange",
    "warmYellow",
    "white",
    "white10",
    "white20",
    "white30",
    "white50",
    "white60",
    "white70",
    "white80",
    "whiteGradientStart",
    "whiteTwo",
    "noAlarmOrangeGradientTop",
    "noAlarmSkyBlueGradientTop",
    "timeAlarmPurpleGradientTop",
    "durationAlarmGreenGradientTop",
    "ctBase",
    "ctBasePlus",
    "ctBaseSecondary",
    "ctBaseTertiary",
    "ctAccent",
    "ctSurfaceGlassSelection",
    "ctHighlight",
    "ctOk",
    "ctAttention",
    "ctAlert",
    "bgBase",
    "bgLevelOne",
    "bgLevelTwo",
    "bgDialog",
    "inCellBgDefault",
    "inCellBgDrag",
    "inCellBgTouchdown",
    "inDefault",
    "inSelected",
    "inPlaceholderText",
    "inPrimary",
    "inPrimaryTouchDown",
    "inPrimaryDisabled",
    "inLink",
    "inSelectionCardDefault",
    "inSelectionCardSelected",
    "chTickFill",
    "chTickFillNeutral",
    "chTickStrokeNeutral",
    "chBgChartRange",
    "dvSubtle",
    "chartTickStrokeGray",
    "chartTickStrokeLavender",
    "chartRangeGray",
    "chartRangeLavender",
};

// The lookup never reads `token`: it reaches a row by position. The field is there so that the
// compile-time check below can prove that each row sits where its case value says.
struct SemanticRow {
  Kit::Color token;
  Kit::Color dark;
  Kit::Color classic;
};

// One pair of palette cases per semantic case, dark column first.
constexpr std::array<SemanticRow, Kit::lastSemanticIndex - Kit::firstSemanticIndex + 1> kSemantic = {{
    {Kit::Color::ctBase, Kit::Color::white, Kit::Color::white},
    {Kit::Color::ctBasePlus, Kit::Color::white, Kit::Color::graphite},
    {Kit::Color::ctBaseSecondary, Kit::Color::white80, Kit::Color::white80},
    {Kit::Color::ctBaseTertiary, Kit::Color::white50, Kit::Color::white50},
    {Kit::Color::ctAccent, Kit::Color::purpleOne, Kit::Color::purpleOne},
    {Kit::Color::ctSurfaceGlassSelection, Kit::Color::white10, Kit::Color::black10},
    {Kit::Color::ctHighlight, Kit::Color::lightOrange, Kit::Color::lightOrange},
    {Kit::Color::ctOk, Kit::Color::greenMoss, Kit::Color::greenMoss},
    {Kit::Color::ctAttention, Kit::Color::lightOrange, Kit::Color::lightOrange},
    {Kit::Color::ctAlert, Kit::Color::magenta, Kit::Color::magenta},
    {Kit::Color::bgBase, Kit::Color::black, Kit::Color::darkPurple1},
    {Kit::Color::bgLevelOne, Kit::Color::blackLevelOne, Kit::Color::black20},
    {Kit::Color::bgLevelTwo, Kit::Color::blackLevelTwo, Kit::Color::black20},
    {Kit::Color::bgDialog, Kit::Color::blackLevelOne, Kit::Color::darkPurple1},
    {Kit::Color::inCellBgDefault, Kit::Color::blackLevelTwo, Kit::Color::black20},
    {Kit::Color::inCellBgDrag, Kit::Color::blackLevelFour, Kit::Color::black40},
    {Kit::Color::inCellBgTouchdown, Kit::Color::blackLevelThree, Kit::Color::black40},
    {Kit::Color::inDefault, Kit::Color::blackLevelThree, Kit::Color::black20},
    {Kit::Color::inSelected, Kit::Color::purpleOne, Kit::Color::purpleOne},
    {Kit::Color::inPlaceholderText, Kit::Color::white50, Kit::Color::white50},
    {Kit::Color::inPrimary, Kit::Color::purpleOne, Kit::Color::purpleOne},
    {Kit::Color::inPrimaryTouchDown, Kit::Color::purpleOne80, Kit::Color::purpleOne80},
    {Kit::Color::inPrimaryDisabled, Kit::Color::purpleOne30, Kit::Color::purpleOne30},
    {Kit::Color::inLink, Kit::Color::lightOrange, Kit::Color::lightOrange},
    {Kit::Color::inSelectionCardDefault, Kit::Color::blackLevelThree, Kit::Color::black20},
    {Kit::Color::inSelectionCardSelected, Kit::Color::purpleOne30, Kit::Color::purpleOne30},
    {Kit::Color::chTickFill, Kit::Color::blackLevelOne, Kit::Color::darkPurple1},
    {Kit::Color::chTickFillNeutral, Kit::Color::blackLevelOne, Kit::Color::darkPurple1},
    {Kit::Color::chTickStrokeNeutral, Kit::Color::chartTickStrokeGray, Kit::Color::chartTickStrokeLavender},
    {Kit::Color::chBgChartRange, Kit::Color::white20, Kit::Color::white10},
    {Kit::Color::dvSubtle, Kit::Color::white10, Kit::Color::white10},
}};

// Both ends are inclusive: 125 and 155 are semantic, 124 and 156 are not. The upper bound matters
// because palette cases continue after the semantic block, from `chartTickStrokeGray` (156) to
// `chartRangeLavender` (159).
constexpr bool isSemanticIndex(int index) {
  return index >= Kit::firstSemanticIndex && index <= Kit::lastSemanticIndex;
}

// Proves the two properties `paletteCase` relies on without testing them at run time: a row's
// position gives its case, and one lookup always ends at a palette colour.
constexpr bool semanticTableIsSound() {
  for (size_t i = 0; i < kSemantic.size(); ++i) {
    const SemanticRow& row = kSemantic[i];
    // Row i has to hold case 125 + i, so row 5 must be `ctSurfaceGlassSelection` (130). A row left
    // out also fails here, since the array's unfilled tail is zero-initialised and its token would
    // be case 0.
    if (static_cast<int>(row.token) != Kit::firstSemanticIndex + static_cast<int>(i)) return false;
    // A semantic case in either column would need a second lookup, which `paletteCase` does not
    // do; its own name would then go to the catalogue instead of a palette name.
    if (isSemanticIndex(static_cast<int>(row.dark)) || isSemanticIndex(static_cast<int>(row.classic))) return false;
  }
  return true;
}
// Runs at compile time, so inserting, removing or swapping a semantic case without the same change
// to the table stops the build rather than giving wrong colours.
static_assert(semanticTableIsSound(), "semantic rows are in index order and name palette cases only");

// A font row of a table; made into the view layer's font on lookup.
struct Spec {
  // Rows keep plain values instead of a `FontSpec` so that the tables can be constexpr.
  double size;
  FontWeight weight;
  FontDesign design;

  FontSpec font() const { return FontSpec::system(size, weight, design); }
};

// `Kit::font` reads `uiKit` and `Kit::suFont` reads `view`, so the two are not interchangeable:
// `xlRegular` is 28 light from the first and 28 regular from the second, and `xxBoldRound` is size
// 9 against 8.
struct FontRow {
  Spec uiKit;
  Spec view;
};

// UIKit-style and view fonts by case index; they differ for xlRegular and xxBoldRound only.
constexpr std::array<FontRow, Kit::fontCaseCount> kFonts = {{
    {{72, FontWeight::thin, FontDesign::standard}, {72, FontWeight::thin, FontDesign::standard}},  // 0 xxxxlThin
    {{56, FontWeight::thin, FontDesign::standard}, {56, FontWeight::thin, FontDesign::standard}},  // 1 xxxlThin
    {{74, FontWeight::light, FontDesign::rounded}, {74, FontWeight::light, FontDesign::rounded}},  // 2 xxxlLightRounded
    {{36, FontWeight::bold, FontDesign::standard}, {36, FontWeight::bold, FontDesign::standard}},  // 3 xxlBold
    {{36, FontWeight::light, FontDesign::standard}, {36, FontWeight::light, FontDesign::standard}},  // 4 xxlLight
    {{32, FontWeight::regular, FontDesign::serif}, {32, FontWeight::regular, FontDesign::serif}},  // 5 xxlTitle
    {{48, FontWeight::light, FontDesign::rounded}, {48, FontWeight::light, FontDesign::rounded}},  // 6 xxlLightRounded
    {{48, FontWeight::regular, FontDesign::rounded}, {48, FontWeight::regular, FontDesign::rounded}},  // 7 xxlRegularRounded
    {{28, FontWeight::bold, FontDesign::standard}, {28, FontWeight::bold, FontDesign::standard}},  // 8 xlBold
    {{28, FontWeight::light, FontDesign::standard}, {28, FontWeight::light, FontDesign::standard}},  // 9 xlLight
    {{28, FontWeight::light, FontDesign::standard}, {28, FontWeight::regular, FontDesign::standard}},  // 10 xlRegular
    {{28, FontWeight::regular, FontDesign::serif}, {28, FontWeight::regular, FontDesign::serif}},  // 11 xlTitle
    {{32, FontWeight::semibold, FontDesign::rounded}, {32, FontWeight::semibold, FontDesign::rounded}},  // 12 xlSemiBoldRounded
    {{24, FontWeight::bold, FontDesign::standard}, {24, FontWeight::bold, FontDesign::standard}},  // 13 lgBold
    {{24, FontWeight::light, FontDesign::standard}, {24, FontWeight::light, FontDesign::standard}},  // 14 lgLight
    {{24, FontWeight::regular, FontDesign::standard}, {24, FontWeight::regular, FontDesign::standard}},  // 15 lgRegular
    {{24, FontWeight::regular, FontDesign::serif}, {24, FontWeight::regular, FontDesign::serif}},  // 16 lgTitle
    {{24, FontWeight::medium, FontDesign::rounded}, {24, FontWeight::medium, FontDesign::rounded}},  // 17 lgMediumRounded
    {{20, FontWeight::light, FontDesign::standard}, {20, FontWeight::light, FontDesign::standard}},  // 18 mdLight
    {{20, FontWeight::bold, FontDesign::standard}, {20, FontWeight::bold, FontDesign::standard}},  // 19 mdBold
    {{20, FontWeight::semibold, FontDesign::standard}, {20, FontWeight::semibold, FontDesign::standard}},  // 20 mdSemibold
    {{20, FontWeight::regular, FontDesign::standard}, {20, FontWeight::regular, FontDesign::standard}},  // 21 mdRegular
    {{19, FontWeight::semibold, FontDesign::rounded}, {19, FontWeight::semibold, FontDesign::rounded}},  // 22 mdSemiboldRounded
    {{17, FontWeight::bold, FontDesign::standard}, {17, FontWeight::bold, FontDesign::standard}},  // 23 baseBold
    {{17, FontWeight::regular, FontDesign::standard}, {17, FontWeight::regular, FontDesign::standard}},  // 24 baseRegular
    {{17, FontWeight::semibold, FontDesign::standard}, {17, FontWeight::semibold, FontDesign::standard}},  // 25 baseSemibold
    {{17, FontWeight::bold, FontDesign::rounded}, {17, FontWeight::bold, FontDesign::rounded}},  // 26 baseBoldRound
    {{17, FontWeight::semibold, FontDesign::rounded}, {17, FontWeight::semibold, FontDesign::rounded}},  // 27 baseSemiboldRound
    {{14, FontWeight::bold, FontDesign::standard}, {14, FontWeight::bold, FontDesign::standard}},  // 28 smBold
    {{14, FontWeight::bold, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},  // 29 smBoldRounded
    {{14, FontWeight::semibold, FontDesign::standard}, {14, FontWeight::semibold, FontDesign::standard}},  // 30 smSemibold
    {{14, FontWeight::semibold, FontDesign::rounded}, {14, FontWeight::semibold, FontDesign::rounded}},  // 31 smSemiboldRound
    {{13, FontWeight::medium, FontDesign::rounded}, {13, FontWeight::medium, FontDesign::rounded}},  // 32 smMediumRound
    {{14, FontWeight::regular, FontDesign::standard}, {14, FontWeight::regular, FontDesign::standard}},  // 33 smRegular
    {{14, FontWeight::regular, FontDesign::rounded}, {14, FontWeight::regular, FontDesign::rounded}},  // 34 smRegularRounded
    {{11, FontWeight::heavy, FontDesign::standard}, {11, FontWeight::heavy, FontDesign::standard}},  // 35 xsHeavy
    {{11, FontWeight::bold, FontDesign::standard}, {11, FontWeight::bold, FontDesign::standard}},  // 36 xsBold
    {{11, FontWeight::bold, FontDesign::rounded}, {11, FontWeight::bold, FontDesign::rounded}},  // 37 xsBoldRound
    {{11, FontWeight::regular, FontDesign::standard}, {11, FontWeight::regular, FontDesign::standard}},  // 38 xsRegular
    {{9, FontWeight::heavy, FontDesign::standard}, {9, FontWeight::heavy, FontDesign::standard}},  // 39 xxsHeavy
    {{9, FontWeight::bold, FontDesign::rounded}, {8, FontWeight::bold, FontDesign::rounded}},  // 40 xxBoldRound
    {{17, FontWeight::regular, FontDesign::monospaced}, {17, FontWeight::regular, FontDesign::monospaced}},  // 41 baseRegularMono
    {{17, FontWeight::bold, FontDesign::monospaced}, {17, FontWeight::bold, FontDesign::monospaced}},  // 42 baseBoldMono
}};

// `boldText` is what `awFont` gives when its caller passes true for bold text; the one-argument
// overload always takes `normal`.
struct AWFontRow {
  Spec normal;
  Spec boldText;
};

// Within a row only the weight may change: light becomes semibold, regular, medium and semibold
// become bold, and bold stays bold except in `baseBoldRound`, which becomes heavy. The indices are
// those of `AWFont` and do not line up with `Font`: index 4 is `xxlBold` here but `xxlLight` in
// `kFonts`.
constexpr std::array<AWFontRow, Kit::awFontCaseCount> kAWFonts = {{
    {{38, FontWeight::bold, FontDesign::standard}, {38, FontWeight::bold, FontDesign::standard}},  // 0 xxxlBold
    {{38, FontWeight::light, FontDesign::standard}, {38, FontWeight::semibold, FontDesign::standard}},  // 1 xxxlLight
    {{38, FontWeight::regular, FontDesign::standard}, {38, FontWeight::bold, FontDesign::standard}},  // 2 xxxlRegular
    {{38, FontWeight::regular, FontDesign::rounded}, {38, FontWeight::bold, FontDesign::rounded}},  // 3 xxxlRegularRound
    {{33, FontWeight::bold, FontDesign::standard}, {33, FontWeight::bold, FontDesign::standard}},  // 4 xxlBold
    {{33, FontWeight::light, FontDesign::standard}, {33, FontWeight::semibold, FontDesign::standard}},  // 5 xxlLight
    {{33, FontWeight::regular, FontDesign::standard}, {33, FontWeight::bold, FontDesign::standard}},  // 6 xxlRegular
    {{33, FontWeight::regular, FontDesign::rounded}, {33, FontWeight::bold, FontDesign::rounded}},  // 7 xxlRegularRound
    {{29, FontWeight::bold, FontDesign::standard}, {29, FontWeight::bold, FontDesign::standard}},  // 8 xlBold
    {{29, FontWeight::light, FontDesign::standard}, {29, FontWeight::semibold, FontDesign::standard}},  // 9 xlLight
    {{29, FontWeight::regular, FontDesign::standard}, {29, FontWeight::bold, FontDesign::standard}},  // 10 xlRegular
    {{29, FontWeight::regular, FontDesign::rounded}, {29, FontWeight::bold, FontDesign::rounded}},  // 11 xlRegularRound
    {{29, FontWeight::regular, FontDesign::serif}, {29, FontWeight::bold, FontDesign::serif}},  // 12 xlTitle
    {{24, FontWeight::bold, FontDesign::standard}, {24, FontWeight::bold, FontDesign::standard}},  // 13 lgBold
    {{24, FontWeight::semibold, FontDesign::rounded}, {24, FontWeight::bold, FontDesign::rounded}},  // 14 lgSemiboldRound
    {{24, FontWeight::light, FontDesign::standard}, {24, FontWeight::semibold, FontDesign::standard}},  // 15 lgLight
    {{24, FontWeight::regular, FontDesign::rounded}, {24, FontWeight::bold, FontDesign::rounded}},  // 16 lgRegularRound
    {{24, FontWeight::regular, FontDesign::serif}, {24, FontWeight::bold, FontDesign::serif}},  // 17 lgTitle
    {{18, FontWeight::light, FontDesign::standard}, {18, FontWeight::semibold, FontDesign::standard}},  // 18 mdLight
    {{18, FontWeight::bold, FontDesign::standard}, {18, FontWeight::bold, FontDesign::standard}},  // 19 mdBold
    {{18, FontWeight::semibold, FontDesign::standard}, {18, FontWeight::bold, FontDesign::standard}},  // 20 mdSemibold
    {{18, FontWeight::regular, FontDesign::standard}, {18, FontWeight::bold, FontDesign::standard}},  // 21 mdRegular
    {{18, FontWeight::regular, FontDesign::rounded}, {18, FontWeight::bold, FontDesign::rounded}},  // 22 mdRegularRound
    {{16, FontWeight::bold, FontDesign::standard}, {16, FontWeight::bold, FontDesign::standard}},  // 23 baseBold
    {{16, FontWeight::regular, FontDesign::standard}, {16, FontWeight::bold, FontDesign::standard}},  // 24 baseRegular
    {{16, FontWeight::regular, FontDesign::rounded}, {16, FontWeight::bold, FontDesign::rounded}},  // 25 baseRegularRound
    {{16, FontWeight::bold, FontDesign::rounded}, {16, FontWeight::heavy, FontDesign::rounded}},  // 26 baseBoldRound
    {{16, FontWeight::semibold, FontDesign::rounded}, {16, FontWeight::bold, FontDesign::rounded}},  // 27 baseSemiboldRound
    {{14, FontWeight::bold, FontDesign::standard}, {14, FontWeight::bold, FontDesign::standard}},  // 28 smBold
    {{14, FontWeight::bold, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},  // 29 smBoldRounded
    {{14, FontWeight::semibold, FontDesign::standard}, {14, FontWeight::bold, FontDesign::standard}},  // 30 smSemibold
    {{14, FontWeight::semibold, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},  // 31 smSemiboldRound
    {{14, FontWeight::medium, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},  // 32 smMediumRound
    {{14, FontWeight::regular, FontDesign::standard}, {14, FontWeight::bold, FontDesign::standard}},  // 33 smRegular
    {{14, FontWeight::regular, FontDesign::rounded}, {14, FontWeight::bold, FontDesign::rounded}},  // 34 smRegularRound
    {{12, FontWeight::bold, FontDesign::standard}, {12, FontWeight::bold, FontDesign::standard}},  // 35 xsBold
    {{12, FontWeight::regular, FontDesign::standard}, {12, FontWeight::bold, FontDesign::standard}},  // 36 xsRegular
    {{8, FontWeight::bold, FontDesign::rounded}, {8, FontWeight::bold, FontDesign::rounded}},  // 37 xxsBoldRound
    {{8, FontWeight::regular, FontDesign::rounded}, {8, FontWeight::bold, FontDesign::rounded}},  // 38 xxsRegularRound
}};

// Indexed by `Spacing`, whose case order it must follow. The length is written out and not tied to
// the enum, so a new case needs a new entry here too or `spacing` would read past the end. Whole
// numbers are exact as doubles, which lets the reverse lookup compare with ==.
constexpr std::array<double, 9> kSpacing = {2, 4, 8, 13, 16, 24, 32, 40, 48};
// Indexed by `Radius` under the same rules. Equal case names do not mean equal values in the two
// scales: `sm` is 12 here but 16 as a spacing, and `md` is 16 here but 24 there.
constexpr std::array<double, 6> kRadius = {4, 8, 12, 16, 24, 32};

// Null means that no callback is installed, and `Kit::font` then treats every design as available.
// It is atomic so that installing a callback on one thread while another looks up a font is not a
// data race.
std::atomic<FontDesignAvailability> gFontDesignAvailability{nullptr};

// The common path of `Kit::color` and `Kit::uiColor`, so both make the same theme choice. With the
// dark theme current `ctBasePlus` becomes `white`, otherwise `graphite`. The choice is made anew
// on each call, so a caller that stores the result of a semantic token keeps the old colour after
// a theme change.
KitColor catalogueColor(Kit::Color token) {
  Kit::Color palette = token;
  // Palette tokens skip the theme provider altogether; their result cannot depend on the theme.
  if (Kit::isSemantic(token)) {
    palette = Kit::paletteCase(token, ThemeProvider::shared().isCurrentTheme(TovrelTheme::dark()));
  }
  // The name passed on is that of the resolved palette case, so a semantic name such as `ctBase`
  // is never looked up from here.
  return ColorCatalogue::shared().color(Kit::rawValue(palette));
}

platform::ui::Color srgb(double red, double green, double blue) { return platform::ui::Color::rgb(red, green, blue, 1.0); }

}  // namespace

// The index is not checked, so `color` must be a declared case; integers from outside go through
// `colorCase` first. The returned view points at a string literal and stays valid for the whole
// run.
std::string_view Kit::rawValue(Color color) { return kColorNames[static_cast<size_t>(color)]; }

std::optional<Kit::Color> Kit::colorFromRawValue(std::string_view rawValue) {
  // Without this test an empty string would match the blank slot at 78 and return a value that
  // names no case.
  if (rawValue.empty()) return std::nullopt;
  for (size_t i = 0; i < kColorNames.size(); ++i) {
    if (kColorNames[i] == rawValue) return static_cast<Color>(i);
  }
  return std::nullopt;
}

// The gate for every colour index that arrives as an integer; past it, the unchecked table reads
// are in range.
std::optional<Kit::Color> Kit::colorCase(int caseIndex) {
  // The order matters: the range tests short-circuit before the table is read, so a negative or
  // too large index never reaches it. The upper test is `>` because `lastColorIndex` (159) is
  // itself a valid case.
  if (caseIndex < 0 || caseIndex > lastColorIndex || kColorNames[static_cast<size_t>(caseIndex)].empty()) {
    return std::nullopt;
  }
  return static_cast<Color>(caseIndex);
}

std::optional<Kit::Font> Kit::fontCase(int caseIndex) {
  // The bound here is a count, not a last index, hence `>=`: 42 is accepted and 43 is not. The
  // font cases have no gap, so a range test is enough.
  if (caseIndex < 0 || caseIndex >= fontCaseCount) return std::nullopt;
  return static_cast<Font>(caseIndex);
}

std::optional<Kit::AWFont> Kit::awFontCase(int caseIndex) {
  // The same test against the shorter scale: 38 is the last index accepted, so an index valid for
  // `Font`, such as 40, can be refused here.
  if (caseIndex < 0 || caseIndex >= awFontCaseCount) return std::nullopt;
  return static_cast<AWFont>(caseIndex);
}

// Built on the first call, with thread-safe initialisation of the local static, and shared by
// reference afterwards. A position in the list is not a case index after the gap: `offWhite` is
// case 79 but stands at position 78.
const std::vector<Kit::Color>& Kit::allColors() {
  static const std::vector<Color> all = [] {
    std::vector<Color> colors;
    // The bound is inclusive, giving 160 indices; `colorCase` rejects 78, which leaves the 159 of
    // `colorCaseCount`.
    for (int i = 0; i <= lastColorIndex; ++i) {
      if (auto color = colorCase(i)) colors.push_back(*color);
    }
    return colors;
  }();
  return all;
}

bool Kit::isSemantic(Color color) { return isSemanticIndex(caseIndex(color)); }

// Takes the theme as an argument and reads no shared state, so either column can be asked for
// whatever theme is current. For `bgBase` the row is 135 - 125 = 10, giving `black` for dark and
// `darkPurple1` for classic.
Kit::Color Kit::paletteCase(Color color, bool darkTheme) {
  // Must come before the subtraction: a palette case below 125 would give a negative offset and
  // one above 155 an offset past the last row.
  if (!isSemantic(color)) return color;
  const SemanticRow& row = kSemantic[static_cast<size_t>(caseIndex(color) - firstSemanticIndex)];
  return darkTheme ? row.dark : row.classic;
}

// Converts the very value `uiColor` returns, so the two forms of a token come from one catalogue
// lookup path.
platform::ui::Color Kit::color(Color color) { return toUi(catalogueColor(color)); }
KitColor Kit::uiColor(Color color) { return catalogueColor(color); }

FontSpec Kit::font(Font font) {
  // Works on its own copy of the row, so the fallback below changes this result and not the table.
  FontSpec spec = kFonts[static_cast<size_t>(font)].uiKit.font();
  if (spec.design != FontDesign::standard) {
    // Loaded once into a local so that the null test and the call use the same pointer, even if
    // another one is installed in between.
    FontDesignAvailability available = gFontDesignAvailability.load();
    // Only the design is given up; size and weight stay. `xxxlLightRounded` becomes 74 light in
    // the standard design when rounded is not offered.
    if (available != nullptr && !available(spec.design)) spec.design = FontDesign::standard;
  }
  return spec;
}

// Reads the other column and does not ask the availability callback, so the table's design is
// returned as it stands.
FontSpec Kit::suFont(Font font) { return kFonts[static_cast<size_t>(font)].view.font(); }
// Gives the same result as the two-argument overload called with false.
FontSpec Kit::awFont(AWFont font) { return kAWFonts[static_cast<size_t>(font)].normal.font(); }
FontSpec Kit::awFont(AWFont font, bool isBoldTextEnabled) {
  const AWFontRow& row = kAWFonts[static_cast<size_t>(font)];
  return (isBoldTextEnabled ? row.boldText : row.normal).font();
}

std::optional<platform::ui::Color> Kit::color(int caseIndex) {
  // `*token` is a scoped enum, which does not convert to int, so this calls the token overload and
  // not itself. The other integer entry points below rely on the same rule.
  if (auto token = colorCase(caseIndex)) return color(*token);
  return std::nullopt;
}

std::optional<KitColor> Kit::uiColor(int caseIndex) {
  if (auto token = colorCase(caseIndex)) return uiColor(*token);
  return std::nullopt;
}

std::optional<FontSpec> Kit::font(int caseIndex) {
  // Forwarding to the token overload keeps the design fallback for callers that use indices.
  if (auto token = fontCase(caseIndex)) return font(*token);
  return std::nullopt;
}

std::optional<FontSpec> Kit::suFont(int caseIndex) {
  if (auto token = fontCase(caseIndex)) return suFont(*token);
  return std::nullopt;
}

double Kit::spacing(Spacing spacing) { return kSpacing[static_cast<size_t>(spacing)]; }
// The argument is ignored because `AWSpacing` has a single case. A second case would need a choice
// here and in `awSpacingFromRawValue`, which repeats the value.
double Kit::awSpacing(AWSpacing) { return 13.0; }
double Kit::radius(Radius radius) { return kRadius[static_cast<size_t>(radius)]; }

// Matches exactly, with no rounding to the nearest step: 13 gives `xsm`, 12 and 13.5 give nothing,
// and neither does NaN, which equals no entry.
std::optional<Kit::Spacing> Kit::spacingFromRawValue(double rawValue) {
  for (size_t i = 0; i < kSpacing.size(); ++i) {
    if (kSpacing[i] == rawValue) return static_cast<Spacing>(i);
  }
  return std::nullopt;
}

std::optional<Kit::AWSpacing> Kit::awSpacingFromRawValue(double rawValue) {
  if (rawValue == 13.0) return AWSpacing::sm;
  return std::nullopt;
}

// Searches the radius scale only, so 12 gives `sm` here although it is no spacing, and 13 gives
// nothing although it is one.
std::optional<Kit::Radius> Kit::radiusFromRawValue(double rawValue) {
  for (size_t i = 0; i < kRadius.size(); ++i) {
    if (kRadius[i] == rawValue) return static_cast<Radius>(i);
  }
  return std::nullopt;
}

// The search runs once, on the first call, and its outcome is kept even when nothing was found.
// Setting the environment variable or adding the catalogue file later in the same run has no
// effect.
const std::optional<KitBundle>& Kit::bundle() {
  static const std::optional<KitBundle> found = []() -> std::optional<KitBundle> {
    // Passing an error code selects the overload of `is_regular_file` that does not throw; a
    // missing or unreadable path simply counts as no catalogue. The code itself is never read.
    std::error_code error;
    auto holdsCatalogue = [&](const std::string& dir) {
      // The emptiness test comes first because an empty directory would otherwise turn into
      // `/colors.csv` and probe the file system root.
      return !dir.empty() && std::filesystem::is_regular_file(dir + "/colors.csv", error);
    };
    // `getenv` returns null for an unset variable, which must not reach the std::string parameter.
    // A variable that is set but names a directory without `colors.csv` does not end the search:
    // the build-time directory is tried next.
    if (const char* fromEnvironment = std::getenv("TOVREL_KIT_BUNDLE"); fromEnvironment != nullptr) {
      if (holdsCatalogue(fromEnvironment)) return KitBundle{fromEnvironment};
    }
    if (holdsCatalogue(TOVREL_KIT_BUNDLE_DIR)) return KitBundle{TOVREL_KIT_BUNDLE_DIR};
    return std::nullopt;
  }();
  return found;
}

const std::vector<platform::ui::Color>& Kit::Gradient::purpleGradientOneColors() {
  static const std::vector<platform::ui::Color> colors = {srgb(0.35, 0.16, 0.74), srgb(0.46, 0.23, 0.87), srgb(0.57, 0.3, 1)};
  return colors;
}

const std::vector<platform::ui::Color>& Kit::Gradient::whiteGradientColors() {
  // The last stop comes from the catalogue, so the first call reads it. Keeping the result is
  // correct because `white` is a palette case; a semantic token here would freeze the theme
  // current at the first call.
  static const std::vector<platform::ui::Color> colors = {srgb(0.95, 0.9, 1), srgb(0.99, 0.985, 1), Kit::color(Color::white)};
  return colors;
}

const platform::ui::Gradient& Kit::Gradient::purpleGradientOne() {
  // The colours come through a function and not a global, so they are sure to be built before the
  // gradient that uses them.
  static const platform::ui::Gradient gradient = platform::ui::Gradient::evenly(purpleGradientOneColors());
  return gradient;
}

const platform::ui::Gradient& Kit::Gradient::whiteGradient() {
  static const platform::ui::Gradient gradient = platform::ui::Gradient::evenly(whiteGradientColors());
  return gradient;
}

const platform::ui::Gradient& Kit::Gradient::purpleGradientOneTwoColor() {
  // Takes the first two of the three stops, leaving out the lightest purple, and shares the colour
  // list so that a change there reaches both gradients.
  static const platform::ui::Gradient gradient =
      platform::ui::Gradient::evenly({purpleGradientOneColors()[0], purpleGradientOneColors()[1]});
  return gradient;
}

const platform::ui::Gradient& Kit::Gradient::whiteGradientTwoColor() {
  // The catalogue's `white` is dropped from this gradient but still looked up if this is the first
  // use, since the whole colour list is built before its first two entries are taken.
  static const platform::ui::Gradient gradient =
      platform::ui::Gradient::evenly({whiteGradientColors()[0], whiteGradientColors()[1]});
  return gradient;
}

// Scales the distance from the input's lower bound and adds it to the output's: 5 from [0, 10] to
// [100, 200] is 100 + 5 * (100 / 10) = 150, and 15 gives 250. The output bounds may run downwards:
// 2 from [0, 10] to [1, 0] is 1 + 2 * (-0.1) = 0.8.
double convert(double value, double ofRangeMin, double rangeMax, double outputRangeMin, double outputRangeMax) {
  return outputRangeMin + (value - ofRangeMin) * ((outputRangeMax - outputRangeMin) / (rangeMax - ofRangeMin));
}

// Replaces whatever was installed before; null brings back the state in which every design counts
// as available. Fonts already handed out are values and keep their design, so install the callback
// before the first font lookup.
void setFontDesignAvailability(FontDesignAvailability availability) { gFontDesignAvailability.store(availability); }

}  // namespace tovrel
