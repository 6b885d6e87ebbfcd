// The system toolbar shown as a vertical bar along a side edge of the screen (from release 27.1).
//
// Stands in for the trait collection's vertical bar edge and the list of traits whose changes may
// move it. The system (a test) sets the edge on a window as a system trait; everything below the
// window inherits it. An edge of `none` means there is no vertical bar. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/imperative/Traits.h"

namespace platform::imperative {

// Edges of a rectangle as the platform numbers them; a vertical bar runs along `left` or `right`.
enum class RectEdge : std::uint8_t { none = 0, top = 1, left = 2, bottom = 4, right = 8 };

struct VerticalBarEdgeTrait {
  using Value = RectEdge;
  static constexpr std::string_view name = "VerticalBarEdge";
  static inline const Value defaultValue = RectEdge::none;
};

inline RectEdge verticalBarEdge(const TraitCollection& traits) { return traits.get<VerticalBarEdgeTrait>(); }

// The traits whose changes may move the vertical bar: the size classes, and the edge itself, which
// the system sets directly here.
inline std::vector<TraitId> systemTraitsAffectingVerticalBarEdge() {
  return {traitId<HorizontalSizeClassTrait>(), traitId<VerticalSizeClassTrait>(), traitId<VerticalBarEdgeTrait>()};
}

}  // namespace platform::imperative
