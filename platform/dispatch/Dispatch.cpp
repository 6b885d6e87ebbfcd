/*
 * Sends work posted to a queue through one of two backends: real threads, or a single time-ordered
 * list that the caller steps in virtual time. A queue holds a weak reference to the backend that
 * made it and hands its tasks to that backend's `post` or `sync`, while groups, timers and
 * notifications are built on the queue's own `async` calls. Each task runs under a thread-local
 * marker naming its queue, and the deadlock checks and the main-thread test in simulated mode rely
 * on it. Locks are released before a task or block runs, so user code may call back into this
 * module. A backend has to be owned by a `shared_ptr` before `setUp` makes its queues.
 */
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <limits>
#include <thread>

namespace platform::dispatch {
namespace detail {

[[noreturn]] void fatal(const char* what) {
  std::fprintf(stderr, "platform::dispatch: %s\n", what);
  std::abort();
}

namespace {
// Null outside any task. It is compared by address and not dereferenced, so it need not keep the
// queue alive.
thread_local const DispatchQueue* tlsCurrentQueue = nullptr;

// Marks the calling thread as running a task of `queue` for the scope's lifetime.
class CurrentQueueScope {
 public:
  // The previous value is saved because runs nest: a serial task that syncs onto a global queue
  // runs that inner task inline, and the marker must name the serial queue again afterwards.
  explicit CurrentQueueScope(const DispatchQueue* queue) : saved_(tlsCurrentQueue) { tlsCurrentQueue = queue; }
  ~CurrentQueueScope() { tlsCurrentQueue = saved_; }
  CurrentQueueScope(const CurrentQueueScope&) = delete;
  CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

 private:
  const DispatchQueue* saved_;
};
}  // namespace

// Worker threads of one queue in threaded mode (none for the main queue, served by the run loop).
// Each worker shares ownership, so a worker left running after its queue is gone (the queue was
// released by one of its own tasks) still has its state, and frees it when it ends.
struct QueueThreads {
  // Guards the fields below once workers exist; `wanted` is set before that and then stays fixed.
  std::mutex mutex;
  const DispatchQueue* queue = nullptr;  // null once the queue is gone

  std::condition_variable wake;
  std::deque<Task> tasks;
  std::vector<std::thread> threads;
  // Upper limit on workers. A serial queue has 1, which is what keeps its tasks one at a time and
  // in posting order.
  std::size_t wanted = 0;
  bool stopping = false;
};

// The machinery behind one dispatch mode.
class Backend : public std::enable_shared_from_this<Backend> {
 public:
  virtual ~Backend() = default;

  virtual bool simulated() const = 0;
  virtual Date now() const = 0;
  virtual void post(std::shared_ptr<DispatchQueue> queue, Task task, TimeInterval delay) = 0;
  virtual void sync(DispatchQueue& queue, const Task& task) = 0;
  // Serves the main loop until `done()` holds or `duration` has passed; returns `done()`.
  virtual bool serveMain(const std::function<bool()>& done, TimeInterval duration) = 0;
  virtual bool onMainThread() const = 0;
  virtual void stopMain() = 0;

  // Kept out of the constructor because `makeQueue` needs `weak_from_this()`, which is empty until
  // a `shared_ptr` owns the backend, and calls the virtual `prepare`. Queues made too early could
  // not lock their backend, and their tasks would be dropped.
  void setUp() {
    main_ = makeQueue("main", DispatchQueue::Kind::main, QualityOfService::userInteractive);
    for (int i = 0; i < 5; ++i) {
      // The array index is the enumerator's value, 0 for `background` up to 4 for
      // `userInteractive`, and `globalQueue` casts the same way. The loop bound and the array size
      // must follow the enum if it changes.
      const auto qos = static_cast<QualityOfService>(i);
      global_[i] = makeQueue("global." + std::to_string(i), DispatchQueue::Kind::concurrent, qos);
    }
  }

  std::shared_ptr<DispatchQueue> mainQueue() const { return main_; }
  std::shared_ptr<DispatchQueue> globalQueue(QualityOfService qos) const { return global_[static_cast<int>(qos)]; }
  std::shared_ptr<DispatchQueue> makeQueue(std::string label, DispatchQueue::Kind kind, QualityOfService qos) {
    // Plain `new` because the queue's constructor is private: the friendship covers this class,
    // not `std::make_shared`.
    auto queue = std::shared_ptr<DispatchQueue>(new DispatchQueue(weak_from_this(), std::move(label), kind, qos));
    prepare(*queue);
    return queue;
  }
  RunLoop& runLoop() { return runLoop_; }

  // Drops the queues this backend owns, breaking the cycle through their back pointers.
  void tearDown() {
    main_.reset();
    for (auto& queue : global_) {
      queue.reset();
    }
  }

 protected:
  virtual void prepare(DispatchQueue& /*queue*/) {}
  // Friendship is not inherited, so derived backends reach a queue's private thread state through
  // this accessor.
  static std::shared_ptr<QueueThreads>& threadsOf(DispatchQueue& queue) { return queue.threads_; }
  static void runAs(const DispatchQueue* queue, const Task& task) {
    CurrentQueueScope scope(queue);
    task();
  }

 private:
  std::shared_ptr<DispatchQueue> main_;
  std::shared_ptr<DispatchQueue> global_[5];
  RunLoop runLoop_{this};
};

namespace {

// ---------------------------------------------------------------------------------------------
// Threaded mode.

class ThreadedBackend final : public Backend {
 public:
  // The constructing thread counts as the main thread until some thread calls `serveMain` and
  // takes over the role.
  ThreadedBackend() : mainThread_(std::this_thread::get_id()) {}

  bool simulated() const override { return false; }
  Date now() const override { return currentClock().now(); }

  void post(std::shared_ptr<DispatchQueue> queue, Task task, TimeInterval delay) override {
    // A zero or negative delay skips the timer thread and goes straight to the queue.
    if (delay > 0) {
      std::lock_guard lock(timerMutex_);
      const auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(delay));
      // The sequence number keeps keys unique and breaks ties, so two tasks with the same deadline
      // leave in posting order.
      delayed_.emplace(Key{deadline, nextSeq_++}, Delayed{std::move(queue), std::move(task)});
      if (!timerStarted_) {
        timerStarted_ = true;
        std::thread([this] { timerLoop(); }).detach();  // lives as long as this backend: the process
      }
      // The new entry may be due before the one the timer thread sleeps for: if it waits for a
      // task 10 s away and one 2 s away arrives, it must wake and look at the front of the map
      // again.
      timerWake_.notify_one();
      return;
    }
    enqueue(*queue, std::move(task));
  }

  void sync(DispatchQueue& queue, const Task& task) override {
    if (queue.kind() == DispatchQueue::Kind::concurrent) {
      runAs(&queue, task);  // nothing to wait for: a concurrent queue may run it right here
      return;
    }
    // A main task calling sync directly is stopped earlier, in `DispatchQueue::sync`. This catches
    // the rest, for example a main task that syncs onto a global queue, whose inline task then
    // syncs onto main: the current queue is then the global one, yet the thread is still the main
    // thread.
    if (queue.kind() == DispatchQueue::Kind::main && onMainThread() && !queue.isCurrent()) {
      // The main thread waiting for itself outside a task would never be served.
      fatal("sync onto the main queue from the main thread deadlocks");
    }
    // The task joins the back of the queue, so work posted earlier runs first. Capturing `task` by
    // reference works because this frame blocks until it has run.
    std::promise<void> done;
    enqueue(queue, [&] {
      task();
      done.set_value();
    });
    done.get_future().wait();
  }

  bool serveMain(const std::function<bool()>& done, TimeInterval duration) override {
    mainThread_.store(std::this_thread::get_id());
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, duration)));
    // Clears a stop left over from earlier, so a stop request counts only when it arrives after
    // this point.
    stopRequested_.store(false);
    while (!(done && done())) {
      Task task;
      {
        std::unique_lock lock(mainMutex_);
        // The condition may turn true on another thread, so it is looked at every few milliseconds.
        const auto until = done ? std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))
                                : deadline;
        // Waits on a predicate, so a spurious wake-up does no harm. With a condition the wait
        // lasts at most 5 ms before `done()` is asked again; without one it lasts until the
        // deadline.
        mainWake_.wait_until(lock, until, [&] { return !mainTasks_.empty() || stopRequested_.load(); });
        // Tested before the queue is, so a stop leaves waiting tasks in place for the next call
        // that serves the loop.
        if (stopRequested_.load()) {
          break;
        }
        // The deadline is looked at only when no task is waiting. A call with duration 0 therefore
        // still runs what is already queued before it returns.
        if (mainTasks_.empty()) {
          if (std::chrono::steady_clock::now() >= deadline) {
            break;  // time is up
          }
          continue;
        }
        task = std::move(mainTasks_.front());
        mainTasks_.pop_front();
      }
      // Runs with `mainMutex_` released, since the task may itself post to the main queue or call
      // `stopMain`, and both take that mutex.
      runAs(mainQueue().get(), task);
    }
    return done && done();
  }

  bool onMainThread() const override { return std::this_thread::get_id() == mainThread_.load(); }

  void stopMain() override {
    // The flag is atomic, yet it is set under the mutex: otherwise the serving thread could test
    // its predicate, miss the change, and go to sleep just after the notification.
    std::lock_guard lock(mainMutex_);
    stopRequested_.store(true);
    mainWake_.notify_all();
  }

 protected:
  void prepare(DispatchQueue& queue) override {
    if (queue.kind() != DispatchQueue::Kind::main) {
      auto threads = std::make_shared<QueueThreads>();
      threads->queue = &queue;
      // `hardware_concurrency()` may return 0 when the count is unknown, which the clamp turns
      // into 2; a machine reporting 16 gets 8 workers.
      threads->wanted = queue.kind() == DispatchQueue::Kind::serial
                            ? 1
                            : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
      threadsOf(queue) = std::move(threads);
    }
  }

 private:
  using Key = std::pair<std::chrono::steady_clock::time_point, std::uint64_t>;
  // Holds the queue by `shared_ptr`, so a queue with a delayed task outstanding survives until
  // that task has been handed over.
  struct Delayed {
    std::shared_ptr<DispatchQueue> queue;
    Task task;
  };

  void enqueue(DispatchQueue& queue, Task task) {
    if (queue.kind() == DispatchQueue::Kind::main) {
      std::lock_guard lock(mainMutex_);
      mainTasks_.push_back(std::move(task));
      mainWake_.notify_one();
      return;
    }
    const auto& shared = threadsOf(queue);
    auto& threads = *shared;
    std::lock_guard lock(threads.mutex);
    threads.tasks.push_back(std::move(task));
    // Workers start on demand, one per post until `wanted` is reached, even if an earlier worker
    // is idle. The lambda captures `shared` by value, which gives the thread its own share of the
    // state.
    if (threads.threads.size() < threads.wanted) {
      threads.threads.emplace_back([shared] { workerLoop(*shared); });
    }
    threads.wake.notify_one();
  }

  static void workerLoop(QueueThreads& threads) {
    for (;;) {
      // Declared inside the loop but outside the locked block, so whatever the task captured is
      // released after each run, without the mutex held and before the worker waits again.
      Task task;
      const DispatchQueue* queue = nullptr;
      {
        std::unique_lock lock(threads.mutex);
        threads.wake.wait(lock, [&] { return !threads.tasks.empty() || threads.stopping; });
        // `stopping` alone does not end a worker: while tasks remain it keeps taking them, and
        // this is how a queue being destroyed gets drained.
        if (threads.tasks.empty()) {
          return;  // stopping, and everything queued has run
        }
        task = std::move(threads.tasks.front());
        threads.tasks.pop_front();
        // Read under the lock because the queue's destructor sets it to null. Tasks drained after
        // that run with no current queue.
        queue = threads.queue;
      }
      runAs(queue, task);
    }
  }

  void timerLoop() {
    std::unique_lock lock(timerMutex_);
    for (;;) {
      if (delayed_.empty()) {
        timerWake_.wait(lock);
        continue;
      }
      const auto due = delayed_.begin()->first.first;
      // Any wake-up leads back to the top, where the front entry is read afresh, so an earlier
      // deadline or a spurious wake needs no special handling.
      if (std::chrono::steady_clock::now() < due) {
        timerWake_.wait_until(lock, due);
        continue;
      }
      auto node = delayed_.extract(delayed_.begin());
      lock.unlock();
      enqueue(*node.mapped().queue, std::move(node.mapped().task));
      // Releasing a queue may join its workers, and a task they are still draining may post with a
      // delay, which takes `timerMutex_`. Holding that mutex here could block both sides.
      node = {};  // may release the last reference to the queue, outside the lock
      lock.lock();
    }
  }

  std::atomic<std::thread::id> mainThread_;
  std::mutex mainMutex_;
  std::condition_variable mainWake_;
  std::deque<Task> mainTasks_;
  std::atomic<bool> stopRequested_{false};

  std::mutex timerMutex_;
  std::condition_variable timerWake_;
  std::map<Key, Delayed> delayed_;
  std::uint64_t nextSeq_ = 0;
  bool timerStarted_ = false;
};

// ---------------------------------------------------------------------------------------------
// Simulated mode: one ordered list of (due time, posting order) for every queue.

class SimulatedBackend final : public Backend {
 public:
  explicit SimulatedBackend(Date start) : clock_(std::make_shared<VirtualClock>(start)) {}

  bool simulated() const override { return true; }
  Date now() const override { return clock_->now(); }
  std::shared_ptr<VirtualClock> clock() const { return clock_; }

  void post(std::shared_ptr<DispatchQueue> queue, Task task, TimeInterval delay) override {
    std::lock_guard lock(mutex_);
    // The due time is absolute virtual time: with the clock at 100, a delay of 5 gives 105 and a
    // negative delay gives 100. Nothing runs until someone steps the backend.
    const double due = clock_->now().timeIntervalSinceReferenceDate() + std::max(0.0, delay);
    pending_.emplace(Key{due, nextSeq_++}, Pending{std::move(queue), std::move(task)});
  }

  void sync(DispatchQueue& queue, const Task& task) override { runAs(&queue, task); }

  bool serveMain(const std::function<bool()>& done, TimeInterval duration) override {
    stopRequested_ = false;
    const double limit = clock_->now().timeIntervalSinceReferenceDate() + std::max(0.0, duration);
    while (!(done && done()) && !stopRequested_) {
      if (!runNext(limit)) {
        break;
      }
    }
    // The clock moves on to the limit only when time ran out. Starting at 0 with a duration of 10,
    // a condition met by a task at 3 leaves the clock at 3; an unmet one leaves it at 10.
    if (!(done && done()) && !stopRequested_) {
      clock_->setNow(Date(limit));
    }
    return done && done();
  }

  bool onMainThread() const override {
    // Null means the stepping code itself is running, outside any task, and that counts as the
    // main thread.
    return tlsCurrentQueue == nullptr || tlsCurrentQueue == mainQueue().get();
  }
  void stopMain() override { stopRequested_ = true; }

  // Runs the earliest task due no later than `limit`, first moving the clock to its due time.
  bool runNext(double limit) {
    std::unique_lock lock(mutex_);
    if (pending_.empty() || pending_.begin()->first.first > limit) {
      return false;
    }
    // Taken out of the map and unlocked before it runs, so the task can post more work. The
    // extracted node keeps the task and its queue alive during the run.
    auto node = pending_.extract(pending_.begin());
    lock.unlock();
    clock_->setNow(Date(node.key().first));
    runAs(node.mapped().queue.get(), node.mapped().task);
    return true;
  }

  std::size_t pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }
  std::optional<Date> nextDate() const {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
      return std::nullopt;
    }
    return Date(pending_.begin()->first.first);
  }
  void dropAll() {
    // Swapped out first and destroyed after the lock is released: destroying captured objects can
    // run code that posts again, and `post` takes the same mutex.
    std::map<Key, Pending> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(pending_);
    }
  }

 private:
  using Key = std::pair<double, std::uint64_t>;
  struct Pending {
    std::shared_ptr<DispatchQueue> queue;
    Task task;
  };

  std::shared_ptr<VirtualClock> clock_;
  mutable std::mutex mutex_;
  std::map<Key, Pending> pending_;
  std::uint64_t nextSeq_ = 0;
  bool stopRequested_ = false;
};

std::mutex& modeMutex() {
  static std::mutex mutex;
  return mutex;
}
// Callers must hold `modeMutex()` while they use the returned reference.
std::shared_ptr<Backend>& simulatedSlot() {
  static std::shared_ptr<Backend> slot;
  return slot;
}

}  // namespace

// The current mode: the live simulation, else the process's threaded mode (made once, never torn
// down, since its threads may still be serving queues at exit).
std::shared_ptr<Backend> currentBackend() {
  // Stays held while the threaded backend is first built, so `setUp` must not call back into
  // `currentBackend`: the mutex is not recursive. Returning a `shared_ptr` by value keeps a
  // simulation alive for the length of the caller's use.
  std::lock_guard lock(modeMutex());
  if (auto& simulated = simulatedSlot()) {
    return simulated;
  }
  static auto* threaded = [] {
    auto* holder = new std::shared_ptr<Backend>(std::make_shared<ThreadedBackend>());
    (*holder)->setUp();
    return holder;
  }();
  return *threaded;
}

}  // namespace detail

using detail::currentBackend;

// ---------------------------------------------------------------------------------------------
// DispatchQueue

DispatchQueue::DispatchQueue(std::weak_ptr<detail::Backend> backend, std::string label, Kind kind,
                             QualityOfService qos)
    : backend_(std::move(backend)), label_(std::move(label)), kind_(kind), qos_(qos) {}

DispatchQueue::~DispatchQueue() {
  // The main queue and queues of simulated mode have no workers to stop.
  if (!threads_) {
    return;
  }
  // Work already queued still runs: the workers drain the queue before they return.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(threads_->mutex);
    threads_->stopping = true;
    threads_->queue = nullptr;
    // The handles are moved out so that joining happens without the mutex, which the workers need
    // to take their remaining tasks.
    threads.swap(threads_->threads);
  }
  threads_->wake.notify_all();
  for (auto& thread : threads) {
    if (thread.get_id() == std::this_thread::get_id()) {
      // The last reference went away inside one of this queue's own tasks: that worker cannot join
      // itself, so it runs on with its share of the state and frees it when it returns.
      thread.detach();
    } else {
      thread.join();
    }
  }
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() { return currentBackend()->mainQueue(); }

std::shared_ptr<DispatchQueue> DispatchQueue::global(QualityOfService qos) {
  return currentBackend()->globalQueue(qos);
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label, QualityOfService qos) {
  return currentBackend()->makeQueue(std::move(label), Kind::serial, qos);
}

void DispatchQueue::async(Task task) { asyncAfter(0, std::move(task)); }

void DispatchQueue::async(const DispatchGroup& group, Task task) {
  // A copy shares the same count, and it is needed because `enter` and `leave` are not const on
  // the group passed in.
  auto member = group;
  // Entered before posting, so a `wait` or `notify` right after this call already sees the task as
  // outstanding.
  member.enter();
  asyncAfter(0, [member, task = std::move(task)]() mutable {
    task();
    member.leave();
  });
}

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item) { asyncAfter(0, std::move(item)); }

void DispatchQueue::asyncAfter(TimeInterval delay, Task task) {
  // The lock fails once the queue's simulation has ended, and the task is then dropped. The
  // threaded backend is kept for the life of the process, so there it succeeds.
  if (auto backend = backend_.lock()) {
    backend->post(shared_from_this(), std::move(task), delay);
  }
}

void DispatchQueue::asyncAfter(TimeInterval delay, std::shared_ptr<DispatchWorkItem> item) {
  // Cancellation is tested when the item's turn comes, not here. A cancelled item keeps its place
  // in the queue and still counts as a pending task until then.
  asyncAfter(delay, [item = std::move(item)] { item->perform(); });
}

void DispatchQueue::sync(const Task& task) {
  // Concurrent queues are exempt because both backends run their sync tasks inline, with nothing
  // to wait for.
  if (isCurrent() && kind_ != Kind::concurrent) {
    detail::fatal("sync onto the queue the caller runs on deadlocks");
  }
  if (auto backend = backend_.lock()) {
    backend->sync(*this, task);
  }
}

bool DispatchQueue::isCurrent() const { return detail::tlsCurrentQueue == this; }

bool isMainThread() { return currentBackend()->onMainThread(); }

void DispatchWorkItem::perform() {
  // Nothing records that the block has run, so performing the same item twice runs it twice. An
  // empty task is skipped.
  if (!cancelled_.load() && task_) {
    task_();
  }
}

// ---------------------------------------------------------------------------------------------
// DispatchGroup

struct DispatchGroup::State {
  std::mutex mutex;
  std::condition_variable empty;
  long count = 0;
  std::vector<std::pair<std::shared_ptr<DispatchQueue>, Task>> notifications;
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
}

void DispatchGroup::leave() {
  std::vector<std::pair<std::shared_ptr<DispatchQueue>, Task>> ready;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->count <= 0) {
      detail::fatal("DispatchGroup::leave without a matching enter");
    }
    if (--state_->count == 0) {
      // The list is emptied as the count reaches zero, which is why each notification fires once.
      // Tasks registered after the group is entered again wait for the next zero.
      ready.swap(state_->notifications);
      state_->empty.notify_all();
    }
  }
  // Posted after the group's mutex is released, so no queue code runs under it.
  for (auto& [queue, task] : ready) {
    queue->async(std::move(task));
  }
}

void DispatchGroup::notify(std::shared_ptr<DispatchQueue> queue, Task task) const {
  {
    std::lock_guard lock(state_->mutex);
    // Test and append share one lock; otherwise the last `leave` could slip in between and the
    // task would stay in the list unposted.
    if (state_->count > 0) {
      state_->notifications.emplace_back(std::move(queue), std::move(task));
      return;
    }
  }
  queue->async(std::move(task));
}

bool DispatchGroup::wait(std::optional<TimeInterval> timeout) const {
  auto backend = currentBackend();
  auto isEmpty = [this] {
    std::lock_guard lock(state_->mutex);
    return state_->count == 0;
  };
  if (backend->simulated()) {
    auto& simulated = static_cast<detail::SimulatedBackend&>(*backend);
    const double start = simulated.now().timeIntervalSinceReferenceDate();
    const double limit = timeout ? start + std::max(0.0, *timeout) : std::numeric_limits<double>::infinity();
    while (!isEmpty()) {
      // False means nothing is due within the limit. With a start of 0, a timeout of 5 and the
      // group's task due at 8, the clock moves to 5 and the result is false. Without a timeout the
      // limit is infinite, so false means no task is pending at all.
      if (!simulated.runNext(limit)) {
        if (timeout) {
          simulated.clock()->setNow(Date(limit));
        }
        return isEmpty();
      }
    }
    return true;
  }
  std::unique_lock lock(state_->mutex);
  auto empty = [this] { return state_->count == 0; };
  if (!timeout) {
    state_->empty.wait(lock, empty);
    return true;
  }
  // A zero or negative timeout becomes a plain check of the count.
  return state_->empty.wait_for(lock, std::chrono::duration<double>(std::max(0.0, *timeout)), empty);
}

// ---------------------------------------------------------------------------------------------
// RunLoop and Timer

RunLoop& RunLoop::main() {
  // The backend outlives the reference while its mode lives (the threaded one always does).
  return currentBackend()->runLoop();
}

// With a null condition the loop ends when time is up or on `stop()`, and the result carries no
// information.
void RunLoop::runFor(TimeInterval duration) { backend_->serveMain(nullptr, duration); }

bool RunLoop::runUntil(const std::function<bool()>& done, TimeInterval timeout) {
  return backend_->serveMain(done, timeout);
}

void RunLoop::stop() { backend_->stopMain(); }

// The lower bound keeps the interval above zero, since `fireScheduled` divides by it and a
// repeating timer must move forward in time.
Timer::Timer(TimeInterval interval, bool repeats, Block block)
    : interval_(std::max(interval, 0.0001)), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval interval, bool repeats, Block block) {
  // Has to be owned by a `shared_ptr` before `schedule` runs, which calls `shared_from_this()`.
  // Constructing a `Timer` directly schedules nothing.
  auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
  auto backend = currentBackend();
  timer->mainQueue_ = backend->mainQueue();
  timer->schedule(backend->now() + timer->interval_);
  return timer;
}

void Timer::invalidate() {
  std::lock_guard lock(mutex_);
  valid_.store(false);
  ++generation_;  // the pending fire finds itself stale and lets go of the timer
}

Date Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::schedule(Date fireDate) {
  auto queue = mainQueue_.lock();
  if (!queue) {
    return;
  }
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    fireDate_ = fireDate;
    // Each scheduling outdates the one before, so at most one pending fire can match the current
    // generation.
    generation = ++generation_;
  }
  auto backend = currentBackend();
  const TimeInterval delay = fireDate - backend->now();
  // The captured `self` is what keeps a scheduled timer alive. After `invalidate` that reference
  // remains until the pending task comes due or is dropped.
  queue->asyncAfter(delay, [self = shared_from_this(), generation] { self->fireScheduled(generation); });
}

void Timer::fireScheduled(std::uint64_t generation) {
  Date fired;
  {
    std::lock_guard lock(mutex_);
    if (!valid_.load() || generation != generation_) {
      return;
    }
    fired = fireDate_;
  }
  // Called without the mutex, because the block may call `invalidate` or `fireDate` on this same
  // timer.
  block_(*this);
  if (!repeats_) {
    invalidate();
    return;
  }
  // An `invalidate` from another thread just after this test is still honoured: the next fire is
  // posted, but it finds `valid_` false and returns.
  if (!valid_.load()) {
    return;
  }
  // The next fire date on the interval grid that lies after now; missed fires collapse into one.
  const Date now = currentBackend()->now();
  Date next = fired + interval_;
  if (next <= now) {
    // Example: fired at 10 with interval 3 and now 17. The next date would be 13, already past;
    // floor(7 / 3) gives 2, so the timer goes to 10 + 3 * 3 = 19, skipping 13 and 16.
    const double missed = std::floor((now - fired) / interval_);
    next = fired + (missed + 1) * interval_;
  }
  schedule(next);
}

// ---------------------------------------------------------------------------------------------
// NotificationCenter

NotificationCenter& NotificationCenter::defaultCenter() {
  static auto* center = new NotificationCenter();  // lives as long as the process
  return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* object,
                                              std::shared_ptr<DispatchQueue> queue, Block block) {
  std::lock_guard lock(mutex_);
  // Ids start at 1, so a default-constructed token, with id 0, matches no observer.
  ObserverToken token{nextId_++};
  // The block and the `live` flag sit behind shared pointers so that the copies `post` takes refer
  // to the same block and see the same flag.
  observers_.push_back(Observer{token, std::move(name), object, std::move(queue),
                                std::make_shared<Block>(std::move(block)),
                                std::make_shared<std::atomic<bool>>(true)});
  return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(observers_.begin(), observers_.end(),
                         [&](const Observer& observer) { return observer.token == token; });
  if (it != observers_.end()) {
    // Erasing alone would not reach copies held by a post in progress or by a task already queued;
    // the shared flag does. An unknown or already removed token changes nothing.
    it->live->store(false);
    observers_.erase(it);
  }
}

void NotificationCenter::post(const Notification& notification) {
  std::vector<Observer> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& observer : observers_) {
      const bool nameMatches = observer.name.empty() || observer.name == notification.name;
      const bool senderMatches = observer.object == nullptr || observer.object == notification.object;
      if (nameMatches && senderMatches) {
        // Copied under the lock and called after it, so blocks can add or remove observers. One
        // added during a post does not receive that notification.
        matching.push_back(observer);
      }
    }
  }
  for (auto& observer : matching) {
    if (!observer.queue) {
      // Read just before each call, so an observer removed by an earlier block of the same post is
      // skipped.
      if (observer.live->load()) {
        (*observer.block)(notification);
      }
      continue;
    }
    // The notification is captured by value because the poster's object may be gone when the queue
    // gets to the task.
    observer.queue->async([block = observer.block, live = observer.live, notification] {
      if (live->load()) {
        (*block)(notification);
      }
    });
  }
}

void NotificationCenter::post(std::string name, const void* object, std::map<std::string, std::any> userInfo) {
  post(Notification{std::move(name), object, std::move(userInfo)});
}

// ---------------------------------------------------------------------------------------------
// SimulatedDispatch

namespace {
// The downcast holds because the `SimulatedDispatch` constructor stores nothing but a
// `SimulatedBackend`.
detail::SimulatedBackend& simulatedOf(const std::shared_ptr<detail::Backend>& backend) {
  return static_cast<detail::SimulatedBackend&>(*backend);
}
}  // namespace

SimulatedDispatch::SimulatedDispatch(Date start) {
  auto backend = std::make_shared<detail::SimulatedBackend>(start);
  // Finished before the backend is placed in the slot, so a thread that picks it up finds all its
  // queues in place.
  backend->setUp();
  {
    std::lock_guard lock(detail::modeMutex());
    if (detail::simulatedSlot()) {
      detail::fatal("only one SimulatedDispatch may live at a time");
    }
    detail::simulatedSlot() = backend;
  }
  previousClock_ = installClock(backend->clock());
  backend_ = std::move(backend);
}

SimulatedDispatch::~SimulatedDispatch() {
  installClock(previousClock_);
  {
    std::lock_guard lock(detail::modeMutex());
    detail::simulatedSlot().reset();
  }
  // Comes after the slot is cleared and its mutex released: destructors of captured objects may
  // ask for the current mode, which takes that mutex and now yields the threaded one.
  simulatedOf(backend_).dropAll();
  backend_->tearDown();
}

VirtualClock& SimulatedDispatch::clock() { return *simulatedOf(backend_).clock(); }

Date SimulatedDispatch::now() const { return backend_->now(); }

std::size_t SimulatedDispatch::runUntilIdle() {
  std::size_t ran = 0;
  // Work a task posts without delay is due at the same instant and runs in this same call, so a
  // task that keeps reposting itself that way keeps the loop going.
  while (runNextTask()) {
    ++ran;
  }
  return ran;
}

bool SimulatedDispatch::runNextTask() {
  return simulatedOf(backend_).runNext(now().timeIntervalSinceReferenceDate());
}

void SimulatedDispatch::advanceClock(TimeInterval interval) { clock().advance(interval); }

std::size_t SimulatedDispatch::fastForwardBy(TimeInterval interval) {
  // Fixed once at the start, because running tasks moves the clock. From 0 with an interval of 10,
  // a repeating 3 s timer fires at 3, 6 and 9; the result is 3 and the clock ends at 10.
  const double limit = now().timeIntervalSinceReferenceDate() + std::max(0.0, interval);
  std::size_t ran = 0;
  while (simulatedOf(backend_).runNext(limit)) {
    ++ran;
  }
  clock().setNow(Date(limit));
  return ran;
}

std::size_t SimulatedDispatch::fastForwardUntilIdle(std::size_t maxTasks) {
  std::size_t ran = 0;
  // With no time limit the clock stops at the due time of the last task run, rather than at a
  // chosen end time as in `fastForwardBy`.
  while (ran < maxTasks && simulatedOf(backend_).runNext(std::numeric_limits<double>::infinity())) {
    ++ran;
  }
  return ran;
}

// Covers all queues of the simulation, and includes cancelled work items and outdated timer fires
// that have not yet come due.
std::size_t SimulatedDispatch::pendingTaskCount() const { return simulatedOf(backend_).pendingCount(); }

std::optional<Date> SimulatedDispatch::nextTaskDate() const { return simulatedOf(backend_).nextDate(); }

}  // namespace platform::dispatch
