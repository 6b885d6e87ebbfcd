// Reserved regions of the display: strips that content should keep clear of, such as the fold of a
// display that bends along a hinge while the device is partly open.
//
// Stands in for the platform's reserved window regions. The host (the imperative layer's hosting
// view, a test) lists them in the environment in its root's coordinates; a geometry reader gives
// them in its own coordinates, mirrored in a right-to-left layout when asked to follow the layout
// direction. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

enum class ReservedRegionKind : std::uint8_t {
  division,  // a strip that divides the display (its fold)
};

struct ReservedRegion {
  ReservedRegionKind kind = ReservedRegionKind::division;
  Rect frame;             // in the coordinates of whoever lists it
  bool isActive = false;  // the region takes part of the display now
  friend bool operator==(const ReservedRegion&, const ReservedRegion&) = default;
};

// How a reader's frames treat the layout direction: as they are, or mirrored within the reader
// like the layout itself in a right-to-left layout.
enum class LayoutDirectionBehavior : std::uint8_t { fixed, mirrors };

// The display's reserved regions in the host's root coordinates; none by default.
struct ReservedRegionsKey {
  using Value = std::vector<ReservedRegion>;
  static Value defaultValue() { return {}; }
};

// `regions` (root coordinates) of `kind`, in the coordinates of a frame `frame` (root coordinates),
// in the order listed; mirrored within the frame when `behavior` mirrors and `direction` is
// right to left.
std::vector<ReservedRegion> reservedRegionsIn(const std::vector<ReservedRegion>& regions, ReservedRegionKind kind,
                                              const Rect& frame, LayoutDirection direction,
                                              LayoutDirectionBehavior behavior);

}  // namespace platform::ui
