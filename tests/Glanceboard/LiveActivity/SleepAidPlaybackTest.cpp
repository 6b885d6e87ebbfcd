/*
 * Drives a playback manager, a recording player and a Live Activity through taps and direct play
 * or pause calls, then checks the player calls and activity state that result. SimulatedDispatch
 * supplies virtual time, so fade delays pass when a test moves the clock, without real waiting. A
 * tap goes through an app intent, which acts on the manager and posts a change to the activity
 * that shows once the queue has run. The manager's fade state and the activity's playing flag
 * carry over between taps, so the waits between steps decide whether a tap counts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Glanceboard/Live Activity/Utils/LiveActivityUtil.h"
#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/LiveActivitySleepAidAppIntent.h"
#include "Glanceboard/Shared/Now Playable/SleepAidAssetPlaybackManager.h"
#include "platform/audio/RainNoise.h"
#include "platform/dispatch/Dispatch.h"

namespace glanceboard {
namespace {

using platform::dispatch::SimulatedDispatch;
using State = SleepTrackingAttributes::ContentState;
constexpr double kStart = 800000000;

// Records what the manager asks of a player, with the virtual time of each call.
class FakePlayer final : public SleepAidPlayer {
 public:
  struct Call {
    std::string what;
    double at;
    // Calls without a volume or fade, such as "play" and "pause", leave both at 0, so filter by
    // `what` before reading them.
    float volume = 0;
    double fade = 0;
  };
  std::vector<Call> calls;
  bool playing = false;
  // Makes play() record the call, pass an error to the completion and return false, with `playing`
  // left as it was.
  bool failsToPlay = false;
  double position = 0;
  float currentVolume = 1;
  std::optional<float> stored;

  // Seconds since kStart, so expected times in the tests read as small offsets such as 0.3 or 3.1.
  double now() const { return platform::currentClock().now().timeIntervalSinceReferenceDate() - kStart; }
  float rate() const override { return 1; }
  double currentTime() const override { return position; }
  void setCurrentTime(double s) override { position = s; }
  double duration() const override { return 1800; }
  SleepAidPlayerDelegate* playerDelegate() const override { return nullptr; }
  void setPlayerDelegate(SleepAidPlayerDelegate*) override {}
  int numberOfLoops() const override { return 0; }
  void setNumberOfLoops(int) override {}
  float volume() const override { return currentVolume; }
  // Forwards with a fade of 0, so immediate and faded changes land in `calls` under the same
  // "volume" entry.
  void setVolume(float v) override { setVolume(v, 0); }
  std::optional<float> latestStoredVolume() const override { return stored; }
  bool isPlaying() const override { return playing; }
  bool prepareToPlay(PlaybackCompletion c) override {
    c({});
    return true;
  }
  bool play(PlaybackCompletion c) override {
    calls.push_back({"play", now()});
    if (failsToPlay) {
      c(platform::Error{"failed", "fake"});
      return false;
    }
    playing = true;
    c({});
    return true;
  }
  // Drops the start time and records a plain "play"; the tests can't tell the two overloads apart.
  bool play(double, PlaybackCompletion c) override { return play(std::move(c)); }
  void pause() override {
    calls.push_back({"pause", now()});
    playing = false;
  }
  // Shows up in `calls` as "pause", not as an entry of its own.
  void stop() override { pause(); }
  void setVolume(float v, double fade) override {
    calls.push_back({"volume", now(), v, fade});
    // Jumps to the target at once, whatever the fade. A fade-out to 0 thus makes volume() read 0
    // before the fade time has passed.
    currentVolume = v;
  }
  void updateLatestStoredVolume(float v) override {
    calls.push_back({"store", now(), v});
    stored = v;
  }
  std::vector<Call> volumes() const {
    std::vector<Call> list;
    for (const auto& c : calls) if (c.what == "volume") list.push_back(c);
    return list;
  }
};

class SleepAidPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale differs on purpose from the "en_US" that startActivity writes, so a state holding
    // "de_DE" proves that a tap rewrote it.
    setCurrentEnvironment({"Europe/Berlin", "de_DE"});
    // The activity center is shared by the whole process. Resetting it here and in TearDown keeps
    // an activity of one test from being found by the next.
    platform::activities::ActivityCenter::shared().reset();
    registerSleepTrackingActivityType();
  }
  void TearDown() override {
    platform::activities::ActivityCenter::shared().reset();
    resetCurrentEnvironment();
  }

  SleepTrackingActivity startActivity(bool playing = false, std::optional<bool> external = std::nullopt) {
    auto a = SleepTrackingAttributes::make(AlarmPresetEntry::Kind::time, true, "Night", std::nullopt, true, true, 28800);
    State s;
    s.isSleepAidPlaying = playing;
    s.originalSleepAidTrackDuration = 1800;
    s.sleepAidTrackDuration = 1800;
    // Lies 100 s before the virtual clock's start, as currentDate does, so a test can tell a kept
    // start time from a newly written one.
    s.sleepAidStartTime = platform::Date(kStart - 100);
    s.sleepAidTitle = "Rain";
    s.sleepAidHasPlayback = true;
    s.isTrackExternal = external;
    s.alarmStartTime = platform::Date(kStart - 3600);
    s.alarmEndTime = platform::Date(kStart + 6 * 3600);
    s.locale = "en_US";
    s.currentDate = platform::Date(kStart - 100);
    return SleepTrackingActivity::request(a, s).value();
  }
  // The delayed fade steps must still be pending when this returns: the ignored-tap test taps
  // again 1.0 s into a fade-out. A failed assertion leaves this helper only, and the calling test
  // runs on.
  void tap() {
    LiveActivitySleepAidAppIntent intent(manager);
    ASSERT_TRUE(intent.perform());
    sim.runUntilIdle();  // the posted activity update
  }

  // Declared before the manager, so it is constructed before the manager's queue is made and
  // destroyed after the manager.
  SimulatedDispatch sim{platform::Date(kStart)};
  SleepAidAssetPlaybackManager manager{platform::dispatch::DispatchQueue::makeSerial("test")};
  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
};

// Expected timeline: volume 0 and play at 0 s, fade-in at 0.3 s, fade-out at 2.0 s, player pause
// at 3.1 s. The pause follows the fade-out request by 1.1 s, which leaves 0.2 s after the 0.9 s
// fade.
TEST_F(SleepAidPlaybackTest, FadeTimingsAndThePauseAfterTheFade) {
  manager.setPlayer(player);
  ASSERT_TRUE(manager.play(false));
  EXPECT_EQ(manager.playerState(), PlayerState::playing());
  sim.fastForwardBy(2);
  manager.pause(false);
  EXPECT_TRUE(manager.isFadeOutInProgress());
  // Stops at 3.0999 s, just short of the pause; the next step of 0.0002 s crosses 3.1 s. Together
  // they bracket the delay without relying on exact floating-point equality.
  sim.fastForwardBy(1.0999);
  EXPECT_TRUE(manager.isFadeOutInProgress());
  EXPECT_TRUE(player->playing);
  sim.fastForwardBy(0.0002);
  EXPECT_FALSE(manager.isFadeOutInProgress());
  // Three volume changes, one play and one pause; a "store" call would make it six.
  ASSERT_EQ(player->calls.size(), 5u);
  const auto v = player->volumes();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].at, 0);  EXPECT_EQ(v[0].volume, 0); EXPECT_EQ(v[0].fade, 0);      // silent start
  EXPECT_NEAR(v[1].at, 0.3, 1e-6); EXPECT_FLOAT_EQ(v[1].volume, 0.8f); EXPECT_EQ(v[1].fade, 0.9);  // fade in
  EXPECT_NEAR(v[2].at, 2.0, 1e-6); EXPECT_EQ(v[2].volume, 0); EXPECT_EQ(v[2].fade, 0.9);           // fade out
  EXPECT_EQ(player->calls.back().what, "pause");
  EXPECT_NEAR(player->calls.back().at, 3.1, 1e-6);
  EXPECT_EQ(manager.playerState(), PlayerState::paused());
}

TEST_F(SleepAidPlaybackTest, VolumeTargets) {
  struct Case {
    const char* what;
    bool external;
    std::optional<float> stored;
    float playerVolume;
    std::optional<float> pausedAt;  // own track: the player's volume at a pause before
    float target;
  };
  // For an external track the stored volume wins, then the player's own volume if above 0.05, else
  // 0.5. For an own track it is the volume remembered at the last pause, else 0.8; the player's
  // current 0.3 is not used.
  const std::vector<Case> cases = {
      {"external, nothing stored, faded to 0", true, std::nullopt, 0.0f, std::nullopt, 0.5f},
      {"external, volume 0.3", true, std::nullopt, 0.3f, std::nullopt, 0.3f},
      {"external, volume exactly 0.05", true, std::nullopt, 0.05f, std::nullopt, 0.5f},
      {"external, stored 0.7 wins", true, 0.7f, 0.2f, std::nullopt, 0.7f},
      {"own, paused at 0.6", false, std::nullopt, 0.6f, 0.6f, 0.6f},
      {"own, no pause before", false, std::nullopt, 0.3f, std::nullopt, 0.8f},
  };
  for (const auto& c : cases) {
    // A new manager for each case, as a volume remembered at a pause would otherwise leak into the
    // next one.
    SleepAidAssetPlaybackManager m(platform::dispatch::DispatchQueue::makeSerial("case"));
    auto p = std::make_shared<FakePlayer>();
    p->stored = c.stored;
    p->currentVolume = c.playerVolume;
    m.setPlayer(p);
    if (c.pausedAt) {
      m.pause(false);
      // Outlasts the 1.1 s fade-out, so the play below doesn't fall into it.
      sim.fastForwardBy(2);
      EXPECT_EQ(m.lastVolumeBeforePause(), c.pausedAt) << c.what;
      // With the player silent, a target of 0.6 can only come from the manager's memory.
      p->currentVolume = 0;
    }
    ASSERT_TRUE(m.play(c.external));
    // Passes the 0.3 s fade-in delay, so the last volume call is the fade-in and carries the
    // target.
    sim.fastForwardBy(1);
    EXPECT_FLOAT_EQ(p->volumes().back().volume, c.target) << c.what;
  }
}

TEST_F(SleepAidPlaybackTest, APauseWithinTheFadeInDelayCancelsTheFadeIn) {
  manager.setPlayer(player);
  ASSERT_TRUE(manager.play(false));
  // Still inside the 0.3 s delay: the fade-in is scheduled but hasn't reached the player.
  sim.fastForwardBy(0.1);
  manager.pause(false);
  sim.fastForwardBy(5);
  for (const auto& v : player->volumes()) EXPECT_EQ(v.volume, 0) << "at " << v.at;
  // The volume the cut fade-in was heading for is remembered, not the silence it started from.
  EXPECT_EQ(manager.lastVolumeBeforePause(), 0.8f);
}

TEST_F(SleepAidPlaybackTest, TapsDuringAFadeOutAreIgnored) {
  auto activity = startActivity();
  manager.setPlayer(player);
  tap();  // play
  ASSERT_TRUE(activity.state()->isSleepAidPlaying);
  sim.fastForwardBy(5);
  player->position = 600;
  tap();  // pause
  // The whole state is kept for comparison, so even a new currentDate from the ignored tap would
  // show.
  const State paused = *activity.state();
  const auto callsAfterPause = player->calls.size();
  sim.fastForwardBy(1.0);
  tap();  // within 1.1 s: nothing
  EXPECT_EQ(*activity.state(), paused);
  EXPECT_EQ(player->calls.size(), callsAfterPause);  // the player is not touched
  // Now 1.2 s after the pause tap, past the 1.1 s window, so the next tap counts and starts
  // playback.
  sim.fastForwardBy(0.2);
  tap();
  EXPECT_TRUE(activity.state()->isSleepAidPlaying);
}

TEST_F(SleepAidPlaybackTest, APauseWritesTheTimeLeftAndTheDeviceLocale) {
  auto activity = startActivity(true);
  manager.setPlayer(player);
  player->playing = true;
  player->position = 600;
  sim.advanceClock(30);
  tap();
  const State s = *activity.state();
  EXPECT_FALSE(s.isSleepAidPlaying);
  // The original 1800 s minus the player's position of 600 s.
  EXPECT_EQ(s.sleepAidTrackDuration, 1200);
  EXPECT_EQ(s.sleepAidStartTime, platform::Date(kStart - 100));  // unchanged
  EXPECT_EQ(s.currentDate, platform::Date(kStart + 30));
  EXPECT_EQ(s.locale, "de_DE");
  EXPECT_EQ(s.pauseTime(), s.sleepAidStartTime);  // the countdown stands at 20:00 left
}

TEST_F(SleepAidPlaybackTest, AHostChangeMadeMeanwhileSurvivesTheUpdate) {
  auto activity = startActivity();
  manager.setPlayer(player);
  LiveActivitySleepAidAppIntent intent(manager);
  ASSERT_TRUE(intent.perform());  // posted, not yet applied
  // Read before the posted update runs, so this copy still says not playing. The update must then
  // change its own fields on the latest state, not write back a copy taken at the tap.
  State host = *activity.state();
  host.isSleepTrackingPaused = true;
  host.alarmEndTime = platform::Date(kStart + 7 * 3600);
  host.sleepAidTitle = "Waves";
  ASSERT_TRUE(activity.update(host));
  sim.runUntilIdle();
  const State s = *activity.state();
  EXPECT_TRUE(s.isSleepTrackingPaused);
  EXPECT_EQ(s.alarmEndTime, platform::Date(kStart + 7 * 3600));
  EXPECT_EQ(s.sleepAidTitle, "Waves");
  EXPECT_TRUE(s.isSleepAidPlaying);
  EXPECT_EQ(s.sleepAidStartTime, platform::Date(kStart));
}

TEST_F(SleepAidPlaybackTest, AFailedPlayShowsAsNotPlaying) {
  auto activity = startActivity();
  player->failsToPlay = true;
  manager.setPlayer(player);
  tap();
  EXPECT_FALSE(activity.state()->isSleepAidPlaying);
  EXPECT_NE(manager.playerState(), PlayerState::playing());
  sim.fastForwardBy(1);
  // The one entry is the silent start at volume 0; the 1 s wait would have let a fade-in at 0.3 s
  // appear.
  EXPECT_EQ(player->volumes().size(), 1u);  // no fade-in for what does not play
}

TEST_F(SleepAidPlaybackTest, WithoutAPlayerTheFlagStaysAndWithoutAnActivityNothingIsWritten) {
  auto activity = startActivity(true);
  tap();  // the state says playing: a pause without a player
  EXPECT_TRUE(activity.state()->isSleepAidPlaying);
  EXPECT_TRUE(manager.isFadeOutInProgress());
  // The pause opened a fade-out even without a player; until it is over, the next tap would be
  // ignored.
  sim.fastForwardBy(2);
  ASSERT_TRUE(activity.end(std::nullopt, platform::activities::DismissalPolicy::immediate()));
  manager.setPlayer(player);
  tap();  // no activity: the player still toggles
  EXPECT_TRUE(player->playing);
  EXPECT_FALSE(LiveActivityUtil::getCurrentStateData());
}

TEST_F(SleepAidPlaybackTest, UpdatesNeverWriteANegativeTimeLeft) {
  State s;
  s.originalSleepAidTrackDuration = 100;
  // 100 s minus a position of 250 s would give -150 s, which is clamped to 0.
  EXPECT_EQ(LiveActivityUtil::applySleepAidTap(s, false, 250, platform::Date(5), "en_US").sleepAidTrackDuration, 0);
  s.originalSleepAidTrackDuration.reset();
  const State played = LiveActivityUtil::applySleepAidTap(s, true, std::nullopt, platform::Date(5), "en_US");
  EXPECT_EQ(played.sleepAidTrackDuration, 0);
  EXPECT_EQ(played.sleepAidStartTime, platform::Date(5));
}

TEST_F(SleepAidPlaybackTest, TheFilePlayerAdapterCallsItsCompletions) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("sleep-aid-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "rain.wav").string();
  ASSERT_TRUE(platform::audio::writeRainTrack(path, 2, 8000));
  auto audio = platform::audio::AudioPlayer::open(path, nullptr).value();
  AudioSleepAidPlayer adapter(audio);
  std::vector<bool> outcomes;
  EXPECT_TRUE(adapter.prepareToPlay([&](platform::Status s) { outcomes.push_back(s.ok()); }));
  EXPECT_TRUE(adapter.play([&](platform::Status s) { outcomes.push_back(s.ok()); }));
  // Checked without running the dispatch, so both completions must have been called before their
  // methods returned.
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
  adapter.setVolume(0.6f, 0.9);
  EXPECT_FLOAT_EQ(adapter.volume(), 0.6f);  // where the fade is heading
  EXPECT_FALSE(adapter.latestStoredVolume());
  sim.fastForwardBy(1);
  // The position follows the virtual clock: 1 s forwarded gives 1.0 s played.
  EXPECT_NEAR(adapter.currentTime(), 1.0, 1e-9);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glanceboard
