/*
 * Wraps libsndfile handles in a reader that can fetch a block at any frame position and a writer
 * that appends mono float samples. Both are built by static functions that return an error instead
 * of a half-usable object, and both close their handle on destruction. The reader tracks where
 * libsndfile's file position stands, so consecutive blocks are read without seeking. The writer
 * can be closed early to learn whether closing worked; writes after that are refused.
 */
#include "platform/audio/AudioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "platform/audio/SoundFileLibrary.h"

namespace platform::audio {
namespace {

SNDFILE* handle(void* file) { return static_cast<SNDFILE*>(file); }

// libsndfile repairs a truncated file silently but notes it in its log: "data : 96000 (should be 59956)".
std::optional<std::string> truncation(SNDFILE* file) {
  char log[8192] = {};
  soundfile::command(file, SFC_GET_LOG_INFO, log, sizeof log);
  // Group 1 is the chunk name, group 2 the size the header declares and group 3 the size found.
  // For the log line above, 96000 is declared and 59956 present, so the file is reported as
  // truncated. A note whose second number is not smaller passes as no truncation.
  static const std::regex pattern(R"((data|SSND)\s*:\s*(\d+)\s*\(should be (\d+)\))");
  std::cmatch match;
  const char* begin = log;
  const char* end = log + std::strlen(log);
  if (std::regex_search(begin, end, match, pattern)) {
    const long long declared = std::stoll(match[2]);
    const long long present = std::stoll(match[3]);
    if (present < declared) {
      return "truncated: the " + match[1].str() + " chunk declares " + match[2].str() + " bytes but only " +
             match[3].str() + " are present";
    }
  }
  return std::nullopt;
}

}  // namespace

AudioFileReader::~AudioFileReader() {
  if (file_) soundfile::close(handle(file_));
}

Result<std::unique_ptr<AudioFileReader>> AudioFileReader::open(const std::string& path, double sampleRate) {
  {
    // Opened first only to get the system's reason (missing file, no permission) from errno. The
    // inner scope closes the probe before libsndfile opens the same path.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
      return Error{std::string("cannot open the recording: ") + std::strerror(errno), path};
    }
  }
  SF_INFO info{};
  SNDFILE* file = soundfile::open(path.c_str(), SFM_READ, &info);
  // No handle exists after a failed open, so the reason is asked for with a null handle, which
  // libsndfile answers with its last open error.
  if (!file) return Error{std::string("not a readable sound file: ") + soundfile::strerror(nullptr), path};
  std::unique_ptr<AudioFileReader> reader(new AudioFileReader());
  reader->path_ = path;
  // The reader owns the handle from here on, so the error returns below close it through the
  // destructor.
  reader->file_ = file;
  reader->frames_ = info.frames;
  if (auto truncated = truncation(file)) return Error{*truncated, path};
  if (info.channels != 1 || info.samplerate != static_cast<int>(sampleRate)) {
    return Error{"expected mono audio at " + std::to_string(static_cast<int>(sampleRate)) + " Hz, found " +
                     std::to_string(info.channels) + " channel(s) at " + std::to_string(info.samplerate) + " Hz",
                 path + " (format header)"};
  }
  return reader;
}

std::size_t AudioFileReader::read(std::int64_t position, std::span<float> out) {
  // Zeroing the whole block first means that every early return and every short read leaves
  // silence, not old samples.
  std::fill(out.begin(), out.end(), 0.0f);
  if (position >= frames_ || position + static_cast<std::int64_t>(out.size()) <= 0) return 0;
  std::size_t skip = 0;
  // A block that starts before the recording gets leading silence. With position -100 and 512
  // frames wanted, the first 100 stay 0, 412 are read from frame 0 into the rest, and 412 is
  // returned.
  if (position < 0) {
    skip = static_cast<std::size_t>(-position);
    position = 0;
  }
  if (cursor_ != position) {
    if (soundfile::seek(handle(file_), position, SEEK_SET) < 0) return 0;
    cursor_ = position;
  }
  // Clips the request at the recording's end: 512 frames from position 900 of a 1000-frame file
  // ask for 100, and the other 412 stay 0.
  const auto wanted = static_cast<sf_count_t>(std::min<std::int64_t>(static_cast<std::int64_t>(out.size() - skip), frames_ - position));
  const sf_count_t got = soundfile::readFrames(handle(file_), out.data() + skip, wanted);
  cursor_ += got;
  return static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
}

// A destructor cannot return the status, so a caller who needs to know whether the file was
// finished must call `close()` first.
AudioFileWriter::~AudioFileWriter() { (void)close(); }

Result<std::unique_ptr<AudioFileWriter>> AudioFileWriter::create(const std::string& path, double sampleRate) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sampleRate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = soundfile::open(path.c_str(), SFM_WRITE, &info);
  if (!file) return Error{std::string("cannot create the sound file: ") + soundfile::strerror(nullptr), path};
  std::unique_ptr<AudioFileWriter> writer(new AudioFileWriter());
  writer->path_ = path;
  writer->file_ = file;
  return writer;
}

Status AudioFileWriter::write(std::span<const float> samples) {
  if (!file_) return Error{"the sound file is closed", path_};
  const sf_count_t wrote = soundfile::writeFrames(handle(file_), samples.data(), static_cast<sf_count_t>(samples.size()));
  // Counts the frames that did reach the file, even when the write fell short and an error
  // follows.
  written_ += wrote;
  if (wrote != static_cast<sf_count_t>(samples.size())) {
    return Error{std::string("write failed: ") + soundfile::strerror(handle(file_)), path_};
  }
  return {};
}

Status AudioFileWriter::close() {
  if (!file_) return {};
  const int result = soundfile::close(handle(file_));
  // Cleared before the result is looked at: the handle is gone even when closing reports an error,
  // and a second `close()` or the destructor must not close it again. For the same reason the
  // message comes from the error number, not from the handle.
  file_ = nullptr;
  if (result != 0) return Error{std::string("closing failed: ") + soundfile::errorNumber(result), path_};
  return {};
}

}  // namespace platform::audio
