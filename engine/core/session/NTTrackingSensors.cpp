#include "engine/core/session/NTTrackingSensor.h"

namespace nocterra {

std::unique_ptr<NTTrackingSensor> makeDefaultTrackingSensor(NTTrackingKind, const NTTrackingSensorSetup&) {
  return nullptr;
}

std::vector<std::vector<std::string>> sonarLogPathsForDay(platform::Date) { return {}; }

std::optional<NTSignalLogStaging> reanalyzeSignalLog(const std::string&, double) { return std::nullopt; }

}  // namespace nocterra
