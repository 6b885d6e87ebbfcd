/*
 * Builds sleep-tracking contexts by hand and compares what the views make of them with fixed
 * expectations: margins, links, texts, images and geometry. Most cases start from one helper that
 * describes a night with an eight-hour alarm, change a few fields, and then either ask a view for
 * a single value or lay it out and search the text dump. The fixture pins zone, locale and time
 * and registers the string tables first, since the expected texts are localized. One test instead
 * renders stored fixtures to disk through the activity attachments and checks the index that comes
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "Glanceboard/Live Activity/Dynamic Island/DynamicIslandViews.h"
#include "Glanceboard/Live Activity/Lock Screen/LockScreenLiveActivityView.h"
#include "Glanceboard/Live Activity/ScheduledAlarmLiveActivity.h"
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/activities/ActivityRendering.h"
#include "platform/files/Files.h"
#include "platform/ui/AssetCatalogue.h"
#include "platform/ui/Host.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

namespace ui = platform::ui;
using State = SleepTrackingAttributes::ContentState;
using platform::activities::IslandMode;
using platform::Date;

const Date kStart(800000000);

// Gives a night that began at kStart, with the alarm, if there is one, eight hours later. hoursIn
// moves only the state's current date: 2 is a running night, while 9 lies an hour past the alarm
// and stands for an ended one throughout these tests.
SleepTrackingContext night(bool hasAlarm, std::optional<AlarmPresetEntry::Kind> type, double hoursIn = 2) {
  SleepTrackingContext c;
  c.attributes = SleepTrackingAttributes::make(type, hasAlarm, "Weekday", 30.0, true, true, 28800);
  State& s = c.state;
  s.sleepAidTitle = "Rain";
  s.sleepAidHasPlayback = true;
  s.originalSleepAidTrackDuration = 1800;
  s.sleepAidTrackDuration = 1200;
  s.sleepAidStartTime = kStart;
  s.alarmStartTime = kStart;
  // Not assigned for a night without alarm, so only cases with hasAlarm set may dereference it.
  if (hasAlarm) s.alarmEndTime = kStart + 8 * 3600;
  s.currentDate = kStart + hoursIn * 3600;
  s.locale = "en_US";
  return c;
}

class PresentationsTest : public ::testing::Test {
 protected:
  void SetUp() override { registerGlanceboardStringTables(); }
  // A member, so every test gets its own pin. Its time, two hours after kStart, agrees with the
  // default hoursIn of night().
  test::Pinned pinned{"Europe/Berlin", "en_US", kStart + 2 * 3600};
};

TEST_F(PresentationsTest, ConfigurationTable) {
  struct Row {
    const char* what;
    bool hasAlarm;
    std::optional<AlarmPresetEntry::Kind> type;
    bool paused;
    double hoursIn;
    bool goneOff;
    const char* image;
    double bottom, compactLeading;
    bool linked;
  };
  using K = AlarmPresetEntry::Kind;
  // Two things lower the expanded bottom margin from 23 to 20: a pause, and an alarm that is over.
  // An alarm is over when its time has passed (hour 9 of 8) or when alarmHasGoneOff is set early.
  // Only the first of these also narrows the compact leading margin to 8. The flag without an
  // alarm changes nothing, as the third row shows.
  const std::vector<Row> rows = {
      {"no alarm", false, std::nullopt, false, 2, false, "padded_no_alarm_icon", 23, 10, false},
      {"no alarm, paused", false, std::nullopt, true, 2, false, "paused_session", 20, 10, false},
      {"no alarm, gone off", false, std::nullopt, false, 2, true, "padded_no_alarm_icon", 23, 10, false},
      {"alarm, kind absent", true, std::nullopt, false, 2, false, "padded_alarm_icon", 23, 10, false},
      {"alarm, kind absent, paused", true, std::nullopt, true, 2, false, "paused_time_session", 20, 10, false},
      {"duration", true, K::duration, false, 2, false, "padded_duration_icon", 23, 10, false},
      {"duration, paused", true, K::duration, true, 2, false, "paused_duration_session", 20, 10, false},
      {"past the alarm", true, K::time, false, 9, false, "padded_alarm_icon", 20, 8, true},
      {"gone off early", true, K::time, false, 2, true, "padded_alarm_icon", 20, 10, true},
  };
  for (const auto& r : rows) {
    auto c = night(r.hasAlarm, r.type, r.hoursIn);
    c.state.isSleepTrackingPaused = r.paused;
    c.state.alarmHasGoneOff = r.goneOff;
    // Margins, image and link must not depend on the release, so each row runs on both with the
    // same expectations.
    for (auto release : {ui::PlatformRelease{17, 0}, ui::PlatformRelease{18, 0}}) {
      auto p = SleepTrackingLiveWidget::present(c, release);
      EXPECT_EQ(SleepTrackingLiveWidget::compactTrailingImageName(c), r.image) << r.what;
      EXPECT_EQ(p.dynamicIsland.margin(IslandMode::expanded, ui::Edge::bottom), r.bottom) << r.what;
      EXPECT_EQ(p.dynamicIsland.margin(IslandMode::expanded, ui::Edge::leading), 20);
      EXPECT_EQ(p.dynamicIsland.margin(IslandMode::expanded, ui::Edge::top), 0);
      EXPECT_EQ(p.dynamicIsland.margin(IslandMode::compactTrailing, ui::Edge::trailing), 10);
      EXPECT_EQ(p.dynamicIsland.margin(IslandMode::compactLeading, ui::Edge::leading), r.compactLeading) << r.what;
      EXPECT_EQ(p.dynamicIsland.widgetURL.has_value(), r.linked) << r.what;
      if (r.linked) {
        EXPECT_EQ(*p.dynamicIsland.widgetURL, "liveActivity://stop");
      }
    }
  }
  // The releases differ here: 17.0 declares no supplemental family and 18.0 declares one.
  EXPECT_TRUE(SleepTrackingLiveWidget::body(ui::PlatformRelease{17, 0}).supplementalActivityFamilies.empty());
  EXPECT_EQ(SleepTrackingLiveWidget::body(ui::PlatformRelease{18, 0}).supplementalActivityFamilies.size(), 1u);
  auto ended = night(true, AlarmPresetEntry::Kind::time, 9);
  // This night would be linked, like the row past the alarm. Without a stop address there is
  // nothing to link to, and the island must go without rather than fall back on another address.
  ended.attributes.stopSessionUrl.reset();
  EXPECT_FALSE(SleepTrackingLiveWidget::present(ended, ui::PlatformRelease{18, 0}).dynamicIsland.widgetURL);
}

TEST_F(PresentationsTest, ForeignOrMisspeltLinksAreNoLinks) {
  // Scheme and host match in any letter case, as the second address shows.
  for (const char* good : {"liveActivity://stop", "LIVEACTIVITY://Stop", "liveactivity://select-sleep-aid"}) {
    EXPECT_TRUE(liveActivityLink(std::string(good))) << good;
  }
  // The whole address has to match. A known action with a further path component or a query is
  // refused, and so is one that lacks the slashes.
  for (const char* bad : {"https://evil.example/stop", "liveActivity://stop/extra", "liveActivity://stop?x=1",
                          "liveActivity://stpo", "liveActivity:stop", "file:///etc/passwd", ""}) {
    EXPECT_FALSE(liveActivityLink(std::string(bad))) << bad;
  }
  // An ended night normally links to its stop address, so the missing link below comes from the
  // address being foreign and not from the state.
  auto c = night(true, AlarmPresetEntry::Kind::time, 9);
  c.attributes.stopSessionUrl = "https://evil.example";
  EXPECT_FALSE(SleepTrackingLiveWidget::present(c, ui::PlatformRelease{18, 0}).dynamicIsland.widgetURL);
  // The buttons are built from the same attributes on a path of their own, so they are checked
  // separately. The search covers the whole dump, so the address may not turn up as plain text
  // either.
  const std::string dump = ui::dumpLayout(ActionButtonsView{c, false}.body(), {340, 35});
  EXPECT_EQ(dump.find("evil"), std::string::npos);
}

TEST_F(PresentationsTest, LockScreenPaddingsAndHeights) {
  struct Row {
    bool container;
    ui::WidgetRenderingMode mode;
    const char* model;
    bool ended;
    double leading, trailing, height;
  };
  using M = ui::WidgetRenderingMode;
  // The model matters only in full colour without a container, where an iPhone SE gets 2 and 24 in
  // place of 0 and 0. With a container, or in the vibrant mode, the paddings are 14 whatever the
  // model. The height drops to 145 for an ended night, except in StandBy, which keeps 156.
  const std::vector<Row> rows = {
      {true, M::fullColor, "iPhone 15", false, 14, 14, 156},
      {true, M::fullColor, "iPhone 15", true, 14, 14, 145},
      {false, M::fullColor, "iPhone 15", false, 0, 0, 156},  // StandBy
      {false, M::fullColor, "iPhone 15", true, 0, 0, 156},
      {false, M::fullColor, "iPhone SE (2nd generation)", false, 2, 24, 156},
      {false, M::fullColor, "iPhone SE (3rd generation)", false, 2, 24, 156},
      {false, M::vibrant, "iPhone SE (3rd generation)", true, 14, 14, 145},
      {true, M::accented, "iPhone SE (2nd generation)", false, 14, 14, 156},
  };
  for (const auto& r : rows) {
    // Hour 9 is past the alarm at hour 8, so the view takes the night as ended without any flag
    // being set.
    LockScreenLiveActivityView v{r.container, r.mode, night(true, AlarmPresetEntry::Kind::time, r.ended ? 9 : 2), r.model};
    EXPECT_EQ(v.leadingPadding(), r.leading) << r.model;
    EXPECT_EQ(v.trailingPadding(), r.trailing) << r.model;
    EXPECT_EQ(v.height(), r.height) << r.model << r.ended;
  }
}

TEST_F(PresentationsTest, HeaderAndMainBlockByState) {
  auto running = night(true, AlarmPresetEntry::Kind::time);
  const std::string live = ui::dumpLayout(LockScreenLiveActivityView{true, ui::WidgetRenderingMode::fullColor, running, ""}.body(), {364, 160});
  // A running night offers both kinds of control: stopping is a link that opens the application,
  // while the sleep aid runs an intent.
  EXPECT_NE(live.find("link=liveActivity://stop"), std::string::npos);
  EXPECT_NE(live.find("intent=LiveActivitySleepAidAppIntent"), std::string::npos);
  EXPECT_EQ(live.find("Resume"), std::string::npos);

  auto ended = night(true, AlarmPresetEntry::Kind::time, 9);
  const std::string done = ui::dumpLayout(LockScreenLiveActivityView{true, ui::WidgetRenderingMode::fullColor, ended, ""}.body(), {364, 160});
  EXPECT_NE(done.find("In bed 8h 1m"), std::string::npos);  // a minute more than 23:00 to 07:00
  EXPECT_NE(done.find("link=liveActivity://snooze"), std::string::npos);
  // The search names no particular intent, so a control of any kind that runs one would fail here.
  // An ended night has links only.
  EXPECT_EQ(done.find("intent="), std::string::npos);

  auto paused = running;
  paused.state.isSleepTrackingPaused = true;
  // A pause replaces the usual buttons with a single one for resuming.
  ActionButtonsView buttons{paused, false};
  ASSERT_EQ(buttons.buttons().size(), 1u);
  EXPECT_EQ(buttons.buttons()[0].second, "liveActivity://resume");
  paused.state.currentDate = kStart + 9 * 3600;  // paused but ended: snooze and stop
  EXPECT_EQ((ActionButtonsView{paused, false}.buttons().size()), 2u);
  // Each button depends on its own condition: snooze on the flag, stop on its address. With both
  // gone the list is empty, and the view has to cope with that.
  paused.attributes.isSnoozeEnabled = false;
  paused.attributes.stopSessionUrl.reset();
  EXPECT_TRUE((ActionButtonsView{paused, true}.buttons().empty()));
}

TEST_F(PresentationsTest, SelectingASleepAidIsOneButtonElement) {
  auto c = night(false, AlarmPresetEntry::Kind::duration);
  // With the sleep aid disabled the block invites the user to choose one, and that is the element
  // examined here.
  c.state.isSleepAidDisabled = true;
  ui::ViewHost host(LockScreenLiveActivityView{true, ui::WidgetRenderingMode::fullColor, c, ""}.body());
  host.update({364, 160});
  const std::string tree = host.dumpAccessibility();
  // The spoken label has an "a" that the visible text lacks, so the two searches cannot match each
  // other's wording.
  EXPECT_NE(tree.find("Select a sleep aid"), std::string::npos) << tree;
  EXPECT_NE(tree.find("button"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("Select sleep aid"), std::string::npos) << tree;  // the row's own text is hidden
}

TEST_F(PresentationsTest, SmallViewCases) {
  using K = AlarmPresetEntry::Kind;
  // The kind is duration but hasAlarm is false. The flag decides, so title, text and icon are
  // those of a night without alarm.
  auto noAlarm = night(false, K::duration);
  SmallLiveActivityView v{noAlarm};
  EXPECT_EQ(v.titleText(), "Sleep tracking");
  EXPECT_EQ(v.durationText(), "NO ALARM");
  EXPECT_EQ(v.statusIconName(), "live_activity_no_alarm_icon");
  auto nap = night(true, K::duration);
  // 25 minutes count as a nap and 60 do not. The limit lies somewhere between and is not fixed by
  // these two cases.
  nap.state.alarmDuration = platform::format::DurationMeasurement{25, platform::format::UnitDuration::minutes()};
  EXPECT_EQ(SmallLiveActivityView{nap}.titleText(), "Powernap");
  nap.state.alarmDuration->value = 60;
  EXPECT_EQ(SmallLiveActivityView{nap}.titleText(), "Alarm");
  // Without a stored duration the text is worked out from the night's times. The eight hours from
  // start to alarm read as 8h 1m, the same extra minute as in the lock screen's time in bed.
  nap.state.alarmDuration.reset();
  EXPECT_EQ(SmallLiveActivityView{nap}.durationText(), "8h 1m");
  EXPECT_EQ(SmallLiveActivityView{nap}.statusIconName(), "liveActivity_duration_icon");
  auto smart = night(true, K::time);
  EXPECT_EQ(SmallLiveActivityView{smart}.titleText(), "Smart alarm");
  // The smart window alone makes the title "Smart alarm"; the kind stays the same.
  smart.attributes.smartAlarmDurationInMin.reset();
  EXPECT_EQ(SmallLiveActivityView{smart}.titleText(), "Alarm");
  smart.state.isSleepTrackingPaused = true;
  EXPECT_EQ(SmallLiveActivityView{smart}.statusIconName(), "paused_time_session");
  EXPECT_EQ(SmallLiveActivityView{smart}.statusText(), "Paused");
  // rfind with position 0 matches only at the very start, so this tests a prefix. The time of day
  // after it is left open.
  EXPECT_EQ(SmallLiveActivityView{smart}.accessibilityText().rfind("Sleep tracking. Alarm. Alarm at ", 0), 0u)
      << SmallLiveActivityView{smart}.accessibilityText();
}

TEST_F(PresentationsTest, CompactLeadingLabelsAndTimerWidth) {
  using K = AlarmPresetEntry::Kind;
  auto c = night(true, K::time);
  // Counted back from the alarm, so exactly 3600 seconds remain. One second later 3599 remain,
  // which is 59 * 60 + 59, and the label changes from hours to minutes and seconds.
  c.state.currentDate = *c.state.alarmEndTime - 3600;
  EXPECT_EQ(CompactLeadingView{c}.accessibilityLabel(), "one hour until alarm");
  c.state.currentDate = *c.state.alarmEndTime - 3599;
  EXPECT_EQ(CompactLeadingView{c}.accessibilityLabel(), "fifty-nine minutes, fifty-nine seconds until alarm");
  c.state.isSleepTrackingPaused = true;
  EXPECT_EQ(CompactLeadingView{c}.accessibilityLabel(), "Paused until alarm");
  // " in bed" has 7 characters, so finding it at size - 7 means that the label ends with it. The
  // duration before it is not checked.
  EXPECT_EQ(CompactLeadingView{night(false, K::time)}.accessibilityLabel().rfind(" in bed"), 
            CompactLeadingView{night(false, K::time)}.accessibilityLabel().size() - 7);
  // The width is measured from a fixed widest text, not from the time being shown, so the region
  // keeps its size while the digits change. Text and font must stay the same as the view's own,
  // since the comparison is exact.
  const double width = CompactLeadingView::maxWidth();
  EXPECT_GT(width, 40);
  EXPECT_EQ(width, textWidth("59:59:59", ui::Font::system(15, ui::FontWeight::medium)));
  EXPECT_GT(SleepAidView::maxWidth(), 30);
  auto ended = night(true, K::duration, 9);
  // Once the night has ended the count-down gives way to a stop icon, chosen by the kind of alarm.
  EXPECT_NE(ui::dumpLayout(CompactLeadingView{ended}.body(), {84, 36}).find("stop_duration_session"), std::string::npos);
}

TEST_F(PresentationsTest, GaugeGeometryClampsWhateverItIsGiven) {
  CustomGauge g{false, 0.5, 100, 25, tovrel::Kit::Color::purpleOne, {}};
  // Of the width 40, the dot takes 40 - 15 - 15 = 10, and half of the remaining 30 lies before it.
  // The mark takes 40 - 21 - 7 = 12. A window of 25 in 100 begins at three quarters, so the other
  // 28 are split into 21 and 7.
  auto at = g.geometry(40);
  EXPECT_EQ(at.dotLeading, 15);
  EXPECT_EQ(at.dotTrailing, 15);
  EXPECT_EQ(at.markLeading, 21);
  EXPECT_EQ(at.markTrailing, 7);
  struct Row {
    double progress, total;
    std::optional<double> smart;
    double width;
    double dotLeading;
    bool mark;
  };
  // Inputs that plain arithmetic would turn into negative or undefined positions. The gauge clamps
  // progress to 0 through 1: at width 40 the dot stays between 0 and 30. The mark is left out when
  // the total is zero or the window fills it.
  const std::vector<Row> rows = {
      {2.0, 100, std::nullopt, 40, 30, false},   // overfull: at the end
      {-1, 100, std::nullopt, 40, 0, false},     // negative: at the start
      {std::nan(""), 100, 50.0, 40, 0, true},    // NaN as 0
      {0.5, 0, 50.0, 40, 15, false},             // zero total: no mark
      {0.5, 100, 100.0, 40, 15, false},          // window as long as the night
      {0.5, 100, -10.0, 40, 15, true},           // a negative window marks the end
      {1.0, 100, 25.0, 3, 2, true},              // narrow: the minimum width
  };
  for (const auto& r : rows) {
    CustomGauge row{false, r.progress, r.total, r.smart, tovrel::Kit::Color::skyBlue, {}};
    auto geometry = row.geometry(r.width);
    EXPECT_EQ(geometry.dotLeading, r.dotLeading) << r.progress << " " << r.width;
    EXPECT_GE(geometry.dotTrailing, 0);
    EXPECT_EQ(geometry.markLeading.has_value(), r.mark) << r.total;
    // Both mark distances are read together, so they have to be present or absent together.
    if (geometry.markLeading) {
      EXPECT_GE(*geometry.markLeading, 0);
      EXPECT_GE(*geometry.markTrailing, 0);
    }
  }
}

TEST_F(PresentationsTest, TheWakeUpTimeIsALiveClock) {
  // A time far from the one pinned by the fixture. A view reading the process clock would show
  // something other than 7:00.
  auto clock = std::make_shared<platform::VirtualClock>(test::wall("Europe/Berlin", 2026, 3, 2, 7, 0));
  ui::ViewHost host(TimeToWakeUpView{night(true, AlarmPresetEntry::Kind::time, 9)}.body());
  // Set before the first update, so that the first layout already uses this clock.
  host.setClock(clock);
  host.update({364, 80});
  EXPECT_NE(host.dump().find("7:00"), std::string::npos) << host.dump();
  // The spoken label tells the time shown, not the process clock's.
  const auto spoken = [&host] {
    // Walks a fresh accessibility tree at each call, so the second use sees the labels after the
    // clock has moved. std::function is needed because the lambda calls itself.
    std::string labels;
    std::function<void(const ui::AccessibilityElement&)> collect = [&](const ui::AccessibilityElement& e) {
      labels += e.label + "\n";
      for (const auto& child : e.children) collect(child);
    };
    collect(host.accessibilityTree());
    return labels;
  };
  EXPECT_NE(spoken().find("It is 7:00"), std::string::npos) << spoken();
  // Only the clock moves and the same host is updated. The view is not built again, so a time
  // fixed at construction would still read 7:00.
  clock->advance(5 * 60);
  host.update({364, 80});
  EXPECT_NE(host.dump().find("7:05"), std::string::npos) << host.dump();
  EXPECT_NE(spoken().find("It is 7:05"), std::string::npos) << spoken();
}

TEST_F(PresentationsTest, EveryFixtureRendersEveryPresentationWithItsImages) {
  auto text = platform::files::readFile(std::string(NT_SOURCE_DIR) + "/resources/Glanceboard/live-activity/fixtures.json");
  ASSERT_TRUE(text);
  auto fixtures = platform::json::parse(text.value()).value();
  // The variable chooses a directory for the renders, so that they can be looked at. Otherwise
  // they go to a temporary one, kept apart from other processes by the process id.
  const char* keep = std::getenv("NT_LIVE_ACTIVITY_RENDERS");
  const std::filesystem::path root = keep ? keep : std::filesystem::temp_directory_path() / ("live-renders-" + std::to_string(::getpid()));
  for (const auto& fixture : fixtures["fixtures"]) {
    const std::string name = fixture["name"];
    // Any release other than "17.0" is rendered as 18.0.
    const auto release = fixture["release"] == "17.0" ? ui::PlatformRelease{17, 0} : ui::PlatformRelease{18, 0};
    // One directory per fixture name, so names have to be unique or a later fixture writes over an
    // earlier one's files.
    std::filesystem::create_directories(root / name);
    platform::activities::RenderOptions options;
    options.release = release;
    options.timeZone = "Europe/Berlin";
    options.now = Date(fixture["now"].get<double>());
    // The scheduled alarm's fixtures are drawn by its own activity, which has no small family.
    const bool alarm = fixture.value("activityType", "") == platform::alarms::kAlarmActivityType;
    auto index = platform::activities::renderPresentations(
        alarm ? ScheduledAlarmLiveActivity::attachment() : SleepTrackingLiveWidget::attachment(), fixture["attributes"],
        fixture["state"], options, (root / name).string());
    ASSERT_TRUE(index) << name << ": " << index.error().describe();
    // The small family adds a ninth presentation, and only for sleep tracking on 18.0 or later.
    const std::size_t expected = !alarm && release >= ui::PlatformRelease{18, 0} ? 9 : 8;
    EXPECT_EQ(index.value().size(), expected) << name;
    for (const auto& entry : index.value()) {
      // The renderer records missing images and broken parts in its index instead of failing, so
      // success above is not enough.
      EXPECT_TRUE(entry["missingImages"].empty()) << name << " " << entry["presentation"] << entry["missingImages"];
      EXPECT_TRUE(entry["brokenParts"].empty()) << name << " " << entry["presentation"] << entry["brokenParts"];
      EXPECT_TRUE(std::filesystem::file_size(root / name / entry["file"].get<std::string>()) > 0);
    }
  }
}

TEST_F(PresentationsTest, EveryImageTheViewsNameIsInTheCatalogue) {
  // Kept by hand: a name newly used by a view is checked here only once it is added.
  const char* names[] = {
      "padded_duration_icon", "padded_alarm_icon", "padded_no_alarm_icon", "paused_duration_session",
      "paused_time_session", "paused_session", "duration_icon", "liveActivity_duration_icon", "purple_alarm_icon",
      "live_activity_no_alarm_icon", "duration_bell", "alarm_bell", "standby_sleepAid", "select_sleep_aid",
      "start_sleep_aid", "stop_sleep_aid", "stop_duration_session", "stop_alarm_session", "tovrelLogoMark",
      "iconAlarmBell", "iconAlarmSnooze", "xmark", "pause.fill"};
  const auto& catalogue = ui::AssetCatalogue::shared();
  // Some names are pictures and some are symbols; being found as either is enough.
  for (const char* name : names) EXPECT_TRUE(catalogue.hasImage(name) || catalogue.symbol(name)) << name;
}

TEST_F(PresentationsTest, TransitionsAreAttachedInOrder) {
  auto ended = night(true, AlarmPresetEntry::Kind::time, 9);
  const std::string done = ui::dumpLayout(LockScreenLiveActivityView{true, ui::WidgetRenderingMode::fullColor, ended, ""}.body(), {364, 160});
  // The bracketed text is matched whole, so the same transitions in reverse order would fail. The
  // search for opacity alone cannot match this one either, because "move" follows the opening
  // here.
  EXPECT_NE(done.find("[transition: move(bottom), opacity]"), std::string::npos);  // the buttons
  EXPECT_NE(done.find("[transition: opacity]"), std::string::npos);                // wake-up time, time in bed
  const std::string running = ui::dumpLayout(
      LockScreenLiveActivityView{true, ui::WidgetRenderingMode::fullColor, night(true, std::nullopt), ""}.body(), {364, 160});
  EXPECT_NE(running.find("[transition: move(bottom), opacity]"), std::string::npos);  // the sleep-aid block
}

}  // namespace
}  // namespace glanceboard
