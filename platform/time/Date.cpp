#include "platform/time/Date.h"

#include <chrono>
#include <mutex>

namespace platform {

Date SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return Date::fromUnix(std::chrono::duration<double>(since).count());
}

void VirtualClock::advance(TimeInterval interval) {
  if (interval <= 0) {
    return;
  }
  double current = now_.load();
  while (!now_.compare_exchange_weak(current, current + interval)) {
  }
}

void VirtualClock::setNow(Date date) {
  double current = now_.load();
  const double target = date.timeIntervalSinceReferenceDate();
  while (target > current && !now_.compare_exchange_weak(current, target)) {
  }
}

namespace {
std::mutex& clockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<Clock>& installedClock() {
  static std::shared_ptr<Clock> clock;
  return clock;
}
}  // namespace

Clock& currentClock() {
  static SystemClock systemClock;
  std::lock_guard lock(clockMutex());
  auto& installed = installedClock();
  return installed ? *installed : systemClock;
}

std::shared_ptr<Clock> installClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(clockMutex());
  std::swap(installedClock(), clock);
  return clock;
}

}  // namespace platform
