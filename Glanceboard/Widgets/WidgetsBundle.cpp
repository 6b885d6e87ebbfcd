/*
 * Assembles the widgets, live activities and controls that the extension offers and starts the
 * widget service with them. The launcher registers string tables and app intents first, then hands
 * the service one of two bundle functions, chosen by the running release. The newer bundle is
 * built by extending the older one, so a member added to the older shows up in both.
 */
#include "Glanceboard/Widgets/WidgetsBundle.h"

#include "Glanceboard/Widgets/BundleMembers.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "platform/extension/Extension.h"

namespace glanceboard {

using platform::widgets::WidgetBundle;

WidgetBundle WidgetsBundle17::body() {
  WidgetBundle bundle{"WidgetsBundle17", {}};
  bundle.members.push_back(SleepSummaryWidget::body());
  bundle.members.push_back(SleepRingsWidget::body());
  bundle.members.push_back(SleepQualityWidget::body());
  bundle.members.push_back(SleepDurationWidget::body());
  bundle.members.push_back(Glanceboard::body());
  bundle.members.push_back(StartSleepWidget::body());
  bundle.members.push_back(WeekRingsWidget::body());
  bundle.members.push_back(sleepTrackingLiveWidgetMember());
  // Tested inside the shared base bundle, so from 26.1 this member comes before the controls that
  // WidgetsBundle18 appends.
  if (platform::extension::isRunningReleaseAtLeast(26, 1)) bundle.members.push_back(scheduledAlarmLiveActivityMember());
  return bundle;
}

WidgetBundle WidgetsBundle18::body() {
  WidgetBundle bundle = WidgetsBundle17::body();
  bundle.name = "WidgetsBundle18";
  bundle.members.push_back(openTovrelControlWidgetMember());
  bundle.members.push_back(startSleepControlWidgetMember());
  return bundle;
}

int WidgetLauncher::main() {
  registerGlanceboardStringTables();
  registerAppIntents();
  if (platform::extension::isRunningReleaseAtLeast(18, 0)) {
    return platform::widgets::widgetBundleMain(&WidgetsBundle18::body);
  }
  return platform::widgets::widgetBundleMain(&WidgetsBundle17::body);
}

}  // namespace glanceboard
