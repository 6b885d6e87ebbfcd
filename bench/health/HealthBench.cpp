// Speed of the health store: bulk import and the scan's window query.
//
//   build/test/bench/health/health_bench
// Targets: import the XML export at 500 000 samples a second or more on one core; a 36-hour window
// query of heart rate and active energy with 15-minute binning, on a year of minute-level data, under
// 5 ms; the export of a day with per-second heart rate under 200 ms.
#include "engine/detection/export/RawDataExporter.h"
#include "engine/detection/health/NTAppleHealthManager.h"
#include "platform/files/Files.h"
#include "platform/health/HealthStore.h"
#include "platform/health/SampleImport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>

namespace {

using namespace platform::health;
using platform::Date;

// Samples per import file, heart rate and energy by turns: 500 000 of each, which covers about 347
// days of minutes.
constexpr std::size_t kImportSamples = 1000000;
constexpr double kYear = 365 * 86400.0;
// Date counts seconds from 2001-01-01 UTC: 9131 days * 86 400 = 788 918 400.
const Date kYearStart(788918400.0);  // 2026-01-01 00:00 UTC

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("nocterra-bench-" + name)).string();
}

// SQLite may leave a write-ahead log and its index beside the database, so they go with it.
// Removing a file that does not exist is no error.
void removeStore(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The values depend on i alone, so each run stores the same data. Heart rate is an instant and
// cycles through 50 to 89; energy spans its minute and cycles through 0.0 to 1.6. For i = 41 they
// are 51 and 0.7.
Sample minuteSample(SampleType type, std::size_t i) {
  Sample sample;
  sample.type = type;
  sample.startDate = kYearStart + static_cast<double>(i) * 60.0;
  sample.endDate = type == SampleType::heartRate ? sample.startDate : sample.startDate + 60.0;
  sample.value = type == SampleType::heartRate ? 50.0 + static_cast<double>(i % 40) : 0.1 * static_cast<double>(i % 17);
  sample.sourceRevision = {Source{"Watch", "com.apple.health.bench"}, std::string("10.2"), std::string("Watch6,2")};
  sample.device = Device{"Watch", std::nullopt};
  return sample;
}

// Written once per process, at the first call. The stream is closed when the lambda returns, so
// the file is complete before a caller gets its path.
const std::string& jsonLinesFile() {
  static const std::string path = [] {
    const std::string file = tempPath("import.jsonl");
    std::ofstream out(file, std::ios::trunc);
    for (std::size_t i = 0; i < kImportSamples; ++i) {
      out << sampleLine(minuteSample(i % 2 ? SampleType::activeEnergyBurned : SampleType::heartRate, i / 2)) << '\n';
    }
    return file;
  }();
  return path;
}

// Holds the same types, times and values as the JSON lines file, so the two import benchmarks
// differ in the format they parse.
const std::string& xmlFile() {
  static const std::string path = [] {
    const std::string file = tempPath("import.xml");
    std::ofstream out(file, std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HealthData locale=\"en_GB\">\n";
    char start[40];
    char end[40];
    for (std::size_t i = 0; i < kImportSamples; ++i) {
      const bool energy = i % 2 == 1;
      const std::size_t minute = i / 2;
      // Unix seconds, as gmtime_r wants them: the instant of kYearStart plus 978 307 200, the
      // seconds from 1970 to 2001.
      const long long base = 1767225600LL + static_cast<long long>(minute) * 60;  // 2026-01-01 UTC
      const auto format = [](char* buffer, long long unix) {
        const std::time_t t = unix;
        std::tm parts{};
        gmtime_r(&t, &parts);
        std::strftime(buffer, 40, "%Y-%m-%d %H:%M:%S +0000", &parts);
      };
      format(start, base);
      format(end, energy ? base + 60 : base);
      // The device text contains angle brackets, which must be escaped inside an attribute. The
      // stream's default six digits print 0.1 * 3 as 0.3.
      out << " <Record type=\"" << (energy ? "HKQuantityTypeIdentifierActiveEnergyBurned" : "HKQuantityTypeIdentifierHeartRate")
          << "\" sourceName=\"Watch\" sourceVersion=\"10.2\" device=\"&lt;&lt;HKDevice: 0x1&gt;, name:Watch, "
             "manufacturer:Maker, model:Watch, hardware:Watch6,2, software:10.2&gt;\" unit=\""
          << (energy ? "kcal" : "count/min") << "\" startDate=\"" << start << "\" endDate=\"" << end << "\" value=\""
          << (energy ? 0.1 * static_cast<double>(minute % 17) : 50.0 + static_cast<double>(minute % 40)) << "\"/>\n";
    }
    out << "</HealthData>\n";
    return file;
  }();
  return path;
}

// items_per_second counts the reading thread's CPU time only; per_cpu_second counts every thread
// of the import (the store writes on its own), which is the rate on one core.
void importBenchmark(benchmark::State& state, const std::string& file) {
  const std::string storePath = tempPath("import.db");
  std::size_t imported = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    // Each pass imports into a new, empty store; deleting the old one and opening the next stay
    // out of the measured time.
    state.PauseTiming();
    removeStore(storePath);
    auto store = HealthStore::open(storePath);
    state.ResumeTiming();
    // std::clock adds up the CPU time of the whole process, which is how the store's own thread
    // gets counted.
    const std::clock_t before = std::clock();
    auto summary = importSamples(*store.value(), file);
    cpuSeconds += static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    if (!summary.ok()) {
      state.SkipWithError(summary.error().message.c_str());
      return;
    }
    imported += summary.value().imported;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(imported));
  state.counters["per_cpu_second"] = static_cast<double>(imported) / cpuSeconds;
  removeStore(storePath);
}

// The file is generated while the argument is evaluated, before the timed loop starts.
void BM_ImportJsonLines(benchmark::State& state) { importBenchmark(state, jsonLinesFile()); }
void BM_ImportXmlExport(benchmark::State& state) { importBenchmark(state, xmlFile()); }
BENCHMARK(BM_ImportJsonLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportXmlExport)->Unit(benchmark::kMillisecond)->Iterations(1);

// Built once and shared by each call of the window benchmark: 525 600 minutes with two samples
// each. Files of an earlier run are removed first, so its samples cannot add to the counts.
std::shared_ptr<HealthStore> yearStore() {
  static const std::shared_ptr<HealthStore> store = [] {
    const std::string path = tempPath("year.db");
    removeStore(path);
    auto opened = HealthStore::open(path);
    auto writer = opened.value()->makeWriter();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kYear / 60); ++i) {
      (void)writer->add(minuteSample(SampleType::heartRate, i));
      (void)writer->add(minuteSample(SampleType::activeEnergyBurned, i));
    }
    (void)writer->finish();
    return opened.value();
  }();
  return store;
}

// The health-data manager's own binning, over the samples as the manager keeps them.
std::vector<nocterra::NTAppleHealthManager::SampleBin> bin(const std::vector<Sample>& samples, Date start, Date end,
                                                           double width) {
  std::vector<nocterra::NocterraAppleHealthStatisticsEntry> entries;
  entries.reserve(samples.size());
  for (const Sample& sample : samples) entries.emplace_back(sample.startDate, sample.endDate, sample.value);
  return nocterra::NTAppleHealthManager::binSamples(entries, start, end, width);
}

// Starts the query; the future holds its samples. Queries started together run side by side, as the
// health-data manager's do.
std::future<std::vector<Sample>> fetch(HealthStore& store, SampleType type, Date start, Date end) {
  // Shared because the callback may run after this function has returned, and a promise itself
  // cannot be copied into a copyable callback.
  auto promise = std::make_shared<std::promise<std::vector<Sample>>>();
  auto future = promise->get_future();
  // The strict start option admits a sample only if it starts inside the window. A query that
  // yields no samples gives an empty vector, which the caller notices by its count.
  store.executeSampleQuery(type, SamplePredicate::forSamples(start, end, kQueryOptionStrictStartDate), 0,
                           SortOrder::startDateAscending, [promise](auto samples, auto) {
                             promise->set_value(samples ? std::move(*samples) : std::vector<Sample>{});
                           });
  return future;
}

void BM_WindowQuery36HoursWithBinning(benchmark::State& state) {
  auto store = yearStore();
  // Lives outside the loop so that each pass moves on a day. Starts stop at day 359, whose window
  // ends at day 360.5, still inside the year of data.
  std::size_t day = 0;
  for (auto _ : state) {
    // A different 36-hour window each time, across the year.
    const Date start = kYearStart + static_cast<double>(day++ % 360) * 86400.0;
    const Date end = start + 36 * 3600.0;
    // Both queries are started before either is waited for, so they can overlap; calling get() in
    // between would run them one after the other.
    auto heartQuery = fetch(*store, SampleType::heartRate, start, end);
    auto energyQuery = fetch(*store, SampleType::activeEnergyBurned, start, end);
    auto heart = heartQuery.get();
    auto energy = energyQuery.get();
    auto heartBins = bin(heart, start, end, 900);
    auto energyBins = bin(energy, start, end, 900);
    benchmark::DoNotOptimize(heartBins.data());
    benchmark::DoNotOptimize(energyBins.data());
    // 36 hours hold 2160 minute samples and 144 widths of 900 seconds; the binning is expected to
    // return one bin more. A partly filled store or a failed heart rate query stops the benchmark
    // here instead of giving a flattering time.
    if (heart.size() != 2160 || heartBins.size() != 145) {
      state.SkipWithError("unexpected sample or bin count");
      return;
    }
  }
}
BENCHMARK(BM_WindowQuery36HoursWithBinning)->Unit(benchmark::kMillisecond);

// A day of per-second heart rate (86 400 samples) and minute-level active energy, exported whole:
// collection, aggregation, the text and the file.
void BM_ExportDayWithPerSecondHeartRate(benchmark::State& state) {
  // Set before the start date is worked out below, since calendar days depend on the current zone.
  platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
  platform::files::setTemporaryDirectoryBase(std::filesystem::temp_directory_path().string() + "/nocterra-bench-export");
  std::filesystem::create_directories(std::filesystem::temp_directory_path() / "nocterra-bench-export");
  const std::string path = tempPath("export.db");
  // The library may call this function several times while it settles the iteration count, so each
  // call starts from an empty store.
  removeStore(path);
  auto store = HealthStore::open(path).value();
  (void)store->authorizeAll();
  const Date noon(796046400.0);  // 2026-03-24 12:00 Berlin
  // Asking the exporter for its own start keeps the generated samples aligned with the window it
  // reads.
  const Date start = *nocterra::RawDataExporter::exportStartDate(noon);
  {
    auto writer = store->makeWriter();
    for (int i = 0; i < 86400; ++i) {
      // Index 0 serves as a template for source and device; times and value are replaced, the
      // value cycling through 55 to 84.
      Sample sample = minuteSample(SampleType::heartRate, 0);
      sample.startDate = sample.endDate = start + static_cast<double>(i);
      sample.value = 55 + i % 30;
      (void)writer->add(sample);
      // One energy sample a minute, 1440 in all, each spanning 60 seconds.
      if (i % 60 == 0) {
        Sample energy = minuteSample(SampleType::activeEnergyBurned, 0);
        energy.startDate = start + static_cast<double>(i);
        energy.endDate = energy.startDate + 60;
        (void)writer->add(energy);
      }
    }
    (void)writer->finish();
  }
  auto exporter = std::make_shared<nocterra::RawDataExporter>(store);
  auto configuration = std::make_shared<nocterra::NTConfiguration>(0.0, 1);
  for (auto _ : state) {
    // A promise can be set only once, so each pass needs its own. The callback holds it by
    // reference, and the pass waits on the future before leaving; an empty optional means no file.
    std::promise<std::optional<std::string>> written;
    exporter->exportForDate(noon, std::nullopt, configuration, [&](auto file) { written.set_value(file); });
    if (!written.get_future().get()) {
      state.SkipWithError("the export was not written");
      return;
    }
  }
  // Clears the process-wide override made above, so benchmarks that run later do not inherit it.
  platform::files::setTemporaryDirectoryBase(std::nullopt);
}
BENCHMARK(BM_ExportDayWithPerSecondHeartRate)->Unit(benchmark::kMillisecond);

}  // namespace

// The data sets are built on first use, so a run filtered to one benchmark generates only what
// that one needs.
BENCHMARK_MAIN();
