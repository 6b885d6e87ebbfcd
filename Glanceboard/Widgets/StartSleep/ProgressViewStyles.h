// The start-sleep widget's progress styles: the configuration's own progress view without its
// current-value label (no remaining time as text), as a bar or, for the circular widget, a ring.
#pragma once

#include "platform/ui/View.h"

namespace glanceboard {

platform::ui::ProgressViewStyle ProgressViewCustomStyle();
platform::ui::ProgressViewStyle ProgressViewCirculatCustomStyle();

}  // namespace glanceboard
