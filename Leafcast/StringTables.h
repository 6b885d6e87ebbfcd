// The discover extension's own string tables (its main bundle), registered with the platform's lookup.
#pragma once

namespace leafcast {

// resources/Leafcast/strings, or $LEAFCAST_STRINGS_DIR; done once, safe to call again.
void registerLeafcastStringTables();

}  // namespace leafcast
