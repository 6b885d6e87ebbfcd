// What the widget verbs read: the application group's suite and the health store, given by path
// or, by default, the sample week written into a private suite and an in-memory store.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "platform/base/Result.h"

namespace exthost {

struct WidgetDataOptions {
  std::optional<std::string> defaults;  // a defaults directory, or the suite's file in one
  std::optional<std::string> health;    // a health database file

  void addTo(CLI::App& command);
  // Points every reader of the suite (the lazily made shared store included) at the given suite or
  // a private one holding the sample week, and installs the health store; after `HostOptions::apply`,
  // so the sample is dated relative to the present moment it sets.
  platform::Result<void> apply();
};

// Points the suite's readers at a private suite holding one of the render fixtures: "noData"
// (nothing stored), "week" (the sample week), "runningPreset" and "pausedPreset" (the sample week
// with its current preset started two hours ago, running or paused); "gallery" uses the week.
platform::Result<void> useFixtureSuite(const std::string& name);

}  // namespace exthost
