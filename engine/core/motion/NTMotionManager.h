// Device-motion tracking of a manual night, and the staging of that night from its motions.
//
// `NTMotionManager` receives the phone's motion samples twenty times a second while it lies on the
// mattress and turns them into `Motion`s: a motion opens with the first sample after the previous
// one closed, counts every change of the acceleration value above 0.012 g and of the rotation value
// above 0.03 rad/s, and closes after five seconds without one. It also records the user's pauses.
// The staging cuts the recording into 900-second windows and gives each a stage from its gross
// motions, its mean intensity and the change of that mean, and the smart wake-up zone; it answers the
// session's "which stage now" from the same computation.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/SessionModel.h"
#include "engine/core/motion/Motion.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/time/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::dispatch {
class DispatchQueue;
}

namespace nocterra {

// A closed span of time from `start` to `end`.
struct PausedInterval {
  platform::Date start;
  platform::Date end;
  bool operator==(const PausedInterval&) const = default;
  // Shares at least one instant with [from, to].
  bool intersects(platform::Date from, platform::Date to) const { return start <= to && from <= end; }
};

// Threads: samples are handled on `deviceMotionUpdateQueue`, one at a time in arrival order;
// stillness timers fire on the main thread; the session writes the pause and alarm fields and
// stops the sensors from its own thread; the staging runs on its caller's thread over a snapshot.
// Every field below is guarded by `lock()`: take it (it is recursive) around direct reads and writes
// from outside. The manager must be owned by a shared_ptr (`create()`); the sample handler holds it
// weakly, so samples that arrive after it is gone are dropped.
class NTMotionManager : public NTSleepAnalysisProvider, public std::enable_shared_from_this<NTMotionManager> {
 public:
  static std::shared_ptr<NTMotionManager> create();
  NTMotionManager();
  ~NTMotionManager() override;

  std::optional<platform::Date> lastPauseStartTimestamp;
  std::vector<PausedInterval> pausedIntervals;
  std::optional<platform::Date> earliestAlarmTime;
  std::optional<platform::Date> alarmTime;
  std::shared_ptr<platform::motion::DeviceMotionManager> coreMotionManager;
  std::shared_ptr<platform::dispatch::DispatchQueue> deviceMotionUpdateQueue;
  double accelerationValueRegisteredInPreviousPoll = 0;
  double rotationValueRegisteredinPreviousPoll = 0;
  std::vector<std::shared_ptr<Motion>> registeredMotions;
  std::optional<platform::Date> motionsStartDate;
  std::optional<platform::Date> motionsEndDate;
  std::shared_ptr<Loggable> logger;

  std::recursive_mutex& lock() { return *lock_; }
  // The same lock, for motions made outside the manager (they keep it alive).
  std::shared_ptr<std::recursive_mutex> sharedLock() const { return lock_; }

  // Starts the sensors at 0.05 s; false, changing nothing, when device motion is unavailable or the
  // motion permission is not authorised.
  bool startMotionTracking();
  // One sample; a call without a sample does nothing.
  void processDeviceMotion(const std::optional<platform::motion::DeviceMotion>& motion,
                           const std::optional<platform::Error>& error);
  // Closes the open pause at now into `pausedIntervals`; clears the pause start in every case.
  void closeCurrentPause();

  // The night's stage entries up to `until` (which becomes `motionsEndDate` when given), starting
  // with an awake entry at `from` (or the first motion's start). `interval` and `initialStage` are
  // not used. Nothing without motions and `from`, or without a recording start or end.
  std::optional<std::vector<NocterraSleepStageEntry>> calculateSleepStages(
      std::optional<platform::Date> until, std::optional<platform::Date> from,
      std::optional<PausedInterval> interval = std::nullopt,
      std::optional<NocterraSleepStage> initialStage = std::nullopt);

  // The last entry of the night staged up to now; the date is not used.
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) override;

 private:
  void log(const std::string& message);
  std::shared_ptr<std::recursive_mutex> lock_;
};

}  // namespace nocterra
