/*
 * Checks the file player: opening, position, fades, loops and timed starts. A generated rain track
 * is written to a temporary directory, opened by the player and played under a simulated clock, so
 * positions and gains can be compared with exact numbers. What is played can go to a sink, in
 * memory or in a file, whose samples are then compared with the source. The tests depend on moving
 * the clock by hand, as nothing else lets playback go on.
 */
#include "platform/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/RainNoise.h"

namespace platform::audio {
namespace {

using dispatch::SimulatedDispatch;

class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change; the result
    // is copied into `directory`.
    std::string pattern = (std::filesystem::temp_directory_path() / "player-test-XXXXXX").string();
    directory = mkdtemp(pattern.data());
    track = directory + "/rain.wav";
    ASSERT_TRUE(writeRainTrack(track, 4.0, 8000));
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  // On failure this records the error and returns null without ending the test. Without a sink the
  // player still keeps time, which is enough for the tests of position and volume.
  std::shared_ptr<AudioPlayer> open(std::shared_ptr<AudioSink> sink = nullptr) {
    auto player = AudioPlayer::open(track, std::move(sink));
    EXPECT_TRUE(player) << (player ? "" : player.error().describe());
    return player ? player.value() : nullptr;
  }
  SimulatedDispatch sim{Date(100)};
  std::string directory, track;
};

TEST_F(AudioPlayerTest, MissingEmptyAndUndecodableFilesAreClearErrors) {
  auto missing = AudioPlayer::open(directory + "/none.wav", nullptr);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().where, directory + "/none.wav");
  std::ofstream(directory + "/text.wav") << "not a sound";
  auto text = AudioPlayer::open(directory + "/text.wav", nullptr);
  ASSERT_FALSE(text);
  EXPECT_NE(text.error().message.find("cannot decode"), std::string::npos);
  // This file is a proper recording with no samples in it; it is refused too, as is the directory
  // in the next check.
  ASSERT_TRUE(writeRainTrack(directory + "/empty.wav", 0, 8000));
  EXPECT_FALSE(AudioPlayer::open(directory + "/empty.wav", nullptr));
  EXPECT_FALSE(AudioPlayer::open(directory, nullptr));
}

TEST_F(AudioPlayerTest, PlaysPausesAndResumesFromThePausedPosition) {
  auto player = open();
  EXPECT_DOUBLE_EQ(player->duration(), 4.0);
  EXPECT_TRUE(player->play());
  sim.fastForwardBy(1.0);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
  player->pause();
  // The five seconds spent paused must not count towards the position.
  sim.fastForwardBy(5);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
  EXPECT_TRUE(player->play());
  sim.fastForwardBy(0.5);
  EXPECT_NEAR(player->currentTime(), 1.5, 1e-9);
  // Setting the position takes effect at once, while playing and without the clock moving.
  player->setCurrentTime(3);
  EXPECT_NEAR(player->currentTime(), 3.0, 1e-9);
  player->setCurrentTime(99);  // clamped to the track
  // The position was clamped to the end at 4 s, so the next moment of playing is enough to stop
  // the player.
  sim.fastForwardBy(0.01);
  EXPECT_FALSE(player->isPlaying());
  player->setCurrentTime(0);
  player->setRate(2);
  EXPECT_TRUE(player->play());
  // At twice the rate, one second of the clock covers two seconds of the track.
  sim.fastForwardBy(1);
  EXPECT_NEAR(player->currentTime(), 2.0, 1e-9);
}

TEST_F(AudioPlayerTest, FadesAreExactUnderVirtualTimeAndStartFromTheGainHeard) {
  auto player = open();
  player->setVolume(0);
  player->setVolume(1, 0.9);
  EXPECT_FLOAT_EQ(player->volume(), 0);
  EXPECT_FLOAT_EQ(player->targetVolume(), 1);
  // The player is not playing in this test: the fade follows the clock alone. 0.45 s of 0.9 s is
  // half the way.
  sim.advanceClock(0.45);
  EXPECT_FLOAT_EQ(player->volume(), 0.5f);
  player->setVolume(0, 0.9);  // mid-fade: from 0.5 down
  EXPECT_FLOAT_EQ(player->volume(), 0.5f);
  sim.advanceClock(0.45);
  // The second fade covers 0.5 to 0 in 0.9 s, so half of it leaves 0.25. Had it started from the
  // old target of 1, this would be 0.5.
  EXPECT_FLOAT_EQ(player->volume(), 0.25f);
  sim.advanceClock(0.45);
  EXPECT_FLOAT_EQ(player->volume(), 0);
  sim.advanceClock(10);
  EXPECT_FLOAT_EQ(player->volume(), 0);
  player->setVolume(2);  // clamped
  EXPECT_FLOAT_EQ(player->volume(), 1);
}

TEST_F(AudioPlayerTest, TheSinkHearsWhatPlaysAtTheGainOfEachMoment) {
  auto sink = std::make_shared<MemorySink>();
  auto player = open(sink);
  player->setVolume(0);
  ASSERT_TRUE(player->play());
  // No time passes between play and this call, so the fade starts with the first sample.
  player->setVolume(1, 1.0);
  sim.fastForwardBy(2.0);
  player->pause();
  const auto samples = sink->samples();
  ASSERT_EQ(samples.size(), 16000u);  // 2 s at 8000 Hz
  EXPECT_EQ(sink->sampleRate(), 8000);
  // Generated with the same length and rate as the track written in SetUp, so sample indexes
  // match.
  const auto source = rainNoise(4.0, 8000);
  EXPECT_FLOAT_EQ(samples[0], 0);
  EXPECT_NEAR(samples[4000], source[4000] * 0.5f, 1e-6);  // half way through the fade
  // Sample 12 000 is at 1.5 s, after the fade's end at 1 s, so the source comes through unchanged.
  EXPECT_FLOAT_EQ(samples[12000], source[12000]);
}

TEST_F(AudioPlayerTest, LoopsThenStopsAtTheEndAndSaysSo) {
  auto player = open();
  int finished = 0;
  player->setFinishHandler([&] { ++finished; });
  // One loop means one repeat after the first pass, 8 s in total. At 6 s the position is 6 - 4 = 2
  // s.
  player->setNumberOfLoops(1);
  ASSERT_TRUE(player->play());
  sim.fastForwardBy(6);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 2.0, 1e-9);
  // At 9 s the second pass is over: the position is back at 0, and the handler has run once, not
  // once per pass.
  sim.fastForwardBy(3);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_DOUBLE_EQ(player->currentTime(), 0);
  EXPECT_EQ(finished, 1);
}

TEST_F(AudioPlayerTest, PlaysAtATimeOfTheDeviceClock) {
  auto sink = std::make_shared<WavFileSink>(directory + "/out.wav");
  auto player = open(sink);
  // The start is set 2 s ahead, so the position stays at 0 after one second and reaches 0.5 s
  // after two and a half.
  ASSERT_TRUE(player->play(player->deviceCurrentTime() + 2));
  sim.fastForwardBy(1);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0);
  sim.fastForwardBy(1.5);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
  player->stop();
  ASSERT_TRUE(sink->finish());
  auto written = AudioPlayer::open(directory + "/out.wav", nullptr);
  ASSERT_TRUE(written);
  // The file holds just the half second that was played; the wait before the start is not written
  // as silence.
  EXPECT_NEAR(written.value()->duration(), 0.5, 1e-3);
}

}  // namespace
}  // namespace platform::audio
