/*
 * Joins the time stamp's description, the stage's case name and the sound level, printed by the
 * platform's float formatter, into one line.
 */
#include "engine/core/EngineText.h"

#include "platform/text/NumberText.h"

namespace nocterra::enginetext {

std::string stageEntryDescription(const NocterraSleepStageEntry& entry) {
  return "NocterraSleepStageEntry(timestamp: " + entry.timestamp.description() +
         ", sleepStage: " + std::string(caseName(entry.sleepStage)) +
         ", soundLevel: " + platform::text::describeFloat(entry.soundLevel) + ")";
}

}  // namespace nocterra::enginetext
