/*
 * Checks motion-activity queries against an installed history, then injected faults, then the
 * history saved to and loaded from a file. History and faults are installed through free functions
 * rather than on a manager, so each test sets them first and then queries through a temporary
 * manager. The executor handed to a query runs the work at once, which lets a test check captured
 * results straight after the call.
 */
#include "platform/motion/MotionActivity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace platform::motion {
namespace {

MotionActivity at(double seconds, bool automotive = false) {
  MotionActivity activity;
  activity.startDate = Date(seconds);
  activity.automotive = automotive;
  activity.stationary = !automotive;
  activity.confidence = MotionActivityConfidence::high;
  return activity;
}

void runNow(std::function<void()> work) { work(); }

class MotionActivityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // History and faults outlast a test body, also one that an ASSERT leaves early, so they are
    // reset here and not at the end of each test.
    setMotionActivityFaults({});
    installMotionActivityHistory(nullptr);
  }
};

TEST_F(MotionActivityTest, QueryReturnsActivitiesStartingInTheClosedSpan) {
  // The starts are given as 300, 100, 200, 400. The span 100 to 300 keeps both of its ends, drops
  // 400, and the result comes back ordered by start: 100, 200, 300.
  installMotionActivityHistory(std::make_shared<MotionActivityHistory>(
      std::vector<MotionActivity>{at(300), at(100), at(200, true), at(400)}));
  std::optional<std::vector<MotionActivity>> got;
  MotionActivityManager().queryActivityStarting(Date(100), Date(300), runNow, [&](auto activities, auto error) {
    EXPECT_FALSE(error);
    got = activities;
  });
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].startDate, Date(100));
  EXPECT_TRUE((*got)[1].automotive);
  EXPECT_EQ((*got)[2].startDate, Date(300));
}

TEST_F(MotionActivityTest, Faults) {
  MotionActivityFaults unavailable;
  unavailable.unavailable = true;
  setMotionActivityFaults(unavailable);
  EXPECT_FALSE(MotionActivityManager::isActivityAvailable());
  int calls = 0;
  MotionActivityManager().queryActivityStarting(Date(0), Date(1), runNow, [&](auto activities, auto error) {
    ++calls;
    EXPECT_FALSE(activities);
    EXPECT_TRUE(error);
  });
  MotionActivityFaults failing;
  failing.queryError = "Not authorised";
  setMotionActivityFaults(failing);
  MotionActivityManager().queryActivityStarting(Date(0), Date(1), runNow, [&](auto, auto error) {
    ++calls;
    EXPECT_EQ(error->message, "Not authorised");
  });
  // A silent fault means the callback is not called at all, not even with an error, so the count
  // stays at the 2 reached by the queries above.
  MotionActivityFaults silent;
  silent.silent = true;
  setMotionActivityFaults(silent);
  MotionActivityManager().queryActivityStarting(Date(0), Date(1), runNow, [&](auto, auto) { ++calls; });
  EXPECT_EQ(calls, 2);
}

TEST_F(MotionActivityTest, HistoryFileRoundTripAndBadLines) {
  const std::string path = ::testing::TempDir() + "motion-history-" + std::to_string(::getpid()) + ".jsonl";
  MotionActivityHistory history({at(10.5, true), at(20)});
  const Status saved = history.save(path);
  ASSERT_TRUE(saved.ok()) << saved.error().describe();
  auto loaded = MotionActivityHistory::load(path);
  ASSERT_TRUE(loaded) << loaded.error().describe();
  EXPECT_EQ(loaded.value().activities(), history.activities());

  const char* bad[] = {"{\"confidence\":1}", "{\"startDate\":1,\"confidence\":3}", "{\"startDate\":1,\"walking\":1}",
                       "[1,2]"};
  for (const char* line : bad) {
    // The bad line follows a good one and an empty one, so the expected ":3:" also shows that
    // blank lines are skipped but still counted.
    std::ofstream(path, std::ios::trunc) << "{\"startDate\":0}\n\n" << line << "\n";
    auto failed = MotionActivityHistory::load(path);
    ASSERT_FALSE(failed) << line;
    EXPECT_NE(failed.error().describe().find(":3:"), std::string::npos) << failed.error().describe();
  }
  EXPECT_FALSE(MotionActivityHistory::load("/nonexistent/history"));
}

}  // namespace
}  // namespace platform::motion
