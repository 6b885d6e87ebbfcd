// The engine's implementations of the facade's automatic-scan and health-staging doors: the
// detector (or, with `useWatchGeneratedSleepAnalysis`, the platform's own sleep analysis) for the
// scan of a window, and the health-statistics staging behind reanalysis and the asleep edit.
#pragma once

#include "engine/core/NTAnalysisServices.h"
#include "platform/health/HealthStore.h"

#include <memory>

namespace nocterra {

// One detector, made by the first scan and kept; reads `healthStore` (the default store when null).
std::shared_ptr<NTAutomaticScanService> makeDetectionScanService(
    std::shared_ptr<platform::health::HealthStore> healthStore = nullptr);
std::shared_ptr<NTHealthStagingService> makeHealthStagingService(
    std::shared_ptr<platform::health::HealthStore> healthStore = nullptr);

}  // namespace nocterra
