// Random identifiers in the platform's UUID text form.
#pragma once

#include <string>

namespace glanceboard {

// A new random (version 4) UUID, upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUUIDString();

}  // namespace glanceboard
