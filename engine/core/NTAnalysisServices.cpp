#include "engine/core/NTAnalysisServices.h"

#include "engine/detection/DetectionServices.h"
#include "engine/detection/export/RawDataExportService.h"

namespace nocterra {

NTAnalysisServices makeAnalysisServices() {
  return {makeDetectionScanService(), makeHealthStagingService(), makeRawDataExportService()};
}

}  // namespace nocterra
