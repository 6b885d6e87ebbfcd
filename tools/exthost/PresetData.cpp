#include "tools/exthost/PresetData.h"

#include "tools/alarm-fixture/AlarmFixture.h"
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
  auto state = glanceboard::fixture::openAlarmState(platform::currentClock().now(), stateDirectory);
  if (!state) return state.error();
  return {};
}

}  // namespace exthost
