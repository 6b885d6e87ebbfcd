// The audio signal log of a sonar session: one comma-separated row per recorded echo difference,
// its time of day and its intensity, in the temporary directory's "Diagnostics" folder.
//
// The file is `<temporary directory>/Diagnostics/AudioSignalLog_<yyyy-MM-dd-HH-mm>.csv`, named after
// the exporter's `loggingStartDate`, and holds after every export the whole list it was given:
//
//     Timestamp,Intensity,Scale=500.0000000000001
//     22:30:00.5,1.0
//     22:30:01.0,250.0
//
// Intensities are scaled so that the smallest positive one reads 1. When they were scaled, the
// header's third field carries the factor so that a reader can undo it (`AudioMotionExporter`);
// an unscaled log has the two-field header alone. Times use the current time zone.
#pragma once

#include "engine/core/sonar/RegisteredSignal.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nocterra {

// Threads: an export runs on its caller's thread and reads only the list it is given; exports of
// one exporter are serialised.
class RawSignalExporter {
 public:
  static constexpr const char* kFilePrefix = "AudioSignalLog_";
  static constexpr const char* kScaleField = "Scale=";

  explicit RawSignalExporter(platform::Date loggingStartDate);

  const std::string csvDelimiter = ",";
  const std::string newlineDelimiter = "\n";
  const platform::Date loggingStartDate;

  // Writes the whole log for `signal` (the `export` operation; the name is a C++ keyword). Never
  // fails its caller: a folder or file that cannot be written is reported on the console.
  void exportSignal(const std::vector<RegisteredSignal>& signal) const;

  // "Timestamp,Intensity" and a line feed.
  std::string header() const;
  // The whole text of the log for `signal`, scaled as described above.
  std::string fileText(const std::vector<RegisteredSignal>& signal) const;
  // The factor that makes the first smallest positive intensity 1 (1 when none is below 1, or
  // when scaling would overflow), announced on the console.
  double scaleFactor(const std::vector<RegisteredSignal>& signal) const;
  // The log's path; fails only when the private temporary directory cannot be made.
  platform::Result<std::string> filePath() const;

  // Paths of the signal logs in the "Diagnostics" folder started on the calendar day of `day`, in
  // the folder's order; none when the folder is missing (reported on the console).
  static std::vector<std::string> logFilePaths(platform::Date day);

 private:
  // A digest of the rows' bits, to tell whether a list still begins with the rows last written.
  struct Digest {
    std::uint64_t times = 0xCBF29CE484222325u;  // as made: the digest of no rows
    std::uint64_t intensities = 0x84222325CBF29CE4u;
    bool operator==(const Digest&) const = default;
  };
  // `digest` continued over rows [from, to).
  static Digest digestOf(const std::vector<RegisteredSignal>& signal, std::size_t from, std::size_t to,
                         Digest digest);

  // What the last export left in the file, to tell whether the next one only adds rows.
  struct Written {
    std::string path;
    double factor = 1.0;
    std::string zone;
    std::size_t rows = 0;
    Digest digest;
    std::uint64_t bytes = 0;
  };

  // The header with the scale field when `factor` is not 1.
  std::string headerLine(double factor) const;
  // Hands the rows from `from` on to `sink` in pieces, in order; stops early when `sink` returns false.
  bool writeRows(const std::vector<RegisteredSignal>& signal, std::size_t from, double factor,
                 const std::function<bool(std::string_view)>& sink) const;

  mutable std::mutex writtenMutex_;
  mutable Written written_;
};

// The diagnostics logs of `day` whose names start with `prefix` (shared by both exporters).
std::vector<std::string> diagnosticsLogPaths(const std::string& prefix, platform::Date day);

}  // namespace nocterra
