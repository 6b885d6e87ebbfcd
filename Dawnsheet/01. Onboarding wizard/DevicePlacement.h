// Where the phone lay during a tracked night, with its display texts and pictures.
//
// The raw values are stored in session records (1 nightstand, 2 mattress); 0 and every other
// integer name no placement, so a record carrying one fails to decode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dawnsheet {

enum class DevicePlacement : std::int64_t { nightstand = 1, mattress = 2 };

inline constexpr std::array<DevicePlacement, 2> allDevicePlacements = {DevicePlacement::nightstand,
                                                                       DevicePlacement::mattress};

inline constexpr std::int64_t rawValue(DevicePlacement placement) { return static_cast<std::int64_t>(placement); }
std::optional<DevicePlacement> devicePlacementFromRawValue(std::int64_t raw);

// Localised texts from the deliverable's default table (the key itself when no table has it).
std::string title(DevicePlacement placement);
std::string shortTitle(DevicePlacement placement);
// Image-asset names of a phone, and of a tablet, in that place.
std::string imageName(DevicePlacement placement);
std::string iPadImageName(DevicePlacement placement);

}  // namespace dawnsheet
