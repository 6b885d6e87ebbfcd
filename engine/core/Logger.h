// The engine's logger: one line per event, with an icon and a time stamp, to a file and the console.
//
// `Loggable` is what the manual session and its sensor managers log through (a host may supply its
// own); `Logger` is the engine's implementation. Each line is a line feed, the icon, a space, the
// time stamp (medium date, short time, current locale and zone) and, for a message, a space and the
// message; for an error its description follows the time stamp directly. The same text goes to the
// log file and, followed by a line feed, to the console (`platform::console`). Messages carry their
// own "[NT] " tag where the caller wants one; the logger adds none.
//
// The log file is `<temporary directory>/Diagnostics/ManualSessionLog_<yyyy-MM-dd-HH-mm>.txt`, named
// by the logging start date in the current zone (machine digits and the Gregorian calendar whatever
// the locale); the temporary directory is the private one of `platform::files`.
#pragma once

#include "engine/core/Errors.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"
#include "platform/time/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocterra {

enum class LogSeverity { systemError, configurationError, warning, configuration, confirmation, information };
// "❌", "⛔️", "⚠️", "🔨", "✅", "📫".
std::string_view defaultIcon(LogSeverity severity);

enum class LogTarget { console, file, none };
// Stored only: every line is written at every level.
enum class LogLevel { silent, errors, compact, verbose };

// Where the session and its managers log. Calls may come from any thread.
class Loggable {
 public:
  virtual ~Loggable() = default;
  virtual void logError(const LocalizedError& error, LogSeverity severity, std::optional<std::string> errorIcon) = 0;
  virtual void logMessage(std::string_view message, LogSeverity severity, std::optional<std::string> messageIcon) = 0;
  // Between `holdLines` and the matching `releaseLines`, a logger may keep the lines and write them
  // together when the outermost hold is released: in order, each with the time stamp it was logged
  // at. For bursts of many lines at once (a staging logs one per window). By default every line is
  // written at once.
  virtual void holdLines() {}
  virtual void releaseLines() {}
};

// Holds a logger's lines for the scope (nothing without a logger).
class HeldLogLines {
 public:
  explicit HeldLogLines(Loggable* logger) : logger_(logger) {
    if (logger_) logger_->holdLines();
  }
  ~HeldLogLines() {
    if (logger_) logger_->releaseLines();
  }
  HeldLogLines(const HeldLogLines&) = delete;
  HeldLogLines& operator=(const HeldLogLines&) = delete;

 private:
  Loggable* logger_;
};

// The engine's logger. Thread-safe: lines from different threads arrive in any order, but two
// appends never overlap (one lock for every logger of the process) and the time-stamp formatter is
// made once. It never reports failure: a line that cannot be placed is dropped after a console
// message ("error creating diagnostics directory: …"). Held lines (`holdLines`) are appended to the
// file with one write when the hold ends, lines of other threads meanwhile among them in order;
// the console gets each line as it comes.
class Logger final : public Loggable {
 public:
  Logger(LogLevel logLevel, std::vector<LogTarget> logTargets, platform::Date loggingStartDate);

  LogLevel logLevel;
  std::vector<LogTarget> logTargets;
  platform::Date loggingStartDate;

  void logError(const LocalizedError& error, LogSeverity severity, std::optional<std::string> errorIcon) override;
  void logMessage(std::string_view message, LogSeverity severity, std::optional<std::string> messageIcon) override;
  void holdLines() override;
  void releaseLines() override;

  // This logger's file path.
  std::string filePath() const { return logFilePath(loggingStartDate); }
  // The path a session started at that moment logs to; nothing is checked on disk.
  static std::string logFilePath(platform::Date forSessionStartingAt);
  // Full paths of the day's log files (names containing "ManualSessionLog_<yyyy-MM-dd>"), in listing
  // order; empty, after a console line "[NT] error: …", when the folder cannot be listed.
  static std::vector<std::string> logFilePaths(platform::Date forDayOf);

 private:
  void write(const std::string& line);
  void appendToFile(const std::string& line) const;
  std::string timeStamp();

  std::once_flag formatterOnce_;
  std::optional<platform::DateFormatter> dateFormatter_;
  // The log file, kept open between lines (under the append lock) so that a line costs one write
  // and no path is resolved again once the private directory was checked; reopened, with the
  // checks, when the file was removed or the path changed.
  mutable std::optional<platform::files::FileHandle> file_;
  mutable std::string filePath_;
  // Lines for the file while a hold lasts (under the append lock).
  int holds_ = 0;
  std::string heldLines_;
};

}  // namespace nocterra
