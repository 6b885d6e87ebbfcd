/*
 * Pins the exact text that SessionScanReporter builds from candidates and log entries, the path it
 * saves to, and its behaviour under threads. The fixture sets GMT and a private temporary folder
 * first, because both the printed times and the save path depend on them. Candidates and log
 * entries are added to a reporter, reportText() renders them, and save() writes that text to a
 * file named after the scan's end day. Reporters with the same end day therefore share one file,
 * which the last two tests rely on.
 */
#include "engine/detection/SessionScanReporter.h"

#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace nocterra {
namespace {

// 2024-05-01 20:00 UTC and 2024-05-02 20:00 UTC, seconds since 2001.
const Date kFrom(736286400);
const Date kTo(736372800);

class SessionScanReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    dir = std::filesystem::temp_directory_path() /
          ("scan-report-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, so that a test cannot read an old report as its
    // own.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::files::setTemporaryDirectoryBase(dir.string());
  }
  void TearDown() override {
    // The override is process-wide state, so it is withdrawn before the folder it points to is
    // deleted.
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    platform::TimeZone::setCurrent(std::nullopt);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(SessionScanReporterTest, TextOfAnEmptyAndAFullReport) {
  SessionScanReporter empty(Date(0), kFrom, kTo);
  EXPECT_EQ(empty.reportText(),
            "2024-05-02\n"
            "Nocterra version: Auto-D_v38-An_v38\n"
            "Scan from:,01/05/2024 - 20:00\n"
            "Scan to:,02/05/2024 - 20:00\n"
            "Start Time,End Time,Sleep\n"
            "Start Time,End Time,In Bed,Sleep,Stored,Continues,Discard reason\n"
            "\n");

  SessionScanReporter report(Date(0), kFrom, kTo);
  // kFrom is 20:00, so an offset of 3 hours prints as 23:00 and one of 4 hours as 00:00 on the
  // next day.
  report.addAnalysisCandidate(kFrom + 3 * 3600, kFrom + 4 * 3600, 2700);
  report.addSessionCandidate({kFrom + 3 * 3600, kFrom + 11 * 3600, 28800, 25200.5, true, false, std::nullopt});
  // An offset of 20.5 hours from 20:00 gives 16:30 the next day. The sleep value 1234.567 is
  // expected as 1234.57, while 25200.5 above stays as it is.
  report.addSessionCandidate({kFrom + 20 * 3600, kFrom + 20.5 * 3600, 1800, 1234.567, false, false,
                              NocterraSleepSessionValidationError::tooShortSession});
  report.appendToScanLog("first");
  // This entry brings its own line feed and "first" does not, yet both must take up exactly one
  // line. The blank line after them is the one that also closes the empty report.
  report.appendToScanLog("✅ Candidate validated\n");
  EXPECT_EQ(report.reportText(),
            "2024-05-02\n"
            "Nocterra version: Auto-D_v38-An_v38\n"
            "Scan from:,01/05/2024 - 20:00\n"
            "Scan to:,02/05/2024 - 20:00\n"
            "Start Time,End Time,Sleep\n"
            "01/05/2024 - 23:00,02/05/2024 - 00:00,2700.0\n"
            "Start Time,End Time,In Bed,Sleep,Stored,Continues,Discard reason\n"
            "01/05/2024 - 23:00,02/05/2024 - 07:00,28800,25200.5,1,0,nil\n"
            "02/05/2024 - 16:00,02/05/2024 - 16:30,1800,1234.57,0,0,"
            "Optional(NocterraiOS.NocterraSleepSessionValidationError.tooShortSession)\n"
            "first\n"
            "✅ Candidate validated\n"
            "\n");
}

TEST_F(SessionScanReporterTest, SavesIntoTheDiagnosticsFolderAndRewrites) {
  SessionScanReporter report(Date(0), kFrom, kTo);
  const std::string path = report.filePathForDate(kTo);
  auto temporary = platform::files::temporaryDirectory();
  ASSERT_TRUE(temporary.ok());
  EXPECT_EQ(path, temporary.value() + "/Diagnostics/SleepScanningReport_2024-05-02.csv");
  EXPECT_EQ(report.filePathForDate(std::nullopt), temporary.value() + "/Diagnostics/");
  // Makes the first file much longer than the second, so a rewrite that did not truncate would
  // leave a tail of x characters behind.
  report.appendToScanLog(std::string(2000, 'x'));
  report.save();
  auto first = platform::files::readFile(path);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), report.reportText());

  SessionScanReporter shorter(Date(0), kFrom, kTo);
  shorter.save();
  auto second = platform::files::readFile(path);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value(), shorter.reportText());
}

TEST_F(SessionScanReporterTest, ConcurrentAppendsAndSavesNeverMix) {
  SessionScanReporter longReport(Date(0), kFrom, kTo);
  for (int i = 0; i < 200; ++i) longReport.appendToScanLog(std::string(100, 'L'));
  SessionScanReporter shortReport(Date(0), kFrom, kTo);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Threads 1 and 3 save the long report, 0 and 2 the short one, all to the same path. The long
    // report is filled before the threads start and is not appended to afterwards.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        shortReport.appendToScanLog(std::string(40, static_cast<char>('a' + t)));
        (t % 2 ? longReport : shortReport).save();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const std::string log = shortReport.scanLogString();
  std::size_t lines = 0;
  // An entry is 40 equal letters plus a line feed, hence the stride of 41. Four threads with 50
  // entries give 200 lines, or 8200 characters.
  for (std::size_t at = 0; at < log.size(); at += 41, ++lines) {
    ASSERT_EQ(log[at + 40], '\n');
    // The order of the threads is not fixed, so a line is compared with its own first letter; a
    // mixed line would hold two letters.
    EXPECT_EQ(log.substr(at, 40), std::string(40, log[at]));
  }
  EXPECT_EQ(lines, 200u);
  auto saved = platform::files::readFile(longReport.filePathForDate(kTo));
  ASSERT_TRUE(saved.ok());
  // The file holds one whole text: the long report's, or the short one's as it was at some save
  // (its log only grows, so that text without its final line feed begins the final text).
  const std::string& text = saved.value();
  const std::string finalShort = shortReport.reportText();
  EXPECT_TRUE(text == longReport.reportText() ||
              finalShort.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0);
}

}  // namespace
}  // namespace nocterra
