// The one question a live session asks its sensor manager during the night: which stage now.
//
// Answered by the sonar manager, the device-motion manager and the health-data session (which never
// has an answer). Implementations answer for the present moment; the argument is the time of the
// question and may be ignored.
#pragma once

#include "engine/core/SessionModel.h"
#include "platform/time/Date.h"

#include <optional>

namespace nocterra {

class NTSleepAnalysisProvider {
 public:
  virtual ~NTSleepAnalysisProvider() = default;

  // The latest staged entry of the night so far, or nothing when there is none yet.
  virtual std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) = 0;
};

}  // namespace nocterra
