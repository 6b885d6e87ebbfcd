#include "engine/core/NTAnalysisServices.h"

#include "engine/core/session/SessionText.h"
#include "engine/detection/DetectionServices.h"

namespace nocterra {
namespace {

// Stand-in until the raw-data export is part of the engine: it writes nothing.
class MissingDataExport final : public NTRawDataExportService {
 public:
  void exportDay(std::shared_ptr<NTConfiguration>, platform::Date, NocterraLockStateData,
                 Completion completion) override {
    completion(std::nullopt);
  }
  std::string scanReportPath(platform::Date date) override { return sessiontext::scanReportPath(date); }
};

}  // namespace

NTAnalysisServices makeAnalysisServices() {
  return {makeDetectionScanService(), makeHealthStagingService(),
          std::make_shared<MissingDataExport>()};
}

}  // namespace nocterra
