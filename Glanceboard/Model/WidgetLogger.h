// The widget extension's small logger.
//
// Messages at every level but `silent` go to the sink (standard error by default); `silent`
// drops them. A host or a tool may replace the sink, for instance to keep its own output clean.
// Safe from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace glanceboard {

enum class WidgetLogLevel { silent = 0, error = 1, warning = 2, info = 3, debug = 4 };

// A raw value outside 0 to 4 makes no level.
std::optional<WidgetLogLevel> widgetLogLevelFromRawValue(long long raw);

struct WidgetLogger {
  using Sink = std::function<void(const std::string& message, WidgetLogLevel level)>;

  static void log(const std::string& message, WidgetLogLevel level);
  // nullptr restores standard error.
  static void setSink(Sink sink);
};

}  // namespace glanceboard
