/*
 * Exercises RawDataExporter from the choice of a day's window to the CSV file on disk. Samples go
 * into a health store made for the test; exportData() collects them into the exporter's members,
 * which exportText() renders, while exportForDate() runs the whole path for one day and hands back
 * the file's path. Both report through callbacks, so the fixture's collect() and exportDay() block
 * until the answer arrives. Time zone, temporary folder and motion history are process-wide and
 * are reset after each test. Faults set on the store or on motion activity stand for failing,
 * silent or slow sources.
 */
#include "engine/detection/export/RawDataExporter.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace nocterra {
namespace {

namespace health = platform::health;
// Two sources are needed to show that the heart-rate aggregates leave the phone out while the raw
// sample rows keep it.
const health::Source kWatch{"Watch", "com.apple.health.watch"};
const health::Source kPhone{"Phone", "com.apple.health.phone"};

// 2026-03-28 20:00 in Berlin (UTC+1): the end of the export of 28 March.
const Date kEnd = Date::fromUnix(1774724400.0);
// 20:00 on 27 March. The clocks change on 29 March, so this day has its full 24 hours.
const Date kStart = kEnd - 86400;

// A duration of 0 makes an instant reading. The default product type contains a comma, so rows
// built with it also show that the comma is replaced in the output.
health::Sample sample(health::SampleType type, Date start, double seconds, double value, health::Source source = kWatch,
                      std::optional<std::string> productType = std::string("Watch6,2")) {
  health::Sample s;
  s.type = type;
  s.startDate = start;
  s.endDate = start + seconds;
  s.value = value;
  s.sourceRevision.source = std::move(source);
  s.sourceRevision.productType = std::move(productType);
  return s;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines of one section, from its header line to the blank line after it.
std::vector<std::string> section(const std::string& text, const std::string& header) {
  auto all = lines(text);
  std::vector<std::string> out;
  bool inside = false;
  for (const auto& line : all) {
    // Matches the header as a prefix, so callers may pass just its beginning. If no line matches,
    // the result is empty.
    if (line.rfind(header, 0) == 0) inside = true;
    // Blank lines before the header are passed over, because the break needs the section to have
    // begun.
    if (inside && line.empty()) break;
    if (inside) out.push_back(line);
  }
  return out;
}

std::vector<std::string> split(const std::string& row) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(row);
  while (std::getline(in, field, ',')) out.push_back(field);
  // getline yields no field after a final comma, so it is added here: "a,b," gives three fields,
  // the last one empty. The rows without lock data depend on this.
  if (!row.empty() && row.back() == ',') out.emplace_back();
  return out;
}

class RawDataExporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
    // The process id and the test name keep test processes that run side by side out of each
    // other's folder.
    base = ::testing::TempDir() + "export-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    platform::files::setTemporaryDirectoryBase(base);
    auto opened = health::HealthStore::open(":memory:");
    ASSERT_TRUE(opened.ok());
    store = opened.value();
    ASSERT_TRUE(store->authorizeAll().ok());
    exporter = std::make_shared<RawDataExporter>(store);
    // Keeps the silent motion query short. The MotionHistory test expects this very number in its
    // error text, so the two must change together.
    exporter->motionActivityTimeout = 1;
  }
  void TearDown() override {
    platform::motion::setMotionActivityFaults({});
    platform::motion::installMotionActivityHistory(nullptr);
    platform::files::setTemporaryDirectoryBase(std::nullopt);
    platform::TimeZone::setCurrent(std::nullopt);
  }

  // If the exporter refuses the request, the assertion leaves this helper before the wait, which
  // would otherwise never end. The wait also keeps the promise alive until the callback has used
  // it.
  void collect(Date from = kStart, Date to = kEnd) {
    std::promise<void> done;
    ASSERT_TRUE(exporter->exportData(from, to, [&] { done.set_value(); }));
    done.get_future().wait();
  }
  // Returns the written file's path, or nullopt when the export wrote none. The callback refers to
  // the local promise, so the function must not return before it has run.
  std::optional<std::string> exportDay(Date moment, std::optional<std::vector<NocterraLockStateEntry>> lock = std::nullopt) {
    std::promise<std::optional<std::string>> written;
    exporter->exportForDate(moment, std::move(lock), std::make_shared<NTConfiguration>(0.0, 1),
                            [&](auto path) { written.set_value(path); });
    return written.get_future().get();
  }

  std::string base;
  std::shared_ptr<health::HealthStore> store;
  std::shared_ptr<RawDataExporter> exporter;
};

TEST_F(RawDataExporterTest, Windows) {
  struct Case {
    const char* what;
    Date moment;
    Date end;
    double length;
  };
  // 12:00 on 28 March. The window ends at 20:00 on the moment's own calendar day, whether that
  // hour is still ahead or already past.
  const Date noon = kEnd - 8 * 3600;
  const Date springForward = Date::fromUnix(1774785600.0);  // 2026-03-29 14:00 Berlin, the 23-hour day
  const Case cases[] = {
      {"noon", noon, kEnd, 86400},
      {"23:00 ends three hours before", kEnd + 3 * 3600, kEnd, 86400},
      {"19:00 ends an hour after", kEnd - 3600, kEnd, 86400},
      {"the day clocks go forward", springForward, springForward + 6 * 3600, 82800},
  };
  for (const Case& c : cases) {
    auto end = RawDataExporter::exportEndDate(c.moment);
    auto start = RawDataExporter::exportStartDate(c.moment);
    ASSERT_TRUE(end && start) << c.what;
    EXPECT_EQ(*end, c.end) << c.what;
    // On the short day the window runs from 20:00 at UTC+1 to 20:00 at UTC+2, which is 23 hours or
    // 82800 s. Subtracting a fixed 86400 s would start it an hour early.
    EXPECT_DOUBLE_EQ(*end - *start, c.length) << c.what;
  }
  // An ordinary day: 145 heart-rate and energy bins, 145 sleep steps, 97 mindful steps.
  collect();
  // 86400 s hold 144 steps of 600 s, and one more at the end makes 145. For mindful sessions the
  // step is 900 s: 96 + 1 = 97.
  EXPECT_EQ(exporter->statisticsAggregatedValues[health::SampleType::heartRate].size(), 145u);
  EXPECT_EQ(exporter->statisticsAggregatedValues[health::SampleType::activeEnergyBurned].size(), 145u);
  EXPECT_EQ(exporter->sleepTimeValues[health::SampleType::sleepAnalysis].size(), 145u);
  EXPECT_EQ(exporter->mindfulValues[health::SampleType::mindfulSession].size(), 97u);
  // The short day has 139 bins.
  collect(*RawDataExporter::exportStartDate(springForward), *RawDataExporter::exportEndDate(springForward));
  // 82800 / 600 = 138, plus one.
  EXPECT_EQ(exporter->statisticsAggregatedValues[health::SampleType::heartRate].size(), 139u);
}

TEST_F(RawDataExporterTest, NumberForms) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // The digits are an upper limit, so trailing zeros go: 70 and not 70.00. Both 0.125 and 0.375
  // are exact in binary and thus real ties, going to 0.12 and 0.38. A value that rounds to zero
  // loses its minus sign.
  const Case cases[] = {
      {70, 2, "70"}, {62.456, 2, "62.46"}, {0.125, 2, "0.12"},  // ties go to even
      {0.375, 2, "0.38"}, {-0.001, 2, "0"}, {1234567.5, 2, "1234567.5"}, {0.95, 7, "0.95"},
      {2.1234567891, 7, "2.1234568"},
  };
  for (const Case& c : cases) EXPECT_EQ(plainNumberText(c.value, c.digits).value(), c.text) << c.value;
  // NaN has no text; the caller gets nullopt and must choose what to print.
  EXPECT_FALSE(plainNumberText(std::nan(""), 2).has_value());
}

TEST_F(RawDataExporterTest, SectionsOfADay) {
  // A comma would add a column, a line feed would break the row, and the escape character could
  // act on a terminal. Each is expected to become one space, hence the double spaces in the header
  // line below.
  const health::Source comma{"Watch, mine\x1b[2J\n", "com.apple.health.comma"};
  // Offsets against the 600 s bins: the readings at 60 and 120 fall into bin 0, the stand time at
  // 700 into bin 1, and the sleep from 1200 to 2400 into bins 2 and 3.
  ASSERT_TRUE(store
                  ->save({sample(health::SampleType::heartRate, kStart + 60, 0, 62.456, comma),
                          sample(health::SampleType::heartRate, kStart + 120, 0, 70, kPhone, "Phone14,7"),
                          sample(health::SampleType::activeEnergyBurned, kStart, 600, 1.5),
                          sample(health::SampleType::appleStandTime, kStart + 700, 120, 2),
                          sample(health::SampleType::sleepAnalysis, kStart + 1200, 1200, 4),
                          sample(health::SampleType::mindfulSession, kStart + 900, 600, 0)})
                  .ok());
  // The entries fall into bins 0, 1 and 2. Bin 0 has an unlocked one and must print false.
  const std::vector<NocterraLockStateEntry> lock = {{false, kStart + 30}, {true, kStart + 700}, {true, kStart + 1300}};
  // 19:00 on 28 March, so the window is kStart to kEnd and the file carries that day's date.
  auto path = exportDay(kEnd - 3600, lock);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, base + "/nocterra-" + std::to_string(::getuid()) + "/Diagnostics/SleepTrackingData_2026-03-28.csv");
  auto text = platform::files::readFile(*path);
  ASSERT_TRUE(text.ok());
  const std::string& file = text.value();

  auto header = section(file, "iOS, ");
  ASSERT_EQ(header.size(), 17u);
  EXPECT_EQ(header[1], "Device Timezone, Europe/Berlin");
  EXPECT_EQ(header[3], "Nocterra Version, Auto-D_v38-An_v38");
  EXPECT_EQ(header[4], "HR sources, Watch  mine [2J  com.apple.health.comma");  // no comma, no control character
  EXPECT_EQ(header[5], "AE sources, Watch com.apple.health.watch");
  EXPECT_EQ(header[8], "UBT, default");
  // Skips the four-character label so that only the numbers are compared.
  EXPECT_EQ(header[13].substr(4), header[16].substr(4));  // F4 and F7 carry the same number

  auto aggregates = section(file, "[H] Start");
  // One header and 145 bins.
  ASSERT_EQ(aggregates.size(), 146u);
  EXPECT_EQ(aggregates[0],
            "[H] Start, [H] End, [H] Avg, [H] Max, [H] Min],[A] S, [A] E, [A] Sum,[St] S, [St] E, [St] Sum,MM,ASA,LK");
  // Only the watch's reading reaches the heart-rate figures; the bin has an unlocked moment.
  EXPECT_EQ(aggregates[1], "2026-03-27 20:00, 2026-03-27 20:10, 62.46,62.46,62.46,2026-03-27 20:00, 2026-03-27 20:10, "
                           "1.5,2026-03-27 20:00, 2026-03-27 20:10, 0,1,2,false");
  // Row n is bin n - 1, because row 0 is the header. Counting fields from 0, 2 to 4 are the
  // heart-rate figures, 7 the energy sum, 10 the stand sum, 11 MM, 12 ASA and 13 LK.
  EXPECT_EQ(split(aggregates[2])[10], " 2");    // the stand minutes of the second interval
  EXPECT_EQ(split(aggregates[2]).back(), "true");  // only a locked moment inside
  EXPECT_EQ(split(aggregates[2])[11], "1");    // the mindful session starts on the boundary of steps 0 and 1
  EXPECT_EQ(split(aggregates[3])[11], "0");
  EXPECT_EQ(split(aggregates[3])[12], "4");    // deep sleep from 20:20
  EXPECT_EQ(split(aggregates[4]).back(), "true");          // no lock entry: true
  EXPECT_EQ(split(aggregates[5])[2], " 0");  // no heart rate: 0, after the space of the row's layout

  auto samples = section(file, "[Type]");
  ASSERT_EQ(samples.size(), 6u);  // the header and every raw sample but the mindful one
  EXPECT_EQ(samples[0], "[Type], [Date GMT], [Date Local], [Value], [Source], [End Local]");
  // Rows are ordered by start time: the energy sample was saved third but starts first. Values
  // here have two fixed decimals, 1.50 where the aggregate row prints 1.5, and the GMT column is
  // an hour behind Berlin.
  EXPECT_EQ(samples[1], "AE,2026-03-27 19:00:00,2026-03-27 20:00:00,1.50,Watch [Watch6 2] com.apple.health.watch,2026-03-27 20:10:00");
  // Six fields show that the comma in the source's name opened no extra column.
  EXPECT_EQ(split(samples[2]).size(), 6u);
  EXPECT_EQ(split(samples[2])[3], "62.46");
  EXPECT_EQ(samples[3], "HR,2026-03-27 19:02:00,2026-03-27 20:02:00,70.00,Phone [Phone14 7] com.apple.health.phone,2026-03-27 20:02:00");
  EXPECT_EQ(split(samples[5])[0], "Sleep");

  EXPECT_NE(file.find("\n[Date], [Data]\n"), std::string::npos);
  // These are the last eight characters, so nothing follows the Errors heading and the export ran
  // without an error.
  EXPECT_EQ(file.substr(file.size() - 8), "\nErrors\n");

  struct stat info {};
  ASSERT_EQ(::stat(path->c_str(), &info), 0);
  // Health data must be readable and writable by the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RawDataExporterTest, ADayWithoutHeartRateOrEnergy) {
  auto path = exportDay(kEnd - 3600);  // no lock data either
  ASSERT_TRUE(path);
  auto text = platform::files::readFile(*path).value();
  auto aggregates = section(text, "[H] Start");
  ASSERT_EQ(aggregates.size(), 146u);
  for (std::size_t i = 1; i < aggregates.size(); ++i) {
    auto fields = split(aggregates[i]);
    ASSERT_EQ(fields.size(), 14u);  // ends with the delimiter after the sleep value
    // The joined fields are " 0", "0", "0" and " 0"; the spaces belong to the row's layout.
    // Missing data prints as 0, not as an empty field.
    EXPECT_EQ(fields[2] + fields[3] + fields[4] + fields[7], " 000 0");
    EXPECT_EQ(fields.back(), "");
  }
}

TEST_F(RawDataExporterTest, FailedRequestsAndTheNextExport) {
  ASSERT_TRUE(store->save({sample(health::SampleType::mindfulSession, kStart + 900, 600, 0)}).ok());
  // The first collection has to succeed, so that there is an earlier result which the failing one
  // could wrongly keep.
  collect();
  ASSERT_EQ(exporter->mindfulValues.size(), 1u);
  health::HealthStoreFaults faults;
  faults.failingQueries = {{health::SampleType::mindfulSession, "Mindful store locked"}};
  store->setFaults(faults);
  collect();
  // The failed request leaves nothing of the previous export behind.
  EXPECT_TRUE(exporter->mindfulValues.empty());
  const std::string text = exporter->exportText();
  // Only the header is left: with the mindful request failed, no aggregate row is written. A day
  // that merely has no data still gets its 145 rows.
  EXPECT_EQ(section(text, "[H] Start").size(), 1u);
  EXPECT_NE(text.find("\nErrors\nMindful store locked\n"), std::string::npos);
  EXPECT_EQ(section(text, "[Date], [Data]").size(), 1u);
}

TEST_F(RawDataExporterTest, MotionHistory) {
  platform::motion::MotionActivity driving;
  driving.startDate = kStart + 60;
  driving.automotive = true;
  platform::motion::installMotionActivityHistory(
      std::make_shared<platform::motion::MotionActivityHistory>(std::vector{driving}));
  collect();
  ASSERT_EQ(exporter->motionActivities.size(), 1u);
  // The motion rows give the time in UTC: 20:01 in Berlin is 19:01 +0000.
  EXPECT_EQ(section(exporter->exportText(), "[Date], [Data]")[1],
            "2026-03-27 19:01:00 +0000," + driving.description());

  platform::motion::MotionActivityFaults faults;
  faults.unavailable = true;
  platform::motion::setMotionActivityFaults(faults);
  collect();
  // A size of 1 after each collection below also shows that errors do not pile up from one export
  // to the next.
  ASSERT_EQ(exporter->errors.size(), 1u);
  EXPECT_EQ(exporter->errors[0].localizedDescription,
            "Motion activity: not available on this device, exported without motion data");
  EXPECT_EQ(exporter->errors[0].domain, "NocterraRawDataExporter");

  // Drops the previous fault first, so that one cause at a time is in force.
  faults = {};
  faults.silent = true;
  platform::motion::setMotionActivityFaults(faults);
  collect();  // completes after the timeout
  ASSERT_EQ(exporter->errors.size(), 1u);
  EXPECT_EQ(exporter->errors[0].localizedDescription,
            "Motion activity: query did not call back within 1s, exported without motion data");
  // After the timeout the exporter must have let go of its motion manager.
  EXPECT_FALSE(exporter->motionManager);

  faults = {};
  faults.queryError = "Not authorised";
  platform::motion::setMotionActivityFaults(faults);
  collect();
  EXPECT_EQ(exporter->errors.at(0).localizedDescription, "Motion activity: Not authorised");
}

TEST_F(RawDataExporterTest, TwoExportsAtOnceAreQueued) {
  // One reading for each of two neighbouring days, with different values, so that a mix-up of the
  // two exports would show in the files.
  ASSERT_TRUE(store->save({sample(health::SampleType::heartRate, kStart + 60, 0, 61),
                           sample(health::SampleType::heartRate, kStart - 86400 + 60, 0, 59)})
                  .ok());
  health::HealthStoreFaults faults;
  // Held answers keep the first export collecting for as long as the checks below need.
  faults.holdAnswers = true;
  store->setFaults(faults);
  std::promise<std::optional<std::string>> first, second;
  exporter->exportForDate(kEnd, std::nullopt, nullptr, [&](auto path) { first.set_value(path); });
  exporter->exportForDate(kEnd - 86400, std::nullopt, nullptr, [&](auto path) { second.set_value(path); });
  EXPECT_FALSE(exporter->exportData(kStart, kEnd, [] {}));  // a direct call while one collects is refused
  ASSERT_TRUE(store->waitForHeldAnswers(2, 10));
  EXPECT_EQ(store->heldAnswerCount(), 2u);  // only the first export's resolution has started
  // Releases the held answers. This has to come before the two get() calls, which would otherwise
  // wait for exports that cannot finish.
  store->setFaults({});
  auto a = first.get_future().get();
  auto b = second.get_future().get();
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  // Two decimals between commas match the raw sample row; the aggregate row would print 61 without
  // decimals.
  EXPECT_NE(platform::files::readFile(*a).value().find(",61.00,"), std::string::npos);
  EXPECT_EQ(platform::files::readFile(*a).value().find(",59.00,"), std::string::npos);
  EXPECT_NE(platform::files::readFile(*b).value().find(",59.00,"), std::string::npos);
}

TEST_F(RawDataExporterTest, AFailedWriteNamesNoFile) {
  // Leaves a file for this day in place, so that a failed second export has something stale it
  // could wrongly report.
  ASSERT_TRUE(exportDay(kEnd).has_value());
  // The folder can no longer be written: the stale file of the day must not be reported as new.
  const std::string folder = base + "/nocterra-" + std::to_string(::getuid()) + "/Diagnostics";
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  // Permission bits do not stop root, so the write has to fail for another reason there.
  const bool root = ::geteuid() == 0;
  if (root) {
    // Root writes anyway; replace the folder by a file instead.
    ::chmod(folder.c_str(), 0700);
    std::filesystem::remove_all(folder);
    // With a plain file where the folder should be, the report's path cannot be opened by any
    // user.
    std::ofstream(folder) << "not a folder";
  }
  EXPECT_FALSE(exportDay(kEnd).has_value());
  ::chmod(folder.c_str(), 0700);
}

}  // namespace
}  // namespace nocterra
