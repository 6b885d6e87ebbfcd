// One manual (bedside) night: its sensors, its two timers, the smart wake-up window, snooze, and
// the end of night that stages, scores and reports the recorded session.
//
// The facade creates a session when the user goes to bed, makes itself the session's provider and
// starts it; pause, resume, snooze and alarm changes steer it during the night, and
// `requestSessionData` stages the night (ending it or not) and hands the result to the provider and
// to the caller. The sensors are the sonar or device motion, chosen by the flags; a watch session or
// one without sleep tracking has none.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/NTConfiguration.h"
#include "engine/core/NTSessionProvider.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTTrackingSensor.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nocterra {

enum class NTSessionState { stopped, sleeping, paused, snoozing };

// The flags and times a night is started with (the facade's `startSession` arguments).
struct NTSessionSettings {
  bool appleWatchSession = false;
  bool sleepTracking = true;
  bool audioRecordings = false;
  bool alarm = false;
  double smartInterval = 0;  // seconds; the wake-up window that ends at the alarm
  platform::Date alarmDate;
  std::string audioRecordingsUrl;  // stored only
  double snoozeInterval = 540;     // seconds; exactly 1.0 selects the decreasing snooze
  bool sleepAid = false;
  bool audioTracking = true;  // the sonar; false chooses device motion
};

// Contract: a session lives in a shared_ptr (its timers hold it weakly) and is driven from one
// thread, the one that created it; its timers fire on the main run loop. It holds the shared
// configuration by reference and its provider weakly. The session checks no state before acting:
// `state` records what happened last.
class NTSession : public std::enable_shared_from_this<NTSession> {
 public:
  using SessionCompletion = std::function<void(std::optional<NocterraSleepSession>)>;

  static constexpr double persistenceTimerIntervalInSeconds = 300;

  // Creates the session with its logger and timers and configures it. `sensorFactory` makes the
  // night's sensor; empty means the engine's own sonar and device-motion managers.
  static std::shared_ptr<NTSession> create(std::shared_ptr<NTConfiguration> configuration,
                                           const NTSessionSettings& settings,
                                           NTTrackingSensorFactory sensorFactory = {});
  ~NTSession();
  NTSession(const NTSession&) = delete;
  NTSession& operator=(const NTSession&) = delete;

  // Moves an alarm in the past to its next occurrence, makes the sensor and writes the set-up log.
  // A further call repeats the steps and replaces the sensor.
  void configure();
  // Stores the session to continue (or a fresh one) and starts the sensors; false when a watch
  // session has neither recordings nor an alarm, or device motion cannot start.
  bool start(std::optional<NocterraSleepSession> sleepSession = std::nullopt);
  bool startSleepSession();

  void pause() { pauseSleepTracking(); }
  void resume() { resumeSleeptracking(); }
  void pauseSleepTracking();
  void resumeSleeptracking();
  void snooze();
  void updateAlarmTime(platform::Date alarmTime);

  // Stages the night so far, reports it to the provider (valid or not) and to `completion` (only
  // when valid). Ending the night first stops the sensors and both timers. Returns false only when
  // the sensors could not be stopped (a watch session with nothing started).
  bool requestSessionData(bool byEndingSession, const SessionCompletion& completion = {});
  // Stops the sensors; false when nothing was started.
  bool stopSleepSession();

  // One smart-interval tick: first asleep, and safe to wake inside the window.
  void smartIntervalCheck();
  // One persistence tick: rewrites the sonar's signal log.
  void persistSignalLog();

  std::weak_ptr<NTSessionProvider> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NTSessionProvider> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<Loggable>& logger() const { return logger_; }
  void setLogger(std::shared_ptr<Loggable> logger) { logger_ = std::move(logger); }

  NTSessionState state() const { return state_; }
  platform::Date sessionStartTime() const { return sessionStartTime_; }
  platform::Date setAlarmTime() const { return setAlarmTime_; }
  double smartInterval() const { return smartInterval_; }
  double snoozeInterval() const { return snoozeInterval_; }
  int timesSnoozed() const { return timesSnoozed_; }
  bool hasFallenAsleepForTheFirstTime() const { return hasFallenAsleepForTheFirstTime_; }
  bool appleWatchSession() const { return appleWatchSession_; }
  bool audioTracking() const { return audioTracking_; }
  const std::optional<NocterraSleepSession>& currentlyRecordedSleepSession() const {
    return currentlyRecordedSleepSession_;
  }
  // The night's sensor (also the sleep-stage provider), or null when the night tracks nothing.
  NTTrackingSensor* sensor() const { return sensor_.get(); }
  NTSonarManager* sonarManager() const { return sensor_ ? sensor_->sonarManager() : nullptr; }
  NTMotionManager* motionManager() const { return sensor_ ? sensor_->motionManager() : nullptr; }
  bool hasSmartIntervalTimer() const { return smartIntervalTimer_ && smartIntervalTimer_->isValid(); }
  bool hasLoggingPersistenceTimer() const {
    return loggingPersistenceTimer_ && loggingPersistenceTimer_->isValid();
  }
  // Path of the session's own log file.
  std::string logFilePath() const;

 private:
  NTSession(std::shared_ptr<NTConfiguration> configuration, const NTSessionSettings& settings,
            NTTrackingSensorFactory sensorFactory);
  void scheduleTimers();
  void cancelTimers();
  void log(const std::string& message, LogSeverity severity,
           std::optional<std::string> icon = std::nullopt) const;

  std::optional<NTTrackingKind> trackingKind() const;

  bool appleWatchSession_;
  platform::Date sessionStartTime_;
  bool audioRecordingsEnabled_;
  std::string audioRecordingsUrl_;
  bool sleepTrackingEnabled_;
  bool alarmEnabled_;
  platform::Date setAlarmTime_;
  double smartInterval_;
  int timesSnoozed_ = 0;
  double snoozeInterval_;
  bool sleepAid_;
  bool audioTracking_;
  std::optional<NocterraSleepSession> currentlyRecordedSleepSession_;
  std::unique_ptr<NTTrackingSensor> sensor_;
  bool hasFallenAsleepForTheFirstTime_ = false;
  NTSessionState state_ = NTSessionState::stopped;
  std::weak_ptr<NTSessionProvider> delegate_;
  std::shared_ptr<NTConfiguration> configuration_;
  std::shared_ptr<platform::dispatch::Timer> smartIntervalTimer_;
  std::shared_ptr<Loggable> logger_;
  std::shared_ptr<Logger> ownLogger_;
  std::shared_ptr<platform::dispatch::Timer> loggingPersistenceTimer_;
  NTTrackingSensorFactory sensorFactory_;
};

}  // namespace nocterra
