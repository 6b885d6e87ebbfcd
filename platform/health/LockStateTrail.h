// The phone's lock-state trail as a file: when the device was locked and unlocked.
//
// The host collects this trail and hands it to the engine's scan and export; here it is kept beside a
// health store so that a generated or recorded sample carries one. Format: JSON lines, one object per
// line, {"locked": true|false, "timestamp": seconds since 2001-01-01 UTC}; blank lines are skipped.
#pragma once

#include "platform/health/HealthTypes.h"

#include <string>
#include <vector>

namespace platform::health {

struct LockStateRecord {
  bool locked = false;
  Date timestamp;
  bool operator==(const LockStateRecord&) const = default;
};

// Reads a trail; a malformed line fails the whole read with its line number.
Result<std::vector<LockStateRecord>> loadLockStateTrail(const std::string& path);
Status saveLockStateTrail(const std::string& path, const std::vector<LockStateRecord>& trail);

}  // namespace platform::health
