/*
 * Attaches the live-activity store, opens or resets the kept alarm state, rings the alarms that
 * came due and then presents their activities; the first step that fails ends the call with its
 * error.
 */
#include "tools/exthost/HostAlarms.h"

#include "platform/activities/Activities.h"
#include "platform/alarms/AlarmActivities.h"

namespace exthost {

platform::Result<glanceboard::fixture::AlarmState> openHostAlarms(std::optional<std::string> directory, bool reset) {
  auto& center = platform::activities::ActivityCenter::shared();
  auto store = platform::activities::ActivityCenter::defaultStorePath();
  if (!store) return store.error();
  if (auto attached = center.attachStore(store.value()); !attached) return attached.error();
  const auto now = platform::currentClock().now();
  auto& manager = platform::alarms::AlarmManager::shared();
  auto state = reset ? glanceboard::fixture::resetAlarmState(now, directory, manager)
                     : glanceboard::fixture::openAlarmState(now, directory, manager);
  if (!state) return state.error();
  // A snooze that ended while no host ran has rung again by now.
  if (auto rung = manager.fireDueAlarms(); !rung) return rung.error();
  // Comes after the due alarms have rung, so the activities start from what the alarms are now,
  // not from what the last run left.
  if (auto presented = platform::alarms::presentAlarmActivities(manager, center); !presented) {
    return presented.error();
  }
  return state;
}

}  // namespace exthost
