/*
 * Each body returns a bundle member with the live-activity role, named after its own type and
 * flagged as a placeholder, with no presentation attached.
 */
#include "Glanceboard/Live Activity/LiveActivityMembers.h"

namespace glanceboard {

using platform::widgets::BundleMember;
using platform::widgets::MemberRole;

platform::widgets::WidgetConfiguration SleepTrackingLiveWidget::body() {
  auto member = BundleMember("SleepTrackingLiveWidget", MemberRole::liveActivity);
  member.placeholderMember = true;
  return member;
}

platform::widgets::WidgetConfiguration ScheduledAlarmLiveActivity::body() {
  auto member = BundleMember("ScheduledAlarmLiveActivity", MemberRole::liveActivity);
  member.placeholderMember = true;
  return member;
}

}  // namespace glanceboard
