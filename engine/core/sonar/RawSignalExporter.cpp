#include "engine/core/sonar/RawSignalExporter.h"

#include "engine/core/sonar/SonarText.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <cmath>

namespace nocterra {

namespace {

std::string formatted(const char* pattern, platform::Date date) {
  return platform::DateFormatter::withFormat(pattern).string(date);
}

}  // namespace

RawSignalExporter::RawSignalExporter(platform::Date start) : loggingStartDate(start) {}

std::string RawSignalExporter::header() const { return "Timestamp" + csvDelimiter + "Intensity" + newlineDelimiter; }

double RawSignalExporter::scaleFactor(const std::vector<RegisteredSignal>& signal) const {
  // The first smallest positive intensity becomes 1.
  const RegisteredSignal* smallest = nullptr;
  for (const RegisteredSignal& s : signal) {
    if (s.intensity > 0 && (!smallest || s.intensity < smallest->intensity)) {
      smallest = &s;
    }
  }
  double factor = 1.0;
  if (smallest) {
    sonartext::print("[NT] Min Registered intensity " + sonartext::number(smallest->intensity));
    const double l = std::log10(smallest->intensity);
    if (l < 0) {
      sonartext::print("[NT] smallest factor = " + sonartext::number(l));
      factor = std::pow(10.0, std::fabs(l));
      // A factor that would push an intensity past the largest number would write "inf", which no
      // reader takes back: such a list is written unscaled.
      for (const RegisteredSignal& s : signal) {
        if (!std::isfinite(s.intensity * factor)) {
          factor = 1.0;
          break;
        }
      }
    } else {
      sonartext::print("[NT] smallest factor > 0");
    }
  }
  return factor;
}

bool RawSignalExporter::writeText(const std::vector<RegisteredSignal>& signal,
                                  const std::function<bool(std::string_view)>& sink) const {
  const double factor = scaleFactor(signal);
  std::string text = header();
  if (factor != 1.0) {
    text.insert(text.size() - newlineDelimiter.size(), csvDelimiter + kScaleField + sonartext::number(factor));
  }
  // Handed on in pieces, so a long night's log is never held whole in memory.
  constexpr std::size_t kPiece = 64 * 1024;
  const platform::DateFormatter timeFormatter = platform::DateFormatter::withFormat("HH:mm:ss.S");
  for (const RegisteredSignal& s : signal) {
    const double intensity = factor != 1.0 ? s.intensity * factor : s.intensity;
    text += timeFormatter.string(s.timestamp);
    text += csvDelimiter;
    text += sonartext::number(intensity);
    text += newlineDelimiter;
    if (text.size() >= kPiece) {
      if (!sink(text)) {
        return false;
      }
      text.clear();
    }
  }
  return sink(text);
}

std::string RawSignalExporter::fileText(const std::vector<RegisteredSignal>& signal) const {
  std::string text;
  writeText(signal, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

platform::Result<std::string> RawSignalExporter::filePath() const {
  auto temporary = platform::files::temporaryDirectory();
  if (!temporary) {
    return temporary.error();
  }
  return temporary.value() + "/Diagnostics/" + kFilePrefix + formatted("yyyy-MM-dd-HH-mm", loggingStartDate) + ".csv";
}

void RawSignalExporter::exportSignal(const std::vector<RegisteredSignal>& signal) const {
  auto folder = platform::files::diagnosticsDirectory();
  if (!folder) {
    sonartext::print("error creating diagnostics directory: " + folder.error().describe());
    return;
  }
  auto path = filePath();
  if (!path) {
    sonartext::print("error creating diagnostics directory: " + path.error().describe());
    return;
  }
  auto file = platform::files::FileHandle::forReplacing(path.value());
  if (!file) {
    sonartext::print("error writing audio signal log: " + file.error().describe());
    return;
  }
  platform::Status written;
  writeText(signal, [&](std::string_view piece) {
    written = file.value().write(piece);
    return static_cast<bool>(written);
  });
  if (!written) {
    sonartext::print("error writing audio signal log: " + written.error().describe());
  }
}

std::vector<std::string> diagnosticsLogPaths(const std::string& prefix, platform::Date day) {
  auto temporary = platform::files::temporaryDirectory();
  if (!temporary) {
    sonartext::print("[NT] error: " + temporary.error().describe());
    return {};
  }
  const std::string folder = temporary.value() + "/Diagnostics/";
  auto names = platform::files::listDirectory(folder);
  if (!names) {
    sonartext::print("[NT] error: " + names.error().describe());
    return {};
  }
  const std::string wanted = prefix + formatted("yyyy-MM-dd", day);
  std::vector<std::string> paths;
  for (const std::string& name : names.value()) {
    if (name.find(wanted) != std::string::npos) {
      paths.push_back(folder + name);
    }
  }
  return paths;
}

std::vector<std::string> RawSignalExporter::logFilePaths(platform::Date day) {
  return diagnosticsLogPaths(kFilePrefix, day);
}

}  // namespace nocterra
