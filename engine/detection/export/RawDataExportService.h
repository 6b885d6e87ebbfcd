// The facade's door into the health-data export, backed by one `RawDataExporter` for the facade's life.
#pragma once

#include "engine/core/NTAnalysisServices.h"

#include <memory>

namespace nocterra {

// Exports through a `RawDataExporter` reading the process's default health store (the one installed
// when each export starts); exports asked for while one runs wait their turn.
std::shared_ptr<NTRawDataExportService> makeRawDataExportService();

}  // namespace nocterra
