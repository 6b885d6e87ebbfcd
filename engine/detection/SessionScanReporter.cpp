/*
 * Gathers candidates, sessions and log lines while a scan runs, then renders them into one text
 * and writes it to the day's file. The appends and the rendering share the reporter's own lock,
 * while the file write takes a second, process-wide one. `save` finishes the text before it starts
 * writing, so the two locks are never held together and appends do not wait for the disk.
 */
#include "engine/detection/SessionScanReporter.h"

#include "engine/core/session/SessionText.h"
#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/files/Files.h"

#include <cmath>
#include <cstdio>

namespace nocterra {

namespace scanreport {

std::string numberText(double value) {
  // Infinity and NaN have no useful decimal form, so they are written like a missing value.
  if (!std::isfinite(value)) return "nil";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Zeros go first and the point second: "28800.00" becomes "28800." and then "28800". The point
  // stops the zero loop, so the zeros of the whole part survive.
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.001 rounds to "-0.00" and is trimmed to "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string discardReasonText(const std::optional<NocterraSleepSessionValidationError>& reason) {
  if (!reason) return "nil";
  return "Optional(NocterraiOS.NocterraSleepSessionValidationError." + std::string(caseName(*reason)) + ")";
}

}  // namespace scanreport

namespace {

// Shared by all reporters, because different reporters can write the same day's path. The
// function-local static is created on first use, with thread-safe initialisation.
std::mutex& saveLock() {
  static std::mutex lock;
  return lock;
}

// Made once; each reads the current zone at every call.
std::string dayText(Date date) {
  static const platform::DateFormatter formatter = platform::DateFormatter::withFormat("yyyy-MM-dd");
  return formatter.string(date);
}
std::string timeText(Date date) {
  static const platform::DateFormatter formatter = platform::DateFormatter::withFormat("dd/MM/yyyy - HH:mm");
  return formatter.string(date);
}

}  // namespace

SessionScanReporter::SessionScanReporter(Date, Date startingScanningFrom, Date endingScanningAt)
    : scanDate(endingScanningAt), scanStartDate(startingScanningFrom), scanEndDate(endingScanningAt) {}

void SessionScanReporter::addAnalysisCandidate(Date start, Date end, double sleepDuration) {
  std::lock_guard guard(lock_);
  preliminaryCandidates_.push_back({start, end, sleepDuration});
}

void SessionScanReporter::addSessionCandidate(SessionCandidate candidate) {
  std::lock_guard guard(lock_);
  sessionCandidates_.push_back(std::move(candidate));
}

void SessionScanReporter::appendToScanLog(const std::string& message) {
  std::lock_guard guard(lock_);
  scanLogString_ += message;
  // The empty check must come first, since `back()` on an empty string is undefined. An empty
  // message therefore adds a blank line.
  if (message.empty() || message.back() != '\n') scanLogString_ += '\n';
}

// Returns a copy, so the caller can walk it without the lock while other threads append.
std::vector<AnalysisCandidate> SessionScanReporter::preliminaryCandidates() const {
  std::lock_guard guard(lock_);
  return preliminaryCandidates_;
}

std::vector<SessionCandidate> SessionScanReporter::sessionCandidates() const {
  std::lock_guard guard(lock_);
  return sessionCandidates_;
}

std::string SessionScanReporter::scanLogString() const {
  std::lock_guard guard(lock_);
  return scanLogString_;
}

// Reads only const members and takes no lock, which lets `reportTextLocked` call it while the lock
// is held.
std::string SessionScanReporter::headerText() const {
  const std::string& d = csvDelimiter;
  return std::string("Nocterra version: ") + std::string(rawValue(NTVersion::automaticDetection)) + "\n" +
         "Scan from:" + d + timeText(scanStartDate) + "\n" + "Scan to:" + d + timeText(scanEndDate);
}

std::string SessionScanReporter::reportText() const {
  std::lock_guard guard(lock_);
  return reportTextLocked();
}

// The caller must hold `lock_`. Calling a locking getter from here would lock the same
// non-recursive mutex twice, so the fields are read directly.
std::string SessionScanReporter::reportTextLocked() const {
  const std::string& d = csvDelimiter;
  std::string text = dayText(scanDate) + "\n";
  text += headerText() + "\n";
  text += "Start Time" + d + "End Time" + d + "Sleep\n";
  for (const auto& c : preliminaryCandidates_) {
    text += timeText(c.startTime) + d + timeText(c.endTime) + d + sessiontext::numberText(c.sleepDuration) + "\n";
  }
  text += "Start Time" + d + "End Time" + d + "In Bed" + d + "Sleep" + d + "Stored" + d + "Continues" + d +
          "Discard reason\n";
  for (const auto& s : sessionCandidates_) {
    // The seven fields must stay in the order of the heading line above.
    text += timeText(s.startTime) + d + timeText(s.endTime) + d + scanreport::numberText(s.inBedTime) + d +
            scanreport::numberText(s.sleepTime) + d + (s.stored ? "1" : "0") + d +
            (s.continuesAnotherSession ? "1" : "0") + d + scanreport::discardReasonText(s.discardReason) + "\n";
  }
  text += scanLogString_;
  // The table rows and log lines already end in a line feed, so this one leaves a blank line at
  // the end.
  text += "\n";
  return text;
}

void SessionScanReporter::save() {
  const std::string text = reportText();
  writeReport(text, scanDate);
}

// The path depends only on the day: a second scan ending on the same day replaces the first one's
// report. An override redirects both the folder check and the file, since `writeReport` gets both
// paths here.
std::string SessionScanReporter::filePathForDate(std::optional<Date> date) const {
  auto temporary = platform::files::temporaryDirectory();
  std::string base = temporary ? temporary.value() : std::string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (!date) return base + "/Diagnostics/";
  return base + "/Diagnostics/SleepScanningReport_" + dayText(*date) + ".csv";
}

void SessionScanReporter::writeReport(const std::string& text, Date date) const {
  const std::string path = filePathForDate(date);
  // One save at a time, and each replaces the file whole: two saves never mix their texts.
  std::lock_guard guard(saveLock());
  // Checked under the save lock, so two first saves do not race to create the folder.
  if (!platform::files::directoryExists(filePathForDate(std::nullopt))) {
    auto created = platform::files::createDirectory(filePathForDate(std::nullopt), true);
    if (!created) {
      platform::console::printLine("error creating diagnostics directory: " + created.error().message);
      return;
    }
  }
  auto written = platform::files::writeFileAtomically(path, text);
  if (!written) platform::console::printLine("error writing scan report: " + written.error().message);
}

}  // namespace nocterra
