#include "platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform::files {
namespace {

Error systemError(const std::string& path, int error = errno) { return Error{std::strerror(error), path}; }

std::mutex& baseMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::string>& baseOverride() {
  static std::optional<std::string> base;
  return base;
}

std::string temporaryBase() {
  {
    std::lock_guard lock(baseMutex());
    if (baseOverride()) {
      return *baseOverride();
    }
  }
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') {
    std::string base(tmpdir);
    while (base.size() > 1 && base.back() == '/') {
      base.pop_back();
    }
    return base;
  }
  return "/tmp";
}

// Checks that `path` is a real directory of ours, not a link, and makes it private.
Status checkPrivateDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR) {
      return Error{"refused: not a directory of its own (a link or a file)", path};
    }
    return systemError(path, error);
  }
  struct stat info {};
  Status status;
  if (::fstat(fd, &info) != 0) {
    status = systemError(path);
  } else if (info.st_uid != ::geteuid()) {
    status = Error{"refused: owned by another user", path};
  } else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    status = systemError(path);
  }
  ::close(fd);
  return status;
}

// Serialises appends to one path within this process (the advisory lock covers other processes).
std::mutex& appendMutex(const std::string& path) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::mutex>> mutexes;
  std::lock_guard lock(guard);
  auto& slot = mutexes[path];
  if (!slot) {
    slot = std::make_unique<std::mutex>();
  }
  return *slot;
}

Status writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return systemError(path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

void setTemporaryDirectoryBase(std::optional<std::string> base) {
  std::lock_guard lock(baseMutex());
  baseOverride() = std::move(base);
}

std::string temporaryDirectoryPath() { return temporaryBase() + "/nocterra-" + std::to_string(::geteuid()); }

Result<std::string> temporaryDirectory() {
  const std::string path = temporaryDirectoryPath();
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return systemError(path);
  }
  if (auto status = checkPrivateDirectory(path); !status) {
    return status.error();
  }
  return path;
}

Result<std::string> diagnosticsDirectory() {
  auto base = temporaryDirectory();
  if (!base) {
    return base.error();
  }
  const std::string path = base.value() + "/Diagnostics";
  if (auto status = createDirectory(path, false); !status) {
    return status.error();
  }
  return path;
}

Status createDirectory(const std::string& path, bool intermediate) {
  if (path.empty()) {
    return Error{"empty path", path};
  }
  if (intermediate) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      const std::string parent = path.substr(0, slash);
      if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
        return systemError(parent);
      }
    }
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return systemError(path);
  }
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return systemError(path);
  }
  if (!S_ISDIR(info.st_mode)) {
    return Error{"refused: not a directory of its own (a link or a file)", path};
  }
  return {};
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool directoryExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Status checkWritableFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    return systemError(path);
  }
  if (S_ISLNK(info.st_mode)) return Error{"is a link; refusing to write through it", path};
  if (!S_ISREG(info.st_mode)) return Error{"is not a regular file", path};
  return {};
}

Result<std::string> readFile(const std::string& path, std::size_t limit) {
  // Non-blocking, so that opening a FIFO to find it is not a file does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return systemError(path);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error{"not a regular file", path};
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const Error error = systemError(path);
      ::close(fd);
      return error;
    }
    if (got == 0) {
      break;
    }
    if (content.size() + static_cast<std::size_t>(got) > limit) {
      ::close(fd);
      return Error{"larger than " + std::to_string(limit) + " bytes", path};
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

Status writeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return systemError(path);
  }
  Status status = writeAll(fd, bytes, path);
  if (::close(fd) != 0 && status) {
    status = systemError(path);
  }
  return status;
}

Status writeFileAtomically(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return systemError(temporary);
  }
  Status status = writeAll(fd, bytes, temporary);
  if (status && ::fsync(fd) != 0) {
    status = systemError(temporary);
  }
  if (::close(fd) != 0 && status) {
    status = systemError(temporary);
  }
  if (status && ::rename(temporary.c_str(), path.c_str()) != 0) {
    status = systemError(path);
  }
  if (!status) {
    ::unlink(temporary.c_str());
  }
  return status;
}

Status appendToFile(const std::string& path, std::string_view bytes, bool createIfMissing) {
  std::lock_guard lock(appendMutex(path));
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    return systemError(path);
  }
  ::flock(fd, LOCK_EX);
  Status status = writeAll(fd, bytes, path);
  ::flock(fd, LOCK_UN);
  if (::close(fd) != 0 && status) {
    status = systemError(path);
  }
  return status;
}

Status removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) {
    return systemError(path);
  }
  return {};
}

Result<std::vector<std::string>> listDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return systemError(path);
  }
  DIR* directory = ::fdopendir(fd);
  if (directory == nullptr) {
    const Error error = systemError(path);
    ::close(fd);
    return error;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------------------------

Result<FileHandle> FileHandle::forWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return systemError(path);
  }
  return FileHandle(fd, path);
}

Result<FileHandle> FileHandle::forAppending(const std::string& path, bool createIfMissing) {
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    return systemError(path);
  }
  return FileHandle(fd, path);
}

Result<FileHandle> FileHandle::forReplacing(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return systemError(path);
  }
  return FileHandle(fd, path);
}

Result<std::uint64_t> FileHandle::size() const {
  struct stat info {};
  if (fd_ < 0) {
    return Error{"file handle is closed", path_};
  }
  if (::fstat(fd_, &info) != 0) {
    return systemError(path_);
  }
  return static_cast<std::uint64_t>(info.st_size);
}

bool FileHandle::isLinked() const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink > 0;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() { close(); }

void FileHandle::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Status FileHandle::truncate(std::uint64_t length) {
  if (fd_ < 0) {
    return Error{"file handle is closed", path_};
  }
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    return systemError(path_);
  }
  return {};
}

Result<std::uint64_t> FileHandle::seekToEnd() {
  if (fd_ < 0) {
    return Error{"file handle is closed", path_};
  }
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) {
    return systemError(path_);
  }
  return static_cast<std::uint64_t>(end);
}

Status FileHandle::write(std::string_view bytes) {
  if (fd_ < 0) {
    return Error{"file handle is closed", path_};
  }
  return writeAll(fd_, bytes, path_);
}

Result<FileLock> FileLock::acquire(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return systemError(lockPath);
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      const Error error = systemError(lockPath);
      ::close(fd);
      return error;
    }
  }
  return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock::~FileLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

}  // namespace platform::files
