/*
 * Reads an audio signal log back into dated intensities, and builds or lists the paths of
 * audio-session logs. A read settles the log's day before it touches the file, then parseSignalLog
 * splits the text into lines, takes the scale factor from the header and works through the rows in
 * order. That order matters, because a row carries only a clock time and its day follows from the
 * hours of the rows before it. The first bad line ends the parse with an error, and no partial log
 * is returned.
 */
#include "engine/core/sonar/AudioMotionExporter.h"

#include "engine/core/sonar/RawSignalExporter.h"
#include "engine/core/sonar/SonarText.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <charconv>
#include <cmath>

namespace nocterra {

namespace {

// The whole of `text` as decimal digits, or nothing.
std::optional<int> digits(std::string_view text) {
  // Signs and blanks are refused as well, since only '0' to '9' pass. The number has to fit an
  // int; the fields passed here have at most four digits.
  if (text.empty()) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month indexes the table and must be 1 to 12, which logDate tests before it calls. February
  // has 29 days in 2024 and 2000 but 28 in 1900.
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

struct TimeOfDay {
  int hour, minute, second, tenths;
};

// "HH:mm:ss.S" as the exporter writes it.
std::optional<TimeOfDay> timeOfDay(std::string_view text) {
  // The length is tested first, which makes the fixed positions valid. "23:59:59.9" is the latest
  // time accepted.
  if (text.size() != 10 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  const auto hour = digits(text.substr(0, 2));
  const auto minute = digits(text.substr(3, 2));
  const auto second = digits(text.substr(6, 2));
  const auto tenths = digits(text.substr(9, 1));
  if (!hour || !minute || !second || !tenths || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  return TimeOfDay{*hour, *minute, *second, *tenths};
}

std::optional<double> finiteNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars may stop early, so its end is compared with the text's end and "1.5x" fails. It
  // also reads "inf" and "nan", which the finiteness test turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Local clock times of the log's first day or the day after, as instants. The calendar's answer for
// the start of an hour is kept: inside an hour that has no clock change, times follow it second
// for second, so only the hours of a change ask the calendar row by row.
class LocalClock {
 public:
  explicit LocalClock(LogDate date) : date_(date), calendar_(platform::Calendar::current()) {}

  std::optional<platform::Date> date(int dayOffset, const TimeOfDay& time) {
    // Hours are numbered through both days, 0 to 23 and 24 to 47, so that the same hour of the
    // other day is not answered from the kept start.
    const int key = dayOffset * 24 + time.hour;
    if (key != cachedKey_) {
      cachedKey_ = key;
      const auto start = exact(dayOffset, {time.hour, 0, 0, 0});
      const auto end = exact(dayOffset, {time.hour + 1, 0, 0, 0});
      // An hour is regular only if the next one begins exactly 3600 s later. If a clock change
      // makes it longer or shorter, or the calendar has no answer for one of the bounds, each row
      // of the hour goes through exact.
      regularStart_ = start && end && *end - *start == 3600.0 ? start : std::nullopt;
    }
    if (!regularStart_) {
      return exact(dayOffset, time);
    }
    // For 01:02:03.4 this is the start of hour 1 plus 123 s plus 0.4 s. The integer product is at
    // most 900,000,000 and fits a 32-bit int.
    return *regularStart_ + static_cast<double>(time.minute * 60 + time.second) + time.tenths * 100'000'000 / 1e9;
  }

 private:
  std::optional<platform::Date> exact(int dayOffset, const TimeOfDay& time) const {
    platform::DateComponents components;
    components.year = date_.year;
    components.month = date_.month;
    // The sum can pass the end of the month, such as 32 after the 31st; carrying it over is left
    // to the calendar.
    components.day = date_.day + dayOffset;
    components.hour = time.hour;
    components.minute = time.minute;
    components.second = time.second;
    components.nanosecond = time.tenths * 100'000'000;
    return calendar_.date(components);
  }

  LogDate date_;
  platform::Calendar calendar_;
  int cachedKey_ = -1;
  std::optional<platform::Date> regularStart_;
};

platform::Error lineError(const std::string& where, std::size_t line, const std::string& message) {
  return {"line " + std::to_string(line) + ": " + message, where};
}

}  // namespace

AudioMotionExporter::AudioMotionExporter(platform::Date start) : loggingStartDate(start) {}

platform::Result<std::string> AudioMotionExporter::filePath() const {
  auto temporary = platform::files::temporaryDirectory();
  if (!temporary) {
    return temporary.error();
  }
  // The stamp stops at the minute, so exporters started within the same minute name the same file.
  return temporary.value() + "/Diagnostics/" + kFilePrefix +
         platform::DateFormatter::withFormat("yyyy-MM-dd-HH-mm").string(loggingStartDate) + ".txt";
}

std::vector<std::string> AudioMotionExporter::logFilePaths(platform::Date day) {
  return diagnosticsLogPaths(kFilePrefix, day);
}

std::optional<LogDate> AudioMotionExporter::logDate(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::string_view prefix = RawSignalExporter::kFilePrefix;
  // AudioSignalLog_ yyyy-MM-dd-HH-mm .csv
  if (name.size() != prefix.size() + 16 + 4 || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - 4) != ".csv") {
    return std::nullopt;
  }
  const std::string_view stamp = name.substr(prefix.size(), 16);
  if (stamp[4] != '-' || stamp[7] != '-' || stamp[10] != '-' || stamp[13] != '-') {
    return std::nullopt;
  }
  const auto year = digits(stamp.substr(0, 4));
  const auto month = digits(stamp.substr(5, 2));
  const auto day = digits(stamp.substr(8, 2));
  const auto hour = digits(stamp.substr(11, 2));
  const auto minute = digits(stamp.substr(14, 2));
  // The order of the tests matters: daysInMonth may only be asked once the month is known to be 1
  // to 12. Hour and minute must be valid too, although only the day is returned.
  if (!year || !month || !day || !hour || !minute || *month < 1 || *month > 12 || *day < 1 ||
      *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59) {
    return std::nullopt;
  }
  return LogDate{*year, *month, *day};
}

namespace {

// Bad input quoted in an error: at most its first 40 bytes (cut before a partial UTF-8 sequence).
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  // text[cut] is the first byte left out. If it continues a character, the cut moves back to that
  // character's first byte: a two-byte character at bytes 39 and 40 leaves 39 bytes shown.
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(text.substr(0, cut)) + "\u2026\" (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

platform::Result<SignalLog> AudioMotionExporter::parseSignalLog(std::string_view text, LogDate date,
                                                               const std::string& where) {
  if (text.empty()) {
    return platform::Error{"the file is empty", where};
  }
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    // The last line needs its line feed too, because a row cut off in the middle could still read
    // as a valid number, 12 instead of 1234.
    if (end == std::string_view::npos) {
      return lineError(where, lines.size() + 1, "truncated: the line has no line feed");
    }
    std::string_view line = text.substr(start, end - start);
    // Lines ending in CR LF read the same as those ending in LF.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    start = end + 1;
  }
  sonartext::print("Audio signal file row count " + std::to_string(lines.size() + 1));

  SignalLog log;
  const std::string_view header = lines[0];
  const std::string_view columns = "Timestamp,Intensity";
  if (header.substr(0, columns.size()) != columns) {
    return lineError(where, 1, "not an audio signal log: the header is not \"Timestamp,Intensity\"");
  }
  if (header.size() > columns.size()) {
    const std::string_view scale = RawSignalExporter::kScaleField;
    const std::string_view rest = header.substr(columns.size());
    // Whatever follows the two columns must be a comma, the scale field and a number up to the end
    // of the line; anything else leaves factor empty. Zero and negative factors are refused
    // because the intensities are divided by it.
    const auto factor = rest.substr(0, 1 + scale.size()) == "," + std::string(scale)
                            ? finiteNumber(rest.substr(1 + scale.size()))
                            : std::nullopt;
    if (!factor || !(*factor > 0)) {
      return lineError(where, 1, "the header's scale factor is not a positive number");
    }
    log.scaleFactor = *factor;
  }

  LocalClock clock(date);
  bool nextDay = false;
  int previousHour = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    const std::string_view line = lines[i];
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos) {
      return lineError(where, number, "expected \"time,intensity\", found " + quoted(line));
    }
    const auto time = timeOfDay(line.substr(0, comma));
    if (!time) {
      return lineError(where, number, "the time " + quoted(line.substr(0, comma)) + " is not HH:mm:ss.S");
    }
    const auto intensity = finiteNumber(line.substr(comma + 1));
    if (!intensity) {
      return lineError(where, number,
                       "the intensity " + quoted(line.substr(comma + 1)) + " is not a finite number");
    }
    // Past midnight every later row belongs to the next day.
    if (nextDay || time->hour < previousHour) {
      // The hours 22, 23, 0, 1 put the last two rows on the next day. The flag has to stay set: 1
      // is not below 0, so that row would otherwise fall back to the first day. Going back within
      // the same hour does not count as midnight.
      nextDay = true;
    }
    const auto timestamp = clock.date(nextDay ? 1 : 0, *time);
    if (!timestamp) {
      return lineError(where, number, "the time " + quoted(line.substr(0, comma)) + " names no instant");
    }
    // With a scale factor of 1000, a written 500 comes back as 0.5.
    log.signals.push_back({*timestamp, *intensity / log.scaleFactor});
    previousHour = time->hour;
  }
  return log;
}

platform::Result<SignalLog> AudioMotionExporter::readSignalLog(const std::string& path, std::optional<LogDate> date) {
  // A date given by the caller wins, and the file name is then not examined.
  if (!date) {
    date = logDate(path);
  }
  if (!date) {
    return platform::Error{"the file name is not AudioSignalLog_yyyy-MM-dd-HH-mm.csv, so the log's date is unknown",
                           path};
  }
  auto text = platform::files::readFile(path);
  if (!text) {
    return text.error();
  }
  return parseSignalLog(text.value(), *date, path);
}

std::optional<std::vector<RegisteredSignal>> AudioMotionExporter::readSessionLog(const std::string& path) {
  auto log = readSignalLog(path);
  if (!log) {
    sonartext::print("[NT] " + log.error().describe());
    return std::nullopt;
  }
  // The scale factor can be dropped here, as the intensities are already divided by it.
  return std::move(log).value().signals;
}

}  // namespace nocterra
