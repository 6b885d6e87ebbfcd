// Real-time factor of the sensor simulations: how many seconds of night one second of computer
// time replays. Each benchmark replays one hour of the built-in sample night (from 01:00 into it,
// through light, deep and REM sleep and an awakening) in virtual time and reports `realTimeFactor`;
// the bedroom's noise alone is timed cycle by cycle, its samples as items.
//
//   build/test/bench/sensors/sensors_bench --benchmark_counters_tabular=true
#include "engine/core/motion/NTMotionManager.h"
#include "engine/core/sonar/NTSonarManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/scenario/SimulatedSleeperMotion.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

namespace audio = platform::audio;
namespace dispatch = platform::dispatch;
namespace scenario = platform::scenario;

constexpr double kNight = 3600;       // seconds replayed per iteration
constexpr double kFrom = 3600;        // into the sample night

void report(benchmark::State& state, double seconds, double replayed) {
  state.counters["realTimeFactor"] = replayed / seconds;
  state.counters["nightSeconds"] = replayed;
}

// The simulated bedroom and the whole sonar chain: chirps, echo profiles of every microphone
// buffer, differences, the echo-motion analysis.
void BM_SimulatedBedroomWithSonar(benchmark::State& state) {
  const platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  const scenario::Scenario& night = scenario::sampleNight();
  double elapsed = 0, replayed = 0;
  std::size_t signals = 0;
  for (auto _ : state) {
    dispatch::SimulatedDispatch sim(night.start + kFrom);
    audio::AudioSession::sharedInstance().reset();
    audio::AudioSession::sharedInstance().setBackend(std::make_shared<scenario::SimulatedBedroom>(night));
    auto sonar = nocterra::NTSonarManager::create(1.0);
    sonar->motionsStartDate = sim.now();
    const auto begin = std::chrono::steady_clock::now();
    sonar->startSonar();
    sim.fastForwardBy(kNight);
    sonar->pauseSonar();
    sim.runUntilIdle();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    replayed += kNight;
    signals = sonar->registeredSignals().size();
    sonar->registerForInterruptionNotifications(false);
  }
  audio::AudioSession::sharedInstance().reset();
  report(state, elapsed, replayed);
  state.counters["signals"] = static_cast<double>(signals);
}
BENCHMARK(BM_SimulatedBedroomWithSonar)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The simulated bedroom alone: the engine's cycles with a chirp every half second, no processing.
void BM_SimulatedBedroomOnly(benchmark::State& state) {
  const scenario::Scenario& night = scenario::sampleNight();
  double elapsed = 0, replayed = 0;
  for (auto _ : state) {
    dispatch::SimulatedDispatch sim(night.start + kFrom);
    audio::AudioSession::sharedInstance().reset();
    audio::AudioSession::sharedInstance().setBackend(std::make_shared<scenario::SimulatedBedroom>(night));
    (void)audio::AudioSession::sharedInstance().setCategory(audio::Category::playAndRecord, audio::Mode::defaultMode, 0);
    audio::AudioEngine engine;
    auto player = std::make_shared<audio::AudioPlayerNode>();
    const auto format = audio::AudioFormat::standard(48000, 1);
    engine.attach(player);
    engine.connect(player, engine.mainMixerNode(), format);
    engine.inputNode()->installTap(0, 4800, format, [](const audio::AudioPCMBuffer& b, platform::Date) {
      benchmark::DoNotOptimize(b.channelData(0)[0]);
    });
    audio::AudioPCMBuffer chirp(format, 7500);
    chirp.setFrameLength(7500);
    for (std::uint32_t i = 0; i < 7500; ++i) chirp.channelData(0)[i] = (i % 1500 < 240) ? 0.001f : 0.0f;
    auto timer = dispatch::Timer::scheduledTimer(0.5, true, [&](dispatch::Timer&) {
      player->scheduleBuffer(chirp);
      player->play();
    });
    const auto begin = std::chrono::steady_clock::now();
    if (!engine.start()) state.SkipWithError("engine did not start");
    sim.fastForwardBy(kNight);
    engine.stop();
    timer->invalidate();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    replayed += kNight;
  }
  audio::AudioSession::sharedInstance().reset();
  report(state, elapsed, replayed);
}
BENCHMARK(BM_SimulatedBedroomOnly)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The simulated bedroom's noise alone: the engine's cycles with the speaker silent (as between the
// sonar's chirps) while the sleeper lies still, so that the microphone hears nothing but the noise.
void BM_SimulatedBedroomNoise(benchmark::State& state) {
  constexpr std::size_t kCycle = 4800;
  constexpr double kStillFrom = 1600, kStillFor = 2000;  // no movement from 1 590 s to 3 802 s
  const scenario::Scenario& night = scenario::sampleNight();
  scenario::SimulatedBedroom room(night);
  if (!room.open(night.start + kStillFrom, true).ok()) {
    state.SkipWithError("the bedroom did not open");
    return;
  }
  const std::vector<float> speaker(kCycle, 0.0f);
  std::vector<float> microphone(kCycle);
  const double seconds = static_cast<double>(kCycle) / scenario::SimulatedBedroom::kSampleRate;
  const auto cycles = static_cast<std::size_t>(kStillFor / seconds);
  std::size_t cycle = 0;
  for (auto _ : state) {
    room.render(night.start + kStillFrom + seconds * static_cast<double>(cycle), speaker, microphone, true);
    benchmark::DoNotOptimize(microphone.data());
    benchmark::ClobberMemory();
    if (++cycle == cycles) cycle = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kCycle));
  state.counters["realTimeFactor"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedBedroomNoise)->Unit(benchmark::kMicrosecond);

// The simulated sleeper's device motion into the motion tracking, twenty samples a second.
void BM_SimulatedSleeperWithMotionTracking(benchmark::State& state) {
  const platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  const scenario::Scenario& night = scenario::sampleNight();
  double elapsed = 0, replayed = 0;
  for (auto _ : state) {
    dispatch::SimulatedDispatch sim(night.start + kFrom);
    platform::motion::installDeviceMotionSource(std::make_shared<scenario::SimulatedSleeperMotion>(night));
    auto manager = nocterra::NTMotionManager::create();
    const auto begin = std::chrono::steady_clock::now();
    if (!manager->startMotionTracking()) state.SkipWithError("motion tracking did not start");
    sim.fastForwardBy(kNight);
    benchmark::DoNotOptimize(manager->calculateSleepStages(sim.now(), manager->motionsStartDate));
    manager->coreMotionManager->stopDeviceMotionUpdates();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    replayed += kNight;
  }
  platform::motion::installDeviceMotionSource(nullptr);
  report(state, elapsed, replayed);
}
BENCHMARK(BM_SimulatedSleeperWithMotionTracking)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
