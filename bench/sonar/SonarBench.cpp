// Echo processing of the sonar against the plain direct correlation of the same data, and the
// staging of a whole night.
//
//   build/bench/sonar/sonar_bench                      every benchmark
//   build/bench/sonar/sonar_bench --benchmark_filter=Night
//
// The night is 57 600 refresh ticks of 0.5 s (8 hours), one profile per tick. The direct form runs
// on every 100th tick of the same night and its time is extrapolated; every profile it computes is
// compared with the fast one (counters maxDeviation, relative to the profile's peak, and peakMismatches).
#include "engine/core/sonar/AudioInputProcessor.h"
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/ChirpGenerator.h"
#include "platform/console/Console.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nocterra {
namespace {

constexpr std::size_t kNightTicks = 57600;
constexpr std::size_t kDirectStride = 100;
constexpr std::size_t kHistoryPool = 4;  // distinct microphone seconds, taken in turn

std::vector<double> train() {
  ChirpGenerator generator(0.05, 1.0, 0.3f);
  return generator.scaledChirp();
}

// A microphone second: the train heard directly and off a sleeper whose echo moves with breathing.
std::vector<double> history(const std::vector<double>& chirp, std::size_t tick) {
  std::vector<double> x(48000);
  std::uint32_t state = 12345u + static_cast<std::uint32_t>(tick) * 7919u;
  for (double& v : x) {
    state = state * 1664525u + 1013904223u;
    v = 2e-4 * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
  }
  const std::size_t direct = 6000 + (tick * 811) % 20000;
  const std::size_t echo = 380 + static_cast<std::size_t>(20.0 * (1.0 + std::sin(0.4 * static_cast<double>(tick))));
  for (std::size_t i = 0; i < chirp.size(); ++i) {
    x[direct + i] += chirp[i];
    x[direct + 150 + i] += 0.3 * chirp[i];  // the bedside table
    x[direct + echo + i] += 0.1 * chirp[i];
  }
  return x;
}

const std::vector<std::vector<double>>& histories(const std::vector<double>& chirp) {
  static const std::vector<std::vector<double>> pool = [&] {
    std::vector<std::vector<double>> result;
    for (std::size_t i = 0; i < kHistoryPool; ++i) {
      result.push_back(history(chirp, i));
    }
    return result;
  }();
  return pool;
}

// The processor's steps with the textbook correlation: every one of the 7 500 taps, in order.
std::vector<double> directWindow(const std::vector<double>& x, const std::vector<double>& k) {
  const auto [first, end] = AudioInputProcessor::segmentBounds(x);
  const std::size_t n = end - first - k.size();
  std::vector<double> p(n);
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < k.size(); ++j) {
      sum += x[first + i + j] * k[j];
    }
    const double cc = sum / static_cast<double>(n);
    p[i] = cc * cc * 10000.0;
  }
  const std::size_t peak = static_cast<std::size_t>(std::max_element(p.begin(), p.end()) - p.begin());
  const std::size_t last = std::min(peak + 1295, p.size() - 1);
  const std::size_t from = peak + 96 < p.size() ? peak + 96 : 0;
  std::vector<double> w(p.begin() + static_cast<std::ptrdiff_t>(from), p.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  w.resize(std::max<std::size_t>(w.size(), 1200), 0.0);
  return w;
}

void BM_ProcessFullHistory(benchmark::State& state) {
  const std::vector<double> chirp = train();
  const std::vector<double>& x = histories(chirp)[0];
  const AudioInputProcessor processor;
  for (auto _ : state) {
    benchmark::DoNotOptimize(processor.process(x, chirp));
  }
}
BENCHMARK(BM_ProcessFullHistory)->Unit(benchmark::kMicrosecond);

void BM_DirectFullHistory(benchmark::State& state) {
  const std::vector<double> chirp = train();
  const std::vector<double>& x = histories(chirp)[0];
  for (auto _ : state) {
    benchmark::DoNotOptimize(directWindow(x, chirp));
  }
}
BENCHMARK(BM_DirectFullHistory)->Unit(benchmark::kMillisecond);

// One profile per refresh tick for a whole night, then the direct form on every 100th tick.
void BM_NightOfProfiles(benchmark::State& state) {
  const std::vector<double> chirp = train();
  const auto& pool = histories(chirp);
  const AudioInputProcessor processor;
  double directSeconds = 0.0;
  double maxDeviation = 0.0;
  double peakMismatches = 0.0;
  for (auto _ : state) {
    for (std::size_t tick = 0; tick < kNightTicks; ++tick) {
      benchmark::DoNotOptimize(processor.process(pool[tick % kHistoryPool], chirp));
    }
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t tick = 0; tick < kNightTicks; tick += kDirectStride) {
      const std::vector<double> direct = directWindow(pool[tick % kHistoryPool], chirp);
      const std::vector<double> fast = processor.process(pool[tick % kHistoryPool], chirp).relative_cc;
      const double peak = *std::max_element(direct.begin(), direct.end());
      for (std::size_t i = 0; i < direct.size(); ++i) {
        maxDeviation = std::max(maxDeviation, std::fabs(fast[i] - direct[i]) / peak);
      }
      peakMismatches += (std::max_element(direct.begin(), direct.end()) - direct.begin()) !=
                        (std::max_element(fast.begin(), fast.end()) - fast.begin());
    }
    directSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["directNightSeconds"] = directSeconds * static_cast<double>(kDirectStride);
  state.counters["maxDeviation"] = maxDeviation;
  state.counters["peakMismatches"] = peakMismatches;
}
BENCHMARK(BM_NightOfProfiles)->Unit(benchmark::kSecond)->Iterations(1);

// Counts the staging runs from their first console line and drops every line.
class RunCounter final : public platform::console::Sink {
 public:
  void writeLine(std::string_view line) override {
    runs += line == "[NT] [Audio Analysis] - Call to calculate stages";
  }
  int runs = 0;
};

// 57 600 pairs every 0.5 s: quiet sleep with a movement burst every 45 minutes and breathing-sized
// noise, even enough that REM stays short and the night is staged at all five levels.
std::vector<RegisteredSignal> nightOfPairs(platform::Date start) {
  std::vector<RegisteredSignal> pairs;
  std::uint32_t state = 99u;
  for (std::size_t i = 0; i < kNightTicks; ++i) {
    state = state * 1664525u + 1013904223u;
    const double t = 0.5 * static_cast<double>(i);
    const double burst = std::fmod(t, 2700.0) < 240.0 ? 40.0 : 0.0;
    pairs.push_back({start + t, 2.0 + burst + static_cast<double>(state >> 24) / 256.0});
  }
  return pairs;
}

void BM_CalculateSleepStages(benchmark::State& state) {
  const platform::Date start(788918400.0);
  const std::vector<RegisteredSignal> pairs = nightOfPairs(start);
  auto counter = std::make_shared<RunCounter>();
  platform::console::ScopedSink quiet(counter);
  std::size_t entries = 0;
  for (auto _ : state) {
    const AudioMotionStaging staging(pairs, start);
    const auto result = staging.calculateSleepStages(start + 0.5 * kNightTicks, start, 0.0);
    entries = result ? result->size() : 0;
  }
  state.counters["runsPerNight"] = static_cast<double>(counter->runs) / static_cast<double>(state.iterations());
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_CalculateSleepStages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nocterra

BENCHMARK_MAIN();
