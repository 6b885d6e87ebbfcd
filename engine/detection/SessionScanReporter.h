// The diagnostics report of one automatic scan: the window, the candidates accepted on the way, the
// sessions built with their verdicts and a free-text log, saved as one CSV-like text file per day
// ("SleepScanningReport_yyyy-MM-dd.csv", named after the day of the scan's end) in the temporary
// directory's Diagnostics folder.
#pragma once

#include "engine/core/SessionModel.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

// One accepted candidate of the detection.
struct AnalysisCandidate {
  Date startTime;
  Date endTime;
  double sleepDuration = 0;
};

// One finished session of the conversion.
struct SessionCandidate {
  Date startTime;
  Date endTime;
  double inBedTime = 0;
  double sleepTime = 0;
  bool stored = false;
  bool continuesAnotherSession = false;
  std::optional<NocterraSleepSessionValidationError> discardReason;
};

// Thread-safe: every append and the text are taken under one lock; saves are serialised and write
// the file atomically (a temporary file renamed over it), so a save never leaves a mix of two texts.
// Saving never fails its caller: a failed write prints one line on the standard output.
class SessionScanReporter {
 public:
  // The first argument is not kept; the file is named after `endingScanningAt`.
  SessionScanReporter(Date forDate, Date startingScanningFrom, Date endingScanningAt);
  virtual ~SessionScanReporter() = default;

  const std::string csvDelimiter = ",";
  const Date scanDate;
  const Date scanStartDate;
  const Date scanEndDate;

  void addAnalysisCandidate(Date start, Date end, double sleepDuration);
  void addSessionCandidate(SessionCandidate candidate);
  // Appends the message as one line (a message already ending in a line feed gets no second one).
  void appendToScanLog(const std::string& message);
  void save();
  // Diagnostics folder with a trailing slash, or the day's file path for a date.
  virtual std::string filePathForDate(std::optional<Date> date) const;

  std::vector<AnalysisCandidate> preliminaryCandidates() const;
  std::vector<SessionCandidate> sessionCandidates() const;
  std::string scanLogString() const;
  // The whole file text.
  std::string reportText() const;
  std::string headerText() const;
  void writeReport(const std::string& text, Date date) const;

 private:
  std::string reportTextLocked() const;

  mutable std::mutex lock_;
  std::vector<AnalysisCandidate> preliminaryCandidates_;
  std::vector<SessionCandidate> sessionCandidates_;
  std::string scanLogString_;
};

namespace scanreport {
// At most two fraction digits, "." separator, no grouping ("28800", "0.5", "1.25").
std::string numberText(double value);
// "nil" or "Optional(NocterraiOS.NocterraSleepSessionValidationError.<case>)".
std::string discardReasonText(const std::optional<NocterraSleepSessionValidationError>& reason);
}  // namespace scanreport

}  // namespace nocterra
