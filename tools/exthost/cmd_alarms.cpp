// exthost alarms: the alarm presets and scheduled alarms the host keeps between runs.
//
//   exthost alarms list     the presets of the kept suite, the selected preset and the alarms
//   exthost alarms reset    forgets what earlier runs changed and writes the fixture afresh
//
// Both print {"stateDirectory", "presets", "selectedPresetID", "alarms"} as JSON. The first run of
// any verb that uses the alarms writes the fixture (tools/alarm-fixture); a kept file that does not
// read is reported and left as it is. Each alarm shows as a live activity (`exthost activity list`).
#include <memory>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "tools/alarm-fixture/AlarmFixture.h"
#include "tools/exthost/HostAlarms.h"
#include "tools/exthost/Verb.h"

namespace exthost {

namespace {

namespace json = platform::json;

json::Value stateJSON(const glanceboard::fixture::AlarmState& state) {
  glanceboard::WidgetSharedStoreManager store(glanceboard::AppGroupUtils::sharedUserDefaults());
  json::Value out = json::Value::object();
  out["stateDirectory"] = state.directory;
  out["presets"] = glanceboard::coding::encode(store.checkAndGetAlarmPresets());
  const auto selected = store.activeAlarmID();
  out["selectedPresetID"] = selected ? json::Value(*selected) : json::Value(nullptr);
  json::Value alarms = json::Value::array();
  for (const auto& alarm : platform::alarms::AlarmManager::shared().alarms()) alarms.push_back(alarm.encode());
  out["alarms"] = alarms;
  return out;
}

VerbRegistration registration("alarms", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("alarms", "The alarm presets and scheduled alarms kept between runs");
  verb->require_subcommand(1);
  auto host = std::make_shared<HostOptions>();
  auto* list = verb->add_subcommand("list", "Print the kept presets and alarms as JSON (the fixture on first use)");
  host->addTo(*list);
  auto* reset = verb->add_subcommand("reset", "Write the fixture of presets and one ringing alarm afresh; print it");
  host->addTo(*reset);

  return [=]() -> int {
    if (auto applied = host->apply(); !applied) return fail(applied.error().describe());
    auto state = openHostAlarms(std::nullopt, reset->parsed());
    if (!state) return fail(state.error().describe());
    return printJSON(stateJSON(state.value()));
  };
});

}  // namespace

}  // namespace exthost
