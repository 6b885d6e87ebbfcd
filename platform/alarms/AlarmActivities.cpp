/*
 * Keeps one live activity per alarm by comparing the manager's alarms with the centre's activities
 * and starting, updating or ending activities until they agree. The alarm ID inside an activity's
 * content state ties the two together, so no separate table of pairs is kept. Any change the
 * manager reports leads to a full pass over both lists, whichever alarm it concerns.
 */
#include "platform/alarms/AlarmActivities.h"

#include <algorithm>
#include <mutex>

#include "platform/console/Console.h"

namespace platform::alarms {

namespace {

using activities::ActivityCenter;
using activities::ActivityState;

bool isRunning(const activities::ActivitySnapshot& s) {
  return s.state == ActivityState::active || s.state == ActivityState::stale;
}

// An activity whose state does not decode has no alarm ID. runningAlarmActivity skips it, and
// synchronizeAlarmActivities ends it if it is still running.
std::optional<std::string> alarmIDOf(const activities::ActivitySnapshot& s) {
  auto state = AlarmPresentationState::decode(s.content.state);
  if (!state) return std::nullopt;
  return state.value().alarmID;
}

}  // namespace

json::Value AlarmAttributes::encode() const { return json::Value{{"metadata", metadata}}; }

Result<AlarmAttributes> AlarmAttributes::decode(const json::Value& value) {
  if (!value.is_object() || !value.contains("metadata")) return Error{"key not found", "metadata"};
  if (!value["metadata"].is_object()) return Error{"type mismatch: expected an object", "metadata"};
  return AlarmAttributes{value["metadata"]};
}

void registerAlarmActivityType(ActivityCenter& center) {
  center.registerType(activities::ActivityType{
      kAlarmActivityType,
      [](const json::Value& v) -> Status {
        if (auto a = AlarmAttributes::decode(v); !a) return a.error();
        return {};
      },
      [](const json::Value& v) -> Status {
        if (auto s = AlarmPresentationState::decode(v); !s) return s.error();
        return {};
      }});
}

std::optional<activities::ActivitySnapshot> runningAlarmActivity(const std::vector<activities::ActivitySnapshot>& listed,
                                                                 const std::optional<std::string>& alarmID) {
  for (const auto& s : listed) {
    if (!isRunning(s)) continue;
    const auto shown = alarmIDOf(s);
    if (shown && (!alarmID || *shown == *alarmID)) return s;
  }
  return std::nullopt;
}

Status synchronizeAlarmActivities(const AlarmManager& manager, ActivityCenter& center) {
  // Changes arrive from any thread; one pass at a time, so two never start one alarm's activity twice.
  static std::mutex passes;
  // Both lists are read under the lock, so a pass that had to wait here sees what the pass before
  // it started or ended.
  std::lock_guard lock(passes);
  const auto alarms = manager.alarms();
  const auto listed = center.activities(kAlarmActivityType);
  for (const auto& alarm : alarms) {
    // The states are compared in encoded form, so an alarm that has not changed causes no update.
    const json::Value state = alarm.state.encode();
    const auto shown = runningAlarmActivity(listed, alarm.id);
    if (!shown) {
      auto started = center.request(kAlarmActivityType, AlarmAttributes{alarm.metadata}.encode(), {state});
      if (!started) return started.error();
    } else if (shown->content.state != state) {
      if (auto updated = center.update(shown->id, {state}); !updated) return updated;
    }
  }
  // This list was taken before the loop above, so activities just started are not in it and cannot
  // be ended here.
  for (const auto& s : listed) {
    if (!isRunning(s)) continue;
    const auto id = alarmIDOf(s);
    const bool scheduled =
        id && std::any_of(alarms.begin(), alarms.end(), [&](const Alarm& a) { return a.id == *id; });
    if (!scheduled) {
      if (auto ended = center.end(s.id, std::nullopt, activities::DismissalPolicy::immediate()); !ended) return ended;
    }
  }
  return {};
}

Status presentAlarmActivities(AlarmManager& manager, ActivityCenter& center) {
  registerAlarmActivityType(center);
  // Keyed by the centre: presenting again (a host that reopens its alarms) adds no second observer.
  manager.addObserver(&center, [&manager, &center](const AlarmPresentationState&, bool) {
    // The observer's arguments are not needed, since a pass reads everything anew. The lambda
    // holds references, so the manager and the centre must both live as long as the observer can
    // be called.
    if (auto synced = synchronizeAlarmActivities(manager, center); !synced) {
      console::printLine("alarm activity not updated: " + synced.error().describe());
    }
  });
  // The observer is already in place, so a change that arrives around this first pass is followed
  // as well.
  return synchronizeAlarmActivities(manager, center);
}

}  // namespace platform::alarms
