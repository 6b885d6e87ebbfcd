// The mood extension's own string tables (its main bundle), registered with the platform's lookup.
#pragma once

namespace wakeface {

// resources/Wakeface/strings, or $WAKEFACE_STRINGS_DIR; done once, safe to call again.
void registerWakefaceStringTables();

}  // namespace wakeface
