/*
 * Checks queues, timers, work items, groups and the notification center under virtual time and on
 * real threads. While a SimulatedDispatch exists, posted work waits in it and the clock stands
 * still until the test runs tasks, moves time or waits, so order and dates can be compared
 * exactly; it is constructed before the queues and timers of its test. The ThreadedDispatch tests
 * construct none, so their work runs on real threads and they share results through atomics,
 * mutexes and groups. BothModes runs one body either way.
 */
#include "platform/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace platform::dispatch {
namespace {

const Date kStart(788918400);  // 2026-01-01 00:00 UTC

// Tasks due at the same moment run in the order they were posted, whichever queue they belong to;
// a task posted by a running one joins at the end.
TEST(SimulatedDispatch, RunsDueTasksInTimeThenPostingOrderAcrossQueues) {
  SimulatedDispatch sim(kStart);
  std::vector<std::string> order;
  auto serial = DispatchQueue::makeSerial("serial");
  DispatchQueue::main()->asyncAfter(2, [&] { order.push_back("main+2"); });
  serial->async([&] { order.push_back("serial+0"); });
  DispatchQueue::global(QualityOfService::userInitiated)->async([&] { order.push_back("global+0"); });
  DispatchQueue::main()->async([&] {
    order.push_back("main+0");
    DispatchQueue::main()->async([&] { order.push_back("posted by main+0"); });
  });
  serial->asyncAfter(1, [&] { order.push_back("serial+1"); });

  // Nothing runs until the test says so.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(sim.pendingTaskCount(), 5u);

  // Three tasks due now plus the one posted by main+0. The two delayed tasks stay, since this call
  // does not move the clock.
  EXPECT_EQ(sim.runUntilIdle(), 4u);
  EXPECT_EQ(order, (std::vector<std::string>{"serial+0", "global+0", "main+0", "posted by main+0"}));
  EXPECT_EQ(sim.now(), kStart);

  // Moving the clock alone runs nothing; running what is due then catches up in time order.
  sim.advanceClock(5);
  EXPECT_EQ(order.size(), 4u);
  EXPECT_EQ(sim.runUntilIdle(), 2u);
  EXPECT_EQ(order.back(), "main+2");
  EXPECT_EQ(order[4], "serial+1");
  EXPECT_EQ(currentClock().now(), kStart + 5);
}

TEST(SimulatedDispatch, FastForwardSetsTheClockToEachTaskAndEndsAtTheTarget) {
  SimulatedDispatch sim(kStart);
  std::vector<double> seen;
  // Posted as 30, 10, 20 and run as 10 and 20 within the 25 seconds. The clock then goes on from
  // 20 to 25, and the task at 30 waits for the next call.
  for (double delay : {30.0, 10.0, 20.0}) {
    DispatchQueue::main()->asyncAfter(delay, [&] { seen.push_back(currentClock().now() - kStart); });
  }
  EXPECT_EQ(sim.nextTaskDate(), kStart + 10);
  EXPECT_EQ(sim.fastForwardBy(25), 2u);
  EXPECT_EQ(seen, (std::vector<double>{10, 20}));
  EXPECT_EQ(sim.now(), kStart + 25);
  EXPECT_EQ(sim.fastForwardUntilIdle(), 1u);
  EXPECT_EQ(sim.now(), kStart + 30);
}

TEST(SimulatedDispatch, StepsByHand) {
  SimulatedDispatch sim(kStart);
  int ran = 0;
  auto queue = DispatchQueue::makeSerial("stepped");
  queue->async([&] { ++ran; });
  queue->async([&] { ++ran; });
  EXPECT_TRUE(sim.runNextTask());
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(sim.runNextTask());
  EXPECT_FALSE(sim.runNextTask());
  EXPECT_EQ(ran, 2);
}

TEST(SimulatedDispatch, ANightOfTimersRunsInVirtualTime) {
  SimulatedDispatch sim(kStart);
  int checks = 0;
  int ticks = 0;
  auto check = Timer::scheduledTimer(300, true, [&](Timer&) { ++checks; });
  auto tick = Timer::scheduledTimer(0.5, true, [&](Timer&) { ++ticks; });
  const auto began = std::chrono::steady_clock::now();
  sim.fastForwardBy(8 * 3600);
  const auto took = std::chrono::steady_clock::now() - began;
  // 8 h are 28800 s: 28800 / 300 = 96 and 28800 / 0.5 = 57600, both counting the fire at the very
  // end. The next check is then due at 97 * 300 = 29100.
  EXPECT_EQ(checks, 96);
  EXPECT_EQ(ticks, 57600);
  EXPECT_EQ(check->fireDate(), kStart + 97 * 300);
  // Not a speed target (that is the benchmark's job), only a guard against real sleeping.
  EXPECT_LT(std::chrono::duration<double>(took).count(), 30.0);
  check->invalidate();
  tick->invalidate();
}

TEST(Timer, InvalidateStopsFiresAlsoFromInsideTheBlock) {
  SimulatedDispatch sim(kStart);
  int fires = 0;
  auto timer = Timer::scheduledTimer(10, true, [&](Timer& self) {
    // Fires at 10, 20 and 30; invalidating in the third keeps the ones at 40 to 100 from coming.
    if (++fires == 3) {
      self.invalidate();
    }
  });
  sim.fastForwardBy(100);
  EXPECT_EQ(fires, 3);
  EXPECT_FALSE(timer->isValid());

  int once = 0;
  auto single = Timer::scheduledTimer(5, false, [&](Timer&) { ++once; });
  sim.fastForwardBy(100);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(single->isValid());

  int never = 0;
  auto cancelled = Timer::scheduledTimer(5, true, [&](Timer&) { ++never; });
  cancelled->invalidate();
  sim.fastForwardBy(100);
  EXPECT_EQ(never, 0);
}

TEST(Timer, MissedFiresCollapseOntoTheGrid) {
  SimulatedDispatch sim(kStart);
  std::vector<double> fired;
  auto timer = Timer::scheduledTimer(10, true, [&](Timer&) { fired.push_back(currentClock().now() - kStart); });
  sim.advanceClock(35);  // the loop was busy past three fire dates
  // The passed dates 10, 20 and 30 give one late fire at 35. The next comes at 40, on the grid
  // counted from the start, and not at 45.
  sim.runUntilIdle();
  sim.fastForwardBy(10);
  EXPECT_EQ(fired, (std::vector<double>{35, 40}));
  timer->invalidate();
}

TEST(DispatchWorkItem, CancelledBeforeStartNeverRuns) {
  SimulatedDispatch sim(kStart);
  int ran = 0;
  // The two items add 1 and 10, so the sum tells which ran: 1 is the kept one alone, 11 would be
  // both.
  auto kept = std::make_shared<DispatchWorkItem>([&] { ran += 1; });
  auto cancelled = std::make_shared<DispatchWorkItem>([&] { ran += 10; });
  DispatchQueue::main()->asyncAfter(60, kept);
  DispatchQueue::main()->asyncAfter(60, cancelled);
  sim.fastForwardBy(30);
  cancelled->cancel();
  sim.fastForwardBy(60);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(cancelled->isCancelled());
}

TEST(DispatchGroup, NotifiesOnceEmptyAndWaitDrivesVirtualTime) {
  SimulatedDispatch sim(kStart);
  DispatchGroup group;
  std::vector<std::string> order;
  auto worker = DispatchQueue::global(QualityOfService::userInitiated);
  worker->async(group, [&] { order.push_back("a"); });
  group.enter();
  // The lambda holds a copy of group, and leave() on the copy has to balance enter() on the
  // original, so copies must share one count.
  DispatchQueue::main()->asyncAfter(120, [&, group]() mutable {
    order.push_back("b");
    group.leave();
  });
  group.notify(DispatchQueue::main(), [&] { order.push_back("notified"); });

  // A wait with a limit moves the clock up to that limit and returns false if the group is still
  // not empty. The one without a limit goes on to +120, when "b" leaves.
  EXPECT_FALSE(group.wait(60));  // "b" is due only at +120
  EXPECT_EQ(sim.now(), kStart + 60);
  EXPECT_TRUE(group.wait());
  EXPECT_EQ(sim.now(), kStart + 120);
  sim.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "notified"}));

  // An empty group notifies at once (on the next run).
  bool early = false;
  // The temporary group is gone before the block runs, and the block still has to run.
  DispatchGroup().notify(DispatchQueue::main(), [&] { early = true; });
  sim.runUntilIdle();
  EXPECT_TRUE(early);
}

TEST(DispatchQueue, SyncRunsOnTheTargetQueue) {
  SimulatedDispatch sim(kStart);
  auto serial = DispatchQueue::makeSerial("target");
  bool onTarget = false;
  bool mainBefore = isMainThread();
  // Nothing here tells the simulation to run: sync has to get the block done before it returns,
  // and serial must no longer be the current queue afterwards.
  serial->sync([&] { onTarget = serial->isCurrent() && !isMainThread(); });
  EXPECT_TRUE(mainBefore);
  EXPECT_TRUE(onTarget);
  EXPECT_FALSE(serial->isCurrent());
}

TEST(DispatchQueueDeathTest, SyncOntoTheCurrentQueueFailsLoudly) {
  // The threadsafe style starts the test program afresh for the child instead of going on from a
  // plain fork, which matters when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SimulatedDispatch sim(kStart);
        auto serial = DispatchQueue::makeSerial("self");
        serial->async([&] { serial->sync([] {}); });
        sim.runUntilIdle();
      },
      "deadlocks");
}

TEST(SimulatedDispatch, WorkForAnEndedSimulationIsDropped) {
  std::shared_ptr<DispatchQueue> leftover;
  int ran = 0;
  {
    SimulatedDispatch sim(kStart);
    leftover = DispatchQueue::makeSerial("leftover");
    leftover->asyncAfter(10, [&] { ++ran; });
  }
  SimulatedDispatch next(kStart);
  // leftover belongs to the ended simulation, so this post is dropped too and does not reach next,
  // which has nothing pending.
  leftover->async([&] { ++ran; });
  next.fastForwardUntilIdle();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(next.pendingTaskCount(), 0u);
}

TEST(NotificationCenter, DeliversBySenderAndNameAndStopsAfterRemoval) {
  SimulatedDispatch sim(kStart);
  NotificationCenter center;
  int senderA = 0;
  int senderB = 0;
  std::vector<std::string> seen;
  // An empty name and a null sender match anything. With a null queue the block runs during
  // post(); with a queue the delivery waits there until the simulation runs.
  auto any = center.addObserver("", nullptr, nullptr, [&](const Notification& n) { seen.push_back("any:" + n.name); });
  auto fromA = center.addObserver("interruption", &senderA, nullptr, [&](const Notification& n) {
    seen.push_back("A:" + std::any_cast<std::string>(n.userInfo.at("type")));
  });
  auto onMain = center.addObserver("interruption", nullptr, DispatchQueue::main(), [&](const Notification& n) {
    seen.push_back(n.object == &senderB ? "main:B" : "main:A");
  });

  center.post("interruption", &senderA, {{"type", std::string("began")}});
  center.post("interruption", &senderB);
  // The first post reaches any and A, the second any alone. Both deliveries for the main queue are
  // still waiting and make it 5 after the run.
  EXPECT_EQ(seen, (std::vector<std::string>{"any:interruption", "A:began", "any:interruption"}));
  sim.runUntilIdle();
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], "main:A");
  EXPECT_EQ(seen[4], "main:B");

  // A delivery already queued is not made once its observer is removed.
  seen.clear();
  center.post("interruption", &senderA, {{"type", std::string("ended")}});
  center.removeObserver(onMain);
  center.removeObserver(any);
  sim.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"any:interruption", "A:ended"}));
  center.removeObserver(fromA);
}

// The same queue semantics under real threads.
TEST(ThreadedDispatch, SerialQueuesKeepOrderAndTheMainLoopServesHandOvers) {
  auto serial = DispatchQueue::makeSerial("threaded.serial");
  std::vector<int> order;
  std::mutex mutex;
  DispatchGroup group;
  for (int i = 0; i < 50; ++i) {
    serial->async(group, [&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
  }
  ASSERT_TRUE(group.wait(10));
  std::vector<int> expected(50);
  for (int i = 0; i < 50; ++i) expected[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(order, expected);

  // A worker hands over to the main queue synchronously while this thread serves the run loop.
  std::atomic<bool> handedOver{false};
  std::atomic<bool> ranOnMain{false};
  DispatchQueue::global(QualityOfService::userInitiated)->async([&] {
    // This sync blocks the worker until the main thread runs the block, so the test has to serve
    // the loop below; a plain wait there would hang. handedOver is set last, so ranOnMain is final
    // once the loop ends.
    DispatchQueue::main()->sync([&] { ranOnMain = isMainThread() && DispatchQueue::main()->isCurrent(); });
    handedOver = true;
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return handedOver.load(); }, 10));
  EXPECT_TRUE(ranOnMain);

  std::atomic<int> fires{0};
  auto timer = Timer::scheduledTimer(0.01, true, [&](Timer& self) {
    if (++fires == 3) self.invalidate();
  });
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return !timer->isValid(); }, 10));
  EXPECT_EQ(fires.load(), 3);
}

// A serial queue whose last reference goes away inside one of its own tasks: the work queued
// behind that task still runs, and the worker ends and frees its state (LeakSanitizer reports what
// it would leave behind).
struct ThreadEnd {
  std::promise<void>* ended = nullptr;
  ~ThreadEnd() {
    if (ended) ended->set_value();
  }
};
thread_local ThreadEnd threadEnd;  // tells when the thread that set it ends

TEST(ThreadedDispatch, AQueueReleasedByItsOwnTaskFinishesItsWorkAndFreesItsThread) {
  std::promise<void> ended;
  std::promise<void> released;
  std::atomic<int> ran{0};
  auto queue = DispatchQueue::makeSerial("threaded.releasedInside");
  queue->async([&] {
    // threadEnd is separate for each thread, so the assignment has to happen on the worker for the
    // worker's end to be seen.
    threadEnd.ended = &ended;
    ++ran;
  });
  // This task holds the last reference once the test has let go of its own; it drops it on the queue.
  queue->async([&, self = queue, gate = released.get_future().share()] {
    gate.wait();
    ++ran;
  });
  queue->async([&] { ++ran; });
  // The order matters: with released set first, the waiting task could finish and drop its
  // reference while the test still held one, and the last release would come from the test's
  // thread.
  queue.reset();
  released.set_value();
  ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace platform::dispatch

namespace platform::dispatch {
namespace {

// One body, run under virtual and under real time: serial order, a delayed item cancelled before
// it starts, a group joining work from several queues and its notify on the main queue.
class BothModes : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // sim_ lives until the test ends, so virtual time covers the whole body; with a false
    // parameter it stays null and the same calls use real threads.
    if (GetParam()) sim_ = std::make_unique<SimulatedDispatch>(kStart);
  }
  // Serves the main loop until `done` (virtual time fast-forwards; real time waits up to 10 s).
  bool serveUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 10); }

  std::unique_ptr<SimulatedDispatch> sim_;
};

TEST_P(BothModes, OrderCancellationAndGroups) {
  auto serial = DispatchQueue::makeSerial("both.serial");
  std::mutex mutex;
  std::vector<int> order;
  DispatchGroup group;
  for (int i = 0; i < 20; ++i) {
    serial->async(group, [&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
  }
  std::atomic<int> concurrent{0};
  for (int i = 0; i < 8; ++i) {
    DispatchQueue::global(QualityOfService::userInitiated)->async(group, [&] { ++concurrent; });
  }
  auto cancelled = std::make_shared<DispatchWorkItem>([&] { concurrent += 100; });
  serial->asyncAfter(0.05, cancelled);
  cancelled->cancel();
  std::atomic<bool> notified{false};
  std::atomic<bool> notifiedOnMain{false};
  group.notify(DispatchQueue::main(), [&] {
    // Stored before notified, so the value is there when serveUntil returns.
    notifiedOnMain = DispatchQueue::main()->isCurrent();
    notified = true;
  });
  EXPECT_TRUE(serveUntil([&] { return notified.load(); }));
  EXPECT_TRUE(notifiedOnMain);
  std::atomic<bool> late{false};
  // Due after the cancelled item's 0.05 on the same serial queue, so once late is set that item
  // would have had its turn, and its 100 would show in the final count of 8.
  serial->asyncAfter(0.1, [&] { late = true; });
  EXPECT_TRUE(serveUntil([&] { return late.load(); }));
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[static_cast<std::size_t>(i)] = i;
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(concurrent.load(), 8);
}

INSTANTIATE_TEST_SUITE_P(Dispatch, BothModes, ::testing::Values(true, false),
                         [](const auto& mode) { return mode.param ? "Simulated" : "Threaded"; });

}  // namespace
}  // namespace platform::dispatch
