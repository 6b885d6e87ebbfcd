/*
 * Turns motion rows into CSV text and back, and replays them as a sensor. Reading a file loads its
 * whole text and passes it to the parser, which stops at the first bad row and reports its place.
 * Replay fixes its time origin at the first reading and then moves a cursor forward through the
 * rows. That cursor depends on the time order the parser enforces; rows handed over in memory are
 * taken as they are and must already be in order.
 */
#include "platform/motion/DeviceMotionRecording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::motion {
namespace {

// The order here is the file's column order, which the row writer and the parser's indexes must
// match.
constexpr const char* kColumns[] = {"time",          "userAccelerationX", "userAccelerationY", "userAccelerationZ",
                                    "rotationRateX", "rotationRateY",     "rotationRateZ"};

// Dropping a trailing carriage return lets files with CRLF line ends parse the same way.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Empty fields are kept, so "1,,2" gives three fields and "1," gives two. Quotes have no special
// meaning.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    fields.push_back(trim(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return fields;
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be consumed, so "1.5x" and an empty field are refused. `from_chars`
  // accepts "inf" and "nan", hence the finite check.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Without a precision `to_chars` writes the shortest text that reads back to the same double, so a
// write and read keeps values exact; 32 characters hold any double in this form.
std::string format(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace

std::string deviceMotionCsvHeader() {
  std::string header;
  for (const char* column : kColumns) {
    if (!header.empty()) header += ',';
    header += column;
  }
  header += '\n';
  return header;
}

std::string deviceMotionCsvRow(const RecordedMotion& r) {
  return format(r.time) + "," + format(r.userAcceleration.x) + "," + format(r.userAcceleration.y) + "," +
         format(r.userAcceleration.z) + "," + format(r.rotationRate.x) + "," + format(r.rotationRate.y) + "," +
         format(r.rotationRate.z) + "\n";
}

Result<std::vector<RecordedMotion>> parseDeviceMotionCsv(std::string_view text, std::string_view where) {
  std::vector<RecordedMotion> rows;
  std::size_t lineNumber = 0;
  bool sawHeader = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines count too, so the reported number matches the line in the file.
    ++lineNumber;
    if (line.empty()) continue;
    const auto fields = split(line);
    const auto place = [&](std::size_t column) {
      std::string at(where);
      at += ':';
      at += std::to_string(lineNumber);
      if (column) {
        at += ':';
        at += std::to_string(column);
      }
      return at;
    };
    // The header is optional and recognised by its first field alone, only before the first row.
    if (!sawHeader && rows.empty() && !fields.empty() && fields[0] == "time") {
      sawHeader = true;
      continue;
    }
    if (fields.size() != 7) {
      return Error{"expected 7 fields (time, 3 accelerations, 3 rotation rates), found " + std::to_string(fields.size()),
                   place(0)};
    }
    double values[7];
    for (std::size_t i = 0; i < 7; ++i) {
      auto value = number(fields[i]);
      if (!value) return Error{std::string(kColumns[i]) + " is not a number: \"" + std::string(fields[i]) + "\"", place(i + 1)};
      values[i] = *value;
    }
    if (values[0] < 0) return Error{"time is negative", place(1)};
    // Equal times pass; in replay the later of two equal rows wins.
    if (!rows.empty() && values[0] < rows.back().time) return Error{"time goes backwards", place(1)};
    rows.push_back({values[0], {values[1], values[2], values[3]}, {values[4], values[5], values[6]}});
  }
  return rows;
}

Result<std::vector<RecordedMotion>> readDeviceMotionCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open the motion recording", path};
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, so it goes on to parse as zero rows.
  text << in.rdbuf();
  if (in.bad()) return Error{"cannot read the motion recording", path};
  return parseDeviceMotionCsv(text.str(), path);
}

Status writeDeviceMotionCsv(const std::string& path, std::span<const RecordedMotion> rows) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Error{"cannot create the motion file", path};
  out << deviceMotionCsvHeader();
  for (const auto& row : rows) out << deviceMotionCsvRow(row);
  // Closing flushes the buffer, so a write error that shows only then is still caught by the check
  // below.
  out.close();
  if (!out) return Error{"writing the motion file failed", path};
  return {};
}

DeviceMotionRecording::DeviceMotionRecording(std::vector<RecordedMotion> rows) : rows_(std::move(rows)) {}

DeviceMotionRecording::DeviceMotionRecording(const std::string& path) : path_(path) {
  auto read = readDeviceMotionCsv(path);
  if (read) {
    rows_ = std::move(read).value();
  } else {
    error_ = read.error();
  }
}

std::string DeviceMotionRecording::description() const {
  return "device-motion recording" + (path_.empty() ? std::string() : " " + path_);
}

std::optional<DeviceMotion> DeviceMotionRecording::sample(Date time) {
  if (rows_.empty()) return std::nullopt;
  if (!anchor_) anchor_ = time;  // the first reading plays the first row
  // Absorbs rounding in the time subtraction, which could otherwise leave a reading just short of
  // the row it is meant to hit.
  constexpr TimeInterval kSlack = 1e-6;
  // With rows at 0.05, 0.10 and 0.15, a first reading at T gives 0.05 and plays the first row. A
  // reading at T + 0.07 gives 0.12 and plays the 0.10 row; one at T + 0.2 gives 0.25, past the
  // end, and yields nothing.
  const TimeInterval since = rows_.front().time + (time - *anchor_);
  if (since > rows_.back().time + kSlack) return std::nullopt;
  while (next_ < rows_.size() && rows_[next_].time <= since + kSlack) ++next_;
  // `next_` is one past the row being played and never moves back, so an earlier time repeats the
  // latest row reached.
  const RecordedMotion& row = rows_[next_ == 0 ? 0 : next_ - 1];
  return DeviceMotion{time, row.userAcceleration, row.rotationRate};
}

}  // namespace platform::motion
