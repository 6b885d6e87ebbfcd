// The interface kit's design tokens and their lookup.
//
// Every colour, font, spacing, corner radius and gradient the system draws with is a token nested in
// `Kit`. Other deliverables pass `Kit::Color` and `Kit::Font` tokens across their boundary as the
// one-byte case index, so the case values below are fixed for good: never renumber, reorder or fill
// them (78 of `Kit::Color` stays unassigned). The index entry points check the index and give nothing
// for 78 or past the last case. Palette colours ignore the theme; semantic colours (125 to 155) pick a
// palette colour by the theme provider's current theme on every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelKit/KitColor.h"

namespace tovrel {

// Where the kit finds its own resources (the colour catalogue); see `Kit::bundle()`.
struct KitBundle {
  std::string path;  // a directory

  bool operator==(const KitBundle&) const = default;
};

struct Kit {
  Kit() = delete;

  // Colour tokens. The raw value of a case is its name, which is also its catalogue name.
  enum class Color : std::uint8_t {
    activeGreen = 0,
    appleWatchDarkPurple = 1,
    armyGreen = 2,
    basicGray = 3,
    basicGray50 = 4,
    black = 5,
    black10 = 6,
    black20 = 7,
    black33 = 8,
    black40 = 9,
    black50 = 10,
    black80 = 11,
    blackFour = 12,
    blackInk = 13,
    blackInk10 = 14,
    blackInk30 = 15,
    blackInk50 = 16,
    blackInk60 = 17,
    blackInk80 = 18,
    blackLevelOne = 19,
    blackLevelFour = 20,
    blackLevelThree = 21,
    blackLevelTwo = 22,
    blackThree = 23,
    blackTwo = 24,
    brightGreen = 25,
    brightGreen20 = 26,
    brightOrange = 27,
    brightPink = 28,
    brightPink20 = 29,
    brightPink40 = 30,
    burple = 31,
    classicLevelOne = 32,
    controlWidgetGreen = 33,
    controlWidgetOrange = 34,
    controlWidgetPurple = 35,
    controlWidgetSkyBlue = 36,
    cream = 37,
    darkGreen = 38,
    darkIndigo = 39,
    darkMagenta = 40,
    darkOrange = 41,
    darkOrangeThree = 42,
    darkPurple1 = 43,
    darkPurpleLevelTwo = 44,
    darkRed = 45,
    darkSkyBlue = 46,
    deepLavender = 47,
    deletedSessionBackground = 48,
    demoSessionBackground = 49,
    dimmedWarmYellow = 50,
    eggplant = 51,
    errorPink = 52,
    graphite = 53,
    grayThree = 54,
    grayTwo = 55,
    greenLevelTwo = 56,
    greenMoss = 57,
    greenMoss10 = 58,
    greenMoss30 = 59,
    greenMossDark = 60,
    greenMossDarkMedium = 61,
    lightBlue = 62,
    lightGraphite = 63,
    lightGray = 64,
    lightOrange = 65,
    lightOrange10 = 66,
    lightOrange30 = 67,
    lightOrangeDark = 68,
    lightOrangeShade = 69,
    lightPurple = 70,
    lightViolet = 71,
    magenta = 72,
    magenta70 = 73,
    magenta80 = 74,
    magenta150 = 75,
    mainPurple = 76,
    midnight = 77,
    offWhite = 79,
    orange = 80,
    orangeLevelTwo = 81,
    pastelOrange = 82,
    purple = 83,
    purpleFive = 84,
    purpleFour = 85,
    purpleLevelOne = 86,
    purpleLevelThree = 87,
    purpleLevelTwo = 88,
    purpleOne = 89,
    purpleOne10 = 90,
    purpleOne20 = 91,
    purpleOne30 = 92,
    purpleOne80 = 93,
    purpleOneLevelTwo = 94,
    purpleSix = 95,
    purpleThree = 96,
    purpley = 97,
    skyBlue = 98,
    skyBlue30 = 99,
    skyBlueDeep = 100,
    skyBlueDeep500 = 101,
    sleepQualityRingEnd = 102,
    sleepQualityRingStart = 103,
    green40 = 104,
    sunYellow = 105,
    timeAsleepRingEnd = 106,
    timeAsleepRingStart = 107,
    veryLightPink = 108,
    warmOrange = 109,
    warmYellow = 110,
    white = 111,
    white10 = 112,
    white20 = 113,
    white30 = 114,
    white50 = 115,
    white60 = 116,
    white70 = 117,
    white80 = 118,
    whiteGradientStart = 119,
    whiteTwo = 120,
    noAlarmOrangeGradientTop = 121,
    noAlarmSkyBlueGradientTop = 122,
    timeAlarmPurpleGradientTop = 123,
    durationAlarmGreenGradientTop = 124,
    ctBase = 125,
    ctBasePlus = 126,
    ctBaseSecondary = 127,
    ctBaseTertiary = 128,
    ctAccent = 129,
    ctSurfaceGlassSelection = 130,
    ctHighlight = 131,
    ctOk = 132,
    ctAttention = 133,
    ctAlert = 134,
    bgBase = 135,
    bgLevelOne = 136,
    bgLevelTwo = 137,
    bgDialog = 138,
    inCellBgDefault = 139,
    inCellBgDrag = 140,
    inCellBgTouchdown = 141,
    inDefault = 142,
    inSelected = 143,
    inPlaceholderText = 144,
    inPrimary = 145,
    inPrimaryTouchDown = 146,
    inPrimaryDisabled = 147,
    inLink = 148,
    inSelectionCardDefault = 149,
    inSelectionCardSelected = 150,
    chTickFill = 151,
    chTickFillNeutral = 152,
    chTickStrokeNeutral = 153,
    chBgChartRange = 154,
    dvSubtle = 155,
    chartTickStrokeGray = 156,
    chartTickStrokeLavender = 157,
    chartRangeGray = 158,
    chartRangeLavender = 159,
  };
  static constexpr int colorCaseCount = 159;  // indices 0 to 159 without 78
  static constexpr int lastColorIndex = 159;
  static constexpr int firstSemanticIndex = 125;
  static constexpr int lastSemanticIndex = 155;

  // Font tokens; cases are identified by their index only (no raw values).
  enum class Font : std::uint8_t {
    xxxxlThin = 0,
    xxxlThin = 1,
    xxxlLightRounded = 2,
    xxlBold = 3,
    xxlLight = 4,
    xxlTitle = 5,
    xxlLightRounded = 6,
    xxlRegularRounded = 7,
    xlBold = 8,
    xlLight = 9,
    xlRegular = 10,
    xlTitle = 11,
    xlSemiBoldRounded = 12,
    lgBold = 13,
    lgLight = 14,
    lgRegular = 15,
    lgTitle = 16,
    lgMediumRounded = 17,
    mdLight = 18,
    mdBold = 19,
    mdSemibold = 20,
    mdRegular = 21,
    mdSemiboldRounded = 22,
    baseBold = 23,
    baseRegular = 24,
    baseSemibold = 25,
    baseBoldRound = 26,
    baseSemiboldRound = 27,
    smBold = 28,
    smBoldRounded = 29,
    smSemibold = 30,
    smSemiboldRound = 31,
    smMediumRound = 32,
    smRegular = 33,
    smRegularRounded = 34,
    xsHeavy = 35,
    xsBold = 36,
    xsBoldRound = 37,
    xsRegular = 38,
    xxsHeavy = 39,
    xxBoldRound = 40,
    baseRegularMono = 41,
    baseBoldMono = 42,
  };
  static constexpr int fontCaseCount = 43;

  // The second font scale, resolved to view fonts only.
  enum class AWFont : std::uint8_t {
    xxxlBold = 0,
    xxxlLight = 1,
    xxxlRegular = 2,
    xxxlRegularRound = 3,
    xxlBold = 4,
    xxlLight = 5,
    xxlRegular = 6,
    xxlRegularRound = 7,
    xlBold = 8,
    xlLight = 9,
    xlRegular = 10,
    xlRegularRound = 11,
    xlTitle = 12,
    lgBold = 13,
    lgSemiboldRound = 14,
    lgLight = 15,
    lgRegularRound = 16,
    lgTitle = 17,
    mdLight = 18,
    mdBold = 19,
    mdSemibold = 20,
    mdRegular = 21,
    mdRegularRound = 22,
    baseBold = 23,
    baseRegular = 24,
    baseRegularRound = 25,
    baseBoldRound = 26,
    baseSemiboldRound = 27,
    smBold = 28,
    smBoldRounded = 29,
    smSemibold = 30,
    smSemiboldRound = 31,
    smMediumRound = 32,
    smRegular = 33,
    smRegularRound = 34,
    xsBold = 35,
    xsRegular = 36,
    xxsBoldRound = 37,
    xxsRegularRound = 38,
  };
  static constexpr int awFontCaseCount = 39;

  // Spacing in points; raw values 2, 4, 8, 13, 16, 24, 32, 40, 48 in case order.
  enum class Spacing : std::uint8_t { xxxs, xxs, xs, xsm, sm, md, lg, xl, xxl };
  enum class AWSpacing : std::uint8_t { sm };  // 13
  // Corner radii in points; raw values 4, 8, 12, 16, 24, 32 in case order.
  enum class Radius : std::uint8_t { xxs, xs, sm, md, lg, xl };

  // The kit's gradients, each built once on first use.
  struct Gradient {
    Gradient() = delete;
    static const std::vector<platform::ui::Color>& purpleGradientOneColors();
    static const std::vector<platform::ui::Color>& whiteGradientColors();
    // Evenly spaced gradients of those colours (all three, or the first two).
    static const platform::ui::Gradient& purpleGradientOne();
    static const platform::ui::Gradient& whiteGradient();
    static const platform::ui::Gradient& purpleGradientOneTwoColor();
    static const platform::ui::Gradient& whiteGradientTwoColor();
  };

  // Raw values and case lookup.
  static std::string_view rawValue(Color color);
  // The case whose raw value is exactly `rawValue` (case-sensitive, whole string).
  static std::optional<Color> colorFromRawValue(std::string_view rawValue);
  // The case of index `caseIndex`; nothing for 78, negative indices and past the last case.
  static std::optional<Color> colorCase(int caseIndex);
  static std::optional<Font> fontCase(int caseIndex);
  static std::optional<AWFont> awFontCase(int caseIndex);
  static constexpr int caseIndex(Color color) { return static_cast<int>(color); }
  static constexpr int caseIndex(Font font) { return static_cast<int>(font); }
  // Every colour case in index order (78 skipped).
  static const std::vector<Color>& allColors();
  static bool isSemantic(Color color);
  // The palette case a colour token resolves to under the dark or the classic column; a palette
  // case is itself under both.
  static Color paletteCase(Color color, bool darkTheme);

  // The view colour of a token (semantic tokens by the current theme), with its dark variant where
  // the catalogue has one. Never fails: a name missing from the catalogue gives a clear colour.
  static platform::ui::Color color(Color color);
  // The UIKit-style colour of a token: the same catalogue colour under its name, resolved for the
  // traits where it is drawn.
  static KitColor uiColor(Color color);
  // The UIKit-style font of a token: the system font, with the design only when it is available.
  static FontSpec font(Font font);
  // The view font of a token.
  static FontSpec suFont(Font font);
  static FontSpec awFont(AWFont font);
  static FontSpec awFont(AWFont font, bool isBoldTextEnabled);

  // The same four entries by case index, as other deliverables call them: nothing for an index
  // that names no case (78, negative, past the last case).
  static std::optional<platform::ui::Color> color(int caseIndex);
  static std::optional<KitColor> uiColor(int caseIndex);
  static std::optional<FontSpec> font(int caseIndex);
  static std::optional<FontSpec> suFont(int caseIndex);

  static double spacing(Spacing spacing);
  static double awSpacing(AWSpacing spacing);
  static double radius(Radius radius);
  // The case of exactly that raw value, or nothing.
  static std::optional<Spacing> spacingFromRawValue(double rawValue);
  static std::optional<AWSpacing> awSpacingFromRawValue(double rawValue);
  static std::optional<Radius> radiusFromRawValue(double rawValue);

  // The kit's resource bundle: $TOVREL_KIT_BUNDLE when set, else the directory fixed at build time;
  // absent when neither is a directory holding the catalogue. Looked up once.
  static const std::optional<KitBundle>& bundle();

  // Theme names and the shared-defaults key under which the theme name is stored.
  static constexpr std::string_view selectedTheme = "TovrelTheme";
  static constexpr std::string_view classicThemeName = "general.theme.classic";
  static constexpr std::string_view darkThemeName = "general.theme.dark";
  static constexpr std::string_view systemThemeName = "general.theme.system.selectedName";
  static constexpr std::string_view systemSelectableThemeName = "general.theme.system.selectableName";
};

// A namespace of the kit's application-group helpers; it has no members.
struct TovrelKitAppGroupUtils {
  TovrelKitAppGroupUtils() = delete;
};

// Maps `value` linearly from [ofRangeMin, rangeMax] to [outputRangeMin, outputRangeMax], without
// clamping; equal input bounds give a non-finite result.
double convert(double value, double ofRangeMin, double rangeMax, double outputRangeMin,
               double outputRangeMax);

// Whether the system font offers a design; the UIKit-style font lookup falls back to the plain
// system font when it does not. The view layer installs its answer; until then every design is.
using FontDesignAvailability = bool (*)(FontDesign);
void setFontDesignAvailability(FontDesignAvailability availability);

}  // namespace tovrel
