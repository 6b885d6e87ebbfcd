// The simulated audio path as the sonar drives it: a train of five 240-sample chirps every 0.5 s
// through the speaker, the built-in night's bedroom, a 19 kHz high-pass on the microphone and a tap
// of one cycle, in virtual time. `nightRealTimeFactor` is audio seconds rendered per wall second.
//
//     build/release/bench/platform/audio/bench_platform_audio
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/scenario/Scenario.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;
using namespace platform::audio;
using platform::scenario::SimulatedBedroom;

std::vector<float> chirpTrain() {
  std::vector<float> train;
  constexpr int kChirp = 240, kSilence = 1260;
  const double sweep = 4000.0 / (2.0 * (kChirp - 1) / 48000.0);
  for (int b = 0; b < 5; ++b) {
    for (int i = 0; i < kChirp; ++i) {
      const double t = i / 48000.0;
      const double envelope = std::pow(std::sin(M_PI * i / (kChirp - 1)), 0.25);
      train.push_back(static_cast<float>(0.005 * envelope * std::sin(2 * M_PI * (19000.0 * t + sweep * t * t))));
    }
    train.insert(train.end(), kSilence, 0.0f);
  }
  return train;
}

// Renders the night from `state.range(1)` seconds in, `state.range(0)` seconds an iteration, on one
// running engine (the steady state of a night: the bedroom's tables are built in the first seconds).
void BM_SonarRender(benchmark::State& state) {
  const auto& night = scenario::sampleNight();
  const double seconds = static_cast<double>(state.range(0));
  const std::vector<float> train = chirpTrain();
  AudioPCMBuffer buffer(AudioFormat::standard(48000, 1), static_cast<std::uint32_t>(train.size()));
  buffer.setFrameLength(static_cast<std::uint32_t>(train.size()));
  std::copy(train.begin(), train.end(), buffer.channelData(0));
  double sum = 0;
  dispatch::SimulatedDispatch sim(night.start + static_cast<double>(state.range(1)));
  AudioSession& session = AudioSession::sharedInstance();
  session.reset();
  session.setBackend(std::make_shared<SimulatedBedroom>(night));
  if (!session.setCategory(Category::playAndRecord, Mode::defaultMode, kDefaultToSpeaker) || !session.setActive(true)) {
    state.SkipWithError("session refused");
    return;
  }
  auto engine = std::make_shared<AudioEngine>();
  auto player = std::make_shared<AudioPlayerNode>();
  auto eq = std::make_shared<AudioUnitEQ>(1);
  eq->setBand(0, {AudioUnitEQFilterType::highPass, 19000.0f, 0.5f, 0.0f, false});
  engine->attach(player);
  engine->attach(eq);
  const AudioFormat format = AudioFormat::standard(48000, 1);
  engine->connect(player, engine->mainMixerNode(), format);
  engine->connect(engine->inputNode(), eq, format);
  eq->installTap(0, AudioEngine::kCycleFrames, format, [&sum](const AudioPCMBuffer& heard, Date) {
    sum += static_cast<double>(heard.channelData(0)[0]);
  });
  if (!engine->start()) {
    state.SkipWithError("engine refused");
    return;
  }
  const auto play = [&](double span) {
    for (double t = 0; t < span; t += 0.5) {
      player->scheduleBuffer(buffer);
      player->play();
      sim.fastForwardBy(0.5);
    }
  };
  play(1.0);
  for (auto _ : state) play(seconds);
  engine->stop();
  session.reset();
  benchmark::DoNotOptimize(sum);
  state.counters["nightRealTimeFactor"] =
      benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// A still stretch, and one across the night's first movements.
BENCHMARK(BM_SonarRender)->Args({10, 1800})->Args({10, 0})->Unit(benchmark::kMillisecond);

}  // namespace
