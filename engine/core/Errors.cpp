/*
 * Maps an error kind to two texts through two switches, a sentence for people and the case name
 * for logs. Neither switch has a default branch, so a compiler that warns about unhandled
 * enumerators can point at a kind added to the enum but not here.
 */
#include "engine/core/Errors.h"

namespace nocterra {

std::string NocterraInternalError::errorDescription() const {
  switch (kind_) {
    case Kind::unknown:
      // Only an absent message gets the fallback; one that is present but empty is returned as it
      // is.
      return message_.value_or("No Error message provided");
    case Kind::automaticScanInInProgress:
      return "Automatic scan in progress";
    case Kind::accelerometerUpdatesFailed:
      return "Accelerometer failed";
    case Kind::gyroscopeUpdatesFailed:
      return "Gyroscope failed";
    case Kind::permissionsUndetermined:
      return "Permission Undetermined";
    case Kind::unknownQuantityType:
      return "Unknown quantity type";
    case Kind::insufficientData:
      return "Insufficient data";
    case Kind::invalidDatesProvided:
      return "Invalid Dates Provided";
    case Kind::tooSmallInterval:
      // The ten minutes are plain text, not derived from a constant, so a change of the limit has
      // to be repeated here by hand.
      return "The period you selected to edit is less than 10 minutes";
    case Kind::noSleepStageDataDetected:
      return "No sleep stage data detected";
  }
  // Reached only when the value is none of the enumerators, for example after a cast from an
  // integer.
  return "No Error message provided";
}

// The views point at string literals, so they stay valid for the whole run and nobody has to own
// them.
std::string_view caseName(NocterraInternalError::Kind kind) {
  using Kind = NocterraInternalError::Kind;
  switch (kind) {
    case Kind::unknown: return "unknown";
    case Kind::automaticScanInInProgress: return "automaticScanInInProgress";
    case Kind::accelerometerUpdatesFailed: return "accelerometerUpdatesFailed";
    case Kind::gyroscopeUpdatesFailed: return "gyroscopeUpdatesFailed";
    case Kind::permissionsUndetermined: return "permissionsUndetermined";
    case Kind::unknownQuantityType: return "unknownQuantityType";
    case Kind::insufficientData: return "insufficientData";
    case Kind::invalidDatesProvided: return "invalidDatesProvided";
    case Kind::tooSmallInterval: return "tooSmallInterval";
    case Kind::noSleepStageDataDetected: return "noSleepStageDataDetected";
  }
  return "unknown";
}

}  // namespace nocterra
