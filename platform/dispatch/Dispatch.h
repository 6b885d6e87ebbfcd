// Queues, timers, groups and notifications: the one road to concurrency for the engine and the extensions.
//
// Stands in for the platform's dispatch library, its run-loop timers and its notification centre. Code
// never starts a bare thread or sleeps: it posts work to a `DispatchQueue` (the main queue, a serial
// queue of its own, or a global concurrent queue by quality of service), joins work with a
// `DispatchGroup`, delays it with `asyncAfter` (cancellable through a `DispatchWorkItem`), repeats it
// with a `Timer` on the main run loop, and hears about events through a `NotificationCenter`.
//
// Two modes. By default queues are threaded: serial queues and the global queues run on threads of
// their own, the main queue runs whenever a thread serves `RunLoop::main()`, and delays are real
// seconds. A test (or a replay) creates a `SimulatedDispatch` instead: while it lives, every queue,
// timer and delayed item runs on the thread that steps it, in virtual time read from one
// `VirtualClock`, which is also installed as `platform::currentClock()`. Nothing runs on its own; the
// test says what runs:
//
//     platform::dispatch::SimulatedDispatch sim(platform::Date(0));
//     auto timer = Timer::scheduledTimer(300, true, [&](Timer&) { ++checks; });
//     sim.fastForwardBy(8 * 3600);   // 96 checks; the clock reads 8 h later; takes milliseconds
//
// Tasks due at the same instant run in the order they were posted, whatever their queue, so a
// simulated run is deterministic.
#pragma once

#include "platform/time/Date.h"

#include <any>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::dispatch {

using Task = std::function<void()>;

// Priority of a global queue. Simulated mode runs every queue in posting order regardless.
enum class QualityOfService { background, utility, defaultQoS, userInitiated, userInteractive };

class DispatchGroup;
class DispatchWorkItem;

namespace detail {
class Backend;
struct QueueThreads;
}  // namespace detail

// A queue of tasks. Serial queues (and the main queue) run one task at a time in posting order;
// global queues may run several at once in threaded mode. Every method may be called from any thread.
//
// A queue belongs to the dispatch mode that was current when it was made (`main()`, `global()` and
// `makeSerial()` read the current mode each call): work posted to a queue whose simulated mode has
// ended is dropped. Pending work keeps its queue alive.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  enum class Kind { main, serial, concurrent };

  // The current mode's main queue: in threaded mode its tasks run on the thread serving `RunLoop::main()`.
  static std::shared_ptr<DispatchQueue> main();
  // The current mode's global concurrent queue of that priority.
  static std::shared_ptr<DispatchQueue> global(QualityOfService qos = QualityOfService::defaultQoS);
  // A new serial queue of the current mode; in threaded mode it runs on a thread of its own.
  static std::shared_ptr<DispatchQueue> makeSerial(std::string label,
                                                   QualityOfService qos = QualityOfService::defaultQoS);

  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  const std::string& label() const { return label_; }
  Kind kind() const { return kind_; }
  QualityOfService qualityOfService() const { return qos_; }

  // Posts a task to run later on this queue.
  void async(Task task);
  // Posts a task as a member of `group`: the group is entered now and left when the task has run.
  void async(const DispatchGroup& group, Task task);
  // Posts a work item; it is skipped if cancelled before it starts.
  void async(std::shared_ptr<DispatchWorkItem> item);
  // Posts a task to run no sooner than `delay` seconds from now (a negative delay counts as 0).
  void asyncAfter(TimeInterval delay, Task task);
  void asyncAfter(TimeInterval delay, std::shared_ptr<DispatchWorkItem> item);
  // Runs a task on this queue and returns once it has run. Calling it from a task of this same
  // serial (or main) queue would deadlock and fails loudly. In threaded mode a sync onto the main
  // queue needs a thread serving the main run loop, and a sync onto a global queue runs the task on
  // the calling thread. In simulated mode the task runs at once, ahead of work already queued here.
  void sync(const Task& task);
  // True while the calling code runs as a task of this queue.
  bool isCurrent() const;

 private:
  friend class detail::Backend;
  DispatchQueue(std::weak_ptr<detail::Backend> backend, std::string label, Kind kind, QualityOfService qos);

  std::weak_ptr<detail::Backend> backend_;
  std::string label_;
  Kind kind_;
  QualityOfService qos_;
  std::shared_ptr<detail::QueueThreads> threads_;  // threaded mode only; shared with its workers
};

// True on the main thread: in threaded mode the thread that serves (or first set up) the main run
// loop; in simulated mode while a main-queue task runs or the stepping code itself runs.
bool isMainThread();

// A block that can be cancelled until it starts. Thread-safe.
class DispatchWorkItem {
 public:
  explicit DispatchWorkItem(Task task) : task_(std::move(task)) {}

  // Runs the block on the calling thread unless cancelled.
  void perform();
  // Keeps the block from starting; a block already running is not interrupted.
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

 private:
  Task task_;
  std::atomic<bool> cancelled_{false};
};

// Counts outstanding work and says when it is all done. Copies share one count. Thread-safe.
class DispatchGroup {
 public:
  DispatchGroup();

  void enter();
  // Leaving more often than entering is a bug and fails loudly.
  void leave();
  // Posts `task` to `queue` once the count is zero (at once when it already is). Each notify fires once.
  void notify(std::shared_ptr<DispatchQueue> queue, Task task) const;
  // Waits until the count is zero or `timeout` seconds have passed; true when the count reached zero.
  // Threaded mode blocks the calling thread. Simulated mode instead runs pending tasks in time order,
  // moving the virtual clock, and gives up (false) at the timeout or when nothing is left to run
  // that could finish the group; without a timeout, a repeating timer keeps it running for ever.
  // Never call it from a task the group waits for.
  bool wait(std::optional<TimeInterval> timeout = std::nullopt) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class Timer;

// The main thread's run loop: it runs main-queue tasks and fires timers.
//
// Threaded mode: `runFor` and `runUntil` serve the main queue on the calling thread, which becomes
// the main thread, until the time is up, the condition holds, or `stop()` is called from anywhere.
// Simulated mode: both fast-forward the virtual clock, running whatever falls due on any queue.
class RunLoop {
 public:
  // The current mode's main run loop; valid while that mode lives.
  static RunLoop& main();

  // Serves the loop for `duration` seconds (of virtual time in simulated mode).
  void runFor(TimeInterval duration);
  // Serves the loop until `done()` is true (checked after every task, and every few milliseconds in
  // threaded mode), or `timeout` seconds have passed; returns the last value of `done()`.
  bool runUntil(const std::function<bool()>& done, TimeInterval timeout);
  // Makes a running `runFor` or `runUntil` return after the task in progress.
  void stop();

 private:
  friend class detail::Backend;
  explicit RunLoop(detail::Backend* backend) : backend_(backend) {}
  detail::Backend* backend_;
};

// A timer on the main run loop, firing after `interval` seconds and, when repeating, every
// `interval` seconds after that. Fire dates advance from the scheduled date, not from when the
// block ran, so a repeating timer does not drift; fires missed while the loop was busy collapse
// into one. The run loop keeps a scheduled timer alive until it is invalidated (or, when not
// repeating, has fired). The block runs on the main queue.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  // Schedules a timer on the current mode's main run loop. An interval under 0.0001 s is raised to it.
  static std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, Block block);

  // Stops the timer for good; safe from any thread and from inside its own block.
  void invalidate();
  bool isValid() const { return valid_.load(); }
  TimeInterval timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // When the timer fires next (the last fire date once it is invalid).
  Date fireDate() const;

  Timer(TimeInterval interval, bool repeats, Block block);

 private:
  void schedule(Date fireDate);
  void fireScheduled(std::uint64_t generation);

  TimeInterval interval_;
  bool repeats_;
  Block block_;
  std::atomic<bool> valid_{true};
  mutable std::mutex mutex_;
  Date fireDate_;
  std::uint64_t generation_ = 0;
  std::weak_ptr<DispatchQueue> mainQueue_;
};

// One notification: its name, the sender (compared by address; an observer that knows the
// sender's type may cast it back) and a dictionary of extra values.
struct Notification {
  std::string name;
  const void* object = nullptr;
  std::map<std::string, std::any> userInfo;
};

// Identifies one observation for removal.
struct ObserverToken {
  std::uint64_t id = 0;
  bool operator==(const ObserverToken&) const = default;
};

// Delivers posted notifications to the observers that match them. Thread-safe.
//
// An observer names a notification (empty: every name) and a sender (null: any sender). Without a
// queue its block runs synchronously on the posting thread, in the order observers were added; with
// a queue the block is posted there. After `removeObserver` returns, the block is not called again,
// not even for a delivery already posted to its queue. Blocks may add or remove observers.
class NotificationCenter {
 public:
  using Block = std::function<void(const Notification&)>;

  // The process-wide centre.
  static NotificationCenter& defaultCenter();

  ObserverToken addObserver(std::string name, const void* object, std::shared_ptr<DispatchQueue> queue,
                            Block block);
  void removeObserver(ObserverToken token);
  void post(const Notification& notification);
  void post(std::string name, const void* object, std::map<std::string, std::any> userInfo = {});

 private:
  struct Observer {
    ObserverToken token;
    std::string name;
    const void* object;
    std::shared_ptr<DispatchQueue> queue;
    std::shared_ptr<Block> block;
    std::shared_ptr<std::atomic<bool>> live;
  };
  std::mutex mutex_;
  std::vector<Observer> observers_;
  std::uint64_t nextId_ = 1;
};

// Simulated mode: while an instance lives, every queue, timer and delayed item runs in virtual time
// on the thread that calls its stepping methods, and `platform::currentClock()` reads its clock.
// Only one may live at a time; make and step it on one thread. On destruction pending tasks are
// dropped and the previous clock and the threaded mode come back.
//
// "Run what is due" (`runUntilIdle`, `runNextTask`) is kept apart from "move the clock"
// (`advanceClock`); `fastForwardBy` does both, stepping the clock to each task's due time in turn.
class SimulatedDispatch {
 public:
  explicit SimulatedDispatch(Date start = Date(0));
  ~SimulatedDispatch();
  SimulatedDispatch(const SimulatedDispatch&) = delete;
  SimulatedDispatch& operator=(const SimulatedDispatch&) = delete;

  VirtualClock& clock();
  Date now() const;

  // Runs every task due now, including those they post for now; returns how many ran.
  std::size_t runUntilIdle();
  // Runs the earliest task due now; false when none is due.
  bool runNextTask();
  // Moves the clock forward without running anything.
  void advanceClock(TimeInterval interval);
  // Runs, in time order, every task due within `interval` seconds, setting the clock to each one's
  // due time, and leaves the clock `interval` later; returns how many ran.
  std::size_t fastForwardBy(TimeInterval interval);
  // Runs until nothing is pending or `maxTasks` have run (a repeating timer never lets the queue
  // empty, so this is where such a run stops); returns how many ran.
  std::size_t fastForwardUntilIdle(std::size_t maxTasks = 1'000'000);

  std::size_t pendingTaskCount() const;
  // The due time of the earliest pending task.
  std::optional<Date> nextTaskDate() const;

 private:
  std::shared_ptr<detail::Backend> backend_;
  std::shared_ptr<Clock> previousClock_;
};

}  // namespace platform::dispatch
