// Reading the audio signal log back, and the audio-session log names.
//
// `readSignalLog` turns a log written by `RawSignalExporter` into the (timestamp, intensity) pairs
// it was written from, so that a past night can be staged again: rows are dated from the log's
// file name (AudioSignalLog_yyyy-MM-dd-HH-mm.csv), the day after once the hours run backwards
// (past midnight), and the intensities are divided by the scale factor the header carries (a log
// without one reads as written). Reading is strict: a malformed row is an error naming its line.
#pragma once

#include "engine/core/sonar/RegisteredSignal.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocterra {

// A calendar day, as the log's file name gives it.
struct LogDate {
  int year = 0;
  int month = 0;
  int day = 0;

  bool operator==(const LogDate&) const = default;
};

struct SignalLog {
  std::vector<RegisteredSignal> signals;
  // What the intensities were multiplied by when written (1 when the header names none).
  double scaleFactor = 1.0;
};

// Threads: every operation runs on its caller's thread; none keeps state between calls.
class AudioMotionExporter {
 public:
  static constexpr const char* kFilePrefix = "AudioSessionLog_";

  explicit AudioMotionExporter(platform::Date loggingStartDate);

  const std::string csvDelimiter = ",";
  const std::string newlineDelimiter = "\n";
  const platform::Date loggingStartDate;

  // `<temporary directory>/Diagnostics/AudioSessionLog_<yyyy-MM-dd-HH-mm>.txt`; the engine writes
  // no file of that name, the host may.
  platform::Result<std::string> filePath() const;
  // Paths of the audio-session logs of the calendar day of `day`, in the folder's order.
  static std::vector<std::string> logFilePaths(platform::Date day);

  // The log's pairs, or nothing when it cannot be read or is malformed (the reason is printed).
  static std::optional<std::vector<RegisteredSignal>> readSessionLog(const std::string& path);

  // The log at `path`, dated by its file name or, when given, by `date`. Errors name the file and,
  // for the content, the line.
  static platform::Result<SignalLog> readSignalLog(const std::string& path, std::optional<LogDate> date = std::nullopt);

  // The content of a log of day `date`; `where` names it in errors.
  static platform::Result<SignalLog> parseSignalLog(std::string_view text, LogDate date, const std::string& where);

  // The day a log's file name carries: the last path component must be exactly
  // AudioSignalLog_yyyy-MM-dd-HH-mm.csv with a real date; anything else gives nothing.
  static std::optional<LogDate> logDate(std::string_view path);
};

}  // namespace nocterra
