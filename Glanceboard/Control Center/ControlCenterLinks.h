// The links the control-centre controls hand to the system for the host application.
//
// A preset identifier is percent-encoded as one path segment of "controlCenter://start-sleep-tracking/",
// so a "/" or "?" in it cannot change what the link says; an identifier that makes no link (the empty
// text) falls back to the link that opens the application.
#pragma once

#include <string>

namespace glanceboard {

// The parts of the links, for the host application (the intents write their links whole).
struct ControlCenterConstants {
  static constexpr const char* urlType = "controlCenter://";
  static constexpr const char* openTovrelButton = "open-tovrel";
  static constexpr const char* openAlarmsButton = "open-alarms";
  static constexpr const char* startSleepTrackingButton = "start-sleep-tracking";
  static inline std::string openLatestSessionButton = "open-latest-session";  // no control uses it
};

inline constexpr const char* kOpenTovrelLink = "controlCenter://open-tovrel";
inline constexpr const char* kStartSleepTrackingLinkPrefix = "controlCenter://start-sleep-tracking/";

// Unreserved characters (letters, digits, "-", ".", "_", "~") stay; every other byte becomes %XX.
std::string percentEncodedPathSegment(const std::string& text);
std::string startSleepTrackingLink(const std::string& presetID);

}  // namespace glanceboard
