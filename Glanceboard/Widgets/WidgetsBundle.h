// The extension's spine: the principal that picks a bundle by platform release, and the two
// bundles with their members in order.
//
//   WidgetsBundle17: the seven widgets (summary, rings, quality, duration, report, start sleep,
//                    week rings), the sleep-tracking live activity, and from release 26.1 the
//                    scheduled-alarm live activity;
//   WidgetsBundle18: all of the above, then the two control-centre controls.
//
// Each widget is a record whose `body()` is its static configuration; providers (and with them
// stores) are built anew at every evaluation, so nothing outlives one but the shared defaults.
#pragma once

#include "platform/widgets/Widgets.h"

namespace glanceboard {

struct SleepSummaryWidget {
  static platform::widgets::WidgetConfiguration body();
};
struct SleepRingsWidget {
  static platform::widgets::WidgetConfiguration body();
};
struct SleepQualityWidget {
  static platform::widgets::WidgetConfiguration body();
};
struct SleepDurationWidget {
  static platform::widgets::WidgetConfiguration body();
};
// The report widget, named as the extension.
struct Glanceboard {
  static platform::widgets::WidgetConfiguration body();
};
struct StartSleepWidget {
  static platform::widgets::WidgetConfiguration body();
};
struct WeekRingsWidget {
  static platform::widgets::WidgetConfiguration body();
};

struct WidgetsBundle17 {
  static platform::widgets::WidgetBundle body();
};
// Used only from release 18.0; the launcher's test is the only one.
struct WidgetsBundle18 {
  static platform::widgets::WidgetBundle body();
};

struct WidgetLauncher {
  // Registers the string tables and the bundle of the running release with the widget service.
  static int main();
};

}  // namespace glanceboard
