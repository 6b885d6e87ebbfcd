// `nocterra simulate`: a stretch of a night in the simulated bedroom, written out as sensor recordings.
//
// The phone chirps every half second as the sonar does; what its microphone hears goes to a WAV file
// (48 000 Hz mono, 32-bit float) and what its motion sensors read to a CSV file, the formats the
// audio layer's file back end and the motion layer's CSV replay read. The night runs in virtual
// time, far faster than real time. A summary goes to standard output as JSON.
#include "engine/core/sonar/ChirpGenerator.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/DeviceMotion.h"
#include "platform/motion/DeviceMotionRecording.h"
#include "platform/scenario/Scenario.h"
#include "platform/scenario/SimulatedSleeperMotion.h"
#include "tools/nocterra/Command.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nocterra::cli {
namespace {

// An empty wavPath or motionPath switches that output off, an empty scenarioPath selects the
// built-in night, and an absent seed keeps the scenario's own.
struct Options {
  std::string scenarioPath;
  double from = 0;
  double duration = 600;
  std::string wavPath = "microphone.wav";
  std::string motionPath = "motion.csv";
  std::optional<std::uint64_t> seed;
  float volume = 0.5f;
  std::string writeScenarioPath;
};

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Redraws only when the whole percentage changes: a bar on a terminal, otherwise one line at
// multiples of ten. It writes to standard error, which leaves standard output to the JSON summary.
class Progress {
 public:
  // The total is a divisor and must be above 0; run checks the duration before it gets here.
  explicit Progress(double total) : total_(total), terminal_(::isatty(STDERR_FILENO) != 0) {}
  void update(double done) {
    const int percent = static_cast<int>(100.0 * done / total_);
    if (percent == last_) return;
    last_ = percent;
    if (terminal_) {
      // The bar has 30 cells, so 50% fills 15. The percentage must not pass 100, or 30 - filled
      // would turn negative and become a huge string length; run clamps its argument for that
      // reason.
      const int filled = percent * 30 / 100;
      std::cerr << "\rsimulating [" << std::string(static_cast<std::size_t>(filled), '#')
                << std::string(static_cast<std::size_t>(30 - filled), ' ') << "] " << percent << "%" << std::flush;
    } else if (percent % 10 == 0) {
      // A multiple that is stepped over is not printed: a 70 s run in 10 s steps passes 14, 28,
      // 42, 57, 71 and 85 and prints only 100%.
      std::cerr << "simulating: " << percent << "%\n";
    }
  }
  // Ends the bar's line so that the next message starts on a fresh one.
  ~Progress() {
    if (terminal_) std::cerr << "\n";
  }

 private:
  double total_;
  bool terminal_;
  // Below any real percentage, so a first update at 0% is still shown.
  int last_ = -1;
};

// Puts a virtual clock, a simulated bedroom behind the audio session and a simulated motion source
// in place, advances the clock through the stretch, then takes them down and writes the results.
// Audio reaches the WAV file while the clock runs; motion rows are collected in memory and written
// at the end.
int run(const Options& options) {
  using namespace platform;
  // The engine's own console lines would spoil the JSON summary.
  const console::ScopedSink quiet(std::make_shared<console::SilentSink>());
  scenario::Scenario night = scenario::sampleNight();
  if (!options.scenarioPath.empty()) {
    auto loaded = scenario::loadScenario(options.scenarioPath);
    if (!loaded) return fail(loaded.error().describe());
    night = std::move(loaded).value();
  }
  // Applied before the scenario is written out, so the written file carries the seed this run
  // used.
  if (options.seed) night.seed = *options.seed;
  if (!options.writeScenarioPath.empty()) {
    std::ofstream out(options.writeScenarioPath, std::ios::binary | std::ios::trunc);
    out << scenario::toJson(night);
    if (!out) return fail(options.writeScenarioPath + ": cannot write the scenario");
  }
  // Written as !(x >= 0) so that NaN is refused too. The night's end itself is excluded.
  if (!(options.from >= 0) || options.from >= night.duration) {
    return fail("--from must lie within the night (0 to " + std::to_string(night.duration) + " s)");
  }
  if (!(options.duration > 0)) return fail("--duration must be more than 0 seconds");

  // Created before the simulation, so an unusable path fails at once and not after the whole run.
  // A null writer means no audio output.
  std::unique_ptr<audio::AudioFileWriter> wav;
  if (!options.wavPath.empty()) {
    auto created = audio::AudioFileWriter::create(options.wavPath);
    if (!created) return fail(created.error().describe());
    wav = std::move(created).value();
  }

  const Date start = night.start + options.from;
  dispatch::SimulatedDispatch sim(start);
  std::optional<Error> writeError;

  auto bedroom = std::make_shared<scenario::SimulatedBedroom>(night);
  const Date end = start + options.duration;
  if (wav) {
    // The callback uses this function's locals by reference, so it may run only while they exist;
    // the backend is removed after the loop, before the results are written.
    bedroom->setMicrophoneSink([&](Date when, std::span<const float> samples) {
      if (when >= end || writeError) return;
      // Trims the block that crosses the end: if it starts 0.04 s before, llround(0.04 * 48000)
      // keeps 1920 samples. The check above guarantees a positive difference, so the conversion to
      // an unsigned size is valid.
      const auto keep = std::min(samples.size(), static_cast<std::size_t>(std::llround((end - when) * 48000.0)));
      if (auto written = wav->write(samples.first(keep)); !written) writeError = written.error();
    });
  }
  auto& session = audio::AudioSession::sharedInstance();
  session.setBackend(bedroom);
  // Set before the chirp generator is built below, which takes the session's volume as an
  // argument.
  session.setOutputVolume(options.volume);
  if (auto s = session.setCategory(audio::Category::playAndRecord, audio::Mode::defaultMode, audio::kDefaultToSpeaker); !s) {
    return fail(s.error().describe());
  }
  if (auto s = session.setActive(true); !s) return fail(s.error().describe());

  audio::AudioEngine engine;
  auto player = std::make_shared<audio::AudioPlayerNode>();
  const auto format = audio::AudioFormat::standard(48000.0, 1);
  // The player is attached before it is connected, and the engine starts once the graph is
  // complete.
  engine.attach(player);
  engine.connect(player, engine.mainMixerNode(), format);
  if (auto started = engine.start(); !started) return fail(started.error().describe());

  ChirpGenerator chirps(0.05, 1.0, session.outputVolume());
  // Runs on virtual time, so it fires only while the loop below advances the clock; 600 s at one
  // chirp per half second make about 1200 chirps.
  auto chirpTimer = dispatch::Timer::scheduledTimer(0.5, true, [&](dispatch::Timer&) {
    const std::vector<double> train = chirps.scaledChirp();
    audio::AudioPCMBuffer buffer(format, static_cast<std::uint32_t>(train.size()));
    // The constructor is given the capacity; the number of frames in use is set separately.
    buffer.setFrameLength(static_cast<std::uint32_t>(train.size()));
    for (std::size_t i = 0; i < train.size(); ++i) buffer.channelData(0)[i] = static_cast<float>(train[i]);
    player->scheduleBuffer(buffer);
    player->play();
  });

  std::vector<motion::RecordedMotion> rows;
  // Built from the same scenario and seed as the bedroom, so sound and movement describe the same
  // night.
  motion::installDeviceMotionSource(std::make_shared<scenario::SimulatedSleeperMotion>(night));
  motion::DeviceMotionManager sensors;
  if (!options.motionPath.empty()) {
    // An interval of 0.05 s means 20 readings a second, about 12000 rows for the default 600 s,
    // all held in memory until the CSV is written.
    sensors.setDeviceMotionUpdateInterval(0.05);
    sensors.startDeviceMotionUpdates(
        motion::AttitudeReferenceFrame::xArbitraryZVertical, dispatch::DispatchQueue::makeSerial("simulate motion"),
        [&](std::optional<motion::DeviceMotion> m, std::optional<platform::Error>) {
          // The small tolerance keeps a reading that falls on the end but lies a rounding error
          // past it, while those of the extra 0.1 s are dropped.
          if (m && m->timestamp < end + 1e-6) {
            // Times are relative to the start of the stretch and rounded to microseconds, which
            // removes the noise of subtracting two large dates: 12.3500000238 becomes 12.35.
            rows.push_back({std::round((m->timestamp - start) * 1e6) / 1e6, m->userAcceleration, m->rotationRate});
          }
        });
  }

  {
    Progress progress(options.duration);
    // One extra cycle lets the last span of audio be rendered.
    for (double done = 0; done < options.duration + 0.1;) {
      // Steps are at most 10 s, so progress can be shown and a write error noticed between them. A
      // 600 s run takes 60 full steps and one of about 0.1 s.
      const double step = std::min(10.0, options.duration + 0.1 - done);
      sim.fastForwardBy(step);
      done += step;
      progress.update(std::min(done, options.duration));
      if (writeError) break;
    }
  }
  // Chirps, sensors and engine stop before the backend and the motion source they use are removed.
  chirpTimer->invalidate();
  sensors.stopDeviceMotionUpdates();
  engine.stop();
  session.setBackend(nullptr);
  motion::installDeviceMotionSource(nullptr);

  // Reported only here, after the break from the loop, so the shared session and motion source are
  // reset on this path as well.
  if (writeError) return fail(writeError->describe());
  std::int64_t frames = 0;
  if (wav) {
    // The count is taken while the file is still open; closing can fail on its own and is checked
    // separately.
    frames = wav->framesWritten();
    if (auto closed = wav->close(); !closed) return fail(closed.error().describe());
  }
  if (!options.motionPath.empty()) {
    if (auto written = motion::writeDeviceMotionCsv(options.motionPath, rows); !written) {
      return fail(written.error().describe());
    }
  }

  // The summary is assembled by hand, so text has to go through jsonString. The keys of an output
  // that was switched off are left out.
  std::cout << "{\"scenario\": " << jsonString(night.name) << ", \"seed\": " << night.seed
            << ", \"from\": " << options.from << ", \"duration\": " << options.duration;
  if (wav) std::cout << ", \"wav\": " << jsonString(options.wavPath) << ", \"wavFrames\": " << frames;
  if (!options.motionPath.empty()) {
    std::cout << ", \"motionCsv\": " << jsonString(options.motionPath) << ", \"motionRows\": " << rows.size();
  }
  std::cout << "}\n";
  return 0;
}

const CommandRegistration registration{"simulate", [](CLI::App& parent) -> CommandAction {
  // Shared with the returned action because parsing fills the fields after this setup has ended.
  auto options = std::make_shared<Options>();
  CLI::App* command = parent.add_subcommand(
      "simulate", "Simulate a stretch of a night: the microphone to a WAV file, device motion to a CSV file");
  command->add_option("--scenario", options->scenarioPath, "Scenario file (JSON); the built-in sample night without one");
  // capture_default_str copies the field's current value into the help text, so defaults belong in
  // Options and need no repeating here.
  command->add_option("--from", options->from, "Start of the stretch, seconds into the night")->capture_default_str();
  command->add_option("--duration", options->duration, "Length of the stretch in seconds")->capture_default_str();
  command->add_option("--wav", options->wavPath, "Microphone output (WAV); empty to skip")->capture_default_str();
  command->add_option("--motion-csv", options->motionPath, "Device-motion output (CSV); empty to skip")
      ->capture_default_str();
  command->add_option("--seed", options->seed, "Seed replacing the scenario's own");
  command->add_option("--volume", options->volume, "Output volume of the phone, 0 to 1")
      ->check(CLI::Range(0.0f, 1.0f))
      ->capture_default_str();
  command->add_option("--write-scenario", options->writeScenarioPath, "Also write the scenario used (JSON) to this file");
  return [options] { return run(*options); };
}};

}  // namespace
}  // namespace nocterra::cli
