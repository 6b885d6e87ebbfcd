/*
 * Checks the start-sleep control from the stored presets to the link a tap hands over. The fixture
 * gives each test its own preset store and a fixed time, and the tests follow the control's steps:
 * the provider picks a preset and remembers it, the widget turns it into label, image, status and
 * tint, and a tap performs the intent. The query that offers presets for configuration is tested
 * on the same store. Localization tables are cleared, so expected texts are often the keys
 * themselves.
 */
#include "Glanceboard/Control Center/StartSleepControlWidget/StartSleepControlWidget.h"

#include <gtest/gtest.h>

#include "Glanceboard/Control Center/OpenTovrelControlWidget.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "TovrelKit/Kit.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/widgets/Widgets.h"
#include "tests/Glanceboard/support/Pinned.h"
#include "tests/Glanceboard/support/TemporarySuite.h"

namespace glanceboard {
namespace {

using platform::format::UnitDuration;
using test::Pinned;
using test::TemporarySuite;
using test::wall;
using tovrel::Kit;
using Widget = StartSleepControlWidget;

// The type decides which value is set: 0 gets the time 07:00, 1 gets 90 minutes, and another or
// absent type gets neither.
AlarmPresetEntry preset(std::optional<std::string> id, std::optional<std::int64_t> type, bool hasAlarm = true,
                        std::optional<std::string> title = std::nullopt) {
  AlarmPresetEntry e;
  e.id = std::move(id);
  e.alarmType = type;
  e.hasAlarm = hasAlarm;
  e.alarmTitle = std::move(title);
  if (type == 0) e.alarmTime = wall("UTC", 2026, 12, 31, 7, 0);
  if (type == 1) e.alarmDuration = DurationMeasurement{90, UnitDuration::minutes()};
  return e;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no table loaded a lookup returns its key, which the expected labels rely on.
    clearLocalizedTables();
    // The widget center is shared by the whole process, so requests left by another test would be
    // counted here.
    platform::widgets::WidgetCenter::shared().clearRequests();
  }
  void TearDown() override { platform::widgets::WidgetCenter::shared().clearRequests(); }
  // Replaces the stored list as a whole; an empty vector leaves no presets.
  void store(const std::vector<AlarmPresetEntry>& presets) { WidgetSharedStoreManager().setAlarmPresetEntries(presets); }
  static std::optional<std::string> remembered() { return WidgetSharedStoreManager().firstFallbackAlarmID(); }
  // Counts reload requests for this control's kind since the start of the test. Nothing clears
  // them in between, so the expected numbers in a test add up.
  static std::size_t reloads() {
    std::size_t n = 0;
    for (const auto& r : platform::widgets::WidgetCenter::shared().requests()) n += r.kind == std::string(Widget::kind);
    return n;
  }
  TemporarySuite suite;
  Pinned pinned{"UTC", "en_US", wall("UTC", 2026, 12, 31, 1, 0)};
  // Starts at the same moment as the pinned clock, one hour after the midnight start used by the
  // running presets.
  platform::dispatch::SimulatedDispatch sim{wall("UTC", 2026, 12, 31, 1, 0)};
};

TEST_F(ControlTest, RendersLabelImageStatusAndTintByTheTables) {
  // A night started an hour ago from "run" (paused) and "live" (running).
  auto paused = preset("run", 1);
  paused.startedDate = wall("UTC", 2026, 12, 31, 0, 0);
  paused.isSleepTrackingPaused = true;
  auto pausedElsewhere = paused;
  // The same paused night under an identifier that isn't the active one, so the pause must not
  // show.
  pausedElsewhere.id = "other";
  auto pausedNotStarted = paused;
  // Keeps the pause flag and the active identifier but has no start, which separates the status
  // text from the eye image.
  pausedNotStarted.startedDate.reset();
  auto live = preset("run", 0);
  live.startedDate = wall("UTC", 2026, 12, 31, 0, 0);
  auto durationWithout = preset("d", 1);
  durationWithout.alarmDuration.reset();
  // Pause and running state show for the preset whose identifier matches this one. Both the paused
  // and the live preset carry it.
  WidgetSharedStoreManager::shared().setActiveAlarmID("run");
  const std::string brief = *formattedAsDurationWithBriefHoursAndMinutes({90, UnitDuration::minutes()});
  const auto purple = Kit::color(Kit::Color::controlWidgetPurple);
  const auto green = Kit::color(Kit::Color::controlWidgetGreen);
  const auto sky = Kit::color(Kit::Color::controlWidgetSkyBlue);

  struct Case {
    std::optional<AlarmPresetEntry> entry;
    std::string label, image, status;
    platform::ui::Color tint;
    const char* why;
  };
  // The label takes a title that isn't empty, then falls back to the kind. The tint is blue
  // without an entry, sky blue without an alarm, purple for times and the placeholder, and green
  // for the rest.
  const std::vector<Case> cases = {
      {std::nullopt, "controlCenter.startSleep.displayName", "eyeClosedSymbol", "controlCenter.startSleep.notActive",
       platform::ui::Color::blue(), "preview: no entry"},
      {preset("open-alarms", std::nullopt), "controlCenter.startSleep.addPreset", "plusSymbol",
       "controlCenter.startSleep.notActive", purple, "placeholder"},
      {preset(std::nullopt, 0), "controlCenter.startSleep.addPreset", "plusSymbol", "controlCenter.startSleep.notActive",
       purple, "no identifier counts as the placeholder"},
      {preset("t", 0, true, "Weekday"), "Weekday", "alarmSymbol", "controlCenter.startSleep.notActive", purple, "titled"},
      {preset("t", 0, true, ""), "controlCenter.startSleep.alarm", "alarmSymbol", "controlCenter.startSleep.notActive",
       purple, "an empty title falls through to the kind"},
      {preset("t", 0, false), "controlCenter.startSleep.noAlarm", "noAlarmSymbol", "controlCenter.startSleep.notActive",
       sky, "time without alarm"},
      {preset("k", std::nullopt), "controlCenter.startSleep.noAlarm", "thunderSymbol",
       "controlCenter.startSleep.notActive", green, "no kind"},
      {durationWithout, "Untitled", "thunderSymbol", "controlCenter.startSleep.notActive", green, "duration, none set"},
      {preset("d", 1), brief, "thunderSymbol", "controlCenter.startSleep.notActive", green, "duration"},
      {preset("x", 7), "controlCenter.startSleep.noAlarm", "thunderSymbol", "controlCenter.startSleep.notActive", green,
       "another kind"},
      {paused, brief, "eyeSymbol", "liveActivity.sleepTracking.paused", green, "paused active alarm"},
      {pausedNotStarted, brief, "thunderSymbol", "liveActivity.sleepTracking.paused", green,
       "paused, not in progress: no eye"},
      {pausedElsewhere, brief, "thunderSymbol", "controlCenter.startSleep.notActive", green, "paused, another alarm"},
      {live, "controlCenter.startSleep.alarm", "alarmSymbol", "controlCenter.startSleep.active", purple, "running"},
  };
  for (const auto& c : cases) {
    // Titles and formatted durations pass through the lookup unchanged, so one comparison serves
    // keys and plain texts.
    EXPECT_EQ(localizedString(Widget::toggleLabelKey(c.entry)), c.label) << c.why;
    EXPECT_EQ(Widget::imageName(c.entry), c.image) << c.why;
    EXPECT_EQ(Widget::activeStatus(c.entry), c.status) << c.why;
    EXPECT_EQ(Widget::iconTint(c.entry), c.tint) << c.why;
  }
  // The placeholder preset shows the system's plus symbol, an entry without identifier the asset.
  const auto placeholder = Widget::content({Widget::TovrelAlarm::placeholder(), preset("open-alarms", 0), false, false});
  // imageName answers "plusSymbol" for both kinds of missing preset, as the table shows; the
  // difference arises in content, where the first flag marks a system symbol.
  EXPECT_EQ(placeholder.image, (platform::controls::ControlImage{"plus.circle.fill", true, true}));
  const auto noID = Widget::content({Widget::TovrelAlarm::placeholder(), preset(std::nullopt, 0), false, false});
  EXPECT_EQ(noID.image, (platform::controls::ControlImage{"plusSymbol", false, true}));
  // The active identifier was written through the shared manager, so it is cleared again before
  // the next test.
  WidgetSharedStoreManager::shared().setActiveAlarmID(std::nullopt);
}

// The control is a toggle, but both directions hand over the same link, and the app is opened to
// do the work.
TEST_F(ControlTest, TapHandsTheEscapedLinkOverOnceEitherWay) {
  registerStartSleepControlServices();
  registerOpenTovrelControlServices();
  // The service receives a function that builds the bundle. Each control is attached under its own
  // kind, which is the name used to look it up in the taps below.
  platform::controls::ControlService service([] {
    platform::widgets::WidgetBundle bundle{"test", {}};
    for (auto configuration : {StartSleepControlWidget::body(), OpenTovrelControlWidget::body()}) {
      auto member = platform::widgets::BundleMember(configuration.kind, platform::widgets::MemberRole::control,
                                                    configuration.kind);
      member.attach<platform::controls::ControlAttachment>(configuration);
      bundle.members.push_back(member);
    }
    return bundle;
  });
  // Holds characters with a meaning in a link, so the escaping is tested along the whole path and
  // not just in the link function.
  auto odd = preset("a/b?c=1", 0, true, "Odd");
  store({odd});
  auto configuration = service.configuration(Widget::kind, "a/b?c=1");
  ASSERT_TRUE(configuration) << configuration.error().describe();
  auto off = service.tap(Widget::kind, configuration.value());
  ASSERT_TRUE(off) << off.error().describe();
  // The preset isn't running, so a tap asks for the opposite state, on.
  EXPECT_EQ(off.value().newValue, true);
  EXPECT_EQ(off.value().handedURLs, std::vector<std::string>{"controlCenter://start-sleep-tracking/a%2Fb%3Fc%3D1"});
  EXPECT_TRUE(off.value().openedApp);

  // Running now: switching it off sends the same link.
  odd.startedDate = wall("UTC", 2026, 12, 31, 0, 0);
  store({odd});
  // A start date alone isn't enough to be running; the preset must be the active one too.
  WidgetSharedStoreManager::shared().setActiveAlarmID("a/b?c=1");
  auto on = service.tap(Widget::kind, configuration.value());
  ASSERT_TRUE(on);
  EXPECT_EQ(on.value().newValue, false);
  // The new value also reaches the intent as its parameter.
  EXPECT_EQ(on.value().parameters["value"], false);
  EXPECT_EQ(on.value().handedURLs, off.value().handedURLs);
  WidgetSharedStoreManager::shared().setActiveAlarmID(std::nullopt);

  // A preset whose identifier is the empty text makes no start link: the link opens the app.
  StartSleepControlWidgetIntent empty(Widget::TovrelAlarm{"", "x"});
  // Performed directly, not by a tap, so the link is in the result and doesn't add to the
  // service's list counted below.
  EXPECT_EQ(empty.perform().value().opensURL, "controlCenter://open-tovrel");
  auto open = service.tap(OpenTovrelControlWidget::kind, platform::json::Value::object());
  ASSERT_TRUE(open);
  EXPECT_EQ(open.value().handedURLs, std::vector<std::string>{"controlCenter://open-tovrel"});
  EXPECT_EQ(service.handedURLs().size(), 3u);  // one per tap
  EXPECT_FALSE(StartSleepControlWidgetIntent().perform());  // no preset to start
}

// The choice runs from the configured preset to the remembered one, then to the first in the list,
// then to the placeholder. The steps build on each other: the store and the reload count carry
// over, so their order matters.
TEST_F(ControlTest, ValueProviderFallsBackAndReloadsOnlyWhenTheRememberedPresetChanges) {
  const Widget::ConfigurableProvider provider;
  auto configured = [](std::string id, std::string name) {
    return Widget::SelectAlarmIntent{Widget::TovrelAlarm{std::move(id), std::move(name)}};
  };
  store({preset("a", 0, true, "Renamed"), preset("b", 1), preset("c", 0, true, "Third")});

  // The configured preset, under the configuration's own name; remembered, no reload.
  auto state = provider.currentValue(configured("a", "Old name"));
  EXPECT_EQ(state.tovrelAlarm, (Widget::TovrelAlarm{"a", "Old name"}));
  EXPECT_EQ(state.tovrelAlarmEntry->id, "a");
  // Using the configured preset stores it as the fallback for the day it is deleted.
  EXPECT_EQ(remembered(), "a");
  EXPECT_EQ(reloads(), 0u);

  // Deleted: the remembered preset by its current title; nothing changed, so no reload, however often.
  for (int i = 0; i < 2; ++i) {
    state = provider.currentValue(configured("gone", "Gone"));
    EXPECT_EQ(state.tovrelAlarm, (Widget::TovrelAlarm{"a", "Renamed"}));
  }
  EXPECT_EQ(reloads(), 0u);
  // Written by the test itself, so the provider finds "b" already remembered. That preset has no
  // title and gets the key for an untitled one.
  WidgetSharedStoreManager().setFirstFallbackAlarmID("b");
  EXPECT_EQ(provider.currentValue(configured("gone", "Gone")).tovrelAlarm, (Widget::TovrelAlarm{"b", "controlCenter.startSleep.untitled"}));

  // Nothing remembered that exists: the first preset, remembered, one reload; the next call finds it remembered.
  WidgetSharedStoreManager().setFirstFallbackAlarmID("deleted");
  // An intent without a preset goes straight to the fallback; "deleted" matches nothing, so the
  // first preset is taken.
  state = provider.currentValue({});
  EXPECT_EQ(state.tovrelAlarm, (Widget::TovrelAlarm{"a", "Renamed"}));
  EXPECT_EQ(remembered(), "a");
  EXPECT_EQ(reloads(), 1u);
  // A reload makes the system ask for the value again. If this second call requested another one,
  // the two would go on triggering each other.
  provider.currentValue({});
  EXPECT_EQ(reloads(), 1u);

  // A first preset without identifier: "open-alarms", the remembered identifier cleared (a change: one reload).
  store({preset(std::nullopt, 0, true, "Nameless")});
  state = provider.currentValue({});
  // The identifier is replaced but the title is kept, so this is not the plain placeholder.
  EXPECT_EQ(state.tovrelAlarm, (Widget::TovrelAlarm{"open-alarms", "Nameless"}));
  EXPECT_FALSE(remembered());
  EXPECT_EQ(reloads(), 2u);
  // The remembered identifier is already clear, so clearing it again is no change.
  provider.currentValue({});
  EXPECT_EQ(reloads(), 2u);

  // A first preset whose identifier is empty, or no presets: the placeholder; nothing written or reloaded.
  WidgetSharedStoreManager().setFirstFallbackAlarmID("kept");
  store({preset("", 0)});
  state = provider.currentValue({});
  EXPECT_EQ(state.tovrelAlarm, Widget::TovrelAlarm::placeholder());
  EXPECT_EQ(state.tovrelAlarmEntry->id, "open-alarms");
  // The placeholder isn't remembered, so the earlier choice survives a time without usable
  // presets.
  EXPECT_EQ(remembered(), "kept");
  store({});
  // The configured identifier doesn't help when the list is empty.
  state = provider.currentValue(configured("a", "A"));
  EXPECT_EQ(state.tovrelAlarm.id, "open-alarms");
  EXPECT_FALSE(state.isRunning);
  EXPECT_EQ(remembered(), "kept");
  EXPECT_EQ(reloads(), 2u);

  // The preview reads no store and never runs.
  auto preview = provider.previewValue(configured("a", "A"));
  EXPECT_EQ(preview.tovrelAlarm.id, "a");
  // The preset comes from the configuration alone, so there is no stored entry and no state to
  // show.
  EXPECT_FALSE(preview.tovrelAlarmEntry || preview.isRunning || preview.isPaused);
  EXPECT_EQ(provider.previewValue({}).tovrelAlarm, Widget::TovrelAlarm::placeholder());
}

TEST_F(ControlTest, AlarmQueryAnswersPresetsOrThePlaceholder) {
  const Widget::AlarmQuery query;
  // Two presets share "a" and one has no identifier, to show which one a lookup takes and what
  // becomes of the nameless one.
  store({preset("a", 0, true, "Early Bird"), preset("a", 1, true, "Shadow"), preset("b", 1), preset(std::nullopt, 0, true, "Nap Ärger")});
  auto found = query.entities({"a", "gone", "a"});
  // A repeated identifier is answered twice and an unknown one is dropped.
  ASSERT_EQ(found.size(), 2u);
  // The first preset with the identifier wins; "Shadow" is not reached by it.
  EXPECT_EQ(found[0], (Widget::TovrelAlarm{"a", "Early Bird"}));
  EXPECT_EQ(found[1], found[0]);
  EXPECT_EQ(query.entities({"b"})[0].name, "Untitled");
  // When nothing is found the answer is one placeholder instead of an empty list, so there is
  // still something to pick.
  EXPECT_EQ(query.entities({"gone"}), std::vector<Widget::TovrelAlarm>{(Widget::TovrelAlarm{"open-alarms", "controlCenter.startSleep.addPreset"})});
  auto matching = query.entitiesMatching("BIRD");
  ASSERT_EQ(matching.size(), 1u);
  // The search compares lower-case text, and the result carries the lower-case name.
  EXPECT_EQ(matching[0], (Widget::TovrelAlarm{"a", "early bird"}));
  // A preset without an identifier can be found by name and then has an empty one.
  EXPECT_EQ(query.entitiesMatching("ÄRG")[0], (Widget::TovrelAlarm{"", "nap ärger"}));
  EXPECT_EQ(query.entitiesMatching("zzz")[0].id, "open-alarms");
  // Four presets are stored; both with "a" and the one with "b" remain.
  EXPECT_EQ(query.suggestedEntities().size(), 3u);  // "" (the preset without one) finds no preset

  const auto missing = Widget::TovrelAlarm{"gone", "x"}.displayRepresentation();
  const platform::intents::DisplayRepresentation addPreset{"controlCenter.startSleep.addPreset", "", "addPresetControlCenter"};
  // The representation is looked up in the store by identifier. A preset that is gone appears as
  // an invitation to add one, and its own name "x" is not used.
  EXPECT_EQ(missing, addPreset);
  const auto shown = Widget::TovrelAlarm{"b", "x"}.displayRepresentation();
  EXPECT_EQ(shown.subtitle, "controlCenter.startSleep.untitled");
  // The image follows the stored kind: the duration preset "b" gets the thunder image, the time
  // preset "a" the alarm.
  EXPECT_EQ(shown.image, "thunderControlCenter");
  EXPECT_EQ((Widget::TovrelAlarm{"a", "x"}.displayRepresentation().image), "alarmControlCenter");
  store({});
  EXPECT_EQ(query.suggestedEntities(), std::vector<Widget::TovrelAlarm>{(Widget::TovrelAlarm{"open-alarms", "controlCenter.startSleep.addPreset"})});
}

}  // namespace
}  // namespace glanceboard
