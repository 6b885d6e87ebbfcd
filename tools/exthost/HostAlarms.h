// The alarms and presets every exthost verb runs with: the kept fixture state (tools/alarm-fixture)
// opened, and the system's alarm activities following the alarm service from then on, kept in the
// live-activity store. Call after `HostOptions::apply()`, once per run; afterwards the presets are
// read through `WidgetSharedStoreManager` and the alarms through `AlarmManager::shared()`, and a stop
// or snooze (by the alarm intent or the service) ends or updates the alarm's activity.
#pragma once

#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "tools/alarm-fixture/AlarmFixture.h"

namespace exthost {

// `directory`: the kept state's (default: "alarm-state" in the private temporary directory);
// `reset`: write the fixture afresh first.
platform::Result<glanceboard::fixture::AlarmState> openHostAlarms(std::optional<std::string> directory = std::nullopt,
                                                                  bool reset = false);

}  // namespace exthost
