// The engine's reader of the health store: one window's heart rate, active energy, stand time,
// mindful sessions and the platform's sleep analysis, the watch sources that delivered them, and the
// weighted binning of samples into fixed-width bins.
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "engine/core/NocterraResult.h"
#include "engine/detection/health/AppleSleepAnalysis.h"
#include "platform/health/HealthStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nocterra {

// An outside reader of health data, for the host; the engine calls none of its operations.
class NocterraHealthDataSource {
 public:
  virtual ~NocterraHealthDataSource() = default;
};

// Reads one window at a time into its fields; the automatic scan, the per-candidate staging, the
// reanalysis, the editing and the export each use one.
//
// Ownership and threads: own it through a `std::shared_ptr` (the fetch chain holds it weakly between
// its two steps, and the source resolution stores its result only while it lives). Store handlers
// run on the store's queues and write the fields under one lock per fetch; every completion runs on
// the global queue of user-initiated priority, once, after all queries of its step have answered.
// Read the fields only after the completion has run, and not while another fetch runs. A fetch
// appends to `currentActiveEnergySamples`, `currentHeartRateSamples`, `standMinutesAggregatedValues`,
// `mindfulMinutesAggregatedValues`, `appleSleepSamples` and `queryErrors`: clear them before reusing
// the manager for another window. The two aggregated lists are replaced by every fetch.
class NTAppleHealthManager : public NocterraHealthDataSource,
                             public std::enable_shared_from_this<NTAppleHealthManager> {
 public:
  // One sample's share of a bin: its value, the seconds of it inside the bin (30 for a point
  // sample) and the part of its duration inside the bin (1 for a point sample).
  struct SampleContribution {
    double value = 0;
    double weight = 0;
    double fraction = 0;
    bool operator==(const SampleContribution&) const = default;
  };
  struct SampleBin {
    Date startDate;
    Date endDate;
    std::vector<SampleContribution> contributions;  // in the order of the samples
    // Σ value × weight ÷ Σ weight; 0 without contributions or without positive weight.
    double weightedAverage() const;
  };

  // Reads the process's default health store.
  explicit NTAppleHealthManager(std::shared_ptr<NTConfiguration> configuration);
  NTAppleHealthManager(std::shared_ptr<NTConfiguration> configuration,
                       std::shared_ptr<platform::health::HealthStore> healthStore);
  ~NTAppleHealthManager() override = default;

  const std::vector<platform::health::SampleType> allowedQuantityTypeIdentifiers;  // heart rate, active energy, stand
  const std::vector<platform::health::SampleType> allowedCategoryTypeIdentifier;   // sleep, mindful
  const std::shared_ptr<platform::health::HealthStore> healthStore;
  std::shared_ptr<NTConfiguration> configuration;  // bin width: bedTimeScanningIntervalInMinutes
  std::vector<NocterraAppleHealthStatisticsEntry> currentActiveEnergySamples;  // kcal
  std::vector<NocterraAppleHealthStatisticsEntry> currentHeartRateSamples;     // count/min
  std::vector<NocterraAppleHealthStatisticsEntry> heartRateAggregatedValues;   // weighted average per bin
  std::vector<NocterraAppleHealthStatisticsEntry> activeEnergyAggregatedValues;  // Σ value × fraction per bin
  std::vector<NocterraAppleHealthStatisticsEntry> standMinutesAggregatedValues;  // per statistics interval
  std::vector<double> mindfulMinutesAggregatedValues;                          // 1.0 or 0.0 per step
  std::vector<NocterraAppleSleepSample> appleSleepSamples;                     // watch samples of the platform app
  std::vector<std::string> queryErrors;                                        // one line per failed query
  std::optional<NocterraInternalError> lastReturnedAppleHealthQueryError;     // never set by the engine
  std::optional<std::set<platform::health::Source>> preferredHeartRateSources;
  std::optional<std::set<platform::health::Source>> preferredActiveEnergySources;

  // Replaces the preferred sources by the watch sources of the window's heart-rate and active-energy
  // samples (absent when none). Query errors count as no samples. The completion always runs once.
  virtual void fetchHeartRateAndActiveEnergySamples(Date from, Date to, std::function<void()> completion);
  // Appends the window's data to the fields and replaces the two aggregated lists. Success when at
  // least one of the stand, mindful, heart-rate and active-energy queries succeeded, else the error
  // recorded last. A failed sleep query never fails the fetch.
  virtual void fetchHealthData(Date from, Date to, std::function<void(NocterraResult<bool>)> completion);
  // Source resolution, then the data fetch of the same window; unknown("Reference not found") when
  // the manager is gone in between.
  void fetchAllHealthData(Date from, Date to, std::function<void(NocterraResult<bool>)> completion);

  // The platform's sleep samples of the window (overlapping, not user-entered, by start) whose
  // source's bundle identifier contains "com.apple.health". An unknown type or an undetermined
  // authorisation completes at once on the calling thread; otherwise on the store's queue.
  static void fetchAppleSleepAnalysisSamples(
      const std::shared_ptr<platform::health::HealthStore>& healthStore, Date from, Date to,
      std::function<void(NocterraResult<std::vector<platform::health::Sample>>)> completion);

  // ⌊(to − from) / width⌋ + 1 bins from `from` (the last reaching past `to`); none for a width of 0
  // or less or a reversed window. A sample adds its overlap with each bin; one ending on a boundary
  // stays out of the next bin; a point sample adds weight 30 to its bin; samples before the start
  // add only their overlapping part, point samples before it nothing.
  static std::vector<SampleBin> binSamples(const std::vector<NocterraAppleHealthStatisticsEntry>& samples, Date from,
                                           Date to, double binDuration);
  // Whether a sample was written by a watch: by its product type, else by its device.
  static bool isFromWatch(const platform::health::Sample& sample);

  // Replaces the two aggregated lists by binning the current samples over [from, to].
  void aggregateHeartRateAndActiveEnergy(Date from, Date to);
};

// The store provider the host may use; the engine never makes one.
class NTHealthDataProviding {
 public:
  virtual ~NTHealthDataProviding() = default;
};
class NTHealthDataProvider final : public NTHealthDataProviding {
 public:
  NTHealthDataProvider() : healthStore(platform::health::defaultStore()) {}
  const std::shared_ptr<platform::health::HealthStore> healthStore;
};

// Made by the automatic detector and kept; nothing reads its fields.
class HistoricAppleHealthDataManager {
 public:
  explicit HistoricAppleHealthDataManager(std::shared_ptr<NTConfiguration> configuration_)
      : healthStore(std::make_shared<NTAppleHealthManager>(configuration_)), configuration(std::move(configuration_)) {}
  const std::string historicDataCacheKey = "nocterraHistoricDataCacheKey";
  double activeEnergyThreshold = 0.75;
  const std::shared_ptr<NTAppleHealthManager> healthStore;
  const std::shared_ptr<NTConfiguration> configuration;
};

// A plain holder of a store for the host; nothing in the engine uses it.
class HealthKitManager {
 public:
  HealthKitManager() : healthStore(platform::health::defaultStore()) {}
  std::shared_ptr<platform::health::HealthStore> healthStore;
};

}  // namespace nocterra
