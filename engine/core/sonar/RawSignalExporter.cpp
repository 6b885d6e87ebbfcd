/*
 * Turns a list of recorded signals into comma-separated text and keeps a file on disk in step with
 * it. An export first finds a scale from the whole list, then either appends the rows the file
 * lacks or replaces the file. That choice rests on the record of the last successful export, which
 * a mutex guards together with the file work. Header and rows come from the same helpers whether
 * the text goes to a string or to a file, so both forms agree. Finding a day's logs works from the
 * file names alone.
 */
#include "engine/core/sonar/RawSignalExporter.h"

#include "engine/core/sonar/SonarText.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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
    // Zero, negative and not-a-number intensities fail this test, so they never set the scale. An
    // empty list, or one with no positive value, leaves the factor at 1.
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
      // For a smallest intensity of 0.25 the logarithm is about -0.602, and 10 to the power 0.602
      // gives a factor of about 4, so that row reads about 1. A smallest value of exactly 1 has
      // logarithm 0 and takes the other branch.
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

std::string RawSignalExporter::headerLine(double factor) const {
  std::string text = header();
  if (factor != 1.0) {
    // Goes in just before the line feed, so the scale becomes a third field of the header and not
    // a row of its own.
    text.insert(text.size() - newlineDelimiter.size(), csvDelimiter + kScaleField + sonartext::number(factor));
  }
  return text;
}

bool RawSignalExporter::writeRows(const std::vector<RegisteredSignal>& signal, std::size_t from, double factor,
                                  const std::function<bool(std::string_view)>& sink) const {
  // Handed on in pieces, so a long night's log is never held whole in memory.
  constexpr std::size_t kPiece = 64 * 1024;
  const platform::DateFormatter timeFormatter = platform::DateFormatter::withFormat("HH:mm:ss.S");
  std::string text;
  for (std::size_t i = from; i < signal.size(); ++i) {
    const RegisteredSignal& s = signal[i];
    const double intensity = factor != 1.0 ? s.intensity * factor : s.intensity;
    text += timeFormatter.string(s.timestamp);
    text += csvDelimiter;
    text += sonartext::number(intensity);
    text += newlineDelimiter;
    // The size is tested after a whole row, so a piece never ends inside one and may run slightly
    // over the limit. What remains after the last row is handed on below; with no rows the sink is
    // not called at all.
    if (text.size() >= kPiece) {
      if (!sink(text)) {
        return false;
      }
      text.clear();
    }
  }
  return text.empty() || sink(text);
}

std::string RawSignalExporter::fileText(const std::vector<RegisteredSignal>& signal) const {
  const double factor = scaleFactor(signal);
  std::string text = headerLine(factor);
  writeRows(signal, 0, factor, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}

// Times and intensities go in two lanes of a multiply-xorshift: a night's check costs a few cycles
// a row, where a byte-wise hash took dozens.
RawSignalExporter::Digest RawSignalExporter::digestOf(const std::vector<RegisteredSignal>& signal, std::size_t from,
                                                      std::size_t to, Digest digest) {
  // Works on the bit pattern, so even 0.0 and -0.0 count as different. The multiplication carries
  // a bit's influence only upwards; the shift then folds the upper half into the lower. Since each
  // step starts from the lane so far, the order of the rows matters, and a digest can be continued
  // later from where it stopped.
  const auto mix = [](std::uint64_t lane, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    lane = (lane ^ bits) * 0x9E3779B97F4A7C15u;
    return lane ^ (lane >> 32);
  };
  for (std::size_t i = from; i < to; ++i) {
    digest.times = mix(digest.times, signal[i].timestamp.timeIntervalSinceReferenceDate());
    digest.intensities = mix(digest.intensities, signal[i].intensity);
  }
  return digest;
}

// Only composes the path; `exportSignal` asks for the diagnostics directory before it writes
// there.
platform::Result<std::string> RawSignalExporter::filePath() const {
  auto temporary = platform::files::temporaryDirectory();
  if (!temporary) {
    return temporary.error();
  }
  return temporary.value() + "/Diagnostics/" + kFilePrefix + formatted("yyyy-MM-dd-HH-mm", loggingStartDate) + ".csv";
}

void RawSignalExporter::exportSignal(const std::vector<RegisteredSignal>& signal) const {
  std::lock_guard lock(writtenMutex_);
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
  const double factor = scaleFactor(signal);
  const std::string zone = platform::TimeZone::current().identifier();

  // A list that only grew since the last export, with the same scale and zone, would be written
  // again to the same bytes: its new rows are appended instead, so a night's exports cost what the
  // night added rather than the whole night each time. Anything else rewrites the file.
  Written& last = written_;
  // The row count must be compared before the digest is taken, or a list that has become shorter
  // would be read past its end. A new smallest intensity usually changes the factor, and with it
  // every row already written, so it leads to a rewrite. Before the first export the recorded path
  // is empty and nothing matches.
  if (last.path == path.value() && last.factor == factor && last.zone == zone && signal.size() >= last.rows &&
      digestOf(signal, 0, last.rows, Digest{}) == last.digest) {
    // The size check catches a file that was changed or cut since the last export. A size that
    // cannot be read counts as 0, which never matches, because a recorded file holds at least its
    // header.
    if (auto file = platform::files::FileHandle::forAppending(path.value()); file && file.value().size().valueOr(0) == last.bytes) {
      platform::Status status;
      std::uint64_t added = 0;
      writeRows(signal, last.rows, factor, [&](std::string_view piece) {
        status = file.value().write(piece);
        added += piece.size();
        return static_cast<bool>(status);
      });
      // A failed append is not reported here: control falls through to the rewrite, which replaces
      // any rows that were partly added. With no new rows the sink never runs and the status keeps
      // its initial value.
      if (status) {
        // Continues the old digest over the new rows only, so it must run before `last.rows` moves
        // on.
        last.digest = digestOf(signal, last.rows, signal.size(), last.digest);
        last.rows = signal.size();
        last.bytes += added;
        return;
      }
    }
  }

  // Forgotten before the file is touched, so that a rewrite failing halfway leaves no record and
  // the next export starts from the header again.
  last = Written{};
  auto file = platform::files::FileHandle::forReplacing(path.value());
  if (!file) {
    sonartext::print("error writing audio signal log: " + file.error().describe());
    return;
  }
  const std::string headerText = headerLine(factor);
  platform::Status status = file.value().write(headerText);
  std::uint64_t bytes = headerText.size();
  if (status) {
    writeRows(signal, 0, factor, [&](std::string_view piece) {
      status = file.value().write(piece);
      bytes += piece.size();
      return static_cast<bool>(status);
    });
  }
  if (!status) {
    sonartext::print("error writing audio signal log: " + status.error().describe());
    return;
  }
  last = Written{path.value(), factor, zone, signal.size(), digestOf(signal, 0, signal.size(), Digest{}), bytes};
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
  // Holds the day without hour and minute, so every log started on that day matches, however many
  // there are.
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
