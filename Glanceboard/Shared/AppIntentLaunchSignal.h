// The notification the host application posts when an intent launches it, defined here for it; the
// extension itself neither posts nor observes it.
#pragma once

#include <string>

namespace glanceboard {

struct AppIntentLaunchSignal {
  static const std::string& notificationName() {
    static const std::string name = "app.tovrel.appIntentLaunchSignal";
    return name;
  }
  static constexpr const char* nameKey = "name";
};

}  // namespace glanceboard
