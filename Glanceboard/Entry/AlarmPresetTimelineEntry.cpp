/*
 * Passes the preset to the shared encoder, so the entry's JSON is the preset's own encoding with
 * nothing added.
 */
#include "Glanceboard/Entry/AlarmPresetTimelineEntry.h"

namespace glanceboard {

platform::json::Value entryJSON(const AlarmPresetEntry& entry) { return coding::encode(entry); }

}  // namespace glanceboard
