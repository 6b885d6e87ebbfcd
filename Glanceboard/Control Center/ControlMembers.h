// The control-centre controls the release-18 bundle carries: one opens the host application, one
// starts a night with a chosen preset. Their configurations belong to the controls' service; until
// it is built they are bundle members with their kinds and nothing else.
#pragma once

#include "platform/widgets/Widgets.h"

namespace glanceboard {

struct OpenTovrelControlWidget {
  static platform::widgets::WidgetConfiguration body();
};

struct StartSleepControlWidget {
  static platform::widgets::WidgetConfiguration body();
};

}  // namespace glanceboard
