/*
 * Checks how UserDefaults stores typed values in files and what it does with damaged content, a
 * second writing process and a lock it cannot take. The fixture points the storage at a fresh
 * temporary directory before each test and resets it afterwards, so a suite has to be obtained
 * inside the test body. Several tests reach under the store: they write or read the file at
 * filePath() directly, along with its .lock and .unreadable neighbours, and compare the bytes to
 * show what a call changed.
 */
#include "platform/defaults/Defaults.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
    // writable array and not a string literal.
    char pattern[] = "/tmp/nt-defaults-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    UserDefaults::setStorageDirectory(directory_);
  }
  void TearDown() override {
    // The storage directory is a static setting that outlives the test, so it is reset before the
    // directory itself goes away.
    UserDefaults::setStorageDirectory(std::nullopt);
    std::filesystem::remove_all(directory_);
  }
  std::string directory_;
};

TEST_F(DefaultsTest, TypedValuesRoundTripAndConvertOnRead) {
  auto suite = UserDefaults::suite("group.tovrel.shared");
  ASSERT_TRUE(suite);
  ASSERT_TRUE(suite->set("name", "night"));
  ASSERT_TRUE(suite->set("goal", 28800.5));
  ASSERT_TRUE(suite->set("year", 1990));
  ASSERT_TRUE(suite->set("flag", true));
  ASSERT_TRUE(suite->set("when", Date(788918400.25)));
  ASSERT_TRUE(suite->set("blob", json::Data{1, 2, 3}));
  ASSERT_TRUE(suite->set("numeric text", "42"));
  ASSERT_TRUE(suite->setObject("list", json::Value::array({"a", "b"})));

  EXPECT_EQ(suite->string("name"), "night");
  EXPECT_EQ(suite->date("when"), Date(788918400.25));
  EXPECT_EQ(suite->data("blob"), (json::Data{1, 2, 3}));
  EXPECT_EQ(suite->object("list"), json::Value::array({"a", "b"}));
  // One stored value read three ways: the text "42" gives 42, 42 and true, while a missing key and
  // text such as "night" give 0, 0 and false.
  struct Case {
    const char* key;
    std::int64_t integer;
    double real;
    bool boolean;
  } cases[] = {
      {"goal", 28800, 28800.5, true},  // integer of a real truncates
      {"year", 1990, 1990, true},
      {"flag", 1, 1, true},
      {"numeric text", 42, 42, true},
      {"name", 0, 0, false},  // text that is not a number
      {"missing", 0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(suite->integer(c.key), c.integer) << c.key;
    EXPECT_EQ(suite->doubleValue(c.key), c.real) << c.key;
    EXPECT_EQ(suite->boolValue(c.key), c.boolean) << c.key;
  }
  EXPECT_FALSE(suite->date("goal"));

  ASSERT_TRUE(suite->removeObject("year"));
  EXPECT_FALSE(suite->hasValue("year"));
  EXPECT_EQ(suite->integer("year"), 0);
  EXPECT_FALSE(suite->set("bad", std::nan("")));

  // Another handle on the same suite sees every write at once.
  EXPECT_EQ(UserDefaults::suite("group.tovrel.shared")->string("name"), "night");
  EXPECT_FALSE(UserDefaults::suite(""));
  EXPECT_FALSE(UserDefaults::suite("../escape"));
  EXPECT_FALSE(UserDefaults::suite("standard"));
}

TEST_F(DefaultsTest, AnUnreadableFileReadsAsEmptyAndIsKeptOnTheFirstWrite) {
  auto suite = UserDefaults::suite("corrupt");
  const std::string path = suite->filePath();
  ASSERT_TRUE(files::createDirectory(directory_));
  ASSERT_TRUE(files::writeFile(path, "{\"truncated\": "));
  EXPECT_FALSE(suite->string("truncated"));
  EXPECT_TRUE(suite->keys().empty());
  EXPECT_EQ(files::readFile(path).value(), "{\"truncated\": ");  // a read never rewrites it

  // The write starts from an empty store, so "fresh" is the single key, and the damaged bytes are
  // kept unchanged in the .unreadable file.
  ASSERT_TRUE(suite->set("fresh", 1));
  EXPECT_EQ(suite->keys(), (std::vector<std::string>{"fresh"}));
  EXPECT_EQ(files::readFile(path + ".unreadable").value(), "{\"truncated\": ");
}

// A value nested 100 000 levels deep (one bad write of any process) takes down no reader or writer.
TEST_F(DefaultsTest, AValueNestedTooDeepIsAnUnreadableKey) {
  auto suite = UserDefaults::suite("deep");
  const std::string path = suite->filePath();
  ASSERT_TRUE(files::createDirectory(directory_));
  // "kept" stands behind the deep value, so the reader has to get past 100000 opening and 100000
  // closing brackets to find it.
  const std::string text = "{\"deep\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"kept\": 7}";
  ASSERT_TRUE(files::writeFile(path, text));
  EXPECT_FALSE(suite->hasValue("deep"));
  EXPECT_EQ(suite->integer("kept"), 7);
  EXPECT_EQ(suite->keys(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(suite->unreadableKeys(), (std::vector<std::string>{"deep"}));
  EXPECT_EQ(files::readFile(path).value(), text);  // a read never rewrites it

  ASSERT_TRUE(suite->set("fresh", 1));
  EXPECT_EQ(suite->keys(), (std::vector<std::string>{"fresh", "kept"}));
  EXPECT_EQ(files::readFile(path + ".unreadable").value(), text);

  // Such a value is refused when written, and the file stays as it was.
  const std::string before = files::readFile(path).value();
  json::Value deep = json::Value::array();
  json::Value* inner = &deep;
  // inner moves down to the array just added, so the loop hangs kMaxDepth + 1 arrays below the
  // outer one.
  for (int i = 0; i < json::kMaxDepth + 1; ++i) inner = &inner->emplace_back(json::Value::array());
  EXPECT_FALSE(suite->setObject("deep", deep));
  EXPECT_EQ(files::readFile(path).value(), before);
}

TEST_F(DefaultsTest, TwoProcessesWritingOneSuiteLoseNothing) {
  constexpr int kWrites = 60;
  // The fork comes before either side opens the suite, so parent and child each get their own
  // handle and meet in the file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  auto writeAll = [](const char* prefix) {
    auto suite = UserDefaults::suite("group.shared");
    for (int i = 0; i < kWrites; ++i) {
      if (!suite->set(std::string(prefix) + std::to_string(i), i)) return false;
    }
    return true;
  };
  // _exit ends the child without running TearDown, which would delete the directory the parent
  // still uses, and without returning to the test runner. The exit code carries the result.
  if (child == 0) {
    ::_exit(writeAll("child.") ? 0 : 1);
  }
  EXPECT_TRUE(writeAll("parent."));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  auto suite = UserDefaults::suite("group.shared");
  // 60 keys from each side make 120; a write based on a stale copy of the file would drop keys of
  // the other process.
  EXPECT_EQ(suite->keys().size(), 2u * kWrites);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(suite->integer("child." + std::to_string(i)), i);
    EXPECT_EQ(suite->integer("parent." + std::to_string(i)), i);
  }
}

TEST_F(DefaultsTest, AFailedWriteLosesNothingStored) {
  auto suite = UserDefaults::suite("faulty");
  ASSERT_TRUE(suite->set("kept", "value"));
  const std::string before = files::readFile(suite->filePath()).value();
  // The lock cannot be taken: the write fails with a message and the file stays as it was.
  ASSERT_TRUE(files::removeFile(suite->filePath() + ".lock"));
  // A directory in the place of the lock file makes taking the lock fail. The removal before it
  // also shows that the first write left a lock file behind.
  ASSERT_TRUE(files::createDirectory(suite->filePath() + ".lock"));
  auto failed = suite->set("new", 1);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().where, suite->filePath() + ".lock");
  EXPECT_EQ(files::readFile(suite->filePath()).value(), before);
  EXPECT_EQ(suite->string("kept"), "value");
  EXPECT_FALSE(suite->hasValue("new"));
}

TEST_F(DefaultsTest, StandardStoreLivesInItsOwnFile) {
  ASSERT_TRUE(UserDefaults::standard().set("wemcor.nocterra.yearOfBirth", 1990));
  EXPECT_EQ(UserDefaults::standard().filePath(), directory_ + "/standard.json");
  EXPECT_EQ(UserDefaults::standard().integer("wemcor.nocterra.yearOfBirth"), 1990);
  EXPECT_FALSE(UserDefaults::suite("group.other")->hasValue("wemcor.nocterra.yearOfBirth"));
}

}  // namespace
}  // namespace platform
