/*
 * Registers one string directory with the platform's lookup, the environment variable taking
 * precedence over the compiled-in path.
 */
#include "Wakeface/StringTables.h"

#include <cstdlib>

#include "platform/strings/Strings.h"

#ifndef WAKEFACE_STRINGS_DIR
#define WAKEFACE_STRINGS_DIR "resources/Wakeface/strings"
#endif

namespace wakeface {

void registerWakefaceStringTables() {
  // The static's initialiser runs once, even under concurrent first calls.
  static const bool registered = [] {
    const char* override = std::getenv("WAKEFACE_STRINGS_DIR");
    platform::strings::addResourceDirectory(override ? override : WAKEFACE_STRINGS_DIR);
    return true;
  }();
  (void)registered;
}

}  // namespace wakeface
