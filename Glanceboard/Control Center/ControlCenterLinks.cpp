/*
 * Escapes a preset identifier byte by byte and appends it to the fixed start link; an empty
 * identifier skips the escaping and gives the open link instead.
 */
#include "Glanceboard/Control Center/ControlCenterLinks.h"

#include <cctype>

namespace glanceboard {

std::string percentEncodedPathSegment(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      // High half first: "/" is byte 0x2F, so its digits are "2" and "F", and "a/b" becomes
      // "a%2Fb".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  // A segment of dots alone would step up the path.
  if (out == "." || out == "..") return out == "." ? "%2E" : "%2E%2E";
  return out;
}

std::string startSleepTrackingLink(const std::string& presetID) {
  if (presetID.empty()) return kOpenTovrelLink;
  return kStartSleepTrackingLinkPrefix + percentEncodedPathSegment(presetID);
}

}  // namespace glanceboard
