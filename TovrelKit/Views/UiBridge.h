// The kit's colour, gradient and font values in the view layer's types.
#pragma once

#include "TovrelKit/Kit.h"
#include "platform/ui/Style.h"

namespace tovrel {

// A catalogue colour keeps its dark variant; a dynamic colour takes its values under the light and
// the dark appearance (not wide).
platform::ui::Color toUi(const KitColor& color);
platform::ui::Gradient toUi(const KitGradient& gradient);
platform::ui::Font toUi(const FontSpec& font);

}  // namespace tovrel
