/*
 * Builds the classic and dark theme records, each in a function-local static that is filled on
 * first call and then handed out by const reference. A colour field comes from the Kit palette,
 * from a fixed RGBA value, or from a dynamic colour that picks its value when it is resolved
 * against traits. The provider compares and copies these records by value, so a variation is made
 * by copying one and editing the copy.
 */
#include "TovrelKit/Theme.h"

#include "TovrelKit/Kit.h"

namespace tovrel {
namespace {

KitColor palette(Kit::Color color) { return Kit::uiColor(color); }

// Where the wide layout applies the palette colour, elsewhere black at alpha 0.2.
KitColor wideLayoutDynamic(Kit::Color wideColor) {
  // Captured by value below, so the closure outlives this call, and resolved with the traits it is
  // given rather than here.
  KitColor wide = palette(wideColor);
  return KitColor::dynamic([wide](const ColorTraits& traits) {
    return traits.isWideLayout ? wide.resolved(traits) : Rgba::black(0.2);
  });
}

}  // namespace

const TovrelTheme& TovrelTheme::classic() {
  // The language runs this initialiser once; threads that arrive during the first call wait for it
  // to finish.
  static const TovrelTheme theme = [] {
    const KitColor translucentBlack = KitColor::fixed(Rgba::black(0.2));
    TovrelTheme t;
    // ThemeProvider stores this name and compares it at start, so a changed constant would no
    // longer match a name stored earlier.
    t.name = std::string(Kit::classicThemeName);
    t.tintColor = palette(Kit::Color::mainPurple);
    t.mainBackgroundImage = {"purple_background"};
    t.cellBackground = translucentBlack;
    t.tabBarBackground = KitColor::fixed(Rgba::white());
    t.tabBarUnselectedItemTintColor = palette(Kit::Color::grayThree);
    t.calendarBackground = KitColor::fixed(Rgba::black());
    t.cellMoreIcon = {"icon-more-light"};
    t.alarmCellBackground = translucentBlack;
    t.alarmDragIndicatorAlpha = 1.0;
    t.alarmDragIndicatorEffect = {VisualEffect::Kind::vibrancy, VisualEffect::BlurStyle::dark};
    t.alarmReorderIcon = {"reOrder-light"};
    t.alarmConfigureIcon = {"configure-light"};
    t.alarmWatermarkTint = palette(Kit::Color::purpleOne);
    t.modalCellBackground = translucentBlack;
    t.actionSheetBackground = KitColor::fixed(Rgba::white());
    // Outside the wide layout both settings backgrounds equal the translucent black of the cells
    // above.
    t.settingsHighlightBackground = wideLayoutDynamic(Kit::Color::blackLevelThree);
    t.settingsCellBackground = wideLayoutDynamic(Kit::Color::blackLevelOne);
    t.settingsCellSectionColor = palette(Kit::Color::white50);
    t.settingsCellSwitchOnColor = palette(Kit::Color::greenMoss);
    return t;
  }();
  return theme;
}

const TovrelTheme& TovrelTheme::dark() {
  static const TovrelTheme theme = [] {
    TovrelTheme t;
    t.name = std::string(Kit::darkThemeName);
    t.tintColor = palette(Kit::Color::mainPurple);
    t.mainBackgroundImage = {"black_background"};
    t.cellBackground = palette(Kit::Color::blackLevelOne);
    t.tabBarBackground = KitColor::fixed(Rgba::black());
    t.tabBarUnselectedItemTintColor = palette(Kit::Color::grayThree);
    t.calendarBackground = palette(Kit::Color::blackLevelOne);
    t.cellMoreIcon = {"icon-more-dark"};
    // Components run from 0 to 1, so 28 / 255 gives about 0.11.
    t.alarmCellBackground = KitColor::fixed({28.0 / 255.0, 27.0 / 255.0, 36.0 / 255.0, 1.0});
    t.alarmDragIndicatorAlpha = 0.4;
    t.alarmDragIndicatorEffect = {VisualEffect::Kind::blur, VisualEffect::BlurStyle::dark};
    t.alarmReorderIcon = {"reOrder-dark"};
    t.alarmConfigureIcon = {"configure-dark"};
    t.alarmWatermarkTint = palette(Kit::Color::purpleOne);
    t.modalCellBackground = palette(Kit::Color::blackLevelTwo);
    t.actionSheetBackground = palette(Kit::Color::blackLevelTwo);
    t.settingsHighlightBackground = palette(Kit::Color::blackLevelThree);
    t.settingsCellBackground = palette(Kit::Color::blackLevelTwo);
    t.settingsCellSectionColor = palette(Kit::Color::purpleOne);
    t.settingsCellSwitchOnColor = palette(Kit::Color::purpleOne);
    return t;
  }();
  return theme;
}

const std::vector<TovrelTheme>& TovrelTheme::allThemes() {
  // The vector holds copies, so compare its elements with classic() or dark() by value, not by
  // address.
  static const std::vector<TovrelTheme> themes = {classic(), dark()};
  return themes;
}

}  // namespace tovrel
