// Smoothing of the audio staging's stage list: a short run of another stage between two runs of
// one stage is absorbed, so the night does not flicker.
#pragma once

#include "engine/core/SessionModel.h"

#include <vector>

namespace nocterra {

// Groups the entries (in time order) into stage runs, absorbs runs of at most 300 s that sit
// between runs of one stage, and turns the runs back into entries, closing with a one-second step
// when the last two entries differ in stage. Fewer than two entries give the empty list. Entries
// made here carry sound level 0; entries taken over keep theirs. Writes its progress to the console.
// Pure apart from the console: safe from any thread.
std::vector<NocterraSleepStageEntry> normalizeSleepStages(const std::vector<NocterraSleepStageEntry>& entries);

}  // namespace nocterra
