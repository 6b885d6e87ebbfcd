/*
 * Checks the text file to which SleepNotificationReporter adds one time-stamped line per status
 * update. The fixture fixes time zone, clock and temporary folder before a test calls
 * updateStatus(), so the expected stamps can be written out literally. trail() reads the file back
 * as lines, and the last test has several threads append to a file that does not exist yet.
 */
#include "engine/detection/export/SleepNotificationReporter.h"

#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"
#include "platform/time/Date.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace nocterra {
namespace {

class SleepNotificationReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
    // A clock that moves only when told to keeps the printed minute the same, however long a test
    // takes.
    clock = std::make_shared<platform::VirtualClock>(platform::Date::fromUnix(1777662900.0));  // 1 May 2026, 21:15 Berlin
    platform::installClock(clock);
    base = ::testing::TempDir() + "trail-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    platform::files::setTemporaryDirectoryBase(base);
  }
  void TearDown() override {
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    platform::installClock(nullptr);
    platform::TimeZone::setCurrent(std::nullopt);
  }
  // A file that cannot be read gives an empty list, so a missing file and an empty one look alike
  // here.
  std::vector<std::string> trail() {
    auto text = platform::files::readFile(SleepNotificationReporter::filePath());
    std::vector<std::string> out;
    if (!text.ok()) return out;
    std::istringstream in(text.value());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::shared_ptr<platform::VirtualClock> clock;
  std::string base;
};

TEST_F(SleepNotificationReporterTest, LinesAndStatuses) {
  EXPECT_EQ(SleepNotificationReporter::filePath(),
            base + "/nocterra-" + std::to_string(::getuid()) + "/SleepNotificationReport.txt");
  SleepNotificationReporter::updateStatus(SleepNotificationReporterStatus::reportScheduled);
  EXPECT_EQ(trail(), std::vector<std::string>{"01/05/2026 - 21:15: Report scheduled"});
  struct stat info {};
  ASSERT_EQ(::stat(SleepNotificationReporter::filePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // 21:15:20 still prints as 21:15, since the stamp has no seconds.
  clock->advance(20);  // the same minute
  // Raw numbers from 0 to 10 are statuses. Those outside must add no line at all, so five calls
  // leave three lines.
  SleepNotificationReporter::updateStatus(2);
  SleepNotificationReporter::updateStatus(10);
  SleepNotificationReporter::updateStatus(11);  // no such status: ignored
  SleepNotificationReporter::updateStatus(-1);
  EXPECT_EQ(trail(), (std::vector<std::string>{"01/05/2026 - 21:15: Report scheduled",
                                               "01/05/2026 - 21:15: Automatic enabled & data accessible, scan allowed",
                                               "01/05/2026 - 21:15: Completion handler invoked"}));
  // trail() cannot show whether the last line was ended, so it is checked here; without the line
  // feed the next status would join that line.
  EXPECT_EQ(platform::files::readFile(SleepNotificationReporter::filePath()).value().back(), '\n');
  EXPECT_FALSE(sleepNotificationReporterStatusFromRawValue(11));
  EXPECT_FALSE(sleepNotificationReporterStatusFromRawValue(-1));
  EXPECT_EQ(text(*sleepNotificationReporterStatusFromRawValue(0)), "Idle");
}

TEST_F(SleepNotificationReporterTest, ConcurrentFirstAppendsKeepEveryLineWhole) {
  constexpr int kThreads = 8;
  constexpr int kLines = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        // The remainder stays within 0 to 10, so no update is ignored and 8 threads with 40
        // updates must leave 320 lines.
        SleepNotificationReporter::updateStatus(static_cast<long long>((t + i) % 11));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = trail();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // The status text may hold letters, spaces, commas and ampersands, but no digit or colon. Two
  // lines run together would bring in a second stamp and fail the match.
  const std::regex whole(R"(01/05/2026 - 21:15: [A-Z][A-Za-z ,&]+)");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace
}  // namespace nocterra
