// A whole night of the manual session's timers in simulated dispatch: the 300-second smart-interval
// check and the 0.5-second sonar refresh over 8 hours of virtual time.
#include "platform/dispatch/Dispatch.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform::dispatch;

void BM_SimulatedNightOfTimers(benchmark::State& state) {
  for (auto _ : state) {
    SimulatedDispatch sim(platform::Date(0));
    long fires = 0;
    auto check = Timer::scheduledTimer(300, true, [&](Timer&) { ++fires; });
    auto tick = Timer::scheduledTimer(0.5, true, [&](Timer&) { ++fires; });
    sim.fastForwardBy(8 * 3600);
    check->invalidate();
    tick->invalidate();
    benchmark::DoNotOptimize(fires);
  }
}
BENCHMARK(BM_SimulatedNightOfTimers)->Unit(benchmark::kMillisecond);

void BM_SimulatedHandOvers(benchmark::State& state) {
  SimulatedDispatch sim(platform::Date(0));
  auto serial = DispatchQueue::makeSerial("echo");
  long ran = 0;
  for (auto _ : state) {
    serial->async([&] { DispatchQueue::main()->async([&] { ++ran; }); });
    sim.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_SimulatedHandOvers);

}  // namespace
