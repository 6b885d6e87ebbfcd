/*
 * Connects the facade's scan and staging calls to the detector and the health sessions, which
 * deliver their results through completions. A scan goes through one detector shared by all calls
 * on the service: it must first be claimed, then either the platform's sleep analysis is fetched
 * or the detector's own scan runs. Staging shares no such state: each call builds a session and a
 * manager over a private copy of the configuration, fetches the health data and then stages it.
 * Registration at load time makes these services available to the facade.
 */
#include "engine/detection/DetectionServices.h"

#include "engine/core/SessionTimeOperations.h"
#include "engine/detection/NTAutomaticDetector.h"
#include "engine/detection/export/RawDataExportService.h"
#include "engine/detection/health/AppleSleepAnalysis.h"
#include "engine/detection/health/NTAppleHealthManager.h"
#include "engine/detection/health/NTAppleHealthSession.h"

#include <mutex>

namespace nocterra {

namespace {

std::shared_ptr<NTAppleHealthManager> makeManager(const std::shared_ptr<NTConfiguration>& configuration,
                                                  const std::shared_ptr<platform::health::HealthStore>& store) {
  // A null store is never passed on: it selects the constructor without a store argument.
  return store ? std::make_shared<NTAppleHealthManager>(configuration, store)
               : std::make_shared<NTAppleHealthManager>(configuration);
}

class DetectorScanService final : public NTAutomaticScanService {
 public:
  explicit DetectorScanService(std::shared_ptr<platform::health::HealthStore> store) : store_(std::move(store)) {}

  // False means the claim was refused and `completion` will not be called for this request; after
  // true, the outcome arrives through `completion`.
  bool startScan(std::shared_ptr<NTConfiguration> configuration, Date windowStart, Date windowEnd,
                 NocterraLockStateData lockStateData, Completion completion) override {
    std::shared_ptr<NTAutomaticDetector> detector;
    {
      // The lock covers only the creation, so two first calls cannot build two detectors. The rest
      // works on the local pointer, and concurrent scans are kept apart by the claim, not by this
      // lock.
      std::lock_guard guard(lock_);
      if (!detector_) detector_ = std::make_shared<NTAutomaticDetector>(configuration, store_);
      detector = detector_;
    }
    // The check and the claim are one step; a refused scan changes nothing of the running one.
    if (!detector->tryBeginScan(*configuration)) return false;

    // This path bypasses prepareScan and the detector's own scan, and `lockStateData` plays no
    // part in it.
    if (detector->configuration->useWatchGeneratedSleepAnalysis) {
      // A pending fetch does not keep the detector alive. If the service is destroyed meanwhile,
      // the caller still gets an answer, an error.
      std::weak_ptr<NTAutomaticDetector> weak = detector;
      NTAppleHealthManager::fetchAppleSleepAnalysisSamples(
          detector->appleHealthManager->healthStore, windowStart, windowEnd,
          [weak, windowStart, windowEnd, completion](NocterraResult<std::vector<platform::health::Sample>> fetched) {
            auto self = weak.lock();
            if (!self) {
              completion(NocterraInternalError::unknown("Reference not found"));
              return;
            }
            // The claim is given back before the caller is told, also after a failed fetch, so a
            // completion that starts the next scan is not refused because of this one.
            self->endScan();
            completion(platformSleepAnalysisScanResult(fetched, windowStart, windowEnd));
          });
      return true;
    }

    detector->prepareScan(windowStart, windowEnd);
    std::weak_ptr<NTAutomaticDetector> weak = detector;
    detector->scan(windowStart, windowEnd,
                   [weak, windowStart, windowEnd, lockStateData, completion](NocterraResult<bool> result) {
                     auto self = weak.lock();
                     if (!self) {
                       completion(NocterraInternalError::unknown("Reference not found"));
                       return;
                     }
                     // Success and failure alike go on to the detector, which takes over the
                     // completion.
                     self->handleFetchedScanData(result, windowStart, windowEnd, lockStateData, completion);
                   });
    return true;
  }

 private:
  std::shared_ptr<platform::health::HealthStore> store_;
  std::mutex lock_;
  std::shared_ptr<NTAutomaticDetector> detector_;
};

class HealthStagingService final : public NTHealthStagingService {
 public:
  explicit HealthStagingService(std::shared_ptr<platform::health::HealthStore> store) : store_(std::move(store)) {}

  void stageWindow(std::shared_ptr<NTConfiguration> configuration, Date from, Date to,
                   NocterraLockStateData lockStateData, bool requireDataUntilEnd,
                   WindowCompletion completion) override {
    // The staging reads its own copy: the host or an edit may change the shared one meanwhile.
    auto snapshot = std::make_shared<NTConfiguration>(*configuration);
    auto session = std::make_shared<NTAppleHealthSession>(from, to, snapshot);
    auto manager = makeManager(snapshot, store_);
    // The callback owns the session and the manager; the local pointers end with this function,
    // while the fetch may finish later.
    manager->fetchAllHealthData(
        samplingStartAnchor(from), samplingEndAnchor(to),
        [session, manager, lockStateData, requireDataUntilEnd, completion](NocterraResult<bool> fetched) {
          session->stageAfterFetch(fetched, *manager, std::nullopt, std::nullopt, lockStateData, requireDataUntilEnd,
                                   completion);
        });
  }

  void stageIntervalAsAsleep(std::shared_ptr<NTConfiguration> configuration, const NocterraSleepSession& stored,
                             Date intervalStart, Date intervalEnd, IntervalCompletion completion) override {
    auto snapshot = std::make_shared<NTConfiguration>(*configuration);
    // The session and the fetch span the whole stored night, not just the edited interval: for a
    // 23:00 to 07:00 night with an edit from 03:00 to 03:20, the session covers all eight hours.
    auto session = std::make_shared<NTAppleHealthSession>(stored.startTime, stored.endTime, snapshot);
    auto manager = makeManager(snapshot, store_);
    manager->fetchAllHealthData(
        samplingStartAnchor(stored.startTime), samplingEndAnchor(stored.endTime),
        [session, manager, intervalStart, intervalEnd, completion](NocterraResult<bool> fetched) {
          // A failed fetch ends here with its error, whereas stageWindow passes the failed result
          // on to stageAfterFetch.
          if (!fetched.ok()) {
            completion(fetched.error());
            return;
          }
          session->stageAfterFetch(fetched, *manager, DateInterval{intervalStart, intervalEnd},
                                   SleepDetectionState::asleep, std::nullopt, false,
                                   [&completion](std::optional<NocterraStageEntries> entries) {
                                     // An empty optional is wrapped as a successful result without
                                     // entries, so callers must check for it separately from the
                                     // error.
                                     completion(NocterraResult<std::optional<NocterraStageEntries>>(std::move(entries)));
                                   });
        });
  }

 private:
  std::shared_ptr<platform::health::HealthStore> store_;
};

}  // namespace

std::shared_ptr<NTAutomaticScanService> makeDetectionScanService(
    std::shared_ptr<platform::health::HealthStore> healthStore) {
  return std::make_shared<DetectorScanService>(std::move(healthStore));
}

std::shared_ptr<NTHealthStagingService> makeHealthStagingService(
    std::shared_ptr<platform::health::HealthStore> healthStore) {
  return std::make_shared<HealthStagingService>(std::move(healthStore));
}

namespace {

// The facade's core finds the engine's own doors through this registration, made when the library loads.
[[maybe_unused]] const bool registeredAsTheEnginesDoors = [] {
  // Only the factory is stored at load; the services are made when it is called, with no store
  // given and so on the default one.
  registerAnalysisServices([] {
    return NTAnalysisServices{makeDetectionScanService(), makeHealthStagingService(), makeRawDataExportService()};
  });
  return true;
}();

}  // namespace

}  // namespace nocterra
