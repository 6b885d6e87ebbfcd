/*
 * Drives the logger against the fixture's temporary root, pinned clock and recorded console. A
 * test logs some lines, then compares the whole file, and often the console as well, with text it
 * builds itself. Expected stamps are read from the same clock, so each must be built at the minute
 * its line was logged. The later tests cover held lines, threads, day listings and symbolic links
 * placed where the logger wants to write.
 */
#include "engine/core/Logger.h"

#include "tests/engine/support/EngineFixture.h"

#include <cstdio>
#include <unistd.h>

#include <thread>

namespace nocterra {
namespace {

class LoggerTest : public testing::EngineFixture {
 protected:
  // The folder name carries the effective user id, so the path has to be built at run time to
  // match on every machine.
  std::string diagnostics() const { return root_ + "/tmp/nocterra-" + std::to_string(::geteuid()) + "/Diagnostics"; }
  // Reads the clock at the moment of the call; after an advance it no longer matches lines logged
  // earlier.
  std::string stamp() const {
    return platform::DateFormatter::withStyles(platform::DateStyle::mediumStyle, platform::DateStyle::shortStyle)
        .string(clock_->now());
  }
  // An unreadable or absent file reads as empty text, so a comparison with expected lines still
  // fails clearly.
  static std::string contentOf(const std::string& path) { return platform::files::readFile(path).valueOr(""); }
};

TEST_F(LoggerTest, FirstLineCreatesTheFileAndLinesHaveTheirLayout) {
  Logger logger(LogLevel::verbose, {LogTarget::file, LogTarget::console}, clock_->now());
  // The name is fixed by the start time given to the constructor, down to the minute, and is known
  // before the file exists.
  EXPECT_EQ(logger.filePath(), diagnostics() + "/ManualSessionLog_2026-07-15-12-00.txt");
  EXPECT_NE(stamp().find("Jul 15, 2026"), std::string::npos) << stamp();

  logger.logMessage("[NT] session started", LogSeverity::information, "⏳");
  // Moves to 12:01, so the first expected line below has to subtract these 60 seconds while the
  // other two use the current stamp.
  clock_->advance(60);
  logger.logError(NocterraInternalError(NocterraInternalError::Kind::accelerometerUpdatesFailed),
                  LogSeverity::systemError, std::nullopt);
  logger.logMessage("plain", LogSeverity::warning, std::nullopt);

  const std::string first = "\n⏳ " + platform::DateFormatter::withStyles(platform::DateStyle::mediumStyle,
                                                                          platform::DateStyle::shortStyle)
                                          .string(clock_->now() - 60) +
                            " [NT] session started";
  const std::string second = "\n❌ " + stamp() + "Accelerometer failed";  // nothing between stamp and text
  const std::string third = "\n⚠️ " + stamp() + " plain";
  EXPECT_EQ(contentOf(logger.filePath()), first + second + third);
  // The file write comes before the console echo, each once.
  EXPECT_EQ(console_->lines(), (std::vector<std::string>{"creating file", first, "data written to file", second,
                                                         "data written to file", third}));
}

// Lines that are not UTF-8 are dropped from the file, wherever the fault sits: inside or after a
// long ASCII run, at the very end, or a sequence cut short.
TEST_F(LoggerTest, OnlyValidUtf8LinesReachTheFile) {
  Logger logger(LogLevel::verbose, {LogTarget::file}, clock_->now());
  // A long plain run, so that a fault placed after it is found only if the check goes on past the
  // ASCII part.
  const std::string ascii = "[NT] [Audio Analysis] - Sum Intensity 3.0";
  // The bad bytes are an impossible byte, a stray continuation byte, sequences cut after one or
  // two bytes, and 0x28 where a continuation byte must stand. The two short texts put a two-byte
  // character right after seven letters and a lone lead byte right after eight.
  const struct {
    std::string text;
    bool kept;
  } cases[] = {
      {ascii, true},
      {ascii + " Schlafphase \xC3\xBC \xE2\x86\x92 \xF0\x9F\x92\xA4", true},
      {ascii.substr(0, 9) + "\xFF" + ascii, false},
      {ascii + "\x80", false},
      {ascii + "\xC3", false},
      {ascii + "\xE2\x86", false},
      {ascii + "\xE2\x28\xA1" + ascii, false},
      {"abcdefg\xC3\xBC", true},
      {"abcdefgh\xC3", false},
  };
  // Grows only with the kept lines, so the final comparison also shows that a dropped line leaves
  // no stamp or line break behind.
  std::string expected;
  for (const auto& c : cases) {
    logger.logMessage(c.text, LogSeverity::information, std::nullopt);
    if (c.kept) expected += "\n📫 " + stamp() + " " + c.text;
  }
  EXPECT_EQ(contentOf(logger.filePath()), expected);
}

TEST_F(LoggerTest, TargetsAndSharedMinutes) {
  Logger silent(LogLevel::verbose, {LogTarget::none}, clock_->now());
  silent.logMessage("nowhere", LogSeverity::information, std::nullopt);
  EXPECT_FALSE(platform::files::fileExists(silent.filePath()));
  EXPECT_TRUE(console_->lines().empty());

  // Two sessions started in the same minute share one file; a target listed twice writes once.
  Logger first(LogLevel::verbose, {LogTarget::file, LogTarget::file}, clock_->now());
  // Thirty seconds later is still 12:00, and the file name has no seconds, so both loggers arrive
  // at the same path.
  Logger second(LogLevel::compact, {LogTarget::file}, clock_->now() + 30);
  first.logMessage("one", LogSeverity::information, std::nullopt);
  second.logMessage("two", LogSeverity::information, std::nullopt);
  EXPECT_EQ(first.filePath(), second.filePath());
  EXPECT_EQ(contentOf(first.filePath()), "\n📫 " + stamp() + " one\n📫 " + stamp() + " two");
}

TEST_F(LoggerTest, HeldLinesArriveTogetherWithTheirOwnStamps) {
  Logger logger(LogLevel::verbose, {LogTarget::file, LogTarget::console}, clock_->now());
  // Takes the stamp when called, so each expected line is built right after its own log call and
  // before the clock moves on.
  const auto line = [this](const std::string& text) { return "\n📫 " + stamp() + " " + text; };
  logger.logMessage("before", LogSeverity::information, std::nullopt);
  const std::string before = line("before");
  std::vector<std::string> held;
  {
    // While this object lives, file output is collected; its destructor at the end of the block
    // releases it. The console is not held back.
    const HeldLogLines outer(&logger);
    logger.logMessage("one", LogSeverity::information, std::nullopt);
    held.push_back(line("one"));
    clock_->advance(120);  // each line keeps the minute it was logged in
    {
      // A nested hold must not write when it ends, or "one" and "two" would reach the file before
      // "three" is logged.
      const HeldLogLines inner(&logger);
      logger.logMessage("two", LogSeverity::information, std::nullopt);
      held.push_back(line("two"));
    }
    EXPECT_EQ(contentOf(logger.filePath()), before) << "written only when the outermost hold ends";
    logger.logMessage("three", LogSeverity::information, std::nullopt);
    held.push_back(line("three"));
  }
  EXPECT_EQ(contentOf(logger.filePath()), before + held[0] + held[1] + held[2]);
  logger.logMessage("after", LogSeverity::information, std::nullopt);
  EXPECT_EQ(contentOf(logger.filePath()), before + held[0] + held[1] + held[2] + line("after"));
  // The console hears each line as it comes; the one write of the held lines is reported once.
  EXPECT_EQ(console_->lines(), (std::vector<std::string>{"creating file", before, held[0], held[1], held[2],
                                                         "data written to file", "data written to file",
                                                         line("after")}));
  const HeldLogLines none(nullptr);  // nothing to hold
}

// Four threads log 25 lines each, and every line is 200 copies of one letter per thread. If two
// writes mixed, a line would end in different letters or the count would miss 100.
TEST_F(LoggerTest, ConcurrentLinesNeverInterleave) {
  Logger logger(LogLevel::verbose, {LogTarget::file}, clock_->now());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&logger, t] {
      for (int i = 0; i < 25; ++i) logger.logMessage(std::string(200, static_cast<char>('a' + t)), LogSeverity::information, "");
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string content = contentOf(logger.filePath());
  std::size_t lines = 0;
  // Every record begins with a line break, so each break found opens one line and the last line
  // runs to the end of the text.
  for (std::size_t at = content.find('\n'); at != std::string::npos; at = content.find('\n', at + 1)) {
    const std::size_t end = content.find('\n', at + 1);
    const std::string line = content.substr(at + 1, (end == std::string::npos ? content.size() : end) - at - 1);
    // Only the last 200 bytes are compared, because a stamp stands before them. A line shorter
    // than that would make the subtraction wrap and substr throw, which also fails the test.
    const std::string tail = line.substr(line.size() - 200);
    EXPECT_EQ(tail, std::string(200, tail[0]));
    ++lines;
  }
  EXPECT_EQ(lines, 100u);
}

TEST_F(LoggerTest, DayListingsAndTheirFailures) {
  EXPECT_TRUE(Logger::logFilePaths(clock_->now()).empty());  // no Diagnostics folder yet
  ASSERT_EQ(console_->lines().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the message open.
  EXPECT_EQ(console_->lines()[0].rfind("[NT] error: ", 0), 0u);

  // The offsets give 12:00 and 23:59 on July 15 and 12:00 on July 16. Each temporary logger
  // creates its own file, as their start minutes differ.
  for (double offset : {0.0, 11 * 3600.0 + 59 * 60, 86400.0}) {
    Logger(LogLevel::verbose, {LogTarget::file}, clock_->now() + offset).logMessage("x", LogSeverity::information, {});
  }
  // Any moment of the day selects that day's files: 13:00 finds both the earlier and the later
  // one, in time order, and leaves out July 16.
  EXPECT_EQ(Logger::logFilePaths(clock_->now() + 3600),
            (std::vector<std::string>{diagnostics() + "/ManualSessionLog_2026-07-15-12-00.txt",
                                      diagnostics() + "/ManualSessionLog_2026-07-15-23-59.txt"}));
  EXPECT_EQ(Logger::logFilePath(clock_->now() + 86400), diagnostics() + "/ManualSessionLog_2026-07-16-12-00.txt");
  EXPECT_TRUE(Logger::logFilePaths(clock_->now() + 2 * 86400).empty());
}

TEST_F(LoggerTest, APlantedLinkIsNeverFollowed) {
  const std::string elsewhere = root_ + "/elsewhere";
  ASSERT_TRUE(platform::files::createDirectory(elsewhere));
  const std::string privateDir = root_ + "/tmp/nocterra-" + std::to_string(::geteuid());
  // The link has to be in place before the first line is logged, since that is when the logger
  // would create this folder.
  ASSERT_EQ(::symlink(elsewhere.c_str(), privateDir.c_str()), 0);
  Logger logger(LogLevel::verbose, {LogTarget::file}, clock_->now());
  logger.logMessage("secret", LogSeverity::information, std::nullopt);
  EXPECT_TRUE(platform::files::listDirectory(elsewhere).value().empty());
  // A single console line also means that "creating file" was never reported.
  ASSERT_EQ(console_->lines().size(), 1u);
  EXPECT_EQ(console_->lines()[0].rfind("error creating diagnostics directory: refused", 0), 0u) << console_->lines()[0];
}

// The logger keeps its file open between lines; a removed file or a replaced folder must still
// never lead a line through a link.
TEST_F(LoggerTest, TheKeptFileIsReopenedWithItsChecks) {
  const std::string elsewhere = root_ + "/elsewhere";
  ASSERT_TRUE(platform::files::createDirectory(elsewhere));
  Logger logger(LogLevel::verbose, {LogTarget::file}, clock_->now());
  const std::string path = logger.filePath();
  logger.logMessage("one", LogSeverity::information, std::nullopt);

  // The logger may still hold the removed file open; writing there would succeed but the line
  // would be lost. The next line must therefore create a new file that holds only "two".
  ASSERT_TRUE(platform::files::removeFile(path));
  logger.logMessage("two", LogSeverity::information, std::nullopt);
  EXPECT_EQ(contentOf(path), "\n📫 " + stamp() + " two");
  EXPECT_EQ(console_->lines().back(), "creating file");

  ASSERT_TRUE(platform::files::removeFile(path));
  // The link points to a file that does not exist, so an open that followed it would create that
  // file and the check below would see it.
  ASSERT_EQ(::symlink((elsewhere + "/planted").c_str(), path.c_str()), 0);
  logger.logMessage("three", LogSeverity::information, std::nullopt);
  EXPECT_FALSE(platform::files::fileExists(elsewhere + "/planted"));
  // Clears the link away so that "four" can be logged to an ordinary file before the folder itself
  // is replaced.
  ASSERT_TRUE(platform::files::removeFile(path));

  logger.logMessage("four", LogSeverity::information, std::nullopt);
  const std::string privateDir = root_ + "/tmp/nocterra-" + std::to_string(::geteuid());
  // Renaming keeps the log file alive under another folder while the old path now leads elsewhere.
  // The test asks only that nothing appears in the linked folder, not where "five" ends up.
  ASSERT_EQ(::rename(privateDir.c_str(), (privateDir + ".moved").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.c_str(), privateDir.c_str()), 0);
  logger.logMessage("five", LogSeverity::information, std::nullopt);
  EXPECT_TRUE(platform::files::listDirectory(elsewhere).value().empty());
}

}  // namespace
}  // namespace nocterra
