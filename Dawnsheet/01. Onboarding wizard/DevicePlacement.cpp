/*
 * Turns a stored integer back into a phone placement and picks the localisation keys and
 * image-asset names that go with it. Both texts pass through the localisation lookup, while the
 * image names are returned as plain literals.
 */
#include "Dawnsheet/01. Onboarding wizard/DevicePlacement.h"

#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace dawnsheet {

// Compares with the listed placements instead of casting, so 2 gives mattress and 3 gives nullopt.
// A new enumerator must also join `allDevicePlacements` to be readable here.
std::optional<DevicePlacement> devicePlacementFromRawValue(std::int64_t raw) {
  for (DevicePlacement placement : allDevicePlacements) {
    if (rawValue(placement) == raw) return placement;
  }
  return std::nullopt;
}

// Whatever is not nightstand takes the mattress key, so a third placement would need its own
// branch here and in the functions below.
std::string title(DevicePlacement placement) {
  return glanceboard::localizedString(placement == DevicePlacement::nightstand ? "devicePlacement.nightstand.title"
                                                                               : "devicePlacement.mattress.title");
}

std::string shortTitle(DevicePlacement placement) {
  return glanceboard::localizedString(placement == DevicePlacement::nightstand
                                          ? "devicePlacement.nightstand.shortTitle"
                                          : "devicePlacement.mattress.shortTitle");
}

std::string imageName(DevicePlacement placement) {
  return placement == DevicePlacement::nightstand ? "phoneOnNightStand" : "phoneOnMattress";
}

std::string iPadImageName(DevicePlacement placement) {
  return placement == DevicePlacement::nightstand ? "iPadOnNightStand" : "iPadOnMattress";
}

}  // namespace dawnsheet
