/*
 * Checks the audio session: its category, activation, volume observers and interruption notices.
 * Most of it works on the one shared session, and the tests count on finding it inactive and set
 * to play and record, with changes by earlier tests gone. Observers and notices report back
 * through callbacks that run before the call that caused them returns.
 */
#include "tests/platform/support/AudioTestSupport.h"

#include <any>

namespace platform::audio {
namespace {

using testing::AudioTest;

TEST_F(AudioTest, CategoryAndActivation) {
  AudioSession& shared = AudioSession::sharedInstance();
  EXPECT_EQ(shared.category(), Category::playAndRecord);
  EXPECT_EQ(shared.categoryOptions(), kDefaultToSpeaker);
  EXPECT_TRUE(shared.allowsRecording());
  // Default-to-speaker only makes sense while playing and recording.
  EXPECT_FALSE(shared.setCategory(Category::playback, Mode::defaultMode, kDefaultToSpeaker).ok());
  // A refused change leaves the earlier category in place.
  EXPECT_EQ(shared.category(), Category::playAndRecord);

  EXPECT_TRUE(shared.setActive(true).ok());
  EXPECT_TRUE(shared.isActive());
  // The error stays in force for activations until it is cleared with an empty value, as happens
  // below.
  shared.setActivationError("Session activation failed");
  auto refused = shared.setActive(true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "Session activation failed");
  shared.setActivationError(std::nullopt);
  EXPECT_TRUE(shared.setActive(true).ok());
}

TEST_F(AudioTest, ASeparateSessionKeepsItsOwnSettings) {
  AudioSession other;
  ASSERT_TRUE(other.setCategory(Category::record, Mode::measurement, 0).ok());
  ASSERT_TRUE(other.setActive(true).ok());
  EXPECT_EQ(AudioSession::sharedInstance().category(), Category::playAndRecord);
  EXPECT_FALSE(AudioSession::sharedInstance().isActive());
}

TEST_F(AudioTest, VolumeObservationRunsOnEachChangeWhileAlive) {
  AudioSession& shared = AudioSession::sharedInstance();
  std::vector<float> seen;
  // Observation lasts as long as the returned handle. The callback gets no value and reads the
  // session, so the new volume must be stored before it is called.
  auto watch = shared.observeOutputVolume([&] { seen.push_back(shared.outputVolume()); });
  shared.setOutputVolume(0.8f);
  shared.setOutputVolume(0.8f);  // no change, no call
  shared.setOutputVolume(1.7f);  // clamped
  watch.reset();
  shared.setOutputVolume(0.1f);
  // Three of the settings were made under observation but two calls are seen: the repeated 0.8 is
  // dropped, and 1.7 arrives as 1.0. The 0.1 set after the reset changes the volume unobserved.
  EXPECT_EQ(seen, (std::vector<float>{0.8f, 1.0f}));
  EXPECT_EQ(shared.outputVolume(), 0.1f);
}

TEST_F(AudioTest, InterruptionsArePostedBySharedSessionWithTheirType) {
  AudioSession& shared = AudioSession::sharedInstance();
  std::vector<std::pair<const void*, std::uint64_t>> seen;
  auto& centre = dispatch::NotificationCenter::defaultCenter();
  const auto token = centre.addObserver(kAudioSessionInterruptionNotification, nullptr, nullptr,
                                        [&](const dispatch::Notification& n) {
                                          // The cast asks for exactly this integer type and throws
                                          // for another, and `at` throws if the key is missing, so
                                          // the notice's content is checked as well.
                                          seen.emplace_back(n.object, std::any_cast<std::uint64_t>(
                                                                          n.userInfo.at(kAudioSessionInterruptionTypeKey)));
                                        });
  ASSERT_TRUE(shared.setActive(true).ok());
  shared.beginInterruption();
  // The interruption itself takes the session out of its active state.
  EXPECT_FALSE(shared.isActive());
  shared.endInterruption();
  // The centre is shared by the process and the callback refers to the local `seen`, so the
  // observer has to go before the test returns.
  centre.removeObserver(token);
  ASSERT_EQ(seen.size(), 2u);
  // Type 1 marks the beginning and 0 the end, and the object is the shared session's address.
  EXPECT_EQ(seen[0], std::make_pair(static_cast<const void*>(&shared), std::uint64_t{1}));
  EXPECT_EQ(seen[1], std::make_pair(static_cast<const void*>(&shared), std::uint64_t{0}));
}

}  // namespace
}  // namespace platform::audio
