// One body motion as the phone's motion sensors saw it, and the running aggregate of its changes.
//
// A `Motion` opens at a sample, counts the sizeable changes of acceleration and rotation rate that
// follow, and closes after five seconds without one; its intensity is its changes per second.
#pragma once

#include "platform/time/Date.h"

#include <memory>
#include <mutex>
#include <optional>

namespace platform::dispatch {
class Timer;
}

namespace nocterra {

// Running aggregate of one sensor's counted changes inside a motion. `min` is never written.
struct SensorDataAggregate {
  double sum = 0;
  double max = 0;
  double min = 0;
};

// Threads: every field is guarded by the lock the motion was made with (its manager's), which the
// stillness timer takes on the main thread; callers that read or write fields hold it too.
// `startStillnessTimer` may be called with or without the lock held.
class Motion : public std::enable_shared_from_this<Motion> {
 public:
  Motion(platform::Date start, std::shared_ptr<std::recursive_mutex> lock);
  ~Motion();
  Motion(const Motion&) = delete;
  Motion& operator=(const Motion&) = delete;

  platform::Date startTimestamp;
  std::optional<platform::Date> endTimestamp;
  SensorDataAggregate rotation;
  SensorDataAggregate acceleration;
  double stillnessDuration = 0;
  std::shared_ptr<platform::dispatch::Timer> motionDurationTimer;

  bool hasEnded() const { return endTimestamp.has_value(); }
  // Changes per second: 0 while open or when it lasted 0.1 s or less; else the larger of the
  // acceleration and rotation sums divided by the duration.
  double intensity() const;

  // Schedules, through the main queue, a 0.1-second repeating timer on the main run loop that calls
  // `updateStillness`; the timer holds the motion weakly.
  void startStillnessTimer();
  // One stillness tick: 0.1 s more; at 5 s or more the motion ends.
  void updateStillness();
  // Ends the motion 5 s before now, stops its timer and prints its duration and intensity.
  void endMotion();

 private:
  std::shared_ptr<std::recursive_mutex> lock_;
};

}  // namespace nocterra
