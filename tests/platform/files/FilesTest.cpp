/*
 * Checks the file helpers against a real file system: the private temporary directory of a user,
 * reading, writing and appending, and writing through an open handle. The fixture points the
 * shared temporary base at a fresh directory, so a test starts without a private directory and
 * temporaryDirectory makes it on the first call. Results hold either a value or an error, and the
 * error's message or path is compared where the reason matters. Much of the checking is about
 * refusals: symbolic links, directories of other users, things that are not regular files, and
 * files past a size limit.
 */
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace platform::files {
namespace {

// Each test gets a base directory of its own in place of the shared temporary directory.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/nt-files-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    base_ = pattern;
    setTemporaryDirectoryBase(base_);
  }
  void TearDown() override {
    // The base is process-wide, so the override is dropped before the directory it names is
    // deleted.
    setTemporaryDirectoryBase(std::nullopt);
    std::filesystem::remove_all(base_);
  }
  // Mirrors the name temporaryDirectory derives from the base and the effective user id; for user
  // 1000 it ends in -1000.
  std::string privatePath() const { return base_ + "/nocterra-" + std::to_string(::geteuid()); }
  // lstat reports on a link itself and not on its target. The mask leaves just the permission
  // bits, without the file type.
  static unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }

  std::string base_;
};

TEST_F(FilesTest, TemporaryDirectoryIsPrivateAndDiagnosticsIsMadeOnDemand) {
  auto directory = temporaryDirectory();
  ASSERT_TRUE(directory) << directory.error().describe();
  EXPECT_EQ(directory.value(), privatePath());
  EXPECT_EQ(modeOf(directory.value()), 0700u);
  EXPECT_FALSE(directoryExists(directory.value() + "/Diagnostics"));

  auto diagnostics = diagnosticsDirectory();
  ASSERT_TRUE(diagnostics);
  EXPECT_EQ(diagnostics.value(), privatePath() + "/Diagnostics");
  EXPECT_EQ(modeOf(diagnostics.value()), 0700u);

  // A looser mode left behind is tightened.
  ::chmod(privatePath().c_str(), 0755);
  ASSERT_TRUE(temporaryDirectory());
  EXPECT_EQ(modeOf(privatePath()), 0700u);
}

TEST_F(FilesTest, APlantedLinkInTheSharedDirectoryIsRefused) {
  const std::string elsewhere = base_ + "/attacker";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0777), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), privatePath().c_str()), 0);
  auto directory = temporaryDirectory();
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.error().message.find("refused"), std::string::npos);
  // Diagnostics lies under the private directory, so it is refused along with it and nothing is
  // created through the link.
  EXPECT_FALSE(diagnosticsDirectory());
  EXPECT_FALSE(directoryExists(elsewhere + "/Diagnostics"));
}

TEST_F(FilesTest, ADirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to hand a directory to another user";
  }
  ASSERT_EQ(::mkdir(privatePath().c_str(), 0700), 0);
  ASSERT_EQ(::chown(privatePath().c_str(), 12345, 12345), 0);
  auto directory = temporaryDirectory();
  ASSERT_FALSE(directory);
  EXPECT_NE(directory.error().message.find("another user"), std::string::npos);
}

TEST_F(FilesTest, FilesAreCreatedPrivateAndLinksAreNotFollowed) {
  const std::string dir = temporaryDirectory().value();
  const std::string file = dir + "/log.txt";
  ASSERT_TRUE(writeFile(file, "first"));
  EXPECT_EQ(modeOf(file), 0600u);
  ASSERT_TRUE(appendToFile(file, "+second"));
  EXPECT_EQ(readFile(file).value(), "first+second");

  const std::string target = base_ + "/target.txt";
  ASSERT_TRUE(writeFile(target, "untouched"));
  const std::string link = dir + "/linked.txt";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(writeFile(link, "x"));
  EXPECT_FALSE(appendToFile(link, "x", true));
  EXPECT_FALSE(readFile(link));
  EXPECT_FALSE(FileHandle::forWriting(link));
  EXPECT_EQ(readFile(target).value(), "untouched");

  // An atomic write replaces the link itself, never the file it points to.
  ASSERT_TRUE(writeFileAtomically(link, "replaced"));
  EXPECT_EQ(readFile(link).value(), "replaced");
  EXPECT_EQ(readFile(target).value(), "untouched");
}

TEST_F(FilesTest, MissingFilesAreErrorsNamingThePath) {
  const std::string missing = temporaryDirectory().value() + "/missing.txt";
  auto read = readFile(missing);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().where, missing);
  EXPECT_EQ(read.error().message, "No such file or directory");
  // Without the third argument a missing file is an error and is not created; with true the same
  // call creates it.
  EXPECT_FALSE(appendToFile(missing, "x"));
  EXPECT_FALSE(fileExists(missing));
  ASSERT_TRUE(appendToFile(missing, "x", true));
  EXPECT_TRUE(fileExists(missing));
  // The path is a regular file by now, so it cannot be listed as a directory.
  EXPECT_FALSE(listDirectory(missing));
}

// A read is bounded: /dev/zero or a pipe is no file, and a file past the caller's limit is refused.
TEST_F(FilesTest, ReadsTakeRegularFilesUpToALimit) {
  auto zero = readFile("/dev/zero");
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message, "not a regular file");
  const std::string fifo = temporaryDirectory().value() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(readFile(fifo));  // at once, with no writer
  EXPECT_FALSE(readFile(temporaryDirectory().value()));

  const std::string path = temporaryDirectory().value() + "/sized.txt";
  ASSERT_TRUE(writeFile(path, std::string(100000, 'x')));
  // The limit is inclusive: 100000 bytes pass a limit of 100000 and fail one of 99999.
  EXPECT_TRUE(readFile(path, 100000));
  auto longer = readFile(path, 99999);
  ASSERT_FALSE(longer);
  EXPECT_EQ(longer.error().message, "larger than 99999 bytes");
}

// Four threads append 50 lines each, a line being 1000 equal letters and a newline, so 4 * 50 *
// 1001 = 200200 bytes are expected. The content is then checked in steps of 1001 bytes: an append
// torn apart by another would mix letters within a step.
TEST_F(FilesTest, ConcurrentAppendsNeverInterleave) {
  const std::string file = temporaryDirectory().value() + "/shared.txt";
  const std::string line(1000, 'a');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while threads run; file is captured by
    // reference and outlives them through the joins below.
    threads.emplace_back([&, t] {
      const std::string mine(1000, static_cast<char>('a' + t));
      for (int i = 0; i < 50; ++i) ASSERT_TRUE(appendToFile(file, mine + "\n", true));
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string content = readFile(file).value();
  ASSERT_EQ(content.size(), 4u * 50u * 1001u);
  for (std::size_t at = 0; at < content.size(); at += 1001) {
    EXPECT_EQ(content.substr(at, 1000), std::string(1000, content[at]));
  }
}

TEST_F(FilesTest, HandlesTruncateSeekAndWrite) {
  const std::string file = temporaryDirectory().value() + "/handle.txt";
  ASSERT_TRUE(writeFile(file, "0123456789"));
  auto handle = FileHandle::forWriting(file);
  ASSERT_TRUE(handle);
  ASSERT_TRUE(handle.value().truncate(4));
  // Cutting to 4 bytes leaves 0123, and the seek returns the new end, so the next write lands
  // right after the 3.
  EXPECT_EQ(handle.value().seekToEnd().value(), 4u);
  ASSERT_TRUE(handle.value().write("ab"));
  handle.value().close();
  EXPECT_EQ(readFile(file).value(), "0123ab");

  auto names = listDirectory(temporaryDirectory().value());
  ASSERT_TRUE(names);
  // Names come without their directory and without the dot entries.
  EXPECT_EQ(names.value(), (std::vector<std::string>{"handle.txt"}));
}

}  // namespace
}  // namespace platform::files
