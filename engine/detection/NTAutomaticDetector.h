// The automatic detector: finds the nights and naps of a time window after the fact from the health
// store's heart rate, active energy, stand and mindful data, the platform's own sleep staging, the
// phone's motion-activity history and the host's lock-state trail.
//
// One scan: `tryBeginScan` (the check and the claim in one step), `prepareScan`, `scan` (the fetch and
// the heart-rate gate), then `handleFetchedScanData`, which runs the interval walk through the state
// machine, validates, merges and rescues candidates, converts each into a staged session and saves
// the scan report.
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/NocterraResult.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/SessionEditing.h"
#include "engine/detection/NTCoreMotionManager.h"
#include "engine/detection/SessionScanReporter.h"
#include "engine/detection/SleepDetectionStateMachine.h"
#include "engine/detection/health/AppleSleepAnalysis.h"
#include "engine/detection/health/NTAppleHealthManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nocterra {

class NTAppleHealthSession;

// A time point as the scan log writes it: the platform's default description, "2026-03-10 23:00:00
// +0000" (UTC, whole seconds).
std::string scanLogDateText(Date date);

// The evidence of one bin.
struct IntervalHealthData {
  NocterraAppleHealthStatisticsEntry heartRate;
  NocterraAppleHealthStatisticsEntry activeEnergy;
  double standMinutes = 0;
  double mindfulMinutes = 0;
  Date intervalStart;
  Date intervalEnd;
  bool watchIsOffWrist = false;
  double awakeThreshold = 0;
  std::vector<NocterraAppleHealthStatisticsEntry> rawActiveEnergySamples;
  std::vector<NocterraAppleHealthStatisticsEntry> rawHeartRateSamples;
  AppleSleepState appleSleepState = AppleSleepState::none;
};

// Ownership: hold it through a `std::shared_ptr` (the fetch chain holds it weakly). Threads: the
// detection walk runs on the motion manager's processing queue, the conversions on the global
// user-initiated queue; one scan at a time (`scanInProgress` is atomic). Each scan works on a
// snapshot of the configuration taken when it is claimed, so writes to the host's configuration
// during a scan never reach it.
class NTAutomaticDetector : public std::enable_shared_from_this<NTAutomaticDetector> {
 public:
  using ScanCompletion = std::function<void(NocterraResult<bool>)>;
  using SessionsCompletion = std::function<void(NocterraResult<std::vector<NocterraSleepSession>>)>;

  // Reads `healthStore` (the process's default store when null).
  explicit NTAutomaticDetector(std::shared_ptr<NTConfiguration> configuration,
                               std::shared_ptr<platform::health::HealthStore> healthStore = nullptr);

  std::shared_ptr<NTAppleHealthManager> appleHealthManager;
  std::shared_ptr<NTCoreMotionManager> coreMotionActivityManager;
  std::shared_ptr<NTConfiguration> configuration;  // the current scan's snapshot
  std::atomic<bool> scanInProgress{false};
  bool usePreloadedData = false;
  std::shared_ptr<SessionScanReporter> sessionScanReporter;
  std::vector<DateInterval> aePatternOverrideIntervals;
  AppleSleepCorroboration appleCorroboration;

  // Claims the detector for one scan unless one runs: false, touching nothing, when one does.
  // Otherwise the scan works on a copy of `hostConfiguration` taken now.
  bool tryBeginScan(const NTConfiguration& hostConfiguration);
  // Gives the claim back (for a path that ends without `handleFetchedScanData`).
  void endScan() { scanInProgress.store(false); }

  void prepareScan(Date from, Date to);
  void scan(Date from, Date to, ScanCompletion completion);
  void handleFetchedScanData(const NocterraResult<bool>& result, Date from, Date to,
                             std::optional<std::vector<NocterraLockStateEntry>> lockStateData,
                             SessionsCompletion completion);
  void detectSleepSessions(Date from, Date to, std::optional<std::vector<NocterraLockStateEntry>> lockStateData,
                           SessionsCompletion completion);
  std::string fetchSummary() const;
  bool hasEnoughHeartRateData() const;
  void clearFetchedHealthData();

  // Interval evidence and verdicts.
  std::vector<IntervalHealthData> makeIntervalHealthData();
  SleepDetectionStateTransition transition(const IntervalHealthData& r);
  bool isInExcludedTime(Date t) const;
  bool hasUniformActiveEnergyPattern(const IntervalHealthData& r) const;
  bool hasVariableHeartRate(const IntervalHealthData& r) const;
  bool isDefiniteAwake(const IntervalHealthData& r, SleepDetectionStateTransition t) const;
  // One bin through the machine; closed periods go to `terminateCandidate`.
  void intervalStep(const IntervalHealthData& r, SleepDetectionStateMachine& machine,
                    std::vector<CandidateSleepSession>& accepted);

  // Validation and merging.
  void terminateCandidate(const CandidateSleepSession& c, std::vector<CandidateSleepSession>& accepted);
  bool validateCandidate(const CandidateSleepSession& c);
  double aePatternOverrideShare(Date from, Date to) const;
  bool isDaytimeCandidate(const CandidateSleepSession& c) const;
  bool shouldMerge(const CandidateSleepSession& c, const std::optional<CandidateSleepSession>& previous) const;
  std::vector<CandidateSleepSession> mergeCandidate(const CandidateSleepSession& c,
                                                    std::vector<CandidateSleepSession> accepted);

  // Staged-night rescue.
  void rescueStagedNights(Date from, Date to, std::vector<CandidateSleepSession>& candidates);
  double heartRateCoverage(Date from, Date to) const;

  // Candidates to sessions.
  void convertCandidates(const std::vector<CandidateSleepSession>& candidates,
                         std::optional<std::vector<NocterraLockStateEntry>> lockStateData, SessionsCompletion completion);
  std::pair<Date, Date> sessionWindow(const CandidateSleepSession& c) const;
  void finishCandidateSession(NocterraSleepSession& session,
                              std::optional<std::vector<NocterraSleepStageEntry>> stageEntries,
                              const NTAppleHealthSession& healthSession,
                              const std::optional<std::vector<NocterraLockStateEntry>>& lockStateData);
  std::pair<Date, Date> pinTimes(const NocterraSleepSession& session, Date untrimmedStart) const;

  void log(const std::string& message) const;

 private:
  std::shared_ptr<platform::health::HealthStore> healthStore_;
};

}  // namespace nocterra
