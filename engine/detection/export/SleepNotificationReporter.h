// The notification report trail: one timestamped line per step of the host's background flow that
// scans for sleep and schedules the morning report, appended to "SleepNotificationReport.txt" at the
// top of the private temporary directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nocterra {

enum class SleepNotificationReporterStatus : int {
  idle = 0,
  launchedInBackground = 1,
  scanAllowed = 2,
  storePreparedAndAccessible = 3,
  timelineDetected = 4,
  sessionsDetected = 5,
  preparingReport = 6,
  reportReadyToSchedule = 7,
  reportScheduled = 8,
  reportFailedToSchedule = 9,
  completionHandlerInvoked = 10,
};

// The status of a raw value 0 to 10; nullopt for any other.
std::optional<SleepNotificationReporterStatus> sleepNotificationReporterStatusFromRawValue(long long rawValue);
// The status's fixed text, e.g. "Report scheduled".
std::string_view text(SleepNotificationReporterStatus status);

// Class-level operations only; an instance holds nothing. Thread-safe: appends from any thread are
// whole lines, never interleaved, and the first appends create the file (mode 0600) exactly once.
// Failures are silent: the line is lost and the caller is not told.
class SleepNotificationReporter {
 public:
  SleepNotificationReporter() = default;

  // Appends "dd/MM/yyyy - HH:mm: <text>\n" with the current local time.
  static void updateStatus(SleepNotificationReporterStatus status);
  // The same for a raw value; a value outside 0 to 10 is ignored.
  static void updateStatus(long long rawValue);
  // The trail's path; empty when the temporary directory cannot be made.
  static std::string filePath();
};

}  // namespace nocterra
