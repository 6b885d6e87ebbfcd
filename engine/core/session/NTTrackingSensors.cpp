/*
 * Adapts the sonar and the device-motion manager to the one sensor interface a session drives, and
 * stages stored signal logs again. Each adapter holds one manager and forwards calls to it, so
 * recorded signals, pauses and stages live in the manager, not here. The constructor sets the
 * manager up, and start, stop and staging follow in the order the session chooses. The log
 * functions at the end need no sensor.
 */
#include "engine/core/session/NTTrackingSensor.h"

#include "engine/core/motion/NTMotionManager.h"
#include "engine/core/sonar/AudioMotionExporter.h"
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/NTSonarManager.h"
#include "engine/core/sonar/RawSignalExporter.h"
#include "platform/motion/DeviceMotion.h"

#include <mutex>

namespace nocterra {
namespace {

platform::Date now() { return platform::currentClock().now(); }

// Device motion: the manager records motions and pauses; the staging reads them.
class MotionTrackingSensor final : public NTTrackingSensor {
 public:
  // The fields are filled under the manager's own lock, which stop() and pauseTracking() also
  // take.
  explicit MotionTrackingSensor(const NTTrackingSensorSetup& setup) : manager_(NTMotionManager::create()) {
    std::lock_guard<std::recursive_mutex> guard(manager_->lock());
    manager_->earliestAlarmTime = setup.earliestAlarmTime;
    manager_->alarmTime = setup.alarmTime;
    manager_->logger = setup.logger;
  }

  NTTrackingKind kind() const override { return NTTrackingKind::deviceMotion; }
  bool start() override { return manager_->startMotionTracking(); }
  // One lock spans both steps, so code holding it never sees updates stopped without an end date.
  // The date is stamped even when coreMotionManager is null.
  void stop() override {
    std::lock_guard<std::recursive_mutex> guard(manager_->lock());
    if (manager_->coreMotionManager) manager_->coreMotionManager->stopDeviceMotionUpdates();
    manager_->motionsEndDate = now();
  }
  // Only stamps when the pause began; closeCurrentPause() makes the interval from it. A second
  // call before that moves the start to the later time.
  void pauseTracking() override {
    std::lock_guard<std::recursive_mutex> guard(manager_->lock());
    manager_->lastPauseStartTimestamp = now();
  }
  void closeCurrentPause() override { manager_->closeCurrentPause(); }
  std::optional<std::vector<NocterraSleepStageEntry>> stageNight(platform::Date from, platform::Date until) override {
    // The manager takes the end of the span first, the reverse of this interface. Both are dates,
    // so a swap would still compile.
    return manager_->calculateSleepStages(until, from);
  }
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) override {
    return manager_->currentSleepStage(at);
  }
  NTMotionManager* motionManager() override { return manager_.get(); }

 private:
  std::shared_ptr<NTMotionManager> manager_;
};

// The sonar: chirps and echoes; its recorded signals are staged and written to the signal log.
class SonarTrackingSensor final : public NTTrackingSensor {
 public:
  explicit SonarTrackingSensor(const NTTrackingSensorSetup& setup)
      : manager_(NTSonarManager::create(setup.chirpVolumeCoefficient)) {
    manager_->logger = setup.logger;
  }

  NTTrackingKind kind() const override { return NTTrackingKind::sonar; }
  bool start() override {
    // Set before the sonar starts, so the start date is already there when the first signal comes
    // in.
    manager_->motionsStartDate = now();
    manager_->startSonar();
    return true;
  }
  void stop() override {
    manager_->registerForInterruptionNotifications(false);
    manager_->pauseSonar();
  }
  std::optional<std::vector<NocterraSleepStageEntry>> stageNight(platform::Date from, platform::Date until) override {
    return manager_->calculateSleepStages(until, from, 0);
  }
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) override {
    return manager_->currentSleepStage(at);
  }
  void persistSignalLog() override { manager_->exportSignalLog(); }
  std::string signalLogPath() const override {
    auto path = manager_->rawSignalExporter.filePath();
    return path ? path.value() : std::string();
  }
  NTSonarManager* sonarManager() override { return manager_.get(); }

 private:
  std::shared_ptr<NTSonarManager> manager_;
};

}  // namespace

std::unique_ptr<NTTrackingSensor> makeDefaultTrackingSensor(NTTrackingKind kind, const NTTrackingSensorSetup& setup) {
  switch (kind) {
    case NTTrackingKind::deviceMotion: return std::make_unique<MotionTrackingSensor>(setup);
    case NTTrackingKind::sonar: return std::make_unique<SonarTrackingSensor>(setup);
  }
  return nullptr;
}

std::vector<std::vector<std::string>> sonarLogPathsForDay(platform::Date date) {
  return {AudioMotionExporter::logFilePaths(date), RawSignalExporter::logFilePaths(date)};
}

std::optional<NTSignalLogStaging> reanalyzeSignalLog(const std::string& path, double) {
  auto rows = AudioMotionExporter::readSessionLog(path);
  if (!rows) return std::nullopt;
  NTSignalLogStaging staging;
  // A readable file without rows gives a result with all three fields unset, unlike the unreadable
  // file above. The return also guards front() and back(), which need at least one row.
  if (rows->empty()) return staging;
  staging.start = rows->front().timestamp;
  staging.end = rows->back().timestamp;
  // The recorded rows staged as the sonar stages its own night, without making a sonar.
  AudioMotionStaging night(*rows, staging.start);
  staging.entries = night.calculateSleepStages(staging.end, staging.start, 0);
  return staging;
}

}  // namespace nocterra
