// The live activities the widget bundles carry: a running night, and a scheduled system alarm
// (from release 26.1). Their configurations belong to the live-activity service; until it is built
// they are bundle members that name themselves and do nothing else.
#pragma once

#include "platform/widgets/Widgets.h"

namespace glanceboard {

struct SleepTrackingLiveWidget {
  static platform::widgets::WidgetConfiguration body();
};

struct ScheduledAlarmLiveActivity {
  static platform::widgets::WidgetConfiguration body();
};

}  // namespace glanceboard
