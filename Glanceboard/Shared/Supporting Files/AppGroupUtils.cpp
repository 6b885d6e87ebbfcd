/*
 * Builds the suite name once, on first use, and asks for the suite's defaults anew on each call
 * without caching them.
 */
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"

#ifndef GLANCEBOARD_APP_GROUP
#define GLANCEBOARD_APP_GROUP "group.tovrel.shared"
#endif

namespace glanceboard {

const std::string& AppGroupUtils::suiteName() {
  static const std::string name = GLANCEBOARD_APP_GROUP;
  return name;
}

std::shared_ptr<platform::UserDefaults> AppGroupUtils::sharedUserDefaults() {
  return platform::UserDefaults::suite(suiteName());
}

}  // namespace glanceboard
