// Files and directories: the private temporary directory, its "Diagnostics" folder, and safe reads and writes.
//
// Stands in for the platform's file manager, file handles and per-application temporary directory.
// On this machine the temporary directory is shared by every user, so the platform's directory is
// a private one inside it, `$TMPDIR/nocterra-<uid>` (or under `/tmp`): created with mode 0700,
// refused when it is a link, not a directory or owned by someone else, and tightened to 0700 when
// its mode is looser. Inside it fixed file names are safe. Every file this layer creates has mode
// 0600, every open refuses to follow a link at the final path component, and appends to one path
// are serialised within the process and, through an advisory lock, between processes.
//
// Paths are plain strings; bytes are `std::string_view`/`std::string`. Failures come back as a
// `platform::Error` whose message is the system's description ("No such file or directory") and
// whose `where` is the path.
#pragma once

#include "platform/time/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The private temporary directory (no trailing slash), created and checked on each call.
Result<std::string> temporaryDirectory();
// Where temporaryDirectory() is, without creating or checking anything.
std::string temporaryDirectoryPath();
// Places the private directory under `base` instead of `$TMPDIR` or `/tmp` (tests); nullopt restores it.
void setTemporaryDirectoryBase(std::optional<std::string> base);
// temporaryDirectory() + "/Diagnostics", created on demand with the same checks.
Result<std::string> diagnosticsDirectory();

// Creates `path` with mode 0700 (and its missing parents when `intermediate`); an existing
// directory is fine, an existing link or non-directory is an error.
Status createDirectory(const std::string& path, bool intermediate = true);
bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);

// The one rule for a file about to be written or created (an output, a store): it is absent or a
// regular file, never a link (dangling or not) nor anything else, so that the write cannot land
// elsewhere. Check it before the work that produces the file.
Status checkWritableFile(const std::string& path);

// Reads refuse more than this by default (64 MiB); a caller expecting more gives its own limit.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

// The whole content of a regular file of at most `limit` bytes; a link, a device, a pipe or a
// directory is refused, and so is a longer file (without reading past the limit).
Result<std::string> readFile(const std::string& path, std::size_t limit = kDefaultReadLimit);
// Creates or replaces the file's content in place (mode 0600 when created).
Status writeFile(const std::string& path, std::string_view bytes);
// Replaces the file's content all at once: readers see the old or the new content, never a part.
// Written to a temporary file beside it, flushed to disk, then renamed over it.
Status writeFileAtomically(const std::string& path, std::string_view bytes);
// Appends to an existing file (or, with `createIfMissing`, a new one of mode 0600). Appends to one
// file never interleave. A missing file without `createIfMissing` is an error.
Status appendToFile(const std::string& path, std::string_view bytes, bool createIfMissing = false);
Status removeFile(const std::string& path);
// Names in a directory (without "." and ".."), sorted.
Result<std::vector<std::string>> listDirectory(const std::string& path);

// An open file for writing, closed when destroyed. Move-only. No opening follows a link.
class FileHandle {
 public:
  // An existing file, positioned at its start.
  static Result<FileHandle> forWriting(const std::string& path);
  // Every write goes to the end, also when other handles append meanwhile; a missing file is an
  // error unless `createIfMissing` (then a new file of mode 0600).
  static Result<FileHandle> forAppending(const std::string& path, bool createIfMissing = false);
  // Emptied, or created with mode 0600: for content written in several pieces.
  static Result<FileHandle> forReplacing(const std::string& path);

  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  ~FileHandle();

  Status truncate(std::uint64_t length);
  // Moves to the end and returns the offset there.
  Result<std::uint64_t> seekToEnd();
  Status write(std::string_view bytes);
  // The file's length in bytes now.
  Result<std::uint64_t> size() const;
  // False once the file was removed (or the handle closed): writes would reach no named file.
  bool isLinked() const;
  void close();

 private:
  FileHandle(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
};

// An exclusive advisory lock on a lock file (created 0600 when missing), held until destroyed.
// Serialises writers between processes; also blocks other threads of this process.
class FileLock {
 public:
  static Result<FileLock> acquire(const std::string& lockPath);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform::files
