// Runs a test on a given platform release and puts the previous one back afterwards.
#pragma once

#include "platform/imperative/Device.h"

namespace tovrel::testing {

class RunningRelease {
 public:
  explicit RunningRelease(platform::ui::PlatformRelease release) : previous_(platform::imperative::systemRelease()) {
    platform::imperative::setSystemRelease(release);
  }
  ~RunningRelease() { platform::imperative::setSystemRelease(previous_); }
  RunningRelease(const RunningRelease&) = delete;
  RunningRelease& operator=(const RunningRelease&) = delete;

 private:
  platform::ui::PlatformRelease previous_;
};

}  // namespace tovrel::testing
