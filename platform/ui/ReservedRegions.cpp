/*
 * Filters regions by kind and moves their frames into a reader's own coordinates, flipping them
 * horizontally if asked.
 */
#include "platform/ui/ReservedRegions.h"

namespace platform::ui {

std::vector<ReservedRegion> reservedRegionsIn(const std::vector<ReservedRegion>& regions, ReservedRegionKind kind,
                                              const Rect& frame, LayoutDirection direction,
                                              LayoutDirectionBehavior behavior) {
  const bool mirrored = behavior == LayoutDirectionBehavior::mirrors && direction == LayoutDirection::rightToLeft;
  std::vector<ReservedRegion> out;
  for (const ReservedRegion& region : regions) {
    if (region.kind != kind) continue;
    ReservedRegion local = region;
    local.frame = region.frame.offsetBy(-frame.minX(), -frame.minY());
    // The old right edge sets the new left one: in a width of 100, a strip from 10 to 30 moves to
    // 70 to 90.
    if (mirrored) local.frame.origin.x = frame.width() - local.frame.maxX();
    out.push_back(local);
  }
  return out;
}

}  // namespace platform::ui
