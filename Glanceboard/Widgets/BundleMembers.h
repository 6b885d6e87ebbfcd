// The bundles' members that belong to other services: the live activities of a running night and
// of a scheduled system alarm, and the two control-centre controls. Each function gives the bundle
// member; a member whose service is not built yet is a placeholder that names itself and its kind.
// To give a member its real configuration, build it in that service's folder and attach it here
// (`member.attach<YourAttachmentKind>(...)`, platform/widgets), clearing `placeholderMember`.
#pragma once

#include "platform/widgets/Widgets.h"

namespace glanceboard {

platform::widgets::WidgetConfiguration sleepTrackingLiveWidgetMember();
// Only on release 26.1 and later.
platform::widgets::WidgetConfiguration scheduledAlarmLiveActivityMember();
platform::widgets::WidgetConfiguration openTovrelControlWidgetMember();
platform::widgets::WidgetConfiguration startSleepControlWidgetMember();

// The intents and entities the extension offers outside its bundle members (Shortcuts' preset
// entity, the scheduled alarm's action intent).
void registerAppIntents();

}  // namespace glanceboard
