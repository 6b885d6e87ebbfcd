/*
 * Builds the two live-activity members and the two control members of the widget bundles. Each
 * builder registers its services, creates a member with a role and attaches the configuration
 * taken from the widget's own class. `registerAppIntents` stands apart: it returns nothing and no
 * builder calls it, so it has to be called separately.
 */
#include "Glanceboard/Widgets/BundleMembers.h"

#include "Glanceboard/Control Center/OpenTovrelControlWidget.h"
#include "Glanceboard/Control Center/StartSleepControlWidget/StartSleepControlWidget.h"
#include "Glanceboard/Live Activity/ScheduledAlarmLiveActivity.h"
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "Glanceboard/Shared/App Intents/AlarmPresetEntityQuery.h"
#include "Glanceboard/Shared/Scheduled Alarm/RecurringAlarm.h"

namespace glanceboard {

using platform::widgets::BundleMember;
using platform::widgets::MemberRole;
using platform::widgets::WidgetConfiguration;

WidgetConfiguration sleepTrackingLiveWidgetMember() {
  // Runs on each call, as nothing here remembers an earlier one.
  SleepTrackingLiveWidget::registerServices();
  auto member = BundleMember(SleepTrackingLiveWidget::kind, MemberRole::liveActivity);
  member.attach<platform::activities::ActivityAttachment>(SleepTrackingLiveWidget::attachment());
  return member;
}

WidgetConfiguration scheduledAlarmLiveActivityMember() {
  ScheduledAlarmLiveActivity::registerServices();
  auto member = BundleMember(ScheduledAlarmLiveActivity::kind, MemberRole::liveActivity);
  member.attach<platform::activities::ActivityAttachment>(ScheduledAlarmLiveActivity::attachment());
  return member;
}

WidgetConfiguration openTovrelControlWidgetMember() {
  registerOpenTovrelControlServices();
  // A control passes a bundle name and its kind separately; the live activities pass only their
  // kind.
  auto member = BundleMember("OpenTovrelControlWidget", MemberRole::control, OpenTovrelControlWidget::kind);
  member.attach<platform::controls::ControlAttachment>(OpenTovrelControlWidget::body());
  return member;
}

WidgetConfiguration startSleepControlWidgetMember() {
  registerStartSleepControlServices();
  auto member = BundleMember("StartSleepControlWidget", MemberRole::control, StartSleepControlWidget::kind);
  member.attach<platform::controls::ControlAttachment>(StartSleepControlWidget::body());
  return member;
}

void registerAppIntents() {
  registerAlarmPresetEntity();
  registerRecurringAlarmActionIntent();
}

}  // namespace glanceboard
