/*
 * Runs a self-rescheduling sampling loop: a start posts one delayed task, which reads the source,
 * posts the reading to the handler's queue and schedules its successor. The loop's state sits in a
 * shared block that posted tasks reach only through weak pointers, so pending work doesn't keep a
 * destroyed manager's state alive. A generation number ties tasks to the start that made them. The
 * process-wide source and factory have a separate lock and are consulted when a manager is
 * constructed.
 */
#include "platform/motion/DeviceMotion.h"

#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform::motion {
namespace {

std::atomic<MotionAuthorizationStatus> authorization{MotionAuthorizationStatus::authorized};

// Function-local statics are built on first use, so a library that registers its factory during
// static initialisation finds them ready.
std::mutex& sourceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<DeviceMotionSource>& installedSource() {
  static std::shared_ptr<DeviceMotionSource> source;
  return source;
}

std::function<std::shared_ptr<DeviceMotionSource>()>& defaultFactory() {
  static std::function<std::shared_ptr<DeviceMotionSource>()> factory;
  return factory;
}

class NoSensor final : public DeviceMotionSource {
 public:
  std::string description() const override { return "no device-motion sensor"; }
  bool isAvailable() const override { return false; }
  std::optional<DeviceMotion> sample(Date) override { return std::nullopt; }
};

}  // namespace

MotionAuthorizationStatus motionActivityAuthorizationStatus() { return authorization.load(); }
void setMotionActivityAuthorizationStatus(MotionAuthorizationStatus status) { authorization.store(status); }

void installDeviceMotionSource(std::shared_ptr<DeviceMotionSource> source) {
  std::lock_guard lock(sourceMutex());
  installedSource() = std::move(source);
}

// A factory-made source is not stored, so managers without an installed source get one from a
// separate factory call. The factory runs with this non-recursive lock held and must not call back
// into the install or registration functions.
std::shared_ptr<DeviceMotionSource> installedDeviceMotionSource() {
  std::lock_guard lock(sourceMutex());
  if (installedSource()) return installedSource();
  if (defaultFactory()) {
    if (auto made = defaultFactory()()) return made;
  }
  return std::make_shared<NoSensor>();
}

void setDefaultDeviceMotionSourceFactory(std::function<std::shared_ptr<DeviceMotionSource>()> factory) {
  std::lock_guard lock(sourceMutex());
  defaultFactory() = std::move(factory);
}

struct DeviceMotionManager::State : std::enable_shared_from_this<DeviceMotionManager::State> {
  std::mutex mutex;
  std::shared_ptr<DeviceMotionSource> source;
  TimeInterval interval = 0.1;
  bool active = false;
  std::uint64_t generation = 0;
  std::shared_ptr<dispatch::DispatchQueue> samplingQueue;
  std::shared_ptr<dispatch::DispatchQueue> handlerQueue;
  std::shared_ptr<DeviceMotionHandler> handler;
  Date start;
  std::uint64_t tick = 0;

  // Called with the lock held.
  void schedule(std::uint64_t forGeneration) {
    // Due times count from the start, not from the previous sample, so lateness doesn't add up.
    // With interval 0.05 and tick 2 the sample is due at start + 0.15; if it is already start +
    // 0.17, the delay is 0.
    const Date due = start + static_cast<double>(tick + 1) * interval;
    const TimeInterval delay = std::max(0.0, due - currentClock().now());
    std::weak_ptr<State> weak = weak_from_this();
    samplingQueue->asyncAfter(delay, [weak, forGeneration] {
      if (auto state = weak.lock()) state->sampleOnce(forGeneration);
    });
  }

  void sampleOnce(std::uint64_t forGeneration) {
    std::lock_guard lock(mutex);
    // A stop followed by a quick start sets `active` again, so the flag alone would let the old
    // chain run beside the new one.
    if (!active || forGeneration != generation) return;
    ++tick;
    auto motion = source->sample(currentClock().now());
    if (motion) {
      std::weak_ptr<State> weak = weak_from_this();
      auto deliver = handler;
      handlerQueue->async([weak, forGeneration, deliver, sample = *motion] {
        auto state = weak.lock();
        if (!state) return;
        {
          // Checked again because a stop may come between posting and running. The lock is
          // released before the handler runs, so the handler may itself stop or restart updates.
          std::lock_guard stateLock(state->mutex);
          if (!state->active || state->generation != forGeneration) return;
        }
        (*deliver)(sample, std::nullopt);
      });
    }
    // Reached even without a reading, so a source that goes quiet is still polled until updates
    // stop.
    schedule(forGeneration);
  }
};

DeviceMotionManager::DeviceMotionManager() : state_(std::make_shared<State>()) {
  state_->source = installedDeviceMotionSource();
}

DeviceMotionManager::~DeviceMotionManager() { stopDeviceMotionUpdates(); }

bool DeviceMotionManager::isDeviceMotionAvailable() const {
  std::lock_guard lock(state_->mutex);
  return state_->source->isAvailable();
}

void DeviceMotionManager::setDeviceMotionUpdateInterval(TimeInterval interval) {
  std::lock_guard lock(state_->mutex);
  state_->interval = std::max(interval, 0.01);
}

TimeInterval DeviceMotionManager::deviceMotionUpdateInterval() const {
  std::lock_guard lock(state_->mutex);
  return state_->interval;
}

void DeviceMotionManager::startDeviceMotionUpdates(AttitudeReferenceFrame, std::shared_ptr<dispatch::DispatchQueue> queue,
                                                   DeviceMotionHandler handler) {
  std::lock_guard lock(state_->mutex);
  // Returns without calling the handler; callers learn of it from `isDeviceMotionAvailable`.
  if (!state_->source->isAvailable()) return;
  state_->handlerQueue = queue ? std::move(queue) : dispatch::DispatchQueue::main();
  state_->handler = std::make_shared<DeviceMotionHandler>(std::move(handler));
  state_->samplingQueue = dispatch::DispatchQueue::makeSerial("device motion", dispatch::QualityOfService::userInteractive);
  state_->start = currentClock().now();
  state_->tick = 0;
  state_->active = true;
  state_->source->begin(state_->start);
  // Comes last because `schedule` reads the queue, start and tick set above; the new generation
  // retires tasks of an earlier start.
  state_->schedule(++state_->generation);
}

void DeviceMotionManager::stopDeviceMotionUpdates() {
  std::lock_guard lock(state_->mutex);
  state_->active = false;
  ++state_->generation;
}

bool DeviceMotionManager::isDeviceMotionActive() const {
  std::lock_guard lock(state_->mutex);
  return state_->active;
}

}  // namespace platform::motion
