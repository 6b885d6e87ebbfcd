/*
 * Checks the identifier parser and AlarmManager: scheduling, snoozing, stopping, observers and the
 * store file. The snooze test passes in a virtual clock, because it checks a computed fire time;
 * the others pass none. The store test hands an alarm from one manager to the next through a file
 * in the temporary directory.
 */
#include "platform/alarms/Alarms.h"

#include <gtest/gtest.h>

#include <tuple>

#include "platform/files/Files.h"

namespace platform::alarms {
namespace {

constexpr const char* kID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";

// Lower case is accepted and comes back in upper case. The bad inputs are empty, undashed, one
// digit short, a path, led by a non-hex G, and trailed by a space.
TEST(Alarms, ParsesOnlyCanonicalUUIDs) {
  EXPECT_EQ(parseUUID("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), kID);
  for (const char* bad : {"", "E6D978245A60520FD39AF0A452D83EF3", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "../../etc/passwd",
                          "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F "}) {
    EXPECT_FALSE(parseUUID(bad)) << bad;
  }
}

TEST(Alarms, SnoozeCountsDownFromNowAndStopRemoves) {
  VirtualClock clock(Date(1000));
  AlarmManager manager(&clock);
  std::vector<std::pair<AlarmPresentationState, bool>> heard;
  manager.addObserver([&](const AlarmPresentationState& s, bool removed) { heard.emplace_back(s, removed); });
  ASSERT_TRUE(manager.schedule(kID, json::Value{{"presetID", kID}}, AlarmMode::alert, 300));
  ASSERT_TRUE(manager.countdown(kID));
  auto alarm = manager.alarm(kID);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(alarm->state.mode, AlarmMode::countdown);
  // 1000 + 300: the countdown starts at the clock's present time and uses the duration given to
  // schedule.
  EXPECT_EQ(alarm->state.fireDate, Date(1300));
  ASSERT_TRUE(manager.stop(kID));
  EXPECT_FALSE(manager.alarm(kID));
  // One call each for schedule, countdown and stop; the last carries removed = true.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_TRUE(heard[2].second);
  // Gone, foreign and malformed identifiers are all refused.
  EXPECT_FALSE(manager.stop(kID));
  EXPECT_FALSE(manager.countdown("00000000-0000-0000-0000-000000000000"));
  EXPECT_FALSE(manager.stop("nope"));
  EXPECT_FALSE(manager.schedule("nope", json::Value::object()));
  EXPECT_FALSE(manager.schedule(kID, json::Value::array()));
}

// A keyed observer is added once per key, so a peer wiring itself again is not told twice.
TEST(Alarms, AKeyedObserverIsAddedOncePerKey) {
  AlarmManager manager;
  int first = 0, second = 0, plain = 0;
  // Both hold 0; the keys are told apart by address.
  const int keyA = 0, keyB = 0;
  manager.addObserver(&keyA, [&](const AlarmPresentationState&, bool) { ++first; });
  // Ignored, as keyA is taken; had it run as well, first would be 101 after the schedule below,
  // not 1.
  manager.addObserver(&keyA, [&](const AlarmPresentationState&, bool) { first += 100; });
  manager.addObserver(&keyB, [&](const AlarmPresentationState&, bool) { ++second; });
  manager.addObserver([&](const AlarmPresentationState&, bool) { ++plain; });
  ASSERT_TRUE(manager.schedule(kID, json::Value{{"presetID", kID}}));
  EXPECT_EQ(std::make_tuple(first, second, plain), std::make_tuple(1, 1, 1));
  // Drops the earlier observers with their keys: 1 + 100 gives 101, where a surviving ++first
  // would make it 102.
  manager.reset();
  manager.addObserver(&keyA, [&](const AlarmPresentationState&, bool) { first += 100; });
  ASSERT_TRUE(manager.schedule(kID, json::Value{{"presetID", kID}}));
  EXPECT_EQ(first, 101) << "a reset manager takes the key again";
}

TEST(Alarms, TheStoreKeepsAlarmsBetweenManagersAndRefusesACorruptFile) {
  auto dir = files::temporaryDirectory();
  ASSERT_TRUE(dir);
  const std::string path = dir.value() + "/alarms-store-test.json";
  (void)files::removeFile(path);
  {
    AlarmManager first;
    ASSERT_TRUE(first.attachStore(path));
    // The explicit fire date 42 must come back after the reload, not one worked out from 540.
    ASSERT_TRUE(first.schedule(kID, json::Value{{"presetID", kID}}, AlarmMode::countdown, 540, Date(42)));
  }
  AlarmManager second;
  ASSERT_TRUE(second.attachStore(path));
  auto alarm = second.alarm(kID);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(alarm->state.fireDate, Date(42));
  EXPECT_EQ(alarm->metadata["presetID"], kID);

  // The outer array is not closed, so this is not JSON: attaching fails, the manager stays empty
  // and the file keeps its bytes.
  ASSERT_TRUE(files::writeFile(path, "[{\"id\": 3}"));
  AlarmManager third;
  EXPECT_FALSE(third.attachStore(path));
  EXPECT_TRUE(third.alarms().empty());
  EXPECT_EQ(files::readFile(path).valueOr(""), "[{\"id\": 3}");  // left for the user to see
  (void)files::removeFile(path);
}

}  // namespace
}  // namespace platform::alarms
