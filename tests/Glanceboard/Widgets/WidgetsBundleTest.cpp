/*
 * Checks which widgets the extension offers on different platform releases and how they appear in
 * the gallery. bundleOn() runs the launcher's entry point under a chosen release and returns the
 * bundle it registers; the first two tests compare its members, kinds, families and texts with
 * tables written out here. The other two check that the gallery keys resolve in English and German
 * and that the identifier lists keep certain positions. Running release and current locale are
 * process-wide settings, so the code that changes them sets them back afterwards.
 */
#include "Glanceboard/Widgets/WidgetsBundle.h"

#include <gtest/gtest.h>

#include <set>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "Glanceboard/Utils/WidgetIntent.h"
#include "platform/extension/Extension.h"
#include "platform/strings/Strings.h"
#include "platform/calendar/Calendar.h"

namespace glanceboard {
namespace {

using platform::widgets::MemberRole;
using platform::widgets::WidgetBundle;
using platform::widgets::WidgetFamily;

// The bundle the launcher registers on `release`.
WidgetBundle bundleOn(platform::ui::PlatformRelease release) {
  // The release is global, so the old value is kept and put back before returning.
  const auto before = platform::extension::runningRelease();
  platform::extension::setRunningRelease(release);
  platform::extension::ExtensionContext context;
  EXPECT_EQ(platform::extension::runExtension(context, &WidgetLauncher::main), 0);
  auto factories = context.provided<platform::widgets::WidgetBundleRegistration>();
  EXPECT_EQ(factories.size(), 1u);
  // The factory is called while the requested release is still in force, so code that looks at the
  // release during construction sees the same one as main did.
  WidgetBundle bundle = factories.front()();
  platform::extension::setRunningRelease(before);
  return bundle;
}

// Keeps the bundle's member order, so comparing the result with a list checks the order as well as
// the names.
std::vector<std::string> typeNames(const WidgetBundle& bundle) {
  std::vector<std::string> names;
  for (const auto& member : bundle.members) names.push_back(member.typeName);
  return names;
}

// Holds eight names: the seven widgets and, last, the live widget, which does not count towards
// the seven members with the widget role.
const std::vector<std::string> kSeven = {"SleepSummaryWidget", "SleepRingsWidget", "SleepQualityWidget",
                                         "SleepDurationWidget", "Glanceboard",      "StartSleepWidget",
                                         "WeekRingsWidget",    "SleepTrackingLiveWidget"};

TEST(WidgetsBundleTest, MembersFollowTheRelease) {
  struct Case {
    platform::ui::PlatformRelease release;
    const char* bundle;
    bool scheduledAlarm;
    bool controls;
  };
  // The rows sit on both sides of each change. Controls appear from 18.0, along with the other
  // bundle name. The scheduled alarm needs 26.1, and the 26.0 row shows that the minor number is
  // taken into account.
  for (const auto& c : {Case{{17, 5}, "WidgetsBundle17", false, false}, Case{{18, 0}, "WidgetsBundle18", false, true},
                        Case{{26, 0}, "WidgetsBundle18", false, true}, Case{{26, 1}, "WidgetsBundle18", true, true}}) {
    const auto bundle = bundleOn(c.release);
    auto expected = kSeven;
    // The pushes follow the bundle's own order, the scheduled alarm before the controls; swapping
    // them would fail the 26.1 row. That row ends up with 8 + 1 + 2 = 11 names.
    if (c.scheduledAlarm) expected.push_back("ScheduledAlarmLiveActivity");
    if (c.controls) {
      expected.push_back("OpenTovrelControlWidget");
      expected.push_back("StartSleepControlWidget");
    }
    EXPECT_EQ(bundle.name, c.bundle) << c.release.toString();
    EXPECT_EQ(typeNames(bundle), expected) << c.release.toString();
    // Stays at seven on every release in the table, since what is added later has another role.
    EXPECT_EQ(bundle.membersOf(MemberRole::widget).size(), 7u);
    const auto controls = bundle.membersOf(MemberRole::control);
    // An ASSERT, as the lines below index the controls by position.
    ASSERT_EQ(controls.size(), c.controls ? 2u : 0u);
    if (c.controls) {
      EXPECT_EQ(controls[0]->kind, WidgetIntent::openTovrelControlWidgetIdentifier);
      EXPECT_EQ(controls[1]->kind, WidgetIntent::startSleepControlWidgetIdentifier);
    }
  }
}

TEST(WidgetsBundleTest, EachWidgetHasItsKindFamiliesAndOwnGalleryTexts) {
  using F = WidgetFamily;
  using Kind = platform::widgets::LocalizedText::Kind;
  // The last field tells how the gallery text is held: as a key that is still to be looked up, or
  // as text that has already been resolved.
  struct Case {
    const char* type;
    std::string_view kind;
    std::vector<F> families;
    const char* nameKey;
    const char* descriptionKey;
    Kind how;
  };
  const Case cases[] = {
      {"SleepSummaryWidget", WidgetIntent::summaryWidgetIdentifier, {F::accessoryInline, F::accessoryRectangular},
       "widget.summary.displayName", "widget.summary.displayDescription", Kind::text},
      {"SleepRingsWidget", WidgetIntent::sleepRingsWidgetIdentifier, {F::accessoryCircular},
       "widget.sleepRings.displayName", "widget.sleepRings.displayDescription", Kind::text},
      {"SleepQualityWidget", WidgetIntent::qualityWidgetIdentifier,
       {F::accessoryCircular, F::accessoryInline, F::accessoryRectangular}, "widget.quality.displayName",
       "widget.quality.displayDescription", Kind::text},
      {"SleepDurationWidget", WidgetIntent::durationWidgetIdentifier,
       {F::accessoryCircular, F::accessoryInline, F::accessoryRectangular}, "widget.duration.displayName",
       "widget.duration.displayDescription", Kind::key},
      {"Glanceboard", WidgetIntent::reportWidgetIdentifier, {F::systemSmall, F::systemMedium},
       "widget.sleepReport.widgetTitle", "widget.sleepReport.description", Kind::text},
      {"StartSleepWidget", WidgetIntent::startSleepWidgetIdentifier, {F::accessoryCircular, F::accessoryRectangular},
       "widget.startSleep.displayName", "widget.startSleep.displayDescription", Kind::key},
      {"WeekRingsWidget", WidgetIntent::weekRingsWidgetIdentifier, {F::systemSmall, F::systemMedium},
       "widget.weekRings.widgetTitle", "widget.weekRings.widgetDescription", Kind::key},
  };
  // Set before the bundle is built and kept through the comparisons, so texts resolved by the
  // widgets and those resolved below use the same language.
  platform::Locale::setCurrent(platform::Locale("en_US"));
  const auto bundle = bundleOn({26, 1});
  std::set<std::string> galleryKeys;
  for (const auto& c : cases) {
    const auto* widget = bundle.widget(c.kind);
    // Stops the test when no widget has this kind, because the pointer is used right after.
    ASSERT_NE(widget, nullptr) << c.kind;
    EXPECT_EQ(widget->typeName, c.type);
    // This is a vector comparison, so the order of the families counts too.
    EXPECT_EQ(widget->families, c.families) << c.kind;
    EXPECT_EQ(widget->displayName.kind, c.how) << c.kind;
    // For a widget that holds keys the expected value is the key itself; for the others it is the
    // localized text. SleepDurationWidget, for example, must hold "widget.duration.displayName"
    // unresolved.
    const std::string name = c.how == Kind::key ? c.nameKey : localizedString(c.nameKey);
    const std::string description = c.how == Kind::key ? c.descriptionKey : localizedString(c.descriptionKey);
    EXPECT_EQ(widget->displayName.value, name) << c.kind;
    EXPECT_EQ(widget->description.value, description) << c.kind;
    galleryKeys.insert(c.nameKey);
    galleryKeys.insert(c.descriptionKey);
  }
  // Seven widgets, fourteen keys of their own: no widget borrows another's texts.
  EXPECT_EQ(galleryKeys.size(), 14u);
  platform::Locale::setCurrent(std::nullopt);
}

TEST(WidgetsBundleTest, GalleryKeysResolveInEnglishAndGerman) {
  // The tables have to be registered before the lookups below can find anything in "Localizable".
  registerGlanceboardStringTables();
  const char* keys[] = {
      "widget.summary.displayName",    "widget.summary.displayDescription",    "widget.sleepRings.displayName",
      "widget.sleepRings.displayDescription", "widget.quality.displayName", "widget.quality.displayDescription",
      "widget.duration.displayName",   "widget.duration.displayDescription",  "widget.sleepReport.widgetTitle",
      "widget.sleepReport.description", "widget.startSleep.displayName",      "widget.startSleep.displayDescription",
      "widget.weekRings.widgetTitle",  "widget.weekRings.widgetDescription",  "widget.startSleep.alarmPlaceholderTitle"};
  for (const char* locale : {"en_US", "de_DE"}) {
    platform::Locale::setCurrent(platform::Locale(locale));
    // A fresh set for each locale: two keys that resolve to the same text would leave fewer than
    // 15 entries, so a copied translation shows up in the size check.
    std::set<std::string> texts;
    for (const char* key : keys) {
      const auto text = platform::strings::lookup(key, "Localizable");
      ASSERT_TRUE(text) << locale << " " << key;
      EXPECT_FALSE(text->empty());
      texts.insert(*text);
    }
    EXPECT_EQ(texts.size(), std::size(keys)) << locale;
  }
  platform::Locale::setCurrent(platform::Locale("de_DE"));
  // One actual German text shows that the German pass does not merely repeat the English strings.
  EXPECT_EQ(localizedString("widget.weekRings.widgetTitle"), "Wochenringe");
  platform::Locale::setCurrent(std::nullopt);
}

// Checks three positions only: the first and sixth entry of the lock screen list, the sixth being
// a control, and the last complication. Inserting or moving an entry ahead of the sixth shifts it
// and fails here.
TEST(WidgetsBundleTest, KindListsKeepTheirOrder) {
  EXPECT_EQ(WidgetIntent::lockscreenWidgetIdentifiers.front(), "Sleep_Rings_Widget");
  EXPECT_EQ(WidgetIntent::lockscreenWidgetIdentifiers[5], "Open_Alarms_Root_Control_Widget");
  EXPECT_EQ(WidgetIntent::watchComplicationIdentifiers.back(), "Sleep_Summary_Widget");
}

}  // namespace
}  // namespace glanceboard
