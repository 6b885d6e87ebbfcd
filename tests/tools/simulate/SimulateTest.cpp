// `nocterra simulate` writes recordings that the other back ends replay: the microphone WAV through
// the sound-file back end into the sonar, the motion CSV through the replay into motion tracking.
#include "engine/core/motion/NTMotionManager.h"
#include "engine/core/sonar/NTSonarManager.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioFileBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/DeviceMotionRecording.h"
#include "platform/scenario/Scenario.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

#ifdef NOCTERRA_TOOL

namespace fs = std::filesystem;
namespace audio = platform::audio;
namespace motion = platform::motion;

struct ToolRun {
  // The wait status as pclose returns it, not the exit code: an exit code of 2 usually shows up as
  // 512. Only the comparison with 0 has a direct meaning.
  int status;
  std::string output;
};

// The command line goes through the shell, so callers quote for the shell, and paths passed in
// must not contain spaces. Standard error is discarded; only standard output is returned.
ToolRun runTool(const std::string& arguments) {
  ToolRun result{0, ""};
  FILE* pipe = ::popen((std::string(NOCTERRA_TOOL) + " " + arguments + " 2>/dev/null").c_str(), "r");
  char buffer[4096];
  // Reads to the end of the output before pclose, so the tool can't block on a full pipe or be cut
  // off while still writing.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  result.status = ::pclose(pipe);
  return result;
}

class SimulateTest : public ::testing::Test {
 protected:
  SimulateTest() : dir(fs::temp_directory_path() / ("nt-simulate-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
  }
  // The audio session and the motion source are process-wide and were pointed at recordings in
  // `dir`, so both are put back for the tests that follow.
  ~SimulateTest() override {
    fs::remove_all(dir);
    audio::AudioSession::sharedInstance().reset();
    motion::installDeviceMotionSource(nullptr);
  }
  fs::path dir;
  platform::console::ScopedSink quiet{std::make_shared<platform::console::SilentSink>()};
};

// The sample night's first movement: 56.7 s in, 7.7 s long.
TEST_F(SimulateTest, RecordingsReplayThroughTheOtherBackEnds) {
  const std::string wav = (dir / "mic.wav").string(), csv = (dir / "motion.csv").string();
  // The recordings cover seconds 40 to 80 of the night, with the movement from 56.7 to 64.4 well
  // inside. That leaves quiet before it to compare with.
  const ToolRun run = runTool("simulate --from 40 --duration 40 --wav " + wav + " --motion-csv " + csv);
  ASSERT_EQ(run.status, 0);
  // 40 s at 48000 frames a second make 1920000 frames, and 40 s at 20 rows a second make 800 rows.
  EXPECT_NE(run.output.find("\"wavFrames\": 1920000"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"motionRows\": 800"), std::string::npos) << run.output;

  platform::dispatch::SimulatedDispatch sim(platform::Date(800000000));
  // Simulated time at `start` corresponds to second 40 of the night; the conversions below add 40
  // for that reason.
  const platform::Date start = sim.now();

  // The microphone recording drives the sonar: quiet, then the movement's burst.
  auto files = std::make_shared<audio::AudioFileBackend>(audio::AudioFileBackend::Options{wav, ""});
  ASSERT_FALSE(files->microphoneError().has_value()) << files->microphoneError()->describe();
  // The backend has to be in place before the sonar starts, just as the motion source is installed
  // before tracking starts.
  audio::AudioSession::sharedInstance().setBackend(files);
  auto sonar = nocterra::NTSonarManager::create(1.0);
  sonar->startSonar();
  ASSERT_TRUE(sonar->sonarIsRunning());

  // The motion recording drives the motion tracking alongside.
  motion::installDeviceMotionSource(std::make_shared<motion::DeviceMotionRecording>(csv));
  auto tracking = nocterra::NTMotionManager::create();
  ASSERT_TRUE(tracking->startMotionTracking());

  // One run of the simulated clock plays both recordings to their end, side by side.
  sim.fastForwardBy(40);
  sonar->pauseSonar();
  tracking->coreMotionManager->stopDeviceMotionUpdates();

  double quietPeak = 0, movingPeak = 0;
  for (const auto& s : sonar->registeredSignals()) {
    // A signal 17 s after `start` becomes t = 57, inside the movement. The quiet window leaves out
    // the first 3 s and ends 0.7 s before the movement.
    const double t = s.timestamp - start + 40;  // seconds into the night
    if (t > 43 && t < 56) quietPeak = std::max(quietPeak, s.intensity);
    if (t >= 56.7 && t <= 64.4) movingPeak = std::max(movingPeak, s.intensity);
  }
  EXPECT_GT(movingPeak, 3 * quietPeak);

  std::vector<std::pair<double, double>> motions;
  for (const auto& m : tracking->registeredMotions) {
    // hasEnded() is tested first because the end timestamp is dereferenced later in the same
    // condition. Motions of half a second or less are not counted.
    if (m->hasEnded() && m->intensity() > 0 && *m->endTimestamp - m->startTimestamp > 0.5) {
      motions.emplace_back(m->startTimestamp - start + 40, *m->endTimestamp - start + 40);
    }
  }
  ASSERT_EQ(motions.size(), 1u);
  // The bounds allow detection to begin up to 0.8 s after the movement does and to end up to 2.4 s
  // before it does.
  EXPECT_LE(motions[0].first, 57.5);
  EXPECT_GE(motions[0].second, 62);
  sonar->registerForInterruptionNotifications(false);
}

TEST_F(SimulateTest, BadArgumentsAndScenariosFailWithAMessage) {
  const std::string bad = (dir / "bad.json").string();
  std::FILE* f = std::fopen(bad.c_str(), "w");
  std::fputs("{\"start\": 0}", f);
  std::fclose(f);
  // The literals are wrapped in std::string because all elements of a braced list in a range-for
  // must have the same type. Each entry holds one bad input, so each has to be refused by itself.
  for (const std::string& arguments : {"simulate --scenario " + bad, std::string("simulate --from -5"),
                                       std::string("simulate --duration 0"), std::string("simulate --volume 2")}) {
    EXPECT_NE(runTool(arguments + " --wav '' --motion-csv ''").status, 0) << arguments;
  }
  const std::string written = (dir / "night.json").string();
  // With no --scenario given, the built-in night is written. It must load back equal to
  // sampleNight(), whole, although only 1 s is simulated.
  ASSERT_EQ(runTool("simulate --duration 1 --wav '' --motion-csv '' --write-scenario " + written).status, 0);
  auto loaded = platform::scenario::loadScenario(written);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), platform::scenario::sampleNight());
}

#endif

}  // namespace
