/*
 * Runs one night from its settings to a finished sleep session. create builds the object,
 * schedules its timers and configures the sensor; start then opens the record and starts that
 * sensor. While the timers run, they ask the sensor for the current stage and have it persist its
 * signal log. requestSessionData has the night staged, judges whether it is valid and reports it
 * to the delegate and the completion. The alarm time is shared by the smart check, snoozing and
 * updates, so each check works with the latest value.
 */
#include "engine/core/session/NTSession.h"

#include "engine/core/session/SessionText.h"
#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"
#include "engine/core/SessionTimeOperations.h"

#include <cmath>
#include <utility>

namespace nocterra {

using platform::Date;
using platform::dispatch::Timer;

namespace {

Date now() { return platform::currentClock().now(); }

const char* onOff(bool value) { return value ? "ON" : "OFF"; }

}  // namespace

std::shared_ptr<NTSession> NTSession::create(std::shared_ptr<NTConfiguration> configuration,
                                             const NTSessionSettings& settings,
                                             NTTrackingSensorFactory sensorFactory) {
  std::shared_ptr<NTSession> session(
      new NTSession(std::move(configuration), settings, std::move(sensorFactory)));
  // Timers are scheduled here and not in the constructor because weak_from_this yields an empty
  // pointer until a shared_ptr owns the object. Callbacks made earlier would find no session.
  session->scheduleTimers();
  session->configure();
  return session;
}

NTSession::NTSession(std::shared_ptr<NTConfiguration> configuration, const NTSessionSettings& settings,
                     NTTrackingSensorFactory sensorFactory)
    : appleWatchSession_(settings.appleWatchSession),
      sessionStartTime_(now()),
      audioRecordingsEnabled_(settings.audioRecordings),
      audioRecordingsUrl_(settings.audioRecordingsUrl),
      sleepTrackingEnabled_(settings.sleepTracking),
      alarmEnabled_(settings.alarm),
      setAlarmTime_(settings.alarmDate),
      smartInterval_(settings.smartInterval),
      snoozeInterval_(settings.snoozeInterval),
      sleepAid_(settings.sleepAid),
      audioTracking_(settings.audioTracking),
      configuration_(std::move(configuration)),
      sensorFactory_(sensorFactory ? std::move(sensorFactory) : NTTrackingSensorFactory(makeDefaultTrackingSensor)) {
  ownLogger_ = std::make_shared<Logger>(LogLevel::verbose,
                                        std::vector<LogTarget>{LogTarget::file, LogTarget::console},
                                        sessionStartTime_);
  logger_ = ownLogger_;
  log("Inited with sleep aid " + sessiontext::boolText(sleepAid_) + " and smart interval " +
          sessiontext::numberText(smartInterval_),
      LogSeverity::information, "⏳");
}

NTSession::~NTSession() { cancelTimers(); }

void NTSession::scheduleTimers() {
  std::weak_ptr<NTSession> weak = weak_from_this();
  // The same check serves the smart alarm and the sleep aid, so either one is enough to need the
  // timer.
  if (smartInterval_ > 0 || sleepAid_) {
    smartIntervalTimer_ = Timer::scheduledTimer(persistenceTimerIntervalInSeconds, true, [weak](Timer&) {
      if (auto session = weak.lock()) session->smartIntervalCheck();
    });
  }
  loggingPersistenceTimer_ = Timer::scheduledTimer(persistenceTimerIntervalInSeconds, true, [weak](Timer&) {
    if (auto session = weak.lock()) session->persistSignalLog();
  });
}

void NTSession::cancelTimers() {
  if (smartIntervalTimer_) smartIntervalTimer_->invalidate();
  if (loggingPersistenceTimer_) loggingPersistenceTimer_->invalidate();
}

void NTSession::log(const std::string& message, LogSeverity severity, std::optional<std::string> icon) const {
  if (logger_) logger_->logMessage(message, severity, std::move(icon));
}

std::string NTSession::logFilePath() const {
  return ownLogger_ ? ownLogger_->filePath() : std::string();
}

std::optional<NTTrackingKind> NTSession::trackingKind() const {
  // A watch session, or one with tracking off, gets no sensor. The methods that use sensor_
  // therefore test it first.
  if (appleWatchSession_ || !sleepTrackingEnabled_) return std::nullopt;
  return audioTracking_ ? NTTrackingKind::sonar : NTTrackingKind::deviceMotion;
}

void NTSession::configure() {
  const Date current = now();
  const bool inPast = setAlarmTime_ < current;
  log("[NT] Alarm time in the past " + sessiontext::boolText(inPast) + " ", LogSeverity::information);
  if (inPast) {
    log("[NT] Adjusting alarm time", LogSeverity::information);
    // Done before the sensor is set up, so that its alarm zone is built from the moved time. If no
    // next occurrence is found, the alarm time stays as it was.
    if (auto next = sessiontext::nextOccurrenceOfClockTime(setAlarmTime_, current)) setAlarmTime_ = *next;
  }

  sensor_.reset();
  if (auto kind = trackingKind()) {
    NTTrackingSensorSetup setup;
    setup.logger = logger_;
    setup.chirpVolumeCoefficient = configuration_->chirpVolumeCoefficient;
    // An alarm at 07:00 with an interval of 1800 s gives 06:30.
    setup.earliestAlarmTime = setAlarmTime_ - smartInterval_;
    setup.alarmTime = setAlarmTime_;
    sensor_ = sensorFactory_(*kind, setup);
    if (*kind == NTTrackingKind::sonar) {
      log("[NT] Initializing chirp generator with volume " +
              sessiontext::truncatedWholeNumberText(configuration_->chirpVolumeCoefficient),
          LogSeverity::information);
    }
  }

  log(std::string("[NT] Using NocterraVersion: ") + std::string(rawValue(NTVersion::motionAnalysis)),
      LogSeverity::information);
  log(std::string("[NT] Type of tracking: ") + (audioTracking_ ? "Audio" : "Mattress"), LogSeverity::information);
  log(std::string("[NT] Configuring manual session: \nalarm ") + onOff(alarmEnabled_) +
          " \naudioRecordings " + onOff(audioRecordingsEnabled_) +
          " \nMic sensitivity: " + std::string(caseName(configuration_->microphoneSensitivtySetting)) +
          " \nalarm time " + sessiontext::mediumDateMediumTime(setAlarmTime_) +
          " \nsmartInterval " + sessiontext::numberText(smartInterval_) +
          " \nearliestAlarmTime " + sessiontext::mediumDateMediumTime(setAlarmTime_ - smartInterval_) +
          " \nsnooze interval " + sessiontext::numberText(snoozeInterval_) +
          " \nsleep aid " + onOff(sleepAid_),
      LogSeverity::configuration);
}

bool NTSession::start(std::optional<NocterraSleepSession> sleepSession) {
  if (sleepSession) {
    // A session passed in is recorded on with its own start time, while a fresh one starts and
    // ends now until requestSessionData moves the end.
    currentlyRecordedSleepSession_ = std::move(sleepSession);
  } else {
    NocterraSleepSession fresh = NocterraSleepSession::empty();
    const Date current = now();
    fresh.startTime = current;
    fresh.endTime = current;
    fresh.nocterraVersionUsed = std::string(rawValue(NTVersion::motionAnalysis));
    currentlyRecordedSleepSession_ = std::move(fresh);
  }
  return startSleepSession();
}

bool NTSession::startSleepSession() {
  log("Starting sleep session", LogSeverity::information, "🏁");
  // A watch session with neither recordings nor an alarm has nothing to run here. It is refused
  // before the state changes, and stopSleepSession applies the same test.
  if (!audioRecordingsEnabled_ && !alarmEnabled_ && appleWatchSession_) return false;
  // Without a sensor the start still succeeds. If the sensor fails to start, the state is left
  // alone but the record opened by start remains.
  if (!appleWatchSession_ && sensor_) {
    if (!sensor_->start()) return false;
  }
  state_ = NTSessionState::sleeping;
  log("Started sleep session", LogSeverity::confirmation);
  return true;
}

// Asks for the current stage once and uses it for two separate reports: that waking is now
// suitable, and that the user has fallen asleep. Without a stage neither is made.
void NTSession::smartIntervalCheck() {
  if (appleWatchSession_ || !sensor_) return;
  log("Smart interval check", LogSeverity::information, "⏳");
  const Date current = now();
  auto entry = sensor_->currentSleepStage(current);
  if (!entry) return;

  const Date windowStart = setAlarmTime_ - smartInterval_;
  const bool inWindow = windowStart <= current && current <= setAlarmTime_;
  const bool lightOrAwake =
      entry->sleepStage == NocterraSleepStage::light || entry->sleepStage == NocterraSleepStage::awake;
  // Counted from the creation of this object, not from start. With an alarm at 07:00, an interval
  // of 1800 s and light sleep at 06:40, a session created at 23:00 reports. No flag is kept, so
  // the report repeats at each check while the conditions hold.
  if (inWindow && lightOrAwake && current - sessionStartTime_ > 1800) {
    if (auto delegate = delegate_.lock()) delegate->nocterraSessionDidBecomeSafeToWake(*this, true);
    log("Did become safe to wake", LogSeverity::information, "🔺");
  }
  // Unlike the wake report this is made once. The flag is set even when no delegate is there to
  // hear it.
  if (!hasFallenAsleepForTheFirstTime_ && entry->sleepStage != NocterraSleepStage::awake) {
    if (auto delegate = delegate_.lock()) delegate->nocterraSessionUpdatedSleepAid(*this, true);
    log("User is asleep", LogSeverity::information, "💤");
    hasFallenAsleepForTheFirstTime_ = true;
  }
}

void NTSession::persistSignalLog() {
  if (sensor_) sensor_->persistSignalLog();
}

void NTSession::pauseSleepTracking() {
  log("Sleep session paused", LogSeverity::confirmation, "👁");
  state_ = NTSessionState::paused;
  if (sensor_) sensor_->pauseTracking();
}

void NTSession::resumeSleeptracking() {
  log("Sleep session resumed", LogSeverity::confirmation, "▶️");
  state_ = NTSessionState::sleeping;
  if (sensor_) sensor_->closeCurrentPause();
}

void NTSession::snooze() {
  state_ = NTSessionState::snoozing;
  // Any interval other than exactly 1.0 is used as it stands, without counting the snooze or
  // telling the delegate. The value 1.0 selects the shrinking series below.
  if (snoozeInterval_ != 1.0) {
    setAlarmTime_ = now() + snoozeInterval_;
    log("Sleep session snoozed for " + sessiontext::numberText(snoozeInterval_) + " seconds",
        LogSeverity::confirmation, "🔻");
    return;
  }
  // With timesSnoozed_ at 0, 1, 2 and 3 this gives 600, 480, 360 and 240 s. From 4 on the lower
  // limit holds it at 240.
  double duration = 600.0 - 120.0 * timesSnoozed_;
  if (duration < 240.0) duration = 240.0;
  setAlarmTime_ = now() + duration;
  if (auto delegate = delegate_.lock()) delegate->nocterraSessionDidUpdateSnoozeInterval(*this, duration);
  sessiontext::consoleLine("snooze time is " + sessiontext::numberText(duration));
  ++timesSnoozed_;
  log("Sleep session snoozed for " + sessiontext::numberText(duration) + " seconds", LogSeverity::confirmation,
      "🔻");
}

void NTSession::updateAlarmTime(Date alarmTime) {
  // The next smart interval check takes its window from this value. A time in the past is not
  // moved on here as it is in configure.
  setAlarmTime_ = alarmTime;
  log("Alarm time updated to " + sessiontext::mediumDateMediumTime(alarmTime), LogSeverity::information, "🕓");
}

bool NTSession::stopSleepSession() {
  if (!audioRecordingsEnabled_ && !alarmEnabled_ && appleWatchSession_) return false;
  // The sensor is stopped but not released, because requestSessionData still stages the night from
  // it afterwards.
  if (sensor_) sensor_->stop();
  state_ = NTSessionState::stopped;
  log("Sleep session stopped", LogSeverity::confirmation, "🛑");
  return true;
}

// Serves both an interim look and the end of the night. Without byEndingSession the timers and the
// sensor keep running, and a later request stages again from the session's start. The result tells
// whether the request was carried out, not whether the session is valid: an invalid one also
// returns true.
bool NTSession::requestSessionData(bool byEndingSession, const SessionCompletion& completion) {
  log("Stopping NTSession", LogSeverity::information);
  const Date current = now();
  if (currentlyRecordedSleepSession_) currentlyRecordedSleepSession_->endTime = current;

  if (byEndingSession) {
    // The night is over whatever the sensors say: no further checks, restaging or callbacks.
    cancelTimers();
    // A refused stop ends the request with an empty completion and no call to the delegate. The
    // timers are already cancelled by then and the end time is set.
    if (!stopSleepSession()) {
      if (completion) completion(std::nullopt);
      return false;
    }
  }
  if (!currentlyRecordedSleepSession_) {
    if (completion) completion(std::nullopt);
    return true;
  }

  // A reference, so an interim request also writes its entries and totals into the running record.
  NocterraSleepSession& recorded = *currentlyRecordedSleepSession_;
  // A watch session skips the staging and keeps the entries it already has.
  if (!appleWatchSession_) {
    std::optional<std::vector<NocterraSleepStageEntry>> entries;
    if (audioTracking_) {
      if (sensor_ && sensor_->kind() == NTTrackingKind::sonar) {
        entries = sensor_->stageNight(recorded.startTime, current);
        sensor_->persistSignalLog();
      }
    } else {
      if (sensor_ && sensor_->kind() == NTTrackingKind::deviceMotion) {
        // The staging in NTMotionManager reads closed pauses, so one still open has to be closed
        // before it. An interim request leaves it open because the user is still paused.
        if (byEndingSession) sensor_->closeCurrentPause();
        entries = sensor_->stageNight(recorded.startTime, current);
      }
      if (!entries) {
        // Covers a staging without result as well as tracking switched off: the night becomes one
        // awake span from start to now. Sonar nights get no such substitute and can end up without
        // entries.
        entries = std::vector<NocterraSleepStageEntry>{
            NocterraSleepStageEntry(recorded.startTime, NocterraSleepStage::awake, 0),
            NocterraSleepStageEntry(current, NocterraSleepStage::awake, 0)};
      }
    }
    recorded.sleepStageEntries = std::move(entries);
    // Runs after the entries are replaced, so that the totals describe this staging and not the
    // previous one.
    recorded.updateNapStatus();
    recorded.updateSleepStageDurationsAndQualityForSession();
  }

  // One verdict, on the staged session, for the log, the provider and the completion alike.
  const bool valid = recorded.isValid(configuration_->shouldSkipDurationValidation);
  const std::size_t recordings = recorded.audioRecordings ? recorded.audioRecordings->size() : 0;
  const std::size_t points = recorded.sleepStageEntries ? recorded.sleepStageEntries->size() : 0;
  log(std::string("Found ") + (valid ? "valid" : "invalid") + " session from " +
          sessiontext::mediumDateShortTime(recorded.startTime) + " to " +
          sessiontext::mediumDateShortTime(recorded.endTime) + " with duration of " +
          sessiontext::numberText(glanceboard::roundedToNearestMinute(recorded.endTime - recorded.startTime)) +
          " with number of sound recordings: " + std::to_string(recordings) +
          " and number of sleep stage data points " + std::to_string(points),
      LogSeverity::confirmation, "🏁");

  // The callbacks get a copy, so whatever they do to the recorded session cannot change what the
  // completion receives.
  const NocterraSleepSession result = recorded;
  // The delegate gets the session together with the verdict even when it is invalid, while the
  // completion gets nothing in that case.
  if (auto delegate = delegate_.lock()) delegate->nocterraSessionDidProvideSleepSession(*this, result, valid);
  if (completion) completion(valid ? std::optional<NocterraSleepSession>(result) : std::nullopt);
  return true;
}

}  // namespace nocterra
