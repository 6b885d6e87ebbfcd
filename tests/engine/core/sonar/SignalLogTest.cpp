/*
 * Checks that a night of timestamped intensities survives being written as CSV text, read back and
 * staged. Rows go through an exporter, which picks a scale and writes or extends a file; the
 * reader then divides the scale out, dates the clock times and returns the pairs or an error
 * naming file and line. The fixture redirects the temporary directory, time zone and console, all
 * of them settings outside the test object, so they are set before a test body runs and put back
 * after it. File names and row times depend on the current zone, which some tests change midway.
 */
#include "engine/core/sonar/AudioMotionExporter.h"
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/RawSignalExporter.h"

#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace nocterra {
namespace {

using platform::Date;

// 2026-01-01 22:30:00 UTC.
const Date kStart(788999400.0);

// Text after the last newline is dropped, so a file ending in a newline yields exactly its lines,
// and a file cut short loses its unfinished row from the count.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Members are built before SetUp runs, so the exporter exists before the zone and the directory
// are set. `console` must stay declared above `scoped`, whose initializer reads it.
class SignalLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setCurrent(platform::TimeZone::gmt());
    // The process id keeps test processes running at the same time out of one another's folder,
    // and the removal below clears what an earlier process with the same id may have left.
    base = std::filesystem::path(::testing::TempDir()) / ("sonar-logs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    platform::files::setTemporaryDirectoryBase(base.string());
  }
  // The overrides go back to their defaults before the folder is deleted, so nothing later in the
  // process is pointed at a directory that is gone.
  void TearDown() override {
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    platform::TimeZone::setCurrent(std::nullopt);
    std::filesystem::remove_all(base);
  }
  // Compares whole lines, not substrings, and reads whatever sink `console` points to at that
  // moment.
  bool consoleHas(const std::string& text) const {
    for (const auto& line : console->lines()) {
      if (line == text) return true;
    }
    return false;
  }

  std::filesystem::path base;
  std::shared_ptr<platform::console::CapturingSink> console = std::make_shared<platform::console::CapturingSink>();
  platform::console::ScopedSink scoped{console};
  RawSignalExporter exporter{kStart};
};

// The zero is ignored when the smallest value is sought: 0.002 becomes 1, so the factor is 1 /
// 0.002 = 500 and 0.5 is written as 250. Zero itself stays 0.0.
TEST_F(SignalLogTest, ScalesToTheSmallestPositiveIntensityAndNamesTheFactor) {
  const auto lines = linesOf(exporter.fileText({{kStart, 0.0}, {kStart + 0.5, 0.002}, {kStart + 1.0, 0.5}}));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Timestamp,Intensity,Scale=", 0), 0u);
  // The text before the number, "Timestamp,Intensity,Scale=", is 26 characters long; a row's
  // "22:30:00.5," is 11, hence the offsets here and below.
  EXPECT_NEAR(std::stod(lines[0].substr(26)), 500.0, 1e-9);
  EXPECT_EQ(lines[1], "22:30:00.0,0.0");
  EXPECT_EQ(lines[2].substr(0, 11), "22:30:00.5,");
  EXPECT_NEAR(std::stod(lines[2].substr(11)), 1.0, 1e-12);
  EXPECT_NEAR(std::stod(lines[3].substr(11)), 250.0, 1e-9);
  EXPECT_TRUE(consoleHas("[NT] Min Registered intensity 0.002"));
}

// The header carries no scale when the smallest positive value is already above 1, when nothing is
// positive, or when scaling would overflow: 1e-300 needs a factor of 1e300, and 1e10 times that is
// beyond the range of a double.
TEST_F(SignalLogTest, NumberTextsWithoutScaling) {
  struct Case {
    std::vector<double> intensities;
    std::vector<std::string> rows;
    const char* message;  // the console line about the factor, or none
  };
  const Case cases[] = {
      {{2.0, 5.0}, {"22:30:00.0,2.0", "22:30:01.0,5.0"}, "[NT] smallest factor > 0"},
      {{0.0, -0.00001, -3.0}, {"22:30:00.0,0.0", "22:30:01.0,-1e-05", "22:30:02.0,-3.0"}, nullptr},
      {{}, {}, nullptr},
      // Scaling 1e-300 to 1 would overflow 1e10: written as it is.
      {{1e-300, 1e10}, {"22:30:00.0,1e-300", "22:30:01.0,10000000000.0"}, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh sink per case keeps the factor message of the first case from being found in the
    // later ones. The member itself is replaced because consoleHas reads it.
    console = std::make_shared<platform::console::CapturingSink>();
    platform::console::ScopedSink capture(console);
    std::vector<RegisteredSignal> signals;
    for (std::size_t i = 0; i < c.intensities.size(); ++i) {
      signals.push_back({kStart + static_cast<double>(i), c.intensities[i]});
    }
    auto lines = linesOf(exporter.fileText(signals));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Timestamp,Intensity");
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.rows);
    // The message is used as a flag: the line must be present for cases that name one and absent
    // for those with nullptr.
    EXPECT_EQ(consoleHas("[NT] smallest factor > 0"), c.message != nullptr);
  }
  // Tenths of a second, truncated.
  EXPECT_EQ(linesOf(exporter.fileText({{kStart + 5398.96, 2.0}}))[1], "23:59:58.9,2.0");
}

// Half-second steps are written exactly in tenths, so timestamps can be compared for equality. The
// smallest intensity is 0.0017 at the first row, which gives a factor of about 588 that the reader
// has to divide out again.
TEST_F(SignalLogTest, ExportRoundTripUndoesTheScaleAndRewritesTheWholeFile) {
  std::vector<RegisteredSignal> signals;
  for (int i = 0; i < 200; ++i) {
    signals.push_back({kStart + 0.5 * i, 0.0017 * (1 + (i * 37) % 11) + (i % 7 == 0 ? 0.0 : 1e-7 * i)});
  }
  // The short export comes first so that the second one meets an existing file; 201 lines
  // afterwards, the header and 200 rows, show that no row was doubled or lost.
  exporter.exportSignal({signals.begin(), signals.begin() + 3});
  exporter.exportSignal(signals);
  const auto path = exporter.filePath();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(std::filesystem::path(path.value()).filename(), "AudioSignalLog_2026-01-01-22-30.csv");
  EXPECT_EQ(std::filesystem::path(path.value()).parent_path().filename(), "Diagnostics");
  EXPECT_EQ(linesOf(platform::files::readFile(path.value()).value()).size(), 201u);

  const auto read = AudioMotionExporter::readSignalLog(path.value());
  ASSERT_TRUE(read.ok()) << read.error().describe();
  EXPECT_GT(read.value().scaleFactor, 1.0);
  ASSERT_EQ(read.value().signals.size(), signals.size());
  for (std::size_t i = 0; i < signals.size(); ++i) {
    EXPECT_EQ(read.value().signals[i].timestamp, signals[i].timestamp) << i;
    EXPECT_DOUBLE_EQ(read.value().signals[i].intensity, signals[i].intensity) << i;
  }
  EXPECT_TRUE(AudioMotionExporter::readSessionLog(path.value()).has_value());
  // The reported count is 202 where linesOf finds 201 lines, header included.
  EXPECT_TRUE(consoleHas("Audio signal file row count 202"));
}

// Exports that only add rows append them; whatever else happened in between, the file must still
// hold exactly the text of the whole list it was last given.
TEST_F(SignalLogTest, EveryExportLeavesTheWholeListsText) {
  std::vector<RegisteredSignal> signals;
  // Timestamps continue from the current list length, so rows stay half a second apart across
  // calls. Starting at 2.0 and then 3.0 leaves the smallest value at 2.0, while 0.004 lowers it
  // and changes the text of the rows already written.
  const auto grow = [&](int count, double intensity) {
    for (int i = 0; i < count; ++i) {
      signals.push_back({kStart + 0.5 * static_cast<double>(signals.size()), intensity + 1e-3 * i});
    }
  };
  // This is the name under the fixture's GMT zone. The steps that damage the file use it and
  // therefore have to come before the zone change.
  const std::string path = exporter.filePath().value();
  const struct {
    const char* step;
    std::function<void()> change;
  } steps[] = {
      {"first rows", [&] { grow(3, 2.0); }},
      {"more rows, same scale", [&] { grow(5000, 3.0); }},  // several pieces
      {"nothing new", [] {}},
      {"a new smallest intensity rescales", [&] { grow(2, 0.004); }},
      {"more rows after the rescale", [&] { grow(10, 5.0); }},
      {"an earlier row changed", [&] { signals[1].intensity = 7.0; }},
      {"the file was cut short", [&] { ASSERT_EQ(::truncate(path.c_str(), 40), 0); grow(1, 6.0); }},
      {"the file was removed", [&] { ASSERT_TRUE(platform::files::removeFile(path)); grow(1, 6.0); }},
      {"the zone changed",
       [&] {
         // Kathmandu is 5 h 45 min ahead of UTC, so 22:30 becomes 04:15 on the next day: the clock
         // times in the rows change along with the file name.
         platform::TimeZone::setCurrent(platform::TimeZone::named("Asia/Kathmandu"));
         grow(1, 6.0);
       }},
      {"a shorter list", [&] { signals.resize(4); }},
      {"an empty list", [&] { signals.clear(); }},
      {"rows again", [&] { grow(4, 1.0); }},
  };
  // The steps build on one another through the same list and the same exporter, so their order is
  // part of the test. An unreadable file turns into the text "missing", which cannot equal a log.
  for (const auto& step : steps) {
    step.change();
    exporter.exportSignal(signals);
    // The file's name follows the zone too.
    EXPECT_EQ(platform::files::readFile(exporter.filePath().value()).valueOr("missing"), exporter.fileText(signals))
        << step.step;
  }
}

TEST_F(SignalLogTest, ReaderDatesRowsPastMidnightOnTheNextDayAndReadsUnscaledLogsAsWritten) {
  const auto log = AudioMotionExporter::parseSignalLog(
      "Timestamp,Intensity\n23:59:58.9,1.5\n00:00:01.2,3.5\n01:30:00.0,2.0\n", {2025, 1, 31}, "log");
  ASSERT_TRUE(log.ok()) << log.error().describe();
  const Date jan31 = Date::fromUnix(1738281600.0);  // 2025-01-31 00:00 UTC
  ASSERT_EQ(log.value().signals.size(), 3u);
  EXPECT_NEAR(log.value().signals[0].timestamp - jan31, 86398.9, 1e-6);
  EXPECT_NEAR(log.value().signals[1].timestamp - jan31, 86401.2, 1e-6);
  EXPECT_NEAR(log.value().signals[2].timestamp - jan31, 86400.0 + 5400.0, 1e-6);
  EXPECT_EQ(log.value().signals[1].intensity, 3.5);
  EXPECT_EQ(log.value().scaleFactor, 1.0);
  // A header without rows is a valid, empty log, unlike an entirely empty text.
  const auto header = AudioMotionExporter::parseSignalLog("Timestamp,Intensity\n", {2025, 1, 31}, "log");
  ASSERT_TRUE(header.ok());
  EXPECT_TRUE(header.value().signals.empty());
}

// A bad row is quoted by its first bytes only, however long it is.
TEST_F(SignalLogTest, ErrorsQuoteAShortPrefixOfABadRow) {
  const std::string row = "22:00:00.0," + std::string(1 << 20, 'x');
  const auto log = AudioMotionExporter::parseSignalLog("Timestamp,Intensity\n" + row + "\n", {2025, 1, 31}, "log");
  ASSERT_FALSE(log.ok());
  EXPECT_LT(log.error().message.size(), 160u) << log.error().message.substr(0, 200);
  EXPECT_NE(log.error().message.find("\"xxxxxxxx"), std::string::npos);
  // The size is that of the intensity field, 1 << 20 bytes, not of the row, which has 11 more for
  // the time and comma.
  EXPECT_NE(log.error().message.find("(1048576 bytes)"), std::string::npos);
}

// Rows are local clock times: across a daylight-saving gap and overlap each one reads as the
// calendar resolves it (a time in the gap moves past it, a repeated one takes its first occurrence).
TEST_F(SignalLogTest, ReaderFollowsTheCalendarAcrossDaylightSavingChanges) {
  // Replaces the fixture's GMT and has to precede the calendar, which is taken from the current
  // zone and serves as the reference.
  platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
  const platform::Calendar calendar = platform::Calendar::current();
  // The clocks go forward in the early hours of 29 March 2026 and back on 25 October 2026, so both
  // nights start the evening before.
  for (const LogDate night : {LogDate{2026, 3, 28}, LogDate{2026, 10, 24}}) {
    std::string text = "Timestamp,Intensity\n";
    std::vector<platform::DateComponents> expected;
    // One row per 7 s from 23:00 gives 3085 rows, the last at 04:59:48. The wall clock simply runs
    // on, so the March text contains times between 02:00 and 03:00 that did not exist that night.
    for (int i = 0; i < 6 * 3600 / 7; ++i) {
      const int clock = (23 * 3600 + i * 7) % 86400;
      const int tenths = i % 10;
      char row[32];
      std::snprintf(row, sizeof row, "%02d:%02d:%02d.%d,1.0\n", clock / 3600, clock / 60 % 60, clock % 60, tenths);
      text += row;
      platform::DateComponents c;
      c.year = night.year;
      c.month = night.month;
      // Times before 23:00 belong to the following morning. Neither night is the last of its
      // month, so adding 1 gives a real day.
      c.day = night.day + (clock < 23 * 3600 ? 1 : 0);
      c.hour = clock / 3600;
      c.minute = clock / 60 % 60;
      c.second = clock % 60;
      c.nanosecond = tenths * 100'000'000;
      expected.push_back(c);
    }
    const auto log = AudioMotionExporter::parseSignalLog(text, night, "log");
    ASSERT_TRUE(log.ok()) << log.error().describe();
    ASSERT_EQ(log.value().signals.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(log.value().signals[i].timestamp, calendar.date(expected[i]).value()) << "row " << i;
    }
  }
}

TEST_F(SignalLogTest, MalformedLogsAreErrorsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "the file is empty"},
      {"Time,Value\n", "line 1: not an audio signal log"},
      {"Timestamp,Intensity,Scale=abc\n", "line 1: the header's scale factor"},
      {"Timestamp,Intensity,Scale=0.0\n", "line 1: the header's scale factor"},
      {"Timestamp,Intensity\n12:00:00.0,abc\n", "line 2: the intensity \"abc\" is not a finite number"},
      {"Timestamp,Intensity\n12:00:00.0,1.0\nxx,3.5\n", "line 3: the time \"xx\" is not HH:mm:ss.S"},
      {"Timestamp,Intensity\n24:00:00.0,1.0\n", "line 2: the time"},
      {"Timestamp,Intensity\n12:00:00.0,nan\n", "line 2: the intensity \"nan\""},
      {"Timestamp,Intensity\n12:00:00.0,inf\n", "line 2: the intensity \"inf\""},
      {"Timestamp,Intensity\n12:00:00.0, 1.0\n", "line 2: the intensity \" 1.0\""},
      {"Timestamp,Intensity\n12:00:00.0\n", "line 2: expected \"time,intensity\""},
      {"Timestamp,Intensity\n12:00:00.0,1.0,2.0\n", "line 2: expected \"time,intensity\""},
      {"Timestamp,Intensity\n12:00:00.0,1.0\n\n", "line 3: expected \"time,intensity\""},
      {"Timestamp,Intensity\n12:00:00.0,1.0\n12:00:00.5,1.", "line 3: truncated"},
  };
  for (const Case& c : cases) {
    const auto log = AudioMotionExporter::parseSignalLog(c.text, {2025, 1, 31}, "night.csv");
    ASSERT_FALSE(log.ok()) << c.text;
    EXPECT_EQ(log.error().where, "night.csv");
    // The expected text is matched as a prefix, so details after it can vary.
    EXPECT_EQ(log.error().message.rfind(c.message, 0), 0u) << log.error().message;
  }
}

// The whole last path component has to match, so a suffix, an unpadded month or another prefix
// gives no date, while dates and underscores in the folders are ignored. The day must exist: 29
// February is accepted in 2024 and refused in 2025.
TEST_F(SignalLogTest, LogDateComesFromTheExactFileNameOnly) {
  struct Case {
    const char* path;
    std::optional<LogDate> date;
  };
  const Case cases[] = {
      {"AudioSignalLog_2025-01-31-22-30.csv", LogDate{2025, 1, 31}},
      {"/tmp/my_logs_2020-06-06/AudioSignalLog_2025-01-31-22-30.csv", LogDate{2025, 1, 31}},  // underscores above
      {"/var/a_b/AudioSignalLog_2024-02-29-00-00.csv", LogDate{2024, 2, 29}},
      {"AudioSignalLog_2025-02-29-22-30.csv", std::nullopt},  // no such day
      {"AudioSignalLog_2025-13-01-22-30.csv", std::nullopt},
      {"AudioSignalLog_2025-1-31-22-30.csv", std::nullopt},
      {"AudioSignalLog_2025-01-31-22-30.csv.bak", std::nullopt},
      {"AudioSignalLog_2025-01-31-22-30 (1).csv", std::nullopt},
      {"AudioSessionLog_2025-01-31-22-30.csv", std::nullopt},
      {"/logs/AudioSignalLog_2025_01_31.csv", std::nullopt},
      {"night.csv", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioMotionExporter::logDate(c.path), c.date) << c.path;
  }
}

// The date comes from the file name unless the caller passes one, which is how a renamed log can
// still be read. The final check has a name with a valid date but no file behind it.
TEST_F(SignalLogTest, ReadingNeedsADateAndAReadableFile) {
  const std::string dir = (base / "some_dir_with_underscores").string();
  std::filesystem::create_directories(dir);
  const std::string renamed = dir + "/night.csv";
  ASSERT_TRUE(platform::files::writeFile(renamed, "Timestamp,Intensity\n22:30:00.0,2.0\n").ok());
  const auto undated = AudioMotionExporter::readSignalLog(renamed);
  ASSERT_FALSE(undated.ok());
  EXPECT_EQ(undated.error().where, renamed);
  EXPECT_FALSE(AudioMotionExporter::readSessionLog(renamed).has_value());
  const auto dated = AudioMotionExporter::readSignalLog(renamed, LogDate{2026, 1, 1});
  ASSERT_TRUE(dated.ok());
  EXPECT_EQ(dated.value().signals.front().timestamp, kStart);
  EXPECT_FALSE(AudioMotionExporter::readSignalLog(dir + "/AudioSignalLog_2026-01-01-22-30.csv").ok());
}

TEST_F(SignalLogTest, DayListingsPickTheirPrefixAndDay) {
  EXPECT_TRUE(RawSignalExporter::logFilePaths(kStart).empty()) << "no Diagnostics folder yet";
  EXPECT_EQ(console->lines().back().rfind("[NT] error: ", 0), 0u);
  exporter.exportSignal({{kStart, 1.0}});
  RawSignalExporter(kStart + 60).exportSignal({{kStart, 1.0}});
  // The three exports store the same row; the exporter's own start time decides the name, so this
  // one belongs to 2 January and stays out of the listing.
  RawSignalExporter(kStart + 86400).exportSignal({{kStart, 1.0}});
  const std::string folder = platform::files::diagnosticsDirectory().value();
  ASSERT_TRUE(platform::files::writeFile(folder + "/AudioSessionLog_2026-01-01-23-00.txt", "").ok());
  const auto signalLogs = RawSignalExporter::logFilePaths(kStart);
  ASSERT_EQ(signalLogs.size(), 2u);
  EXPECT_EQ(signalLogs[0], folder + "/AudioSignalLog_2026-01-01-22-30.csv");
  EXPECT_EQ(signalLogs[1], folder + "/AudioSignalLog_2026-01-01-22-31.csv");
  const auto sessionLogs = AudioMotionExporter::logFilePaths(kStart);
  ASSERT_EQ(sessionLogs.size(), 1u);
  EXPECT_EQ(sessionLogs[0], folder + "/AudioSessionLog_2026-01-01-23-00.txt");
  EXPECT_EQ(AudioMotionExporter(kStart).filePath().value(), folder + "/AudioSessionLog_2026-01-01-22-30.txt");
}

// What the reanalysis of a log does (stage from the first row to the last) gives the same night as
// staging the pairs the log was written from, across midnight. The scale matters: the staging has
// one absolute threshold (a window range of 2 000), which the scaled values would cross.
TEST_F(SignalLogTest, ReanalysingAnExportedLogReproducesTheStaging) {
  platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  std::vector<RegisteredSignal> signals;
  // A fixed seed and wrapping 32-bit arithmetic give the same noise in each run. The top 12 bits
  // yield 0 to 4095, thus 0 to 4.095 after the factor 1e-3.
  std::uint32_t state = 7;
  // 28800 rows of half a second make 4 hours, from 22:30 to 02:30, with a 200 s burst at the start
  // of each 45 minutes.
  for (int i = 0; i < 4 * 3600 * 2; ++i) {
    state = state * 1664525u + 1013904223u;
    const double t = 0.5 * i;
    const double burst = std::fmod(t, 2700.0) < 200.0 ? 50.0 : 0.0;
    signals.push_back({kStart + t, 0.001 + burst + static_cast<double>(state >> 20) * 1e-3});
  }
  exporter.exportSignal(signals);
  const auto read = AudioMotionExporter::readSignalLog(exporter.filePath().value());
  ASSERT_TRUE(read.ok()) << read.error().describe();
  const double factor = read.value().scaleFactor;
  // Exceeding 500 takes a quiet row whose noise is 0, leaving 0.001 and a factor near 1000; the
  // next noise step would give 0.002 and just 500. Unscaled values stay below 55, so the large
  // factor is what carries them past the threshold.
  ASSERT_GT(factor, 500.0);

  auto stage = [](const std::vector<RegisteredSignal>& pairs) {
    const Date first = pairs.front().timestamp;
    return AudioMotionStaging(pairs, first).calculateSleepStages(pairs.back().timestamp, first, 0.0);
  };
  const auto live = stage(signals);
  ASSERT_TRUE(live.has_value());
  ASSERT_GT(live->size(), 4u);
  EXPECT_EQ(stage(read.value().signals), live);

  std::vector<RegisteredSignal> scaled = signals;
  for (RegisteredSignal& s : scaled) {
    s.intensity *= factor;
  }
  EXPECT_NE(stage(scaled), live) << "the scale must be undone to reproduce the night";
}

}  // namespace
}  // namespace nocterra
