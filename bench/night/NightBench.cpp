// Times `nocterra night` end to end, one child process per run, so that each night's peak memory
// (the child's maximum resident set) is its own. Counters: `realTimeFactor` (night length over wall
// time), `peakMB`, and `nightHours`; a 16-hour night also gives `timeRatio` and `peakRatio`, its
// median wall time and peak memory over those of the 8-hour night of the same tracking (run first),
// and `pairedTimeRatio`, over an 8-hour night run just before it: on a machine whose speed drifts
// from minute to minute, the pair's ratio is the steadier figure.
// Run pinned to one core and repeated; the machine may be shared, so read the medians:
//
//     taskset -c 3 build/release/bench/night/night_bench --benchmark_repetitions=3
//
//     build/release/bench/night/night_bench --benchmark_counters_tabular=true
#include "platform/files/Files.h"
#include "platform/scenario/Scenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The built-in night played `times` over, back to back.
std::string repeatedSampleNight(int times) {
  platform::scenario::Scenario night = platform::scenario::sampleNight();
  const platform::scenario::Scenario once = night;
  night.name = once.name + " x" + std::to_string(times);
  for (int k = 1; k < times; ++k) {
    const double shift = once.duration * k;
    for (auto span : once.hypnogram) {
      span.at += shift;
      if (span.stage != night.hypnogram.back().stage) night.hypnogram.push_back(span);
    }
    for (auto movement : once.movements) {
      movement.at += shift;
      night.movements.push_back(movement);
    }
  }
  night.duration = once.duration * times;
  const std::string path = "/tmp/nocterra-night-bench-" + std::to_string(getpid()) + "-x" + std::to_string(times) + ".json";
  if (!platform::files::writeFile(path, platform::scenario::toJson(night))) std::abort();
  return path;
}

struct ChildRun {
  double seconds = 0;
  double peakMB = 0;
  bool ok = false;
};

ChildRun runNight(const std::vector<std::string>& extra) {
  std::vector<std::string> args{NOCTERRA_TOOL, "night", "--no-progress", "--json",
                                "/tmp/nocterra-night-bench-" + std::to_string(getpid()) + ".json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// Every run of each 8-hour night, for the 16-hour nights' ratios.
struct Runs {
  std::vector<double> seconds, peakMB;
};
Runs sonar8h, motion8h;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `eight`: where an 8-hour night keeps its runs; `base`: the 8-hour runs a 16-hour night compares with;
// `pairedWith`: the 8-hour night's arguments, run (untimed) before each run of a 16-hour night.
void night(benchmark::State& state, std::vector<std::string> extra, double hours, Runs* eight, const Runs* base,
           const std::vector<std::string>* pairedWith = nullptr) {
  ChildRun last;
  std::vector<double> pairRatios;
  for (auto _ : state) {
    double pairSeconds = 0;
    if (pairedWith) {
      const ChildRun before = runNight(*pairedWith);
      if (!before.ok) {
        state.SkipWithError("nocterra night failed");
        return;
      }
      pairSeconds = before.seconds;
    }
    last = runNight(extra);
    if (!last.ok) {
      state.SkipWithError("nocterra night failed");
      return;
    }
    state.SetIterationTime(last.seconds);
    if (pairSeconds > 0) pairRatios.push_back(last.seconds / pairSeconds);
    if (eight) {
      eight->seconds.push_back(last.seconds);
      eight->peakMB.push_back(last.peakMB);
    }
  }
  state.counters["nightHours"] = hours;
  state.counters["realTimeFactor"] = hours * 3600.0 / last.seconds;
  state.counters["peakMB"] = last.peakMB;
  if (base && !base->seconds.empty()) {
    state.counters["timeRatio"] = last.seconds / median(base->seconds);
    state.counters["peakRatio"] = last.peakMB / median(base->peakMB);
  }
  if (!pairRatios.empty()) state.counters["pairedTimeRatio"] = median(pairRatios);
}

void BM_SonarNight8h(benchmark::State& state) { night(state, {}, 8, &sonar8h, nullptr); }
void BM_MotionNight8h(benchmark::State& state) { night(state, {"--motion"}, 8, &motion8h, nullptr); }
void BM_SonarNight16h(benchmark::State& state) {
  static const std::string scenario = repeatedSampleNight(2);
  static const std::vector<std::string> eight;
  night(state, {"--scenario", scenario}, 16, nullptr, &sonar8h, &eight);
}
void BM_MotionNight16h(benchmark::State& state) {
  static const std::string scenario = repeatedSampleNight(2);
  static const std::vector<std::string> eight{"--motion"};
  night(state, {"--motion", "--scenario", scenario}, 16, nullptr, &motion8h, &eight);
}

BENCHMARK(BM_SonarNight8h)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MotionNight8h)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SonarNight16h)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MotionNight16h)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The scenario and session files of this process's nights.
  const std::string prefix = "/tmp/nocterra-night-bench-" + std::to_string(getpid());
  for (const char* suffix : {".json", "-x2.json"}) std::remove((prefix + suffix).c_str());
  return 0;
}
