/*
 * Runs openAlarmState and resetAlarmState against a real temporary directory and checks what
 * survives from one AlarmManager to the next. Opening an empty directory seeds it, opening it
 * again keeps what is there, resetting seeds it afresh, and corrupt files are reported without
 * being touched. The presets are read back through the shared defaults suite, whose storage
 * directory openAlarmState sets for the whole process, so store() is of use only after an open.
 */
#include "tools/alarm-fixture/AlarmFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "platform/defaults/Defaults.h"
#include "platform/files/Files.h"

namespace glanceboard::fixture {
namespace {

namespace fs = std::filesystem;
using platform::alarms::AlarmManager;
using platform::alarms::AlarmMode;

class AlarmFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. The directory is only
    // cleared here; openAlarmState has to create it.
    dir_ = (fs::temp_directory_path() / ("alarm-fixture-test-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // Undoes the process-wide setting made by openAlarmState before the directory it points to is
    // deleted.
    platform::UserDefaults::setStorageDirectory(std::nullopt);
    fs::remove_all(dir_);
  }
  static WidgetSharedStoreManager store() { return WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()); }

  std::string dir_;
  platform::Date now_{820368000};
};

// Each manager stands for one exthost run: the next one sees what the last one left.
TEST_F(AlarmFixtureTest, KeepsPresetsAndAlarmsBetweenRunsUntilReset) {
  platform::VirtualClock clock(now_);
  {
    AlarmManager first(&clock);
    auto state = openAlarmState(now_, dir_, first);
    ASSERT_TRUE(state) << state.error().describe();
    EXPECT_TRUE(state.value().seeded);
    auto presets = store().checkAndGetAlarmPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[0].id, kWeekdaysPresetID);
    EXPECT_EQ(presets[1].alarmTitle, "Power nap");
    EXPECT_FALSE(presets[2].alarmTitle);
    EXPECT_EQ(store().activeAlarmID(), kWeekdaysPresetID);
    auto alarm = first.alarm(kScheduledAlarmID);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->state.mode, AlarmMode::alert);
    EXPECT_EQ(alarm->metadata["presetID"], kWeekdaysPresetID);
    ASSERT_TRUE(first.countdown(kScheduledAlarmID));
    // A value that seeding does not write: the second run must still find it, and the reset must
    // clear it.
    store().setFirstFallbackAlarmID(std::string(kPowerNapPresetID));
  }
  {
    AlarmManager second(&clock);
    // The hour's difference reaches only openAlarmState; the clock the managers share still stands
    // at now_.
    auto state = openAlarmState(now_ + 3600, dir_, second);
    ASSERT_TRUE(state) << state.error().describe();
    EXPECT_FALSE(state.value().seeded);
    auto alarm = second.alarm(kScheduledAlarmID);
    ASSERT_TRUE(alarm);
    // An alarm left ringing comes back counting down its snooze. The fire date is reckoned from
    // the clock, hence now_ and not now_ + 3600.
    EXPECT_EQ(alarm->state.mode, AlarmMode::countdown);
    EXPECT_EQ(alarm->state.fireDate, now_ + kScheduledAlarmSnooze);
    EXPECT_EQ(store().firstFallbackAlarmID(), kPowerNapPresetID);
    EXPECT_EQ(store().checkAndGetAlarmPresets().front().date, samplePresets(now_).front().date);
    ASSERT_TRUE(second.stop(kScheduledAlarmID));
  }
  {
    AlarmManager third(&clock);
    // Stopping the alarm leaves alarms.json in place, and openAlarmState seeds only when that file
    // is missing, so an empty list stays empty.
    ASSERT_TRUE(openAlarmState(now_, dir_, third));
    EXPECT_TRUE(third.alarms().empty()) << "a stopped alarm stays stopped";
    auto reset = resetAlarmState(now_, dir_, third);
    ASSERT_TRUE(reset) << reset.error().describe();
    EXPECT_TRUE(reset.value().seeded);
    ASSERT_EQ(third.alarms().size(), 1u);
    EXPECT_EQ(third.alarms().front().state.mode, AlarmMode::alert);
    EXPECT_FALSE(store().firstFallbackAlarmID());
  }
}

TEST_F(AlarmFixtureTest, ReportsACorruptSuiteOrStoreAndLeavesItOnDisk) {
  AlarmManager manager;
  auto state = openAlarmState(now_, dir_, manager);
  ASSERT_TRUE(state);
  const std::string suite = state.value().suiteFile;
  const std::string alarms = state.value().alarmsFile;
  struct Case {
    std::string file;
    std::string bytes;
  };
  // The three suite cases are turned down by checkSuite, at its parse, object and decode steps in
  // turn. The two alarms cases get past it and fail when the manager attaches its store.
  const Case cases[] = {
      {suite, "{\"kTRWAlarmPresetsKey\": "},                        // truncated
      {suite, "[1, 2]"},                                            // not a suite
      {suite, R"({"kTRWAlarmPresetsKey": [{"date": "yesterday"}]})"},  // presets that do not decode
      {alarms, "[{\"id\": 3}"},
      {alarms, R"([{"id": "nope", "metadata": {}, "snoozeDuration": 540, "state": {}}])"},
  };
  for (const auto& c : cases) {
    // The reset must come before the write: it clears the previous case's damage, so that just one
    // file is corrupt when `next` opens the directory.
    ASSERT_TRUE(resetAlarmState(now_, dir_, manager));
    ASSERT_TRUE(platform::files::writeFile(c.file, c.bytes));
    AlarmManager next;
    auto opened = openAlarmState(now_, dir_, next);
    ASSERT_FALSE(opened) << c.bytes;
    EXPECT_NE(opened.error().describe().find(c.file), std::string::npos) << opened.error().describe();
    auto kept = platform::files::readFile(c.file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.value(), c.bytes) << "the corrupt file is left as it was";
  }
}

}  // namespace
}  // namespace glanceboard::fixture
