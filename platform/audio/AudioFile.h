// Reading and writing sound files, through libsndfile.
//
// `AudioFileReader` opens a recording that is to stand for the microphone: any format libsndfile
// reads (WAV, AIFF, FLAC, ...), which must be mono at 48 000 Hz; a missing, unreadable, truncated
// or differently formatted file is an error that names the file and what is wrong where.
// `AudioFileWriter` writes mono 32-bit float WAV files.
#pragma once

#include "platform/time/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform::audio {

// Not thread-safe.
class AudioFileReader {
 public:
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  // Opens `path` and checks it holds `sampleRate` Hz mono audio, complete.
  [[nodiscard]] static Result<std::unique_ptr<AudioFileReader>> open(const std::string& path, double sampleRate = 48000.0);

  const std::string& path() const { return path_; }
  std::int64_t frameCount() const { return frames_; }
  // Reads from frame `position` into `out`; frames past the end read as 0. Returns how many were in the file.
  std::size_t read(std::int64_t position, std::span<float> out);

 private:
  AudioFileReader() = default;
  std::string path_;
  void* file_ = nullptr;
  std::int64_t frames_ = 0;
  std::int64_t cursor_ = 0;
};

// Not thread-safe. Closing (or destroying) finishes the file's header.
class AudioFileWriter {
 public:
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Creates (or replaces) a mono 32-bit float WAV file.
  [[nodiscard]] static Result<std::unique_ptr<AudioFileWriter>> create(const std::string& path, double sampleRate = 48000.0);

  [[nodiscard]] Status write(std::span<const float> samples);
  [[nodiscard]] Status close();
  std::int64_t framesWritten() const { return written_; }
  const std::string& path() const { return path_; }

 private:
  AudioFileWriter() = default;
  std::string path_;
  void* file_ = nullptr;
  std::int64_t written_ = 0;
};

}  // namespace platform::audio
