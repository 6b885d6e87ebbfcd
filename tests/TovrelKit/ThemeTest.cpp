// The two theme records.
#include <gtest/gtest.h>

#include "TovrelKit/Kit.h"
#include "TovrelKit/Theme.h"

namespace tovrel {
namespace {

// Samples fields from both records. Colours that come from the catalogue are compared by name, the
// others by the Rgba value any() returns. The two records are read side by side so that a value
// copied into the wrong one is noticed.
TEST(TovrelTheme, RecordsHoldTheirFields) {
  const TovrelTheme& classic = TovrelTheme::classic();
  const TovrelTheme& dark = TovrelTheme::dark();
  EXPECT_EQ(classic.name, "general.theme.classic");
  EXPECT_EQ(dark.name, "general.theme.dark");
  EXPECT_EQ(classic.tintColor.name(), "mainPurple");
  EXPECT_EQ(classic.mainBackgroundImage.name, "purple_background");
  EXPECT_EQ(dark.mainBackgroundImage.name, "black_background");
  EXPECT_EQ(classic.cellBackground.any(), Rgba::black(0.2));
  EXPECT_EQ(dark.cellBackground.name(), "blackLevelOne");
  EXPECT_EQ(classic.tabBarBackground.any(), Rgba::white());
  EXPECT_EQ(dark.tabBarBackground.any(), Rgba::black());
  EXPECT_EQ(classic.cellMoreIcon.name, "icon-more-light");
  // The extra parentheses keep the commas inside the braces from being read as further macro
  // arguments.
  EXPECT_EQ(dark.alarmCellBackground.any(), (Rgba{28 / 255.0, 27 / 255.0, 36 / 255.0, 1}));
  EXPECT_EQ(classic.alarmDragIndicatorAlpha, 1.0);
  EXPECT_EQ(dark.alarmDragIndicatorAlpha, 0.4);
  EXPECT_EQ(classic.alarmDragIndicatorEffect.kind, VisualEffect::Kind::vibrancy);
  EXPECT_EQ(dark.alarmDragIndicatorEffect.kind, VisualEffect::Kind::blur);
  EXPECT_EQ(dark.alarmConfigureIcon.name, "configure-dark");
  EXPECT_EQ(dark.settingsCellSectionColor.name(), "purpleOne");
  EXPECT_EQ(classic.settingsCellSwitchOnColor.name(), "greenMoss");
}

// The second member of the traits is the wide layout flag. In classic it switches both settings
// colours from translucent black to an opaque level colour, while the light or dark style passed
// beside it does not change the expected result.
TEST(TovrelTheme, ClassicSettingsColoursFollowTheWideLayout) {
  const TovrelTheme& classic = TovrelTheme::classic();
  const Rgba levelThree = Kit::uiColor(Kit::Color::blackLevelThree).any();
  const Rgba levelOne = Kit::uiColor(Kit::Color::blackLevelOne).any();
  EXPECT_EQ(classic.settingsHighlightBackground.resolved({UserInterfaceStyle::light, true}), levelThree);
  EXPECT_EQ(classic.settingsHighlightBackground.resolved({UserInterfaceStyle::light, false}), Rgba::black(0.2));
  EXPECT_EQ(classic.settingsCellBackground.resolved({UserInterfaceStyle::dark, true}), levelOne);
  EXPECT_EQ(classic.settingsCellBackground.resolved({}), Rgba::black(0.2));
  // Dark gives blackLevelThree even for default traits, where classic falls back to black at 0.2.
  EXPECT_EQ(TovrelTheme::dark().settingsHighlightBackground.resolved({}), levelThree);
}

TEST(TovrelTheme, EqualityIsFieldByField) {
  // Stops the test here if the list is short, because the next lines index it. The order is
  // classic, then dark.
  ASSERT_EQ(TovrelTheme::allThemes().size(), 2u);
  EXPECT_EQ(TovrelTheme::allThemes()[0], TovrelTheme::classic());
  EXPECT_EQ(TovrelTheme::allThemes()[1], TovrelTheme::dark());
  EXPECT_NE(TovrelTheme::classic(), TovrelTheme::dark());

  TovrelTheme copy = TovrelTheme::classic();
  EXPECT_EQ(copy, TovrelTheme::classic());  // copies share the dynamic colours' providers
  // One changed number is enough to make a copy unequal. The semantic colour lookup depends on
  // this, since it picks its column by comparing whole themes.
  copy.alarmDragIndicatorAlpha = 0.9;
  EXPECT_NE(copy, TovrelTheme::classic());

  TovrelTheme renamed = TovrelTheme::dark();
  renamed.name = "mine";
  EXPECT_NE(renamed, TovrelTheme::dark());
  TovrelTheme retinted = TovrelTheme::dark();
  retinted.tintColor = Kit::uiColor(Kit::Color::purpleOne);
  EXPECT_NE(retinted, TovrelTheme::dark());
  // A dynamic colour made anew is another object, even with the same behaviour.
  TovrelTheme rebuilt = TovrelTheme::classic();
  rebuilt.settingsCellBackground = KitColor::dynamic([](const ColorTraits&) { return Rgba::black(0.2); });
  EXPECT_NE(rebuilt, TovrelTheme::classic());
}

}  // namespace
}  // namespace tovrel
