/*
 * Registers one directory of string tables, named by the environment variable or else by the
 * compiled-in default.
 */
#include "Dawnsheet/StringTables.h"

#include <cstdlib>

#include "platform/strings/Strings.h"

#ifndef DAWNSHEET_STRINGS_DIR
#define DAWNSHEET_STRINGS_DIR "resources/Dawnsheet/strings"
#endif

namespace dawnsheet {

void registerDawnsheetStringTables() {
  // The initialiser of a function-local static runs once, even when first calls overlap, so the
  // environment is read only then.
  static const bool registered = [] {
    const char* override = std::getenv("DAWNSHEET_STRINGS_DIR");
    platform::strings::addResourceDirectory(override ? override : DAWNSHEET_STRINGS_DIR);
    return true;
  }();
  (void)registered;
}

}  // namespace dawnsheet
