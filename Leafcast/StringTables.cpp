/*
 * Adds one strings directory to the platform's lookup, at most once per process.
 */
#include "Leafcast/StringTables.h"

#include <cstdlib>

#include "platform/strings/Strings.h"

#ifndef LEAFCAST_STRINGS_DIR
#define LEAFCAST_STRINGS_DIR "resources/Leafcast/strings"
#endif

namespace leafcast {

void registerLeafcastStringTables() {
  // A function-local static is initialised once, even when threads race here.
  static const bool registered = [] {
    const char* override = std::getenv("LEAFCAST_STRINGS_DIR");
    platform::strings::addResourceDirectory(override ? override : LEAFCAST_STRINGS_DIR);
    return true;
  }();
  (void)registered;
}

}  // namespace leafcast
