#include "engine/core/NTAnalysisServices.h"

#include "engine/core/session/SessionText.h"
#include "engine/detection/export/RawDataExportService.h"

namespace nocterra {
namespace {

// Stand-ins until the health-data analyses are part of the engine: every answer is the one the
// engine gives when the health data are missing, never a success.
class MissingDataScan final : public NTAutomaticScanService {
 public:
  bool startScan(std::shared_ptr<NTConfiguration>, platform::Date, platform::Date, NocterraLockStateData,
                 Completion completion) override {
    completion(NocterraInternalError(NocterraInternalError::Kind::insufficientData));
    return true;
  }
};

class MissingDataStaging final : public NTHealthStagingService {
 public:
  void stageWindow(std::shared_ptr<NTConfiguration>, platform::Date, platform::Date, NocterraLockStateData, bool,
                   WindowCompletion completion) override {
    completion(std::nullopt);
  }
  void stageIntervalAsAsleep(std::shared_ptr<NTConfiguration>, const NocterraSleepSession&, platform::Date,
                             platform::Date, IntervalCompletion completion) override {
    completion(NocterraInternalError(NocterraInternalError::Kind::insufficientData));
  }
};

}  // namespace

NTAnalysisServices makeAnalysisServices() {
  return {std::make_shared<MissingDataScan>(), std::make_shared<MissingDataStaging>(),
          makeRawDataExportService()};
}

}  // namespace nocterra
