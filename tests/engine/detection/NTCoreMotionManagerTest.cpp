/*
 * Checks how motion records become an automotive share and a bin coverage, and how a query fills
 * the manager's record list. The first two tests set the records directly and need no queue. The
 * query tests install a process-wide motion history, then wait on a promise for the answer.
 */
#include "engine/detection/NTCoreMotionManager.h"

#include <gtest/gtest.h>

#include <future>

namespace nocterra {
namespace {

// Takes minutes and stores seconds. A record carries only its start, so its length follows from
// the next record or the end of the span.
MotionActivityRecord record(double minute, bool automotive = false) {
  return MotionActivityRecord{Date(minute * 60), automotive, !automotive, 2};
}

TEST(NTCoreMotionManager, AutomotiveShare) {
  struct Case {
    const char* what;
    std::vector<MotionActivityRecord> records;
    double from, to, share;  // minutes
  };
  // Share is automotive time over span length: a ride from minute 15 to the end at 20 gives 5/20 =
  // 0.25. The empty span must give 0 instead of dividing by zero.
  const Case cases[] = {
      {"no automotive record", {record(0), record(10)}, 0, 20, 0},
      {"driving until the middle", {record(0, true), record(10)}, 0, 20, 0.5},
      {"the last record counts to the end", {record(0), record(15, true)}, 0, 20, 0.25},
      {"began before the span: not counted", {record(-5, true), record(10)}, 0, 20, 0},
      {"a record exactly at `from` is inside", {record(0, true)}, 0, 20, 1},
      {"empty span", {record(0, true)}, 10, 10, 0},
  };
  for (const Case& c : cases) {
    NTCoreMotionManager manager;
    manager.setActivities(c.records);
    EXPECT_DOUBLE_EQ(manager.automotiveShare(Date(c.from * 60), Date(c.to * 60)), c.share) << c.what;
  }
}

// Coverage is marked bins over all bins, not weighted by length: a record at minute 22 marks only
// the 5-minute last bin and still yields 1/3.
TEST(NTCoreMotionManager, ActivityCoverage) {
  struct Case {
    const char* what;
    std::vector<MotionActivityRecord> records;
    double binMinutes, coverage;
  };
  // A 25-minute span in 10-minute bins has 3 bins, the last 5 minutes long.
  const Case cases[] = {
      {"one in the final, shorter bin", {record(22)}, 10, 1.0 / 3},
      {"one exactly at the end marks the last bin", {record(25)}, 10, 1.0 / 3},
      {"several in one bin mark it once", {record(1), record(2), record(3, true)}, 10, 1.0 / 3},
      {"at `from`, and outside the span", {record(0), record(-1), record(26)}, 10, 1.0 / 3},
      {"every bin", {record(0), record(10), record(20)}, 10, 1},
      {"bin length 0", {record(1)}, 0, 0},
  };
  for (const Case& c : cases) {
    NTCoreMotionManager manager;
    manager.setActivities(c.records);
    EXPECT_DOUBLE_EQ(manager.activityCoverage(Date(0), Date(25 * 60), c.binMinutes * 60), c.coverage) << c.what;
  }
  NTCoreMotionManager manager;
  // This would be 1e15 bins; the result must be 0 without working through them.
  EXPECT_EQ(manager.activityCoverage(Date(0), Date(1e9), 1e-6), 0);  // too many bins
}

class NTCoreMotionManagerQuery : public ::testing::Test {
 protected:
  // Faults and history outlive the manager, so they are cleared here to keep one test's setup out
  // of the next.
  void TearDown() override {
    platform::motion::setMotionActivityFaults({});
    platform::motion::installMotionActivityHistory(nullptr);
  }
};

TEST_F(NTCoreMotionManagerQuery, QueryReplacesTheHistory) {
  platform::motion::MotionActivity driving;
  driving.startDate = Date(600);
  driving.automotive = true;
  platform::motion::MotionActivity still;
  still.startDate = Date(0);
  still.stationary = true;
  // Installed with the later record first; the manager must still list the one at 600 s second.
  platform::motion::installMotionActivityHistory(
      std::make_shared<platform::motion::MotionActivityHistory>(std::vector{driving, still}));
  auto manager = std::make_shared<NTCoreMotionManager>();
  // A leftover record that the query must drop: the size afterwards is 2, not 3.
  manager->setActivities({record(99)});
  std::promise<bool> done;
  manager->queryMotionActivities(Date(0), Date(1200), [&](NocterraResult<bool> result) {
    EXPECT_TRUE(manager->processingQueue()->isCurrent());
    done.set_value(result.value());
  });
  EXPECT_TRUE(done.get_future().get());
  ASSERT_EQ(manager->activities().size(), 2u);
  EXPECT_EQ(manager->activities()[1], (MotionActivityRecord{Date(600), true, false, 0}));

  platform::motion::MotionActivityFaults faults;
  faults.queryError = "Not authorised";
  platform::motion::setMotionActivityFaults(faults);
  std::promise<bool> failed;
  // A failed query arrives as the value false, not as an error result, and empties the list
  // instead of keeping the earlier two records.
  manager->queryMotionActivities(Date(0), Date(1200), [&](NocterraResult<bool> result) { failed.set_value(result.value()); });
  EXPECT_FALSE(failed.get_future().get());
  EXPECT_TRUE(manager->activities().empty());
}

TEST_F(NTCoreMotionManagerQuery, CompletesWhenTheManagerIsGone) {
  auto manager = std::make_shared<NTCoreMotionManager>();
  auto queue = manager->processingQueue();
  std::promise<void> hold;
  queue->async([future = hold.get_future().share()] { future.wait(); });  // keeps the answer queued
  std::promise<bool> done;
  manager->queryMotionActivities(Date(0), Date(1), [&](NocterraResult<bool> result) { done.set_value(result.value()); });
  // The manager must go before the queue is released; otherwise the answer could run while it
  // still exists and the test would prove nothing.
  manager.reset();
  hold.set_value();
  EXPECT_TRUE(done.get_future().get());
}

}  // namespace
}  // namespace nocterra
