// Staging of a night after the fact from health-store data alone: the heart-rate, active-energy and
// stand-minute bins and the raw samples a health-data manager fetched for the window become a
// hypnogram of deep, light, REM and awake entries.
//
// Used for the automatic detector's sessions, the reanalysis of a stored automatic session and the
// edit that declares a stretch of a session asleep. When REM stays under 15 % of the night the
// staging runs again with a growing active-energy override (at most four reruns).
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/NocterraResult.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "engine/core/session/SessionEditing.h"
#include "engine/detection/health/AppleSleepAnalysis.h"

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace nocterra {

class NTAppleHealthManager;

using LockStateList = std::optional<std::vector<NocterraLockStateEntry>>;

// The evidence of one bin of the staging.
struct IntervalAnalysisContext {
  NocterraAppleHealthStatisticsEntry heartRate;
  NocterraAppleHealthStatisticsEntry activeEnergy;
  NocterraAppleHealthStatisticsEntry standMinutes;
  NocterraAppleHealthStatisticsEntry previousHeartRate;
  NocterraAppleHealthStatisticsEntry previousActiveEnergy;
  std::vector<NocterraAppleHealthStatisticsEntry> heartRateSamplesForInterval;
  std::vector<NocterraAppleHealthStatisticsEntry> activeEnergySamplesForInterval;
  Date intervalStartTime;
  Date intervalEndTime;
  std::optional<Date> actualStartTime;
  Date earliestTransitionTime;
  double maxHeartRateForInterval = 0;
  double minHeartRateForInterval = 0;
  double heartRateRangeForInterval = 0;
  bool isDeviceUnlocked = false;
  bool watchIsOffWrist = false;
  bool intervalIsManuallySetAsAsleep = false;
  double awakeThreshold = 0;
  AppleSleepState appleSleepState = AppleSleepState::none;
};

// One window; used by one flow at a time, synchronously, without a lock.
class NTAppleHealthSession : public NTSleepAnalysisProvider {
 public:
  struct FilteredAnalysisData {
    std::vector<NocterraAppleHealthStatisticsEntry> activeEnergy;
    std::vector<NocterraAppleHealthStatisticsEntry> heartRate;
    std::vector<NocterraAppleHealthStatisticsEntry> standMinutes;
    std::optional<NocterraAppleHealthStatisticsEntry> precedingHeartRate;
    std::optional<NocterraAppleHealthStatisticsEntry> precedingActiveEnergy;
  };
  // Mean and standard deviation of heart rate, total active energy, total heart rate.
  using Statistics = std::tuple<double, double, double, double>;
  using StagingCompletion = std::function<void(std::optional<std::vector<NocterraSleepStageEntry>>)>;

  NTAppleHealthSession(Date startDate, Date endDate, std::shared_ptr<NTConfiguration> configuration);

  std::shared_ptr<NTConfiguration> configuration;
  Date startDate;
  Date endDate;
  std::int64_t grossMotionsInSession = 0;
  bool safeToWake = false;
  std::vector<NocterraAppleHealthStatisticsEntry> activeEnergyAggregatedValues;
  std::vector<NocterraAppleHealthStatisticsEntry> heartRateAggregatedValues;
  std::vector<NocterraAppleHealthStatisticsEntry> standMinuteAggregatedValues;
  std::vector<NocterraAppleHealthStatisticsEntry> activeEnergySamples;
  std::vector<NocterraAppleHealthStatisticsEntry> heartRateSamples;
  std::vector<NocterraAppleSleepSample> appleSleepSamples;
  AppleSleepCorroboration appleCorroboration;

  // Stages after the manager's fetch; the completion runs once, synchronously.
  void stageAfterFetch(const NocterraResult<bool>& fetched, const NTAppleHealthManager& manager,
                       std::optional<DateInterval> interval, std::optional<SleepDetectionState> state,
                       const LockStateList& lockStateData, bool requireDataUntilEnd, const StagingCompletion& completion);
  void adoptHealthData(const NTAppleHealthManager& manager);
  bool healthDataReachesSessionEnd() const;
  std::vector<NocterraSleepStageEntry> analyzeStages(std::optional<DateInterval> interval,
                                                     std::optional<SleepDetectionState> state,
                                                     const LockStateList& lockStateData, double sensitivityOverride);
  std::optional<NocterraSleepStageEntry> currentSleepStage(Date) override { return std::nullopt; }

  // The evidence (read-only).
  FilteredAnalysisData filteredAnalysisData(Date from, Date to) const;
  static std::optional<NocterraAppleHealthStatisticsEntry> precedingEntry(
      const std::optional<NocterraAppleHealthStatisticsEntry>& first,
      const std::vector<NocterraAppleHealthStatisticsEntry>& list);
  static std::optional<Statistics> heartRateStatistics(const FilteredAnalysisData& filtered);
  std::vector<bool> offWristFlags(const std::vector<NocterraAppleHealthStatisticsEntry>& heartRate,
                                  const std::vector<NocterraAppleHealthStatisticsEntry>& activeEnergy,
                                  const std::vector<NocterraAppleHealthStatisticsEntry>& standMinutes) const;
  IntervalAnalysisContext analysisContext(std::size_t i, const FilteredAnalysisData& filtered, bool watchIsOffWrist,
                                          Date analysisStart, const LockStateList& lockStateData,
                                          const std::optional<DateInterval>& interval,
                                          const std::optional<SleepDetectionState>& state) const;
  bool isDefinitelyAwake(const IntervalAnalysisContext& ctx, bool hasLockedEntries) const;
  NocterraSleepStage activeEnergyTransition(const IntervalAnalysisContext& ctx, NocterraSleepStage from,
                                            Date stageStart) const;
  static void insertREMBeforeAwakening(Date now, std::vector<NocterraSleepStageEntry>& entries);

 private:
  std::vector<NocterraSleepStageEntry> finishStages(std::vector<NocterraSleepStageEntry> entries,
                                                    const std::optional<DateInterval>& interval, Date to,
                                                    const FilteredAnalysisData& filtered,
                                                    const LockStateList& lockStateData, double sensitivityOverride);
};

}  // namespace nocterra
