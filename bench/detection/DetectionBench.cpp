// The automatic scan on the generated sample (heart rate every few minutes, active energy, stand,
// staged sleep, motion history): a day's scan of its 36-hour window, the report's file write alone,
// and a backfill of 365 days, each through the engine's scan service. CPU time is the process's
// (the scan runs on the dispatch queues' threads).
//
//   ./build/release/bench/detection/detection_bench
#include "engine/NocterraiOS.h"
#include "engine/detection/DetectionServices.h"
#include "engine/detection/SessionScanReporter.h"
#include "platform/calendar/Calendar.h"
#include "platform/files/Files.h"
#include "platform/health/HealthStore.h"
#include "platform/health/SampleGenerator.h"
#include "platform/motion/MotionActivity.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <future>

namespace {

using namespace nocterra;
namespace health = platform::health;

struct Sample {
  std::shared_ptr<health::HealthStore> store;
  health::CivilDate end{2026, 6, 30};
  int days = 0;
};

// One store per length, generated once.
const Sample& sampleOf(int days) {
  static std::map<int, Sample> samples;
  auto [it, fresh] = samples.try_emplace(days);
  if (!fresh) return it->second;
  platform::TimeZone::setCurrent(platform::TimeZone::named("Europe/Berlin"));
  static const auto temporary = std::filesystem::temp_directory_path() / "detection-bench";
  std::filesystem::create_directories(temporary);
  platform::files::setTemporaryDirectoryBase(temporary.string());
  auto opened = health::HealthStore::open(":memory:");
  if (!opened.ok()) std::abort();
  Sample& s = it->second;
  s.store = opened.value();
  s.days = days;
  if (!s.store->authorizeAll().ok()) std::abort();
  auto writer = s.store->makeWriter();
  health::GenerationOptions options;
  options.days = days;
  options.end = s.end;
  auto trails = health::generateSample(options, [&](const health::Sample& sample) { return writer->add(sample); });
  if (!trails.ok() || !writer->finish().ok()) std::abort();
  platform::motion::installMotionActivityHistory(
      std::make_shared<const platform::motion::MotionActivityHistory>(trails.value().motionActivities));
  return s;
}

std::shared_ptr<Nocterra> engineFor(const Sample& s) {
  auto configuration = std::make_shared<NTConfiguration>(0.0, 1);
  NTAnalysisServices services{makeDetectionScanService(s.store), makeHealthStagingService(s.store), nullptr};
  return std::make_shared<Nocterra>(configuration, services);
}

std::size_t scanDay(Nocterra& engine, Date day) {
  std::promise<std::size_t> done;
  engine.findSleepSessionsForDayOfDate(day, std::nullopt, [&](NocterraResult<std::vector<NocterraSleepSession>> r) {
    done.set_value(r.ok() ? r.value().size() : 0);
  });
  return done.get_future().get();
}

void BM_DayScan(benchmark::State& state) {
  const Sample& s = sampleOf(4);
  auto engine = engineFor(s);
  const Date day = health::localDate(s.end, 12);
  std::size_t sessions = 0;
  for (auto _ : state) sessions = scanDay(*engine, day);
  state.counters["sessions"] = static_cast<double>(sessions);
}
BENCHMARK(BM_DayScan)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The write a day's scan ends with, alone: subtract it from the day's scan.
void BM_ReportWrite(benchmark::State& state) {
  sampleOf(4);
  SessionScanReporter reporter(Date(0), Date(8e8), Date(8e8 + 129600));
  for (int i = 0; i < 400; ++i) reporter.appendToScanLog(std::string(110, 'x'));
  for (auto _ : state) reporter.save();
}
BENCHMARK(BM_ReportWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_Backfill365(benchmark::State& state) {
  const Sample& s = sampleOf(367);
  auto engine = engineFor(s);
  std::size_t sessions = 0;
  for (auto _ : state) {
    sessions = 0;
    Date day = health::localDate(s.end, 12);
    for (int i = 0; i < 365; ++i) {
      sessions += scanDay(*engine, day);
      day = *platform::Calendar::current().dateByAdding(platform::CalendarUnit::day, -1, day);
    }
  }
  state.counters["sessions"] = static_cast<double>(sessions);
}
BENCHMARK(BM_Backfill365)->Unit(benchmark::kSecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
