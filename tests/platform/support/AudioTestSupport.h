// Shared set-up of the audio tests: simulated dispatch from a fixed date and a shared session in
// its first state, recording allowed.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform::audio::testing {

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : sim(Date(800000000.0)) {
    AudioSession::sharedInstance().reset();
    EXPECT_TRUE(AudioSession::sharedInstance().setCategory(Category::playAndRecord, Mode::defaultMode, kDefaultToSpeaker).ok());
  }
  ~AudioTest() override { AudioSession::sharedInstance().reset(); }

  dispatch::SimulatedDispatch sim;
};

// Keeps what the speaker played; the microphone hears a scripted function of the sample index.
class ScriptedBackend final : public AudioBackend {
 public:
  std::string description() const override { return "scripted"; }
  std::vector<float> speaker;
  std::vector<Date> cycleTimes;
  std::vector<bool> toldSilent;  // per cycle: whether the engine said the speaker was all +0
  std::function<float(std::size_t)> microphoneSignal = [](std::size_t) { return 0.0f; };

 protected:
  void doRender(Date time, std::span<const float> played, std::span<float> microphone) override {
    cycleTimes.push_back(time);
    toldSilent.push_back(speakerKnownSilent());
    for (std::size_t i = 0; i < microphone.size(); ++i) microphone[i] = microphoneSignal(heard_ + i);
    heard_ += microphone.size();
    speaker.insert(speaker.end(), played.begin(), played.end());
  }

 private:
  std::size_t heard_ = 0;
};

}  // namespace platform::audio::testing
