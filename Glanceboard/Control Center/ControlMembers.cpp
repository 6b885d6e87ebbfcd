/*
 * Builds one bundle member per control, each marked as a placeholder member and returned as that
 * widget's configuration.
 */
#include "Glanceboard/Control Center/ControlMembers.h"

namespace glanceboard {

using platform::widgets::BundleMember;
using platform::widgets::MemberRole;

platform::widgets::WidgetConfiguration OpenTovrelControlWidget::body() {
  auto member = BundleMember("OpenTovrelControlWidget", MemberRole::control, "Open_Tovrel_Control_Widget");
  member.placeholderMember = true;
  return member;
}

platform::widgets::WidgetConfiguration StartSleepControlWidget::body() {
  // The last literal equals the kind that reloadControl() passes to the widget centre, so change
  // both together.
  auto member = BundleMember("StartSleepControlWidget", MemberRole::control, "Start_Sleep_Control_Widget");
  member.placeholderMember = true;
  return member;
}

}  // namespace glanceboard
