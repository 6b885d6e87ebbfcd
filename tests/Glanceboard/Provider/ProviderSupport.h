// Test support for the timeline providers: a private suite, a pinned clock and zone, an in-memory
// health store, sessions and heart-rate samples, and a wait for completions that come on another
// thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "platform/health/HealthStore.h"
#include "tests/Glanceboard/support/Pinned.h"
#include "tests/Glanceboard/support/TemporarySuite.h"

namespace glanceboard::test {

constexpr const char* kBerlin = "Europe/Berlin";

// Collects what completions deliver, from any thread.
template <class T>
class Delivered {
 public:
  // The returned function refers to this object, which must outlive every copy of it. Value and
  // thread are added under one lock, so both lists stay in step.
  std::function<void(T)> completion() {
    return [this](T value) {
      std::lock_guard lock(mutex_);
      values_.push_back(std::move(value));
      threads_.push_back(std::this_thread::get_id());
      changed_.notify_all();
    };
  }
  // Waits up to `seconds` for at least `count` deliveries.
  bool waitFor(std::size_t count, double seconds = 5) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting and after each wake-up, so deliveries that came
    // early count. On timeout the result is false.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return values_.size() >= count; });
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return values_.size();
  }
  // Needs at least one delivery, so call it after waitFor. It returns a copy made under the lock.
  T first() {
    std::lock_guard lock(mutex_);
    return values_.front();
  }
  std::thread::id firstThread() {
    std::lock_guard lock(mutex_);
    return threads_.front();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<T> values_;
  std::vector<std::thread::id> threads_;
};

// The heart-rate figures 55, 70 and 45 are the session's own, which a report shows when nothing
// better is found. Time asleep leaves out the 600 and 300 seconds awake at both ends: 28800 - 900
// = 27900 for 8 hours.
inline WidgetSleepSession night(const char* id, Date start, Date end) {
  WidgetSleepSession session;
  session.identifier = id;
  session.startDate = start;
  session.endDate = end;
  session.startAwakeInterval = DateInterval{start, 600};
  session.endAwakeInterval = DateInterval{end - 300, 300};
  session.timeInBed = end - start;
  session.timeAsleep = end - start - 900;
  session.quality = 0.8f;
  session.heartRateAverage = 55;
  session.heartRateMax = 70;
  session.heartRateMin = 45;
  session.timezone = {kBerlin};
  session.sleepStageDataPoints = {{SleepStage::lightSleep, start, 0}, {SleepStage::deepSleep, start + 3600, 0},
                                  {SleepStage::awake, end - 300, 0}};
  return session;
}

// The length matters because a sample counts only if it also ends within the period.
inline platform::health::Sample heartRate(Date start, double value, double length = 30) {
  platform::health::Sample sample;
  sample.type = platform::health::SampleType::heartRate;
  sample.startDate = start;
  sample.endDate = start + length;
  sample.value = value;
  sample.sourceRevision.source = {"Test Watch", "com.test.watch"};
  return sample;
}

// Each call opens a separate, empty store; the result is null if opening fails.
inline std::shared_ptr<platform::health::HealthStore> memoryStore() {
  auto store = platform::health::HealthStore::open(":memory:");
  return store.ok() ? store.value() : nullptr;
}

}  // namespace glanceboard::test
