#include "Glanceboard/Widgets/BundleMembers.h"

#include "Glanceboard/Live Activity/ScheduledAlarmLiveActivity.h"
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"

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
  ScheduledAlarmLiveActivity::registerServices();
  auto member = BundleMember(ScheduledAlarmLiveActivity::kind, MemberRole::liveActivity);
  member.attach<platform::activities::ActivityAttachment>(ScheduledAlarmLiveActivity::attachment());
  return member;
}

WidgetConfiguration openTovrelControlWidgetMember() {
  return placeholder("OpenTovrelControlWidget", MemberRole::control, "Open_Tovrel_Control_Widget");
}

WidgetConfiguration startSleepControlWidgetMember() {
  return placeholder("StartSleepControlWidget", MemberRole::control, "Start_Sleep_Control_Widget");
}

}  // namespace glanceboard
