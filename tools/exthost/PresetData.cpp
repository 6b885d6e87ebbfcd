#include "tools/exthost/PresetData.h"

#include "tools/exthost/HostAlarms.h"
#include "tools/exthost/WidgetData.h"

namespace exthost {

void PresetDataOptions::addTo(CLI::App& command) {
  command.add_option("--defaults", defaults,
                     "Shared-defaults directory holding the application group's suite, or that suite's file "
                     "(default: the presets and alarm kept between runs)");
  command.add_option("--state", stateDirectory, "Directory of the kept presets and alarm (default: alarm-state in the private temporary directory)");
}

platform::Result<void> PresetDataOptions::apply() const {
  if (defaults) {
    WidgetDataOptions data;
    data.defaults = defaults;
    return data.apply();
  }
  // The alarm activities follow too, so an alarm intent run here ends or updates its activity.
  auto state = openHostAlarms(stateDirectory);
  if (!state) return state.error();
  return {};
}

}  // namespace exthost
