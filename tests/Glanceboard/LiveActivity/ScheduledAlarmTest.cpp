/*
 * Checks the scheduled alarm's activity at two levels. The first tests decode a state from JSON,
 * present it and read the resulting views through a host with a fixed clock, comparing text dump,
 * accessibility labels and taps with a table. The later ones run an alarm manager and an activity
 * center together: taps on hosted buttons change the alarm, the center's content follows, and the
 * view is presented again from that content.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Glanceboard/Live Activity/ScheduledAlarmLiveActivity.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "TovrelKit/Kit.h"
#include "platform/alarms/AlarmActivities.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Host.h"

namespace glanceboard {
namespace {

namespace ui = platform::ui;
namespace activities = platform::activities;
using platform::Date;
using platform::alarms::AlarmManager;
using platform::alarms::AlarmPresentationState;
using tovrel::Kit;

// The same identifier in two spellings. The tests schedule and decode the lower-case one and
// expect the upper-case one back from intents and activity states, so a comparison with the wrong
// spelling fails.
constexpr const char* kAlarm = "9d4e7a2c-1b3f-4c5d-8e6f-0a1b2c3d4e5f";
constexpr const char* kAlarmUpper = "9D4E7A2C-1B3F-4C5D-8E6F-0A1B2C3D4E5F";
constexpr const char* kPreset = "3F2B8C1E-6A4D-4E7B-9C1A-2D5E8F7A6B01";
const Date kNow(820368000);

ui::EnvironmentValues environment() {
  ui::EnvironmentValues env;
  env.locale = "en_US";
  env.timeZone = "Europe/Berlin";
  env.colorScheme = ui::ColorScheme::dark;
  return env;
}

// A hosted view with what it showed after its first update. dump and labels are copies from that
// moment and do not follow later taps; host stays usable for tapping.
struct Hosted {
  std::unique_ptr<ui::ViewHost> host;
  std::string dump;
  std::vector<std::string> labels;  // accessibility labels, depth first
};

// A parent comes before its children and empty labels are skipped, so the first entry is the
// topmost labelled element.
void collectLabels(const ui::AccessibilityElement& e, std::vector<std::string>& out) {
  if (!e.label.empty()) out.push_back(e.label);
  for (const auto& c : e.children) collectLabels(c, out);
}

// The result points into the tree passed in, so the caller has to keep that tree in a variable for
// as long as the pointer is used.
const ui::AccessibilityElement* element(const ui::AccessibilityElement& e, const std::string& label) {
  if (e.label == label) return &e;
  for (const auto& c : e.children) {
    if (const auto* found = element(c, label)) return found;
  }
  return nullptr;
}

Hosted host(const View& view, ui::Size size) {
  Hosted h;
  h.host = std::make_unique<ui::ViewHost>(view, environment());
  // The clock stands still at kNow and has to be set before the update, since the count-downs are
  // laid out against it. A fire date of kNow + 412 thus always reads 6:52.
  h.host->setClock(std::make_shared<platform::VirtualClock>(kNow));
  h.host->update(size);
  h.dump = h.host->dump();
  collectLabels(h.host->accessibilityTree(), h.labels);
  return h;
}

// Goes through the decoder instead of filling the state directly, so that unknown mode names can
// be tried as well. The fire date travels as seconds since the reference date and is left out when
// absent.
ScheduledAlarmContext context(const std::string& modeJSON, std::optional<Date> fireDate = std::nullopt) {
  platform::json::Value state{{"alarmID", kAlarm}, {"mode", modeJSON}};
  if (fireDate) state["fireDate"] = fireDate->timeIntervalSinceReferenceDate();
  auto decoded = AlarmPresentationState::decode(state);
  EXPECT_TRUE(decoded) << modeJSON;
  return ScheduledAlarmContext{ScheduledAlarmAttributes{RecurringAlarmMetadata{kPreset}}, decoded.value(), "", false};
}

// Resolved for the dark scheme, the one environment() sets, or the colours would not compare with
// the dump.
std::string hex(Kit::Color token) { return Kit::color(token).hexString(ui::ColorScheme::dark); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ScheduledAlarmTest : public ::testing::Test {
 protected:
  void SetUp() override { registerGlanceboardStringTables(); }
};

TEST_F(ScheduledAlarmTest, PresentsEachModeAsTheTableSays) {
  struct Row {
    const char* mode;
    std::optional<Date> fireDate;
    const char* stateIcon;
    std::vector<std::string> status;                            // texts of the status line, none when empty
    std::vector<std::pair<std::string, Kit::Color>> buttons;  // label and capsule, left to right
    // Runs parallel to buttons: the entry at an index is the action of the button at the same
    // index, so both lists need the same length.
    std::vector<std::string> actions;
    const char* compactTrailing;  // what the compact trailing region shows
  };
  // 412 seconds are 6 * 60 + 52, hence 6:52 in both the status line and the compact region. Cancel
  // carries the action "stop", the same as Stop. A null last column means that the compact
  // trailing region must be empty.
  const std::vector<Row> rows = {
      {"alert", std::nullopt, "iconAlarmBell", {"Ringing"},
       {{"Stop", Kit::Color::purpleOne}, {"Snooze", Kit::Color::white20}}, {"stop", "snooze"}, "iconAlarmBell"},
      {"countdown", kNow + 412, "iconAlarmSnooze", {"Snoozing 6:52"}, {{"Cancel", Kit::Color::purpleOne}},
       {"stop"}, "6:52"},
      {"paused", std::nullopt, "iconAlarmSnooze", {}, {}, {}, nullptr},
      // A mode this build does not know is shown as paused.
      {"alertingLater", std::nullopt, "iconAlarmSnooze", {}, {}, {}, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mode);
    const auto c = context(r.mode, r.fireDate);
    const auto p = ScheduledAlarmLiveActivity::present(c);
    const auto lock = host(p.lockScreen, activities::kLockScreenMediumSize);

    // Header: the brand as one element, the state icon in warm yellow as a template.
    EXPECT_TRUE(contains(lock.dump, "name=\"tovrelLogoMark\"")) << lock.dump;
    EXPECT_TRUE(contains(lock.dump, std::string("name=\"") + r.stateIcon + "\"")) << lock.dump;
    EXPECT_EQ(lock.labels.front(), "Tovrel");

    // Status line.
    for (const auto& text : r.status) EXPECT_TRUE(contains(lock.dump, "\"" + text + "\"")) << text << "\n" << lock.dump;
    if (r.status.empty()) {
      EXPECT_FALSE(contains(lock.dump, "Ringing"));
      EXPECT_FALSE(contains(lock.dump, "Snoozing"));
    }

    // Buttons, in order, each running the intent with the upper-case identifier and its action.
    std::vector<std::string> buttonLabels;
    // Picks the three known button labels out of all labels in reading order. Comparing the whole
    // list then checks the order and also that no button appears which the row does not name.
    for (const auto& l : lock.labels) {
      if (l == "Stop" || l == "Snooze" || l == "Cancel") buttonLabels.push_back(l);
    }
    std::vector<std::string> expectedLabels;
    for (const auto& b : r.buttons) expectedLabels.push_back(b.first);
    EXPECT_EQ(buttonLabels, expectedLabels);
    for (std::size_t i = 0; i < r.buttons.size(); ++i) {
      // The dump gives a button's capsule before its label. Searching backwards from the label
      // finds the nearest capsule, and the colour has to lie between the two; a search through the
      // whole dump could hit another button's colour.
      const auto at = lock.dump.find("\"" + r.buttons[i].first + "\"");
      ASSERT_NE(at, std::string::npos);
      const auto capsule = lock.dump.rfind("Capsule", at);
      ASSERT_NE(capsule, std::string::npos);
      EXPECT_TRUE(contains(lock.dump.substr(capsule, at - capsule), hex(r.buttons[i].second)))
          << r.buttons[i].first << "\n" << lock.dump.substr(capsule, at - capsule);
      EXPECT_TRUE(contains(lock.dump, std::string("intent=RecurringAlarmActionIntent(alarmID:") + kAlarmUpper +
                                          ",action:" + r.actions[i] + ")"))
          << lock.dump;
    }
    EXPECT_TRUE(lock.host->brokenParts().empty()) << lock.dump;

    // Compact trailing: the bell, the count-down, or nothing.
    const auto trailing = host(p.dynamicIsland.compactTrailing, activities::kCompactRegionSize);
    if (!r.compactTrailing) {
      EXPECT_TRUE(p.dynamicIsland.compactTrailing.isEmpty()) << trailing.dump;
    } else {
      EXPECT_TRUE(contains(trailing.dump, r.compactTrailing)) << trailing.dump;
    }

    // A tap outside the buttons (on the brand) opens the host application, on the lock screen and in the island.
    const auto tree = lock.host->accessibilityTree();
    // The pointer leads into the tree held just above; calling accessibilityTree() inside the
    // argument would leave it dangling.
    const auto* brandElement = element(tree, "Tovrel");
    ASSERT_TRUE(brandElement);
    const auto brand = brandElement->frame;
    // Taps the middle of the brand's frame, a point outside the buttons. Exactly one address may
    // have been opened afterwards.
    ASSERT_TRUE(lock.host->tap(ui::Point{brand.origin.x + brand.size.width / 2, brand.origin.y + brand.size.height / 2}));
    EXPECT_EQ(lock.host->openedURLs(), std::vector<std::string>{ScheduledAlarmLiveActivity::openAppURL});
    EXPECT_EQ(p.dynamicIsland.widgetURL, ScheduledAlarmLiveActivity::openAppURL);
    EXPECT_EQ(p.activityBackgroundTint, Kit::color(Kit::Color::black50));
    EXPECT_EQ(p.dynamicIsland.keylineTint, Kit::color(Kit::Color::purpleOne));
  }
}

TEST_F(ScheduledAlarmTest, TheCountdownTimerIsLightOnTheLockScreenAndRegularInTheIsland) {
  const auto c = context("countdown", kNow + 412);
  const auto light = Kit::suFont(Kit::Font::xlLight).description();
  const auto regular = Kit::suFont(Kit::Font::xlRegular).description();
  // The flag changes only the timer's font. The prefix is light in both cases, so it is compared
  // with the same font each time.
  for (bool prominent : {true, false}) {
    const auto line = ScheduledAlarmStatusView{c.state, prominent}.countdownLine();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->runs().size(), 2u);
    const auto& prefix = line->runs()[0];
    const auto& timer = line->runs()[1];
    EXPECT_EQ(prefix.text, "Snoozing ") << "the prefix keeps its trailing space";
    EXPECT_EQ(prefix.font->description(), light);
    EXPECT_EQ(prefix.color, Kit::color(Kit::Color::white).opacity(0.8));
    EXPECT_EQ(timer.font->description(), prominent ? light : regular);
    EXPECT_EQ(timer.color, Kit::color(Kit::Color::white));
    ASSERT_TRUE(timer.dynamic) << "a live timer, not a fixed text";
    // One element for the whole line, counting down to the fire date.
    const auto shown = host(ScheduledAlarmStatusView{c.state, prominent}.body(), {364, 60});
    EXPECT_EQ(shown.labels, std::vector<std::string>{"Snoozing 6:52"});
  }
  // Only a count-down has this line; an alert gives none, not an empty one.
  EXPECT_FALSE((ScheduledAlarmStatusView{context("alert").state, true}.countdownLine()));
}

// The alarm service drives the activity: a tap on Snooze counts down from the snooze length, the
// count-down's end rings again, Cancel stops the alarm and its activity goes; each change re-renders.
TEST_F(ScheduledAlarmTest, SnoozeCountsDownAndStopEndsTheActivity) {
  // Declared before the manager, which runs on its clock, so that it is destroyed after it.
  platform::dispatch::SimulatedDispatch sim(kNow);
  AlarmManager manager(&sim.clock());
  activities::ActivityCenter center;
  // Puts an intent that acts on this test's manager into the shared registry, which is how a tap
  // on a hosted button reaches the alarm below.
  registerRecurringAlarmActionIntent(platform::intents::IntentRegistry::shared(), manager);
  ASSERT_TRUE(platform::alarms::presentAlarmActivities(manager, center));
  // The snooze length is 540 seconds, which the count-down shows as 9:00.
  ASSERT_TRUE(manager.schedule(kAlarm, RecurringAlarmMetadata{kPreset}.encode(), platform::alarms::AlarmMode::alert, 540));
  const auto attachment = ScheduledAlarmLiveActivity::attachment();

  // Presents anew from what the center holds at the moment of the call, so each use shows whether
  // the last change got through. No active activity gives nothing.
  auto shown = [&]() -> std::optional<Hosted> {
    auto listed = center.activities(platform::alarms::kAlarmActivityType);
    if (listed.empty() || listed.front().state != activities::ActivityState::active) return std::nullopt;
    auto p = attachment.present(listed.front().attributes, listed.front().content.state, ui::PlatformRelease{26, 1});
    EXPECT_TRUE(p) << p.error().describe();
    Hosted h = host(p.value().lockScreen, activities::kLockScreenMediumSize);
    return h;
  };
  auto ringing = shown();
  ASSERT_TRUE(ringing);
  EXPECT_TRUE(contains(ringing->dump, "\"Ringing\""));

  ASSERT_TRUE(ringing->host->tap("snooze"));
  // The tap's effect is examined only after the simulated dispatch has run all its work.
  sim.runUntilIdle();
  // Simulated time has not moved yet, so the fire date is the start plus the whole snooze length.
  EXPECT_EQ(manager.alarm(kAlarm)->state.fireDate, kNow + 540);
  auto snoozed = shown();
  ASSERT_TRUE(snoozed);
  EXPECT_TRUE(contains(snoozed->dump, "\"Snoozing 9:00\"")) << snoozed->dump;
  EXPECT_TRUE(contains(snoozed->dump, "name=\"iconAlarmSnooze\""));
  EXPECT_FALSE(snoozed->host->tap("snooze")) << "no Snooze while snoozed";

  // Moves exactly to the fire date, so an alarm counts as due at that very second. Moving the
  // clock is followed by an explicit call that fires what is due.
  sim.advanceClock(540);
  ASSERT_TRUE(manager.fireDueAlarms());
  auto again = shown();
  ASSERT_TRUE(again);
  EXPECT_TRUE(contains(again->dump, "\"Ringing\"")) << "the snooze's end rings again";

  // Snoozed a second time because Cancel is offered only during a count-down.
  ASSERT_TRUE(again->host->tap("snooze"));
  sim.runUntilIdle();
  auto cancel = shown();
  ASSERT_TRUE(cancel);
  ASSERT_TRUE(cancel->host->tap("cancel"));
  sim.runUntilIdle();
  EXPECT_FALSE(manager.alarm(kAlarm));
  EXPECT_FALSE(shown());
  EXPECT_TRUE(center.activities(platform::alarms::kAlarmActivityType).empty()) << "dismissed at once";

  // The shared registry outlives this test while the manager does not, so the intent is registered
  // again without it before the manager goes.
  registerRecurringAlarmActionIntent();
}

TEST_F(ScheduledAlarmTest, ActivitiesFollowTheAlarmsTheyShow) {
  AlarmManager manager;
  // This center is not tied to the manager, so the type is registered by hand and activities
  // change only when the test synchronizes them.
  activities::ActivityCenter center;
  platform::alarms::registerAlarmActivityType(center);
  // An activity left from an alarm that is no longer scheduled ends; a missing one starts.
  auto stale = center.request(platform::alarms::kAlarmActivityType, platform::alarms::AlarmAttributes{}.encode(),
                              {AlarmPresentationState{"00000000-0000-0000-0000-000000000001", platform::alarms::AlarmMode::alert, std::nullopt}.encode()});
  ASSERT_TRUE(stale);
  ASSERT_TRUE(manager.schedule(kAlarm, RecurringAlarmMetadata{kPreset}.encode()));
  ASSERT_TRUE(platform::alarms::synchronizeAlarmActivities(manager, center));
  auto listed = center.activities(platform::alarms::kAlarmActivityType);
  // One entry means both halves worked: the left-over activity is gone and the scheduled alarm has
  // its own.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front().content.state["alarmID"], kAlarmUpper);
  EXPECT_EQ(listed.front().attributes["metadata"]["presetID"], kPreset);
  // In step: a second pass changes nothing.
  ASSERT_TRUE(platform::alarms::synchronizeAlarmActivities(manager, center));
  // An equal id shows that the activity was kept, not ended and replaced by one with the same
  // content.
  EXPECT_EQ(center.activities(platform::alarms::kAlarmActivityType).front().id, listed.front().id);
  // Metadata of another application's kind is no scheduled alarm of ours to present.
  EXPECT_FALSE(ScheduledAlarmLiveActivity::attachment().present(platform::alarms::AlarmAttributes{}.encode(),
                                                                listed.front().content.state, ui::PlatformRelease{26, 1}));
}

}  // namespace
}  // namespace glanceboard
