// Text forms the engine's log lines, console lines and diagnostic files share, whichever part of the
// engine writes them: numbers and time points as the platform prints them, and model values.
#pragma once

#include "engine/core/SessionModel.h"

#include <string>

namespace nocterra::enginetext {

// The default textual form of a stage entry, as the engine log shows it:
// "NocterraSleepStageEntry(timestamp: 2026-03-10 23:00:00 +0000, sleepStage: deep, soundLevel: 0.5)".
std::string stageEntryDescription(const NocterraSleepStageEntry& entry);

}  // namespace nocterra::enginetext
