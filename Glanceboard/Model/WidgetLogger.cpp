/*
 * Passes messages to one process-wide sink, or to standard error when none is set, under a single
 * mutex.
 */
#include "Glanceboard/Model/WidgetLogger.h"

#include <iostream>
#include <mutex>

namespace glanceboard {
namespace {

struct LoggerState {
  std::mutex mutex;
  WidgetLogger::Sink sink;
};

LoggerState& state() {
  // A function-local static is built once, on first use, even when threads race.
  static LoggerState instance;
  return instance;
}

}  // namespace

std::optional<WidgetLogLevel> widgetLogLevelFromRawValue(long long raw) {
  if (raw < 0 || raw > 4) return std::nullopt;
  return static_cast<WidgetLogLevel>(raw);
}

void WidgetLogger::log(const std::string& message, WidgetLogLevel level) {
  if (level == WidgetLogLevel::silent) return;
  LoggerState& logger = state();
  std::lock_guard lock(logger.mutex);
  if (logger.sink) {
    // The sink runs with the non-recursive mutex held, so it must not call log or setSink.
    logger.sink(message, level);
  } else {
    std::cerr << message << '\n';
  }
}

void WidgetLogger::setSink(Sink sink) {
  LoggerState& logger = state();
  std::lock_guard lock(logger.mutex);
  logger.sink = std::move(sink);
}

}  // namespace glanceboard
