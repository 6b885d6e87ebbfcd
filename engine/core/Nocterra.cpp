/*
 * Runs one manual night at a time through a session object and passes the session's reports on to
 * a weakly held delegate, while analyses of stored data go to three replaceable services. The
 * in-progress flag, not the stored session, decides whether a new night may start, because the
 * session stays stored after its night has ended. Analyses hand the shared configuration to the
 * service and wrap the caller's completion, adding filtering, recomputation or a hop to the main
 * queue. Trims and edits may also change that shared configuration in place, so later analyses see
 * what was learnt.
 */
#include "engine/core/Nocterra.h"

#include "engine/core/SessionTimeOperations.h"
#include "engine/core/session/NTTrackingSensor.h"
#include "engine/core/session/SessionText.h"
#include "platform/calendar/Calendar.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"

#include <utility>

namespace nocterra {

using platform::Date;
using platform::dispatch::DispatchQueue;

namespace {

Date now() { return platform::currentClock().now(); }

// The task is queued even when the caller is already on the main thread, so it never runs inside
// the calling function.
void onMain(std::function<void()> task) { DispatchQueue::main()->async(std::move(task)); }

NocterraInternalError errorOf(NocterraInternalError::Kind kind) { return NocterraInternalError(kind); }

// The scan report's cut-off: the usual bed time's clock time (read in its own zone) on the day
// before the scanned day, or nothing when there is no bed time or the date cannot be formed.
std::optional<Date> scanReportStart(const NTConfiguration& configuration, Date date) {
  if (!configuration.astUsualBedTime) return std::nullopt;
  const platform::Calendar calendar = platform::Calendar::current();
  const auto bedTime = calendar.components(*configuration.astUsualBedTime, configuration.astUsualBedTimeZone);
  if (!bedTime.hour || !bedTime.minute) return std::nullopt;
  // Going to the start of the day first makes the result the same for any time within the day. A
  // scan of 12 May with a 22:30 bed time gives 11 May 22:30.
  auto dayBefore = calendar.dateByAdding(platform::CalendarUnit::day, -1, calendar.startOfDay(date));
  if (!dayBefore) return std::nullopt;
  return calendar.dateBySettingHour(*bedTime.hour, *bedTime.minute, 0, *dayBefore);
}

}  // namespace

Nocterra::Nocterra(std::shared_ptr<NTConfiguration> configuration)
    : Nocterra(std::move(configuration), NTAnalysisServices{}) {}

Nocterra::Nocterra(std::shared_ptr<NTConfiguration> configuration, NTAnalysisServices services,
                   NTTrackingSensorFactory sensorFactory)
    : configuration_(std::move(configuration)), services_(std::move(services)), sensorFactory_(std::move(sensorFactory)) {
  NTAnalysisServices own;
  // The engine's own set is built only when a member is missing, and then fills just the gaps, so
  // supplied services are kept.
  if (!services_.scan || !services_.healthStaging || !services_.rawDataExport) own = makeAnalysisServices();
  if (!services_.scan) services_.scan = own.scan;
  if (!services_.healthStaging) services_.healthStaging = own.healthStaging;
  if (!services_.rawDataExport) services_.rawDataExport = own.rawDataExport;
}

Nocterra::~Nocterra() = default;

// Manual nights ------------------------------------------------------------------------------------

bool Nocterra::startSession(bool appleWatch, bool sleepTracking, bool audioRecordings, bool alarm,
                            double smartInterval, Date alarmDate, const std::string& audioRecordingsUrl,
                            double snoozeInterval, bool sleepAid, bool audioTracking) {
  NTSessionSettings settings;
  settings.appleWatchSession = appleWatch;
  settings.sleepTracking = sleepTracking;
  settings.audioRecordings = audioRecordings;
  settings.alarm = alarm;
  settings.smartInterval = smartInterval;
  settings.alarmDate = alarmDate;
  settings.audioRecordingsUrl = audioRecordingsUrl;
  settings.snoozeInterval = snoozeInterval;
  settings.sleepAid = sleepAid;
  settings.audioTracking = audioTracking;
  return startSession(settings);
}

bool Nocterra::startSession(const NTSessionSettings& settings) {
  if (currentNocterraSessionInProgress_) return false;
  // Claimed before the session exists and not given back when the start fails, so even a failed
  // start must be closed with an ending data request before another night is accepted.
  currentNocterraSessionInProgress_ = true;
  // Release the previous night before the new one makes its sensors.
  currentNocterraSession_.reset();
  currentNocterraSession_ = NTSession::create(configuration_, settings, sensorFactory_);
  // The pointer shares ownership of lifetime_ but points at this facade, so it never deletes the
  // facade. Once the facade and its lifetime_ are gone, a weak reference made from it no longer
  // locks, and a session that outlives the facade cannot call into it.
  currentNocterraSession_->setDelegate(std::shared_ptr<NTSessionProvider>(lifetime_, this));
  return currentNocterraSession_->start(std::nullopt);
}

void Nocterra::requestSessionData(bool endSession, const SessionCompletion& completion) {
  // Only the end of the night frees the facade for the next one; an interim request leaves the
  // night running and guarded.
  if (endSession) currentNocterraSessionInProgress_ = false;
  if (!currentNocterraSession_) return;
  // The session may call back into the facade; keep it alive for the call.
  auto session = currentNocterraSession_;
  session->requestSessionData(endSession, completion);
}

// This and the other session controls do nothing before the first night. After a night has ended
// they still reach its stored session, until the next start replaces it.
void Nocterra::pauseSession() {
  if (currentNocterraSession_) currentNocterraSession_->pauseSleepTracking();
}

void Nocterra::resumeSession() {
  if (currentNocterraSession_) currentNocterraSession_->resumeSleeptracking();
}

void Nocterra::prepareToRingAlarm() {
  // Only writes a log line; it changes neither the alarm nor the session's state here.
  if (currentNocterraSession_ && currentNocterraSession_->logger()) {
    currentNocterraSession_->logger()->logMessage("Alarm ringing", LogSeverity::information, "⏰");
  }
}

void Nocterra::snoozeAlarm() {
  if (currentNocterraSession_) currentNocterraSession_->snooze();
}

void Nocterra::updateAlarmTime(Date alarmTime) {
  if (currentNocterraSession_) currentNocterraSession_->updateAlarmTime(alarmTime);
}

void Nocterra::nocterraSessionDidProvideSleepSession(NTSession&, const NocterraSleepSession& sleepSession,
                                                     bool isValid) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  std::vector<NocterraSleepSession> sessions;
  if (isValid) sessions.push_back(sleepSession);
  delegate->nocterraDidReturnSleepSessions(*this, sessions);
}

void Nocterra::nocterraSessionDidBecomeSafeToWake(NTSession&, bool) {
  if (auto delegate = delegate_.lock()) delegate->nocterraSafeToWake(*this);
}

void Nocterra::nocterraSessionUpdatedSleepAid(NTSession&, bool safeToStopSleepAid) {
  // Only a true value is passed on, since the delegate's call has no argument that could say the
  // sleeper is still awake.
  if (!safeToStopSleepAid) return;
  if (auto delegate = delegate_.lock()) delegate->nocterraUserIsAsleep(*this);
}

void Nocterra::nocterraSessionDidUpdateSnoozeInterval(NTSession&, double snoozeInterval) {
  if (auto delegate = delegate_.lock()) delegate->nocterraDidUpdateSnoozeDuration(*this, snoozeInterval);
}

// Analyses after the fact ---------------------------------------------------------------------------

void Nocterra::findSleepSessionsForDayOfDate(Date date, NocterraLockStateData lockStateData,
                                             SessionsResultCompletion completion) {
  auto windowEnd = dateRepresentingEndOfDay(date, NTConfiguration::hourMinuteComponentsRepresentingEndOfDay());
  if (!windowEnd) {
    completion(errorOf(NocterraInternalError::Kind::invalidDatesProvided));
    return;
  }
  // The window spans 36 hours, so one ending on 12 May at 20:00 opens on 11 May at 08:00 if no
  // clock change falls between. It is wider than the reported span, and the filter below removes
  // what ended too early.
  auto windowStart = platform::Calendar::current().dateByAdding(platform::CalendarUnit::hour, -36, *windowEnd);
  if (!windowStart) {
    completion(errorOf(NocterraInternalError::Kind::invalidDatesProvided));
    return;
  }
  // Fixed before the scan starts, so a bed time changed while the scan runs does not move this
  // scan's cut-off. Without a usable bed time it is 24 hours before the window's end.
  const Date reportStart = scanReportStart(*configuration_, date).value_or(*windowEnd - 86400.0);

  // The check and the claim are one step in the scan service, before anything is handed over: a
  // refused scan leaves the running one and its configuration untouched.
  auto filtered = [reportStart, completion](NocterraResult<std::vector<NocterraSleepSession>> result) {
    if (!result.ok()) {
      completion(std::move(result));
      return;
    }
    std::vector<NocterraSleepSession> kept;
    for (auto& session : result.value()) {
      // The end time decides, so a night that began before the cut-off but ended after it is kept
      // whole.
      if (session.endTime >= reportStart) kept.push_back(std::move(session));
    }
    completion(std::move(kept));
  };
  // The filter holds its own copy of the completion, which leaves this one usable for reporting a
  // refused scan.
  if (!services_.scan->startScan(configuration_, *windowStart, *windowEnd, std::move(lockStateData), filtered)) {
    completion(errorOf(NocterraInternalError::Kind::automaticScanInInProgress));
  }
}

void Nocterra::reanalyzeSleepSession(const NocterraSleepSession& session, bool sessionPendingSleepInformation,
                                     NocterraLockStateData lockStateData, SessionResultCompletion completion) {
  // With time-to-sleep detection on, the stored times are staged exactly and pinned afterwards.
  // With it off, 30 minutes are added on each side, so a 23:00 to 07:00 night is staged from 22:30
  // to 07:30 and then trimmed with the stored times as reference.
  const bool detectTimeToSleep = configuration_->astDetectTimeToSleep;
  const Date from = detectTimeToSleep ? session.startTime : session.startTime - 1800.0;
  const Date to = detectTimeToSleep ? session.endTime : session.endTime + 1800.0;
  // The callback holds this pointer and not the facade, so it can finish after the facade is gone
  // or has been given another configuration.
  auto configuration = configuration_;
  services_.healthStaging->stageWindow(
      configuration_, from, to, std::move(lockStateData), sessionPendingSleepInformation,
      [session, from, to, configuration, completion](std::optional<NocterraStageEntries> entries) {
        // A single entry is refused in the same way as no result.
        if (!entries || entries->size() == 1) {
          onMain([completion] { completion(errorOf(NocterraInternalError::Kind::insufficientData)); });
          return;
        }
        NocterraSleepSession copy = session;
        // The new entries go in first because the updates below work on the session's entries.
        copy.sleepStageEntries = std::move(*entries);
        copy.updateNapStatus();
        copy.updateSleepStageDurationsAndQualityForSession();
        if (configuration->astDetectTimeToSleep) {
          copy.pinSessionTimes(from, to);
        } else {
          copy.trimLeadingAndTrailingAwakeTimes(std::make_pair(session.startTime, session.endTime));
        }
        onMain([completion, copy = std::move(copy)] { completion(copy); });
      });
}

std::shared_ptr<NTConfiguration> Nocterra::trim(const NocterraSleepSession& session, const TrimmedParts& at) {
  // Changes the shared object in place, so the returned pointer is the one the facade already
  // holds. The session is only read.
  editing::applyTrim(*configuration_, session, at);
  return configuration_;
}

void Nocterra::edit(const NocterraSleepSession& session, const DateInterval& at, SleepDetectionState as,
                    EditCompletion completion) {
  auto configuration = configuration_;
  const double duration = at.duration();
  if (as == SleepDetectionState::awake) {
    NocterraSleepSession edited = editing::markedAwake(session, at);
    // The configuration changes before this function returns, while the completion is still only
    // queued for the main queue.
    editing::applyAwakeEditSensitivity(*configuration, duration);
    onMain([completion, configuration, edited = std::move(edited)] {
      completion(NocterraEditResult{edited, configuration});
    });
    return;
  }

  // The limit of 600 seconds applies to asleep edits only: 599 is refused, 600 goes on, and an
  // awake edit of any length has already returned above.
  if (duration < configuration->detectionParameters().tenMinuteIntervalInSeconds) {
    completion(errorOf(NocterraInternalError::Kind::tooSmallInterval));
    return;
  }
  services_.healthStaging->stageIntervalAsAsleep(
      configuration, session, at.start, at.end,
      [session, at, duration, configuration, completion](NocterraResult<std::optional<NocterraStageEntries>> staged) {
        // A failed fetch is the failure it is: nothing is edited and nothing learnt.
        if (!staged.ok()) {
          auto error = staged.error();
          onMain([completion, error] { completion(error); });
          return;
        }
        // The result has two layers: an error means the fetch failed, while a success holding
        // nothing means there was no data to stage.
        if (!staged.value()) {
          onMain([completion] { completion(errorOf(NocterraInternalError::Kind::insufficientData)); });
          return;
        }
        // The rewrite works on the edit's own copy; the shared configuration changes only on the
        // main queue, where the host and the facade read it.
        onMain([session, at, duration, configuration, completion, entries = std::move(*staged.value())]() mutable {
          editing::AsleepEdit edit = editing::markedAsleep(session, at, std::move(entries));
          // When the edit asks for no change, the caller still receives the shared configuration,
          // just unaltered.
          if (edit.changesConfiguration) editing::applyAsleepEditSensitivity(*configuration, duration);
          completion(NocterraEditResult{std::move(edit.session), configuration});
        });
      });
}

void Nocterra::exportAppleHealthDataForDate(Date date, NocterraLockStateData lockData, PathsCompletion completion) {
  // The callback keeps its own copy of the service handle because it asks for the report path
  // after the export has finished.
  auto exportService = services_.rawDataExport;
  exportService->exportDay(configuration_, date, std::move(lockData),
                           [exportService, date, completion](std::optional<std::string> exportPath) {
                             std::vector<std::string> paths;
                             if (exportPath && platform::files::fileExists(*exportPath)) paths.push_back(*exportPath);
                             // Looked up whether or not the export succeeded, so a failed export
                             // can still deliver the report alone. When both exist, the export's
                             // path comes first.
                             const std::string report = exportService->scanReportPath(date);
                             if (platform::files::fileExists(report)) paths.push_back(report);
                             if (paths.empty()) completion(std::nullopt);
                             else completion(std::move(paths));
                           });
}

std::string Nocterra::sessionScanningDiagnosticsForDate(Date date) {
  // The path is returned without checking that the file exists, unlike in the export above.
  return services_.rawDataExport->scanReportPath(date);
}

NocterraScanReport Nocterra::scanReportForDayOfDate(Date date) const {
  // This is a copy of the last scan's report, so the erasing below leaves the service's own
  // untouched. The date does not select a report; it only sets the cut-off.
  NocterraScanReport report = services_.scan->lastScanReport();
  auto windowEnd = dateRepresentingEndOfDay(date, NTConfiguration::hourMinuteComponentsRepresentingEndOfDay());
  if (!windowEnd) return {};
  const Date reportStart = scanReportStart(*configuration_, date).value_or(*windowEnd - 86400.0);
  // The test is the exact opposite of the one that keeps sessions in the scan, so with the same
  // date and bed time an entry ending right at the cut-off stays in both.
  std::erase_if(report.candidates, [&](const auto& c) { return c.endTime < reportStart; });
  std::erase_if(report.discarded, [&](const auto& d) { return d.endTime < reportStart; });
  return report;
}

std::string Nocterra::logForManualSessionStartingAtDate(Date date) { return Logger::logFilePath(date); }

std::vector<std::string> Nocterra::logsForManualSessionsOfDay(Date date) {
  std::vector<std::string> paths = Logger::logFilePaths(date);
  // The sonar paths come as a list of lists and are flattened behind the logger's paths.
  for (const auto& list : sonarLogPathsForDay(date)) paths.insert(paths.end(), list.begin(), list.end());
  return paths;
}

NocterraSleepSession Nocterra::reanalyzeAudioData(const std::string& url) {
  NocterraSleepSession session = NocterraSleepSession::empty();
  session.nocterraVersionUsed = std::string(rawValue(NTVersion::motionAnalysis));
  // A log that cannot be parsed gives back the empty session with only its version text set, not
  // an error, so callers must tell that case apart themselves.
  auto staged = reanalyzeSignalLog(url, configuration_->chirpVolumeCoefficient);
  if (!staged) {
    sessiontext::consoleLine("[NT] ❌ Failed to parse audio file");
    return session;
  }
  // Read once so that a log with neither a start nor an end gets two equal times, a session of
  // zero length.
  const Date current = now();
  session.startTime = staged->start.value_or(current);
  session.endTime = staged->end.value_or(current);
  session.sleepStageEntries = std::move(staged->entries);
  session.updateNapStatus();
  session.updateSleepStageDurationsAndQualityForSession();
  sessiontext::consoleLine("[NT] ✅ Session reanalyzed successfully from " +
                           sessiontext::defaultDateText(session.startTime) + " to " +
                           sessiontext::defaultDateText(session.endTime));
  return session;
}

}  // namespace nocterra
