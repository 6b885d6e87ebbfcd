// The engine's facade: the one object through which a host runs manual nights and asks for the
// analyses after the fact.
//
// The host makes a `Nocterra` with its configuration, sets a delegate and then either runs a manual
// night (start, pause, resume, snooze, move the alarm, ask for the night's data) or asks for the
// automatic scan of a day, the reanalysis of a stored session or of a sonar log, a trim or an edit
// of a stored session, the raw-data export of a day and the paths of the diagnostic files.
#pragma once

#include "engine/core/NTAnalysisServices.h"
#include "engine/core/NTConfiguration.h"
#include "engine/core/NTSessionProvider.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTSession.h"
#include "engine/core/session/SessionEditing.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

class Nocterra;

// What the host hears from the facade. Calls arrive on the thread that drove the session: the end of
// night and snooze on the caller's thread, safe to wake and asleep on the main run loop's thread.
class NocterraDelegate {
 public:
  virtual ~NocterraDelegate() = default;

  // The night's session, as a one-element list, or an empty list when it failed validation.
  virtual void nocterraDidReturnSleepSessions(Nocterra& nocterra,
                                              const std::vector<NocterraSleepSession>& sessions) = 0;
  virtual void nocterraSafeToWake(Nocterra& nocterra) = 0;
  virtual void nocterraDidUpdateSnoozeDuration(Nocterra& nocterra, double snoozeDuration) = 0;
  virtual void nocterraUserIsAsleep(Nocterra& nocterra) = 0;
};

struct NocterraEditResult {
  NocterraSleepSession session;
  std::shared_ptr<NTConfiguration> configuration;
};

// Contract: made and called on one thread, the host's main thread; it has no lock of its own. It
// holds the configuration by shared reference and hands that same object to everything it makes;
// the delegate is held weakly. It accepts one manual night at a time: a start is refused until the
// running night has been ended with `requestSessionData(true, ...)`. Completions run where each
// operation says; none runs after it has been called once.
class Nocterra final : public NTSessionProvider {
 public:
  using SessionCompletion = std::function<void(std::optional<NocterraSleepSession>)>;
  using SessionsResultCompletion = std::function<void(NocterraResult<std::vector<NocterraSleepSession>>)>;
  using SessionResultCompletion = std::function<void(NocterraResult<NocterraSleepSession>)>;
  using EditCompletion = std::function<void(NocterraResult<NocterraEditResult>)>;
  using PathsCompletion = std::function<void(std::optional<std::vector<std::string>>)>;

  explicit Nocterra(std::shared_ptr<NTConfiguration> configuration);
  // With analyses and sensors of the caller's choosing (tests, replays); empty members keep the
  // engine's own.
  Nocterra(std::shared_ptr<NTConfiguration> configuration, NTAnalysisServices services,
           NTTrackingSensorFactory sensorFactory = {});
  ~Nocterra() override;
  Nocterra(const Nocterra&) = delete;
  Nocterra& operator=(const Nocterra&) = delete;

  std::weak_ptr<NocterraDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NocterraDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<NTConfiguration>& configuration() const { return configuration_; }
  void setConfiguration(std::shared_ptr<NTConfiguration> configuration) { configuration_ = std::move(configuration); }

  // Starts a manual night; false while another night is in progress or when the session cannot
  // start (the session then stays stored until the night is ended).
  bool startSession(bool appleWatch, bool sleepTracking, bool audioRecordings, bool alarm, double smartInterval,
                    platform::Date alarmDate, const std::string& audioRecordingsUrl, double snoozeInterval,
                    bool sleepAid, bool audioTracking);
  bool startSession(const NTSessionSettings& settings);
  // Stages the night so far, ending it or not; the delegate and then `completion` hear the result
  // before this returns. Without a session nothing happens and the completion is not called.
  void requestSessionData(bool endSession, const SessionCompletion& completion = {});
  void pauseSession();
  void resumeSession();
  void prepareToRingAlarm();
  void snoozeAlarm();
  void updateAlarmTime(platform::Date alarmTime);

  // The automatic scan of the day of `date`: the sessions ending after the report cut-off.
  void findSleepSessionsForDayOfDate(platform::Date date, NocterraLockStateData lockStateData,
                                     SessionsResultCompletion completion);
  // Restages a stored session from health data; completes on the main queue.
  void reanalyzeSleepSession(const NocterraSleepSession& session, bool sessionPendingSleepInformation,
                             NocterraLockStateData lockStateData, SessionResultCompletion completion);
  // The user cut parts off a stored night; returns the adjusted configuration.
  std::shared_ptr<NTConfiguration> trim(const NocterraSleepSession& session, const TrimmedParts& at);
  // The user marked an interval of a stored night as awake or asleep. Success and
  // `insufficientData` complete on the main queue, a too short asleep interval at once.
  void edit(const NocterraSleepSession& session, const DateInterval& at, SleepDetectionState as,
            EditCompletion completion);
  // The raw-data export of the day of `date`: the paths of the export and of the scan report that
  // exist, or nothing when neither does.
  void exportAppleHealthDataForDate(platform::Date date, NocterraLockStateData lockData,
                                    PathsCompletion completion);
  std::string sessionScanningDiagnosticsForDate(platform::Date date);
  std::string logForManualSessionStartingAtDate(platform::Date date);
  std::vector<std::string> logsForManualSessionsOfDay(platform::Date date);
  // Stages a stored sonar signal log again; synchronous.
  NocterraSleepSession reanalyzeAudioData(const std::string& url);

  // The session started last, if any (kept after its night ended).
  const std::shared_ptr<NTSession>& currentSession() const { return currentNocterraSession_; }
  bool sessionInProgress() const { return currentNocterraSessionInProgress_; }

  // NTSessionProvider, for the sessions this facade starts.
  void nocterraSessionDidProvideSleepSession(NTSession& session, const NocterraSleepSession& sleepSession,
                                             bool isValid) override;
  void nocterraSessionDidBecomeSafeToWake(NTSession& session, bool safeToWake) override;
  void nocterraSessionUpdatedSleepAid(NTSession& session, bool safeToStopSleepAid) override;
  void nocterraSessionDidUpdateSnoozeInterval(NTSession& session, double snoozeInterval) override;

 private:
  std::weak_ptr<NocterraDelegate> delegate_;
  std::shared_ptr<NTSession> currentNocterraSession_;
  bool currentNocterraSessionInProgress_ = false;
  std::shared_ptr<NTConfiguration> configuration_;
  NTAnalysisServices services_;
  NTTrackingSensorFactory sensorFactory_;
  // Expires with the facade: sessions reach it as their provider only while it lives.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace nocterra
