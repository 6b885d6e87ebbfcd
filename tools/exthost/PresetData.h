// What the intents and controls verbs read: a shared-defaults suite given by path, or by default
// the alarm presets and scheduled alarm kept between runs (tools/alarm-fixture), so that what one
// run changes (the control's remembered preset, a snoozed alarm) the next one sees.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "platform/base/Result.h"

namespace exthost {

struct PresetDataOptions {
  std::optional<std::string> defaults;    // a defaults directory, or the suite's file in one
  std::optional<std::string> stateDirectory;  // where the kept presets and alarms live

  void addTo(CLI::App& command);
  // After `HostOptions::apply`: the fixture is dated from the "now" it sets.
  platform::Result<void> apply() const;
};

}  // namespace exthost
