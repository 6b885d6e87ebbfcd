// The colour sets of the week bar chart and of the progress ring: purple or white.
#pragma once

#include "platform/ui/Style.h"

namespace glanceboard {

enum class ProgressViewsTheme { purple, white };

platform::ui::Color dividerColor(ProgressViewsTheme theme);
platform::ui::Color backColor(ProgressViewsTheme theme);
platform::ui::Color progressColor(ProgressViewsTheme theme);

}  // namespace glanceboard
