/*
 * Measures one burst of movement and closes it by counting quiet time. A repeating main-queue
 * timer adds to stillnessDuration until it reaches 5, while the sample handler in NTMotionManager
 * sets it back to 0 on each counted change. Both sides work under the shared lock.
 */
#include "engine/core/motion/Motion.h"

#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/text/NumberText.h"

namespace nocterra {

using platform::dispatch::DispatchQueue;
using platform::dispatch::Timer;

Motion::Motion(platform::Date start, std::shared_ptr<std::recursive_mutex> lock)
    : startTimestamp(start), lock_(std::move(lock)) {}

Motion::~Motion() {
  if (motionDurationTimer) motionDurationTimer->invalidate();
}

double Motion::intensity() const {
  if (!endTimestamp) return 0;
  const double d = *endTimestamp - startTimestamp;
  if (d <= 0.1) return 0;
  // Sums of 12 and 30 over 10 s give 1.2 and 3, so the intensity is 3.
  return std::max(acceleration.sum / d, rotation.sum / d);
}

void Motion::startStillnessTimer() {
  std::weak_ptr<Motion> weak = weak_from_this();
  DispatchQueue::main()->async([weak] {
    auto motion = weak.lock();
    if (!motion) return;
    auto timer = Timer::scheduledTimer(0.1, true, [weak](Timer& fired) {
      if (auto alive = weak.lock()) {
        alive->updateStillness();
      } else {
        fired.invalidate();
      }
    });
    std::lock_guard guard(*motion->lock_);
    if (motion->motionDurationTimer) motion->motionDurationTimer->invalidate();
    motion->motionDurationTimer = std::move(timer);
    // The motion may have ended before this queued block ran, and its new timer must then stop at
    // once.
    if (motion->hasEnded()) motion->motionDurationTimer->invalidate();
  });
}

void Motion::updateStillness() {
  std::lock_guard guard(*lock_);
  if (hasEnded()) {
    if (motionDurationTimer) motionDurationTimer->invalidate();
    return;
  }
  stillnessDuration += 0.1;
  if (stillnessDuration >= 5) endMotion();
}

void Motion::endMotion() {
  // updateStillness already holds this lock when it calls here, so the mutex has to be recursive.
  std::lock_guard guard(*lock_);
  // The quiet seconds that led to the end are not part of the motion.
  endTimestamp = platform::currentClock().now() - 5.0;
  if (motionDurationTimer) motionDurationTimer->invalidate();
  const double duration = endTimestamp ? *endTimestamp - startTimestamp : 0.0;
  platform::console::printLine("[NT]: ending motion with duration " + platform::text::describe(duration) +
                               " and intensity " + platform::text::describe(intensity()));
}

}  // namespace nocterra
