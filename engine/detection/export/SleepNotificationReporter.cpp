/*
 * Turns a reported step into one line of a text trail: a raw number is range-checked into a
 * status, the status gives its fixed text, and the finished line is appended under a process-wide
 * lock. The raw overload ends in the status overload, so both write through the same path. Nothing
 * but the lock is kept in memory between calls.
 */
#include "engine/detection/export/SleepNotificationReporter.h"

#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <iostream>
#include <mutex>

namespace nocterra {
namespace {
// Lives at file level because the reporter's operations are static and have no instance that could
// hold a lock.
std::mutex trailMutex;
}

std::optional<SleepNotificationReporterStatus> sleepNotificationReporterStatusFromRawValue(long long rawValue) {
  // Tested before the cast, because the cast accepts numbers that have no enumerator; 11 stops
  // here. The upper bound has to grow along with the enum.
  if (rawValue < 0 || rawValue > 10) return std::nullopt;
  return static_cast<SleepNotificationReporterStatus>(rawValue);
}

std::string_view text(SleepNotificationReporterStatus status) {
  switch (status) {
    case SleepNotificationReporterStatus::idle: return "Idle";
    case SleepNotificationReporterStatus::launchedInBackground: return "Launched in background";
    case SleepNotificationReporterStatus::scanAllowed: return "Automatic enabled & data accessible, scan allowed";
    case SleepNotificationReporterStatus::storePreparedAndAccessible: return "Store prepared and accessible";
    case SleepNotificationReporterStatus::timelineDetected: return "Timeline detected";
    case SleepNotificationReporterStatus::sessionsDetected: return "Sessions detected";
    case SleepNotificationReporterStatus::preparingReport: return "Preparing report";
    case SleepNotificationReporterStatus::reportReadyToSchedule: return "Report ready to schedule";
    case SleepNotificationReporterStatus::reportScheduled: return "Report scheduled";
    case SleepNotificationReporterStatus::reportFailedToSchedule: return "Report failed to schedule";
    case SleepNotificationReporterStatus::completionHandlerInvoked: return "Completion handler invoked";
  }
  // Reached only by a cast value without an enumerator, since every enumerator returns above.
  return "";
}

std::string SleepNotificationReporter::filePath() {
  auto directory = platform::files::temporaryDirectory();
  return directory.ok() ? directory.value() + "/SleepNotificationReport.txt" : std::string();
}

void SleepNotificationReporter::updateStatus(SleepNotificationReporterStatus status) {
  const auto formatter = platform::DateFormatter::withFormat("dd/MM/yyyy - HH:mm");
  const std::string line = formatter.string(platform::currentClock().now()) + ": " + std::string(text(status)) + "\n";
  const std::string path = filePath();
  // An empty path is how `filePath` reports a failed directory; the line is dropped before the
  // lock is taken.
  if (path.empty()) return;
  // One create-or-append under the lock: no line is lost to a racing first append or an open that
  // failed for another reason than a missing file.
  std::lock_guard lock(trailMutex);
  (void)platform::files::appendToFile(path, line, /*createIfMissing=*/true);
}

void SleepNotificationReporter::updateStatus(long long rawValue) {
  if (auto status = sleepNotificationReporterStatusFromRawValue(rawValue)) {
    updateStatus(*status);
  }
}

}  // namespace nocterra
