/*
 * Drives the sonar through starts, retries, interruptions and pauses against a simulated bedroom
 * on simulated time, and once on real threads. The fixture makes the bedroom the backend of the
 * shared audio session, so fast-forwarding the simulated dispatch renders audio, lets the bedroom
 * hear the chirps and turns their echoes into registered signals. Tests judge the sonar by its
 * state, by exact log lines and by when the bedroom heard sound. The session is a process-wide
 * singleton, so it is reset around each test, and the backend is set before a sonar is created.
 */
#include "engine/core/sonar/NTSonarManager.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFileBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/scenario/SimulatedBedroom.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace nocterra {
namespace {

namespace audio = platform::audio;
namespace scenario = platform::scenario;
using platform::Date;
using platform::dispatch::SimulatedDispatch;

class CapturingLog final : public Loggable {
 public:
  // Errors are dropped, so a test can see a failure only through the text of a message.
  void logError(const LocalizedError&, LogSeverity, std::optional<std::string>) override {}
  void logMessage(std::string_view message, LogSeverity, std::optional<std::string>) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message);
  }
  int count(const std::string& text) const {
    std::lock_guard lock(mutex_);
    // Compares whole lines, not substrings: a longer line that merely contains the text is not
    // counted.
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), text));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The simulated bedroom, recording what the speaker played.
class ListeningBedroom final : public audio::AudioBackend {
 public:
  explicit ListeningBedroom(scenario::Scenario s) : room_(std::move(s)) {}
  std::string description() const override { return "listening bedroom"; }
  // Start times, in seconds of the scenario, of the chirp trains heard so far.
  std::vector<double> chirpStarts() const {
    std::lock_guard lock(mutex_);
    return starts_;
  }
  // Atomic because the threaded test polls it from the main thread while rendering increments it;
  // it is updated outside the mutex.
  std::atomic<int> cycles{0};

 protected:
  platform::Status doOpen(Date time, bool usesInput) override { return room_.open(time, usesInput); }
  void doRender(Date time, std::span<const float> speaker, std::span<float> microphone) override {
    ++cycles;
    {
      // The lock covers only the scan of the speaker samples and is released before the room
      // renders, so a reader of chirpStarts() does not wait for the simulation.
      std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < speaker.size(); ++i) {
        const double t = room_.scenario().offsetOf(time) + static_cast<double>(i) / 48000.0;
        if (speaker[i] != 0.0f) {
          // A gap of more than 0.2 s separates trains. At 48 kHz the 1260 silent samples between
          // two chirps of a train last about 26 ms and do not split it, while a train of 7500
          // samples lasts about 0.16 s, which leaves some 0.34 s of silence before the next one
          // half a second later.
          if (starts_.empty() || t - lastSound_ > 0.2) starts_.push_back(t);
          // Updated on every sounding sample, so the gap is measured from the last sound heard and
          // not from the start of the train.
          lastSound_ = t;
        }
      }
    }
    room_.render(time, speaker, microphone);
  }

 private:
  scenario::SimulatedBedroom room_;
  mutable std::mutex mutex_;
  std::vector<double> starts_;
  double lastSound_ = -1;
};

// A night without movements, deep sleep from second 0, so that echo differences come from nothing
// scripted. Its hour outlasts the longest fast-forward in these tests.
scenario::Scenario stillNight(Date start) {
  scenario::Scenario s;
  s.name = "still night";
  s.start = start;
  s.duration = 3600;
  s.hypnogram = {{0, scenario::SleepStage::deep}};
  s.bedroom.reflections = {{1.2, 0.1}, {2.0, 0.06}};
  return s;
}

class NTSonarManagerTest : public ::testing::Test {
 protected:
  // The dispatch reads night.start in the initialiser list, before the body moves the scenario
  // into the bedroom. Both then share one start, and scenario offsets count from the simulated
  // now.
  explicit NTSonarManagerTest(scenario::Scenario night = stillNight(Date(700000000))) : sim(night.start) {
    audio::AudioSession::sharedInstance().reset();
    bedroom = std::make_shared<ListeningBedroom>(std::move(night));
    audio::AudioSession::sharedInstance().setBackend(bedroom);
  }
  // The destructor body runs before the members are destroyed, so the session lets go of the
  // bedroom while the simulated dispatch still exists.
  ~NTSonarManagerTest() override { audio::AudioSession::sharedInstance().reset(); }

  std::shared_ptr<NTSonarManager> makeSonar() {
    // The logger is attached only after creation, so whatever goes wrong inside create() cannot
    // appear in `log`; a test interested in that has to capture the console.
    auto sonar = NTSonarManager::create(1.0);
    sonar->logger = log;
    sonar->motionsStartDate = sim.now();
    return sonar;
  }

  platform::console::ScopedSink quiet{std::make_shared<platform::console::SilentSink>()};
  SimulatedDispatch sim;
  std::shared_ptr<ListeningBedroom> bedroom;
  std::shared_ptr<CapturingLog> log = std::make_shared<CapturingLog>();
};

TEST_F(NTSonarManagerTest, StartsOnTheSharedSessionAndChirpsEveryHalfSecond) {
  auto sonar = makeSonar();
  audio::AudioSession& session = audio::AudioSession::sharedInstance();
  // Creating the sonar is enough to configure and activate the session; startSonar() has not been
  // called yet.
  EXPECT_EQ(session.category(), audio::Category::playAndRecord);
  EXPECT_EQ(session.categoryOptions(), audio::kDefaultToSpeaker);
  EXPECT_TRUE(session.isActive());

  sonar->startSonar();
  EXPECT_TRUE(sonar->sonarIsRunning());
  EXPECT_TRUE(sonar->audioEngine()->isRunning());
  EXPECT_TRUE(sonar->sonarIsMonitoringNotifications());
  EXPECT_EQ(log->count("[NT] Sonar started"), 1);
  const auto engine = sonar->audioEngine();
  sonar->startSonar();  // running: nothing changes
  // The same engine shows that a second start is ignored while running; after a pause, a start
  // builds a new one.
  EXPECT_EQ(sonar->audioEngine(), engine);

  sim.fastForwardBy(10.05);
  const auto starts = bedroom->chirpStarts();
  // Twenty trains fit a first tick 0.5 s after the start and a last one at 10.0 s; the extra 0.05
  // s gives the last train time to be rendered.
  ASSERT_EQ(starts.size(), 20u);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.5, 1e-3);
  // One echo difference per tick from the second tick on.
  EXPECT_EQ(sonar->registeredSignals().size(), 19u);
  // The cutoff sits at the lower end of the 19 to 23 kHz sweep, so the band passes the chirp and
  // attenuates what lies below it. A bypassed band would filter nothing, hence the last check.
  const auto high = sonar->equalizerNode()->band(0);
  EXPECT_EQ(high.filterType, audio::AudioUnitEQFilterType::highPass);
  EXPECT_EQ(high.frequency, 19000.0f);
  EXPECT_FALSE(high.bypass);
}

TEST_F(NTSonarManagerTest, SurvivesAnInterruptionThatBeganAndEnded) {
  auto sonar = makeSonar();
  sonar->startSonar();
  sim.fastForwardBy(2.05);
  auto& session = audio::AudioSession::sharedInstance();
  session.beginInterruption();
  // Runs the work already posted without moving on to later ticks; the interruption shows in the
  // sonar's state only after this.
  sim.runUntilIdle();
  EXPECT_FALSE(sonar->sonarIsRunning());
  EXPECT_FALSE(sonar->audioEngine()->isRunning());
  EXPECT_EQ(log->count("[NT] Interruption begining, stopping sonar"), 1);
  const auto chirpsBefore = bedroom->chirpStarts().size();
  sim.fastForwardBy(3);
  EXPECT_EQ(bedroom->chirpStarts().size(), chirpsBefore);  // silent while interrupted

  session.endInterruption();
  sim.runUntilIdle();
  EXPECT_TRUE(sonar->sonarIsRunning());
  EXPECT_EQ(log->count("[NT] Interruption ended, resuming sonar"), 1);
  sim.fastForwardBy(2.05);
  // The resumed sonar ticks afresh, at 0.5, 1.0, 1.5 and 2.0 s after the resume, which makes four
  // trains in 2.05 s.
  EXPECT_EQ(bedroom->chirpStarts().size(), chirpsBefore + 4);
}

TEST_F(NTSonarManagerTest, InterruptionsCountOnlyFromTheSharedSessionAndOnlyWhileRegistered) {
  auto sonar = makeSonar();
  sonar->startSonar();
  sonar->registerForInterruptionNotifications(true);  // a second registration adds nothing
  auto& centre = platform::dispatch::NotificationCenter::defaultCenter();
  const int impostor = 0;
  // Each entry spoils one part of a notification: the sender, the presence of the type, its C++
  // type (a string instead of std::uint64_t) or its value. The sonar must keep running after each
  // of them.
  const struct {
    const void* sender;
    std::map<std::string, std::any> userInfo;
  } ignored[] = {
      {&impostor, {{audio::kAudioSessionInterruptionTypeKey, std::uint64_t{1}}}},  // another sender
      {&audio::AudioSession::sharedInstance(), {}},                                // no type
      {&audio::AudioSession::sharedInstance(), {{audio::kAudioSessionInterruptionTypeKey, std::string("1")}}},
      {&audio::AudioSession::sharedInstance(), {{audio::kAudioSessionInterruptionTypeKey, std::uint64_t{7}}}},
  };
  for (const auto& n : ignored) {
    centre.post(audio::kAudioSessionInterruptionNotification, n.sender, n.userInfo);
    sim.runUntilIdle();
    EXPECT_TRUE(sonar->sonarIsRunning());
  }
  audio::AudioSession::sharedInstance().beginInterruption();
  sim.runUntilIdle();
  // With two observers the interruption would be handled twice, so a single line also proves that
  // the repeated registration had no effect.
  EXPECT_EQ(log->count("[NT] Pausing Sonar"), 1);

  sonar->registerForInterruptionNotifications(false);
  EXPECT_FALSE(sonar->sonarIsMonitoringNotifications());
  audio::AudioSession::sharedInstance().endInterruption();
  sim.runUntilIdle();
  // No observer is left to hear that the interruption ended, so the sonar stays paused.
  EXPECT_FALSE(sonar->sonarIsRunning());
}

TEST_F(NTSonarManagerTest, BusyMicrophoneIsRetriedWholeUntilItIsFree) {
  bedroom->setMicrophoneBusy(true);
  auto sonar = makeSonar();
  sonar->startSonar();
  EXPECT_FALSE(sonar->sonarIsRunning());
  // The engine must not be left running after a failed start, since each retry goes through the
  // whole start again.
  EXPECT_FALSE(sonar->audioEngine()->isRunning());
  EXPECT_EQ(log->count("[NT] Error starting audio engine: Mic is busy"), 1);
  sim.fastForwardBy(12);
  EXPECT_EQ(log->count("[NT] Starting sonar"), 3);  // at 0, 5 and 10 s
  EXPECT_FALSE(sonar->sonarIsRunning());
  EXPECT_TRUE(bedroom->chirpStarts().empty());

  bedroom->setMicrophoneBusy(false);
  sim.fastForwardBy(3.1);  // the retry at 15 s finds it free
  EXPECT_TRUE(sonar->sonarIsRunning());
  EXPECT_TRUE(sonar->audioEngine()->isRunning());
  sim.fastForwardBy(2.0);
  // Started at 15 s and now at 17.1 s, the sonar has ticked at 15.5, 16, 16.5 and 17 s. Four ticks
  // give three echo differences, because the first has no predecessor.
  EXPECT_EQ(bedroom->chirpStarts().size(), 4u);
  EXPECT_GE(sonar->registeredSignals().size(), 3u);
  sim.fastForwardBy(20);
  // The fourth line is the successful attempt. Retries that went on would have added lines at 20,
  // 25, 30 and 35 s.
  EXPECT_EQ(log->count("[NT] Starting sonar"), 4);  // no retry once running
}

// A recording that cannot be used leaves the device without a microphone: the sonar keeps waiting.
TEST_F(NTSonarManagerTest, UnusableRecordingBehavesAsAMissingMicrophone) {
  auto files = std::make_shared<audio::AudioFileBackend>(audio::AudioFileBackend::Options{"/nonexistent/mic.wav", ""});
  // Construction succeeds even with an unreadable path; the failure is kept in microphoneError()
  // and reaches the sonar only when it starts.
  ASSERT_TRUE(files->microphoneError().has_value());
  EXPECT_EQ(files->microphoneError()->where, "/nonexistent/mic.wav");
  audio::AudioSession::sharedInstance().setBackend(files);
  auto sonar = makeSonar();
  sonar->startSonar();
  sim.fastForwardBy(11);
  EXPECT_FALSE(sonar->sonarIsRunning());
  // Attempts at 0, 5 and 10 s, with the same message as for a busy microphone.
  EXPECT_EQ(log->count("[NT] Error starting audio engine: Mic is busy"), 3);
  sonar->pauseSonar();
}

TEST_F(NTSonarManagerTest, FailedStartRetriesEveryFiveSecondsUntilPaused) {
  auto sonar = makeSonar();
  // Set after makeSonar(), so creation has already activated the session and only the start fails.
  audio::AudioSession::sharedInstance().setActivationError("Session activation failed");
  sonar->startSonar();
  EXPECT_FALSE(sonar->sonarIsRunning());
  EXPECT_EQ(log->count("[NT] Error starting audio engine: Session activation failed"), 1);
  sim.fastForwardBy(10.5);
  EXPECT_EQ(log->count("[NT] Error starting audio engine: Session activation failed"), 3);
  // Pausing also cancels the pending retry: the count of three still holds 20 s later, and
  // clearing the error does not start the sonar without a new startSonar().
  sonar->pauseSonar();
  sim.fastForwardBy(20);
  EXPECT_EQ(log->count("[NT] Starting sonar"), 3);
  audio::AudioSession::sharedInstance().setActivationError(std::nullopt);
  sonar->startSonar();
  EXPECT_TRUE(sonar->sonarIsRunning());
}

TEST_F(NTSonarManagerTest, PauseKeepsWhatWasRecordedAndAStartBuildsAFreshEngine) {
  auto sonar = makeSonar();
  sonar->pauseSonar();  // before any set-up: harmless
  sonar->startSonar();
  sim.fastForwardBy(3.05);
  const auto engine = sonar->audioEngine();
  const auto signals = sonar->registeredSignals().size();
  sonar->pauseSonar();
  EXPECT_FALSE(sonar->sonarIsRunning());
  EXPECT_EQ(sonar->registeredSignals().size(), signals);
  ASSERT_TRUE(sonar->measurements().has_value());
  // The ticks keep echo windows only; the profiles handed out are whole.
  for (const auto* profile : {&*sonar->measurements(), &*sonar->oldSonarMesurements()}) {
    ASSERT_EQ(profile->relative_cc.size(), 1200u);
    // The reference distances come from constant input of other lengths, so this also shows that
    // the distance axis does not depend on the recorded signal.
    EXPECT_EQ(profile->distances, AudioInputProcessor{}.process(std::vector<double>(3000, 0.5), std::vector<double>(700, 1.0)).distances);
    ASSERT_EQ(profile->weighted_cc.size(), 1200u);
    // Exact equality needs the same order of multiplication, (cc * d) * d; cc * (d * d) may round
    // differently.
    EXPECT_EQ(profile->weighted_cc[7], profile->relative_cc[7] * profile->distances[7] * profile->distances[7]);
    EXPECT_EQ(profile->sos.size(), 1200u);
  }
  sim.fastForwardBy(5);
  EXPECT_EQ(sonar->registeredSignals().size(), signals);
  sonar->startSonar();
  EXPECT_NE(sonar->audioEngine(), engine);
  sim.fastForwardBy(2.05);
  EXPECT_GT(sonar->registeredSignals().size(), signals);
}

TEST_F(NTSonarManagerTest, KeepsOnlyMotionsLongerThanTwoSeconds) {
  auto sonar = makeSonar();
  const Date t0 = sim.now();
  // The limit is strict: exactly 2.0 s is dropped. Doubles near 7e8 are about 1.2e-7 apart, so t0
  // + 2.0 is exact and 2.001 stays clearly above the limit. A motion without an end has no
  // duration and is dropped too.
  const struct {
    EchoMotionEvent event;
    std::optional<double> duration;
    bool kept;
  } cases[] = {
      {EchoMotionEvent::ended, 2.0, false},
      {EchoMotionEvent::ended, 2.001, true},
      {EchoMotionEvent::ended, std::nullopt, false},
      {EchoMotionEvent::continuing, 10.0, false},
      {EchoMotionEvent::started, 10.0, false},
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    AudioProducedMotion motion;
    motion.startTimestamp = t0;
    if (c.duration) motion.endTimestamp = t0 + *c.duration;
    sonar->didUpdateMotion(c.event, motion);
    if (c.kept) ++expected;
    EXPECT_EQ(sonar->registeredMotions().size(), expected);
  }
  sonar->didUpdateMotion(EchoMotionEvent::ended, std::nullopt);
  EXPECT_EQ(sonar->registeredMotions().size(), expected);
}

TEST_F(NTSonarManagerTest, VolumeChangesReachTheChirpAtOnce) {
  auto sonar = makeSonar();
  audio::AudioSession::sharedInstance().setOutputVolume(0.95f);
  // The dispatch is not run in between, so the new volume has to arrive within setOutputVolume()
  // itself.
  EXPECT_EQ(sonar->chirpGenerator().systemOutputVolume(), 0.95f);
}

TEST_F(NTSonarManagerTest, SessionThatWillNotActivateLeavesTheVolumeUnobserved) {
  auto capture = std::make_shared<platform::console::CapturingSink>();
  platform::console::ScopedSink lines(capture);
  // Must precede makeSonar(), because the session is activated during creation.
  audio::AudioSession::sharedInstance().setActivationError("Session activation failed");
  auto sonar = makeSonar();
  EXPECT_NE(std::find(capture->lines().begin(), capture->lines().end(), "Error starting sonar: Session activation failed"),
            capture->lines().end());
  audio::AudioSession::sharedInstance().setOutputVolume(0.95f);
  // Still the volume from before the change, as the failed activation left no observer in place.
  EXPECT_EQ(sonar->chirpGenerator().systemOutputVolume(), 0.5f);
}

// A night in the simulated bedroom: quiet deep sleep gives low echo intensities, the scripted body
// movement a burst at its time.
class NTSonarManagerNightTest : public NTSonarManagerTest {
 protected:
  // Static because it is called to build the base class argument, before any part of the fixture
  // exists.
  static scenario::Scenario night() {
    scenario::Scenario s = stillNight(Date(700000000));
    s.movements = {{30, 4, 0.9}};
    return s;
  }
  NTSonarManagerNightTest() : NTSonarManagerTest(night()) {}
};

TEST_F(NTSonarManagerNightTest, MovementsShowAsIntensityBurstsAndStillnessAsLowIntensity) {
  auto sonar = makeSonar();
  const Date start = sim.now();
  sonar->startSonar();
  sim.fastForwardBy(50);
  std::vector<double> still, moving;
  for (const auto& s : sonar->registeredSignals()) {
    const double t = s.timestamp - start;
    // The first 3 s are left out as the start-up, and 29 to 30 s and 35 to 37 s belong to neither
    // group, so differences at the edges of the movement do not blur the comparison.
    if ((t > 3 && t < 29) || t > 37) still.push_back(s.intensity);
    if (t >= 30 && t <= 35) moving.push_back(s.intensity);
  }
  ASSERT_FALSE(still.empty());
  ASSERT_FALSE(moving.empty());
  std::sort(still.begin(), still.end());
  const double stillMedian = still[still.size() / 2];
  // The 95th percentile, so that a few outliers do not decide the threshold: with 80 entries it is
  // index 76. The index stays below the size for any non-empty list.
  const double stillHigh = still[still.size() * 95 / 100];
  const double movingPeak = *std::max_element(moving.begin(), moving.end());
  EXPECT_GT(movingPeak, 5 * stillHigh) << "median " << stillMedian << " p95 " << stillHigh << " peak " << movingPeak;
}

// The tap never waits for the main thread: with the main thread busy (not serving its run loop),
// the audio thread keeps rendering, and the profiles reach the main queue in order once it runs.
TEST(NTSonarManagerThreadedTest, TapDoesNotWaitForTheMainThread) {
  // No fixture and no simulated dispatch here: queues and clock are the real ones, so the session
  // has to be set up and reset by hand.
  platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  audio::AudioSession::sharedInstance().reset();
  auto bedroom = std::make_shared<ListeningBedroom>(stillNight(platform::currentClock().now()));
  audio::AudioSession::sharedInstance().setBackend(bedroom);
  auto sonar = NTSonarManager::create(1.0);
  sonar->startSonar();
  ASSERT_TRUE(sonar->sonarIsRunning());
  // The main thread is busy (it serves no run loop) while the audio thread must keep cycling;
  // generous deadlines keep this independent of the machine's load.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (bedroom->cycles.load() < 4 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(bedroom->cycles.load(), 4);
  // Only now does the main thread serve its run loop, which lets the profiles queued meanwhile
  // arrive and fill measurements().
  EXPECT_TRUE(platform::dispatch::RunLoop::main().runUntil(
      [&] { return sonar->measurements().has_value(); }, 20.0));
  // Pausing comes before the reset, so the sonar has stopped using the session when its backend is
  // taken away.
  sonar->pauseSonar();
  sonar->registerForInterruptionNotifications(false);
  audio::AudioSession::sharedInstance().reset();
}

}  // namespace
}  // namespace nocterra
