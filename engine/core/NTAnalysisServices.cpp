/*
 * Keeps one process-wide maker of the analysis services and builds a complete set from it on
 * request. Members the maker leaves null are filled with the Unavailable classes, which complete
 * at once on the caller's thread with a failure or with nothing, so callers need no null checks.
 */
#include "engine/core/NTAnalysisServices.h"

#include <mutex>
#include <utility>

namespace nocterra {
namespace {

std::mutex registryMutex;
std::function<NTAnalysisServices()>& registeredMaker() {
  // Never deleted, so code that runs during static construction or destruction can still use it.
  static auto* make = new std::function<NTAnalysisServices()>();  // outlives statics
  return *make;
}

class UnavailableScan final : public NTAutomaticScanService {
 public:
  bool startScan(std::shared_ptr<NTConfiguration>, platform::Date, platform::Date, NocterraLockStateData,
                 Completion completion) override {
    // The completion runs before startScan returns. The result is still true, since false would
    // tell the caller that another scan is running.
    completion(NocterraInternalError::Kind::insufficientData);
    return true;
  }
};

class UnavailableStaging final : public NTHealthStagingService {
 public:
  void stageWindow(std::shared_ptr<NTConfiguration>, platform::Date, platform::Date, NocterraLockStateData, bool,
                   WindowCompletion completion) override {
    // This completion cannot carry an error, so the answer is an absent result; the interval one
    // below can name the reason.
    completion(std::nullopt);
  }
  void stageIntervalAsAsleep(std::shared_ptr<NTConfiguration>, const NocterraSleepSession&, platform::Date,
                             platform::Date, IntervalCompletion completion) override {
    completion(NocterraInternalError::Kind::insufficientData);
  }
};

class UnavailableExport final : public NTRawDataExportService {
 public:
  void exportDay(std::shared_ptr<NTConfiguration>, platform::Date, NocterraLockStateData,
                 Completion completion) override {
    completion(std::nullopt);
  }
  std::string scanReportPath(platform::Date) override { return {}; }
};

}  // namespace

void registerAnalysisServices(std::function<NTAnalysisServices()> make) {
  std::lock_guard lock(registryMutex);
  registeredMaker() = std::move(make);
}

NTAnalysisServices makeAnalysisServices() {
  std::function<NTAnalysisServices()> make;
  {
    // Only the copy is made under the lock. A maker that itself registers services would deadlock
    // if it were called inside.
    std::lock_guard lock(registryMutex);
    make = registeredMaker();
  }
  // Calling an empty std::function throws, hence the test; without a maker all three members start
  // out null.
  NTAnalysisServices services = make ? make() : NTAnalysisServices{};
  if (!services.scan) services.scan = std::make_shared<UnavailableScan>();
  if (!services.healthStaging) services.healthStaging = std::make_shared<UnavailableStaging>();
  if (!services.rawDataExport) services.rawDataExport = std::make_shared<UnavailableExport>();
  return services;
}

}  // namespace nocterra
