// The live activity of an alarm the host application scheduled with the system's alarm service: on
// the lock screen and in banners, and in the Dynamic Island.
//
// It shows the brand, whether the alarm rings (`alert`) or is snoozed (`countdown`, with a live
// count-down to its fire date), and buttons that hand stop and snooze back to the alarm service
// through `RecurringAlarmActionIntent`: Stop and Snooze while it rings, Cancel (a stop) while it is
// snoozed. Any other mode shows the header alone. Glanceboard never starts or updates the activity:
// the alarm service does, and every change of its presentation re-renders these views, which are
// pure functions of the content state. A tap outside the buttons opens "liveActivity://open-scheduled-alarm".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Scheduled Alarm/RecurringAlarm.h"
#include "TovrelKit/Kit.h"
#include "platform/activities/Activities.h"
#include "platform/activities/ActivityConfiguration.h"
#include "platform/alarms/AlarmActivities.h"
#include "platform/ui/View.h"

namespace glanceboard {

using platform::ui::View;
using platform::alarms::AlarmMode;

// The alarm service's attributes typed by the application's metadata.
struct ScheduledAlarmAttributes {
  static constexpr const char* typeName = platform::alarms::kAlarmActivityType;
  using ContentState = platform::alarms::AlarmPresentationState;

  RecurringAlarmMetadata metadata;

  platform::json::Value encode() const;
  static platform::Result<ScheduledAlarmAttributes> decode(const platform::json::Value& value);
};

using ScheduledAlarmContext = platform::activities::ActivityViewContext<ScheduledAlarmAttributes>;

struct ScheduledAlarmTovrelMark {
  double size = 16;
  View body() const;
};

struct ScheduledAlarmBrandHeader {
  View body() const;
};

struct ScheduledAlarmStateIcon {
  AlarmMode mode = AlarmMode::alert;
  double size = 20;
  // "iconAlarmBell" while ringing, else "iconAlarmSnooze".
  std::string imageName() const;
  View body() const;
};

struct ScheduledAlarmStatusView {
  platform::alarms::AlarmPresentationState state;  // its mode and fire date
  bool prominent = true;
  // While snoozed: "Snoozing " then the live count-down to the fire date, each run in its font.
  std::optional<platform::ui::Text> countdownLine() const;
  View body() const;
};

struct ScheduledAlarmCompactTrailing {
  platform::alarms::AlarmPresentationState state;
  View body() const;
};

// One button of the controls, as the table of modes gives it.
struct ScheduledAlarmButton {
  std::string titleKey;
  std::string systemImage;
  RecurringAlarmAction action;
  bool primary;
};

struct ScheduledAlarmControls {
  ScheduledAlarmContext context;
  // Stop and Snooze while ringing, Cancel while snoozed, none otherwise.
  static std::vector<ScheduledAlarmButton> buttons(AlarmMode mode);
  View body() const;
};

struct ScheduledAlarmLockScreenView {
  ScheduledAlarmContext context;
  View body() const;
};

struct ScheduledAlarmLiveActivity {
  static constexpr const char* kind = "ScheduledAlarmLiveActivity";
  static constexpr const char* openAppURL = "liveActivity://open-scheduled-alarm";

  static platform::activities::ActivityPresentation present(const ScheduledAlarmContext& context);
  static platform::activities::ActivityConfiguration<ScheduledAlarmContext> body();
  // The configuration for hosts that see the records only as coded JSON.
  static platform::activities::ActivityAttachment::Value attachment();
  // Registers the intent its buttons run with the process's intents service (idempotent).
  static void registerServices();
};

}  // namespace glanceboard
