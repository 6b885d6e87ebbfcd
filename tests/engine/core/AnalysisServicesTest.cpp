/*
 * Checks the factory registration behind the analysis services, first with no factory and then
 * with the engine's own. The factory is shared by the whole process, so the first test has to put
 * it back for whatever runs after it.
 */
#include "engine/core/NTAnalysisServices.h"

#include "engine/detection/DetectionServices.h"
#include "engine/detection/export/RawDataExportService.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

// Without a registration every door answers "no data" and reports no success it did not have.
TEST(AnalysisServices, DoorsNobodyRegisteredAreUnavailable) {
  // Clearing the factory affects only services made from now on, so the set is made next and the
  // real factory is registered again at once, before any expectation can fail.
  registerAnalysisServices(nullptr);
  NTAnalysisServices services = makeAnalysisServices();
  registerAnalysisServices([] {
    return NTAnalysisServices{makeDetectionScanService(), makeHealthStagingService(), makeRawDataExportService()};
  });

  // Starts empty, so the comparison below also proves that the callback ran before startScan
  // returned; the call itself still answers true.
  std::optional<NocterraInternalError::Kind> scanFailure;
  EXPECT_TRUE(services.scan->startScan(nullptr, platform::Date(0), platform::Date(60), std::nullopt,
                                       [&](NocterraResult<std::vector<NocterraSleepSession>> result) {
                                         if (!result.ok()) scanFailure = result.error().kind();
                                       }));
  EXPECT_EQ(scanFailure, NocterraInternalError::Kind::insufficientData);

  // Starts true, so a callback that never ran would fail the check too.
  bool staged = true;
  services.healthStaging->stageWindow(nullptr, platform::Date(0), platform::Date(60), std::nullopt, false,
                                      [&](std::optional<NocterraStageEntries> entries) { staged = entries.has_value(); });
  EXPECT_FALSE(staged);

  bool exported = true;
  services.rawDataExport->exportDay(nullptr, platform::Date(0), std::nullopt,
                                    [&](std::optional<std::string> path) { exported = path.has_value(); });
  EXPECT_FALSE(exported);
}

// The engine's library registers its own doors when it loads.
TEST(AnalysisServices, TheEngineRegistersItsOwnDoors) {
  NTAnalysisServices services = makeAnalysisServices();
  EXPECT_NE(services.rawDataExport->scanReportPath(platform::Date(0)), "");
}

}  // namespace
}  // namespace nocterra
