// A backdrop blur: what lies beneath a view, drawn blurred, with the blur's strength following a
// mask.
//
// `BackdropBlur(radius, mask)` takes the space it is offered and, where it is drawn, replaces what
// was drawn beneath it within its frame by that content blurred with up to `radius` points; the
// mask's alpha says how much of the blur shows at each point (1: the full radius, 0: sharp). Without
// a mask the whole frame is blurred. Only bitmap renderings blur; vector outputs (SVG, PDF) keep what
// lies beneath sharp. The dump shows "BackdropBlur radius=R".
#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace platform::ui {

View BackdropBlur(double radius, std::optional<LinearGradient> mask = std::nullopt);

}  // namespace platform::ui
