/*
 * Turns each event into one line and hands it to the log file and the console independently of
 * each other. The logging methods build the line, write chooses the targets, and appendToFile
 * finds or opens the file. One process-wide mutex covers the file handle, its path and the held
 * lines. While a hold is open, file lines collect in memory and go out with the outermost release.
 */
#include "engine/core/Logger.h"

#include "platform/console/Console.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nocterra {
namespace {

constexpr std::string_view kLogPrefix = "ManualSessionLog_";

// Where the Diagnostics folder is, whether or not it exists; the private directory's path as
// the files layer names it.
std::string diagnosticsPath() {
  // Without a base directory the result is "/Diagnostics", so a caller that goes on to touch the
  // disk has to check the base itself, as logFilePaths does.
  auto base = platform::files::temporaryDirectory();
  return (base ? base.value() : std::string()) + "/Diagnostics";
}

std::string logFileName(platform::Date forSessionStartingAt) {
  // Built once: every line of a night asks for its file's name.
  static const auto formatter = platform::DateFormatter::withFormat("yyyy-MM-dd-HH-mm");
  // The name is exact to the minute: sessions started at 23:05:10 and 23:05:50 of one day share a
  // file, and their lines are appended to it.
  return std::string(kLogPrefix) + formatter.string(forSessionStartingAt) + ".txt";
}

// Made on first use and shared by all loggers. It is not recursive, and appendToFile expects it to
// be held already, so locking it again in there would deadlock.
std::mutex& appendMutex() {
  static std::mutex mutex;
  return mutex;
}

bool has(const std::vector<LogTarget>& targets, LogTarget target) {
  return std::find(targets.begin(), targets.end(), target) != targets.end();
}

// UTF-8 check: the line is dropped when it is not valid text.
bool isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of plain ASCII, most of every line, eight bytes at a time.
    if (std::uint64_t word; i + sizeof word <= text.size()) {
      // The copy avoids a misaligned read. The mask picks the top bit of each of the eight bytes;
      // if one is set, the code below takes a single character and the next round tries eight
      // bytes again.
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, and 0 marks a byte that cannot start a character. For "é",
    // bytes C3 A9, C3 >> 5 is 6, so the length is 2, and A9 >> 6 is 2, as a continuation byte
    // needs.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A character cut off at the end of the text is refused here, before the loop below could read
    // past it.
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string_view defaultIcon(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::systemError:
      return "❌";
    case LogSeverity::configurationError:
      return "⛔️";
    case LogSeverity::warning:
      return "⚠️";
    case LogSeverity::configuration:
      return "🔨";
    case LogSeverity::confirmation:
      return "✅";
    case LogSeverity::information:
      return "📫";
  }
  return "📫";
}

Logger::Logger(LogLevel level, std::vector<LogTarget> targets, platform::Date startDate)
    : logLevel(level), logTargets(std::move(targets)), loggingStartDate(startDate) {}

std::string Logger::timeStamp() {
  // The formatter is built with the first line, not in the constructor; threads that log their
  // first lines together wait until it is ready.
  std::call_once(formatterOnce_, [this] {
    dateFormatter_ = platform::DateFormatter::withStyles(platform::DateStyle::mediumStyle,
                                                         platform::DateStyle::shortStyle);
  });
  // The time comes from the platform's current clock, so a night replayed in virtual time is
  // stamped with virtual times.
  return dateFormatter_->string(platform::currentClock().now());
}

void Logger::logMessage(std::string_view message, LogSeverity severity, std::optional<std::string> messageIcon) {
  const std::string_view icon = messageIcon ? std::string_view(*messageIcon) : defaultIcon(severity);
  const std::string stamp = timeStamp();
  // Built in place: a staging logs thousands of lines.
  std::string line;
  // The 3 stands for the line feed and the two spaces.
  line.reserve(3 + icon.size() + stamp.size() + message.size());
  line += '\n';
  line += icon;
  line += ' ';
  line += stamp;
  line += ' ';
  line += message;
  write(line);
}

void Logger::logError(const LocalizedError& error, LogSeverity severity, std::optional<std::string> errorIcon) {
  const std::string icon = errorIcon ? *errorIcon : std::string(defaultIcon(severity));
  write("\n" + icon + " " + timeStamp() + error.errorDescription());
}

void Logger::write(const std::string& line) {
  // The text check guards the file only; the console still gets a line that fails it.
  if (has(logTargets, LogTarget::file) && isValidUtf8(line)) {
    std::lock_guard lock(appendMutex());
    // Tested under the lock that releaseLines takes, so a line cannot land in the buffer just
    // after it was flushed.
    if (holds_ > 0) {
      heldLines_ += line;
    } else {
      appendToFile(line);
    }
  }
  if (has(logTargets, LogTarget::console)) {
    platform::console::printLine(line);
  }
}

void Logger::holdLines() {
  std::lock_guard lock(appendMutex());
  ++holds_;
}

void Logger::releaseLines() {
  std::lock_guard lock(appendMutex());
  // A release without a hold is ignored and the count stays at 0. With two holds open the first
  // release only brings the count to 1; the second brings it to 0 and writes.
  if (holds_ == 0 || --holds_ > 0 || heldLines_.empty()) return;
  appendToFile(heldLines_);
  heldLines_.clear();
}

void Logger::appendToFile(const std::string& line) const {
  namespace files = platform::files;
  const std::string name = logFileName(loggingStartDate);
  // The path is compared each time because loggingStartDate is public and may change, which means
  // another file. If the write on the kept handle fails, the code falls through and tries the same
  // line on a newly opened one.
  if (file_ && filePath_ == files::temporaryDirectoryPath() + "/Diagnostics/" + name && file_->isLinked()) {
    if (file_->write(line)) {
      platform::console::printLine("data written to file");
      return;
    }
  }
  file_.reset();
  // The private directory is checked before the file is opened, so a link planted in its place is
  // never followed.
  auto base = files::temporaryDirectory();
  if (!base) {
    platform::console::printLine("error creating diagnostics directory: " + base.error().message);
    return;
  }
  const std::string path = base.value() + "/Diagnostics/" + name;
  // The first attempt does not create the file. Only when it fails is the Diagnostics folder made
  // ready and the file created, so the usual case skips that work.
  auto opened = files::FileHandle::forAppending(path);
  bool created = false;
  if (!opened) {
    if (auto directory = files::diagnosticsDirectory(); !directory) {
      platform::console::printLine("error creating diagnostics directory: " + directory.error().message);
      return;
    }
    // Appending with creation: if another process made it meanwhile, nothing of its is lost.
    opened = files::FileHandle::forAppending(path, true);
    created = true;
    if (!opened) {
      return;
    }
  }
  if (opened.value().write(line)) {
    platform::console::printLine(created ? "creating file" : "data written to file");
  }
  file_ = std::move(opened.value());
  filePath_ = path;
}

std::string Logger::logFilePath(platform::Date forSessionStartingAt) {
  return diagnosticsPath() + "/" + logFileName(forSessionStartingAt);
}

std::vector<std::string> Logger::logFilePaths(platform::Date forDayOf) {
  const std::string directory = diagnosticsPath();
  auto base = platform::files::temporaryDirectory();
  // A missing base directory is passed on as an error, so that it is reported and the bare
  // "/Diagnostics" is not listed.
  auto names = base ? platform::files::listDirectory(directory)
                    : platform::Result<std::vector<std::string>>(base.error());
  if (!names) {
    platform::console::printLine("[NT] error: " + names.error().message);
    return {};
  }
  // The day without a time matches all of its sessions: "ManualSessionLog_2026-03-10" is found in
  // "ManualSessionLog_2026-03-10-23-05.txt". A night that runs past midnight is listed under the
  // day it began.
  const std::string day =
      std::string(kLogPrefix) + platform::DateFormatter::withFormat("yyyy-MM-dd").string(forDayOf);
  std::vector<std::string> paths;
  for (const auto& name : names.value()) {
    if (name.find(day) != std::string::npos) {
      paths.push_back(directory + "/" + name);
    }
  }
  return paths;
}

}  // namespace nocterra
