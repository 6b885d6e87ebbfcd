// How the control centre draws a control: a wide tile (`kControlSize`) with the symbol in a circle
// on its leading side and the title over the status text beside it. A toggle that is on fills its
// circle with the tint and draws the symbol white; off, the circle is the platter's grey and the
// symbol takes the scheme's text colour; a button's symbol takes the tint. The tile is one
// accessibility element: the title as label, the status as value, a button (selected when on).
#pragma once

#include "platform/controls/Controls.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform::controls {

inline constexpr ui::Size kControlSize{172, 76};

ui::View controlView(const ControlTemplate& control, ui::ColorScheme scheme);

}  // namespace platform::controls
