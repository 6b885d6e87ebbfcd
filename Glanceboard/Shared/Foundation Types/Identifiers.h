// Random identifiers in the platform's UUID text form.
#pragma once

#include <cstdint>
#include <string>

namespace glanceboard {

// A new random (version 4) UUID, upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUUIDString();
// The UUID text of 128 random bits (version and variant bits are set over them), for callers that
// bring their own random source.
std::string makeUUIDString(std::uint64_t high, std::uint64_t low);

}  // namespace glanceboard
