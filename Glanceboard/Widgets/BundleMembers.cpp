#include "Glanceboard/Widgets/BundleMembers.h"

#include "Glanceboard/Control Center/OpenTovrelControlWidget.h"
#include "Glanceboard/Control Center/StartSleepControlWidget/StartSleepControlWidget.h"
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "Glanceboard/Shared/App Intents/AlarmPresetEntityQuery.h"
#include "Glanceboard/Shared/Scheduled Alarm/RecurringAlarm.h"

namespace glanceboard {

using platform::widgets::BundleMember;
using platform::widgets::MemberRole;
using platform::widgets::WidgetConfiguration;

namespace {

WidgetConfiguration placeholder(const char* typeName, MemberRole role, const char* kind = "") {
  auto member = BundleMember(typeName, role, kind);
  member.placeholderMember = true;
  return member;
}

}  // namespace

WidgetConfiguration sleepTrackingLiveWidgetMember() {
  SleepTrackingLiveWidget::registerServices();
  auto member = BundleMember(SleepTrackingLiveWidget::kind, MemberRole::liveActivity);
  member.attach<platform::activities::ActivityAttachment>(SleepTrackingLiveWidget::attachment());
  return member;
}

WidgetConfiguration scheduledAlarmLiveActivityMember() {
  return placeholder("ScheduledAlarmLiveActivity", MemberRole::liveActivity);
}

WidgetConfiguration openTovrelControlWidgetMember() {
  registerOpenTovrelControlServices();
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
