#include "engine/core/sonar/AudioInputProcessor.h"

#include "engine/core/sonar/ChirpGenerator.h"
#include "tests/engine/support/SonarFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace nocterra {
namespace {

std::vector<double> trainAtVolume(float volume) {
  ChirpGenerator generator(0.05, 1.0, volume);
  return generator.scaledChirp();
}

TEST(AudioInputProcessorTest, SegmentStartsBeforeTheDirectSound) {
  struct Case {
    std::size_t length, loudAt, first, end;
  };
  const Case cases[] = {
      {48000, 200, 0, 9000},
      {48000, 1000, 760, 9760},
      {48000, 241, 1, 9001},
      {48000, 39239, 38999, 47999},  // e = 38 999 still gives 9 000 values
      {48000, 45000, 44760, 47999},  // later: up to, not including, the last sample
      {5000, 10, 0, 4999},
  };
  for (const Case c : cases) {
    std::vector<double> x(c.length, 0.1);
    x[c.loudAt] = 1.0;
    const auto [first, end] = AudioInputProcessor::segmentBounds(x);
    EXPECT_EQ(first, c.first) << "loud sample at " << c.loudAt;
    EXPECT_EQ(end, c.end) << "loud sample at " << c.loudAt;
  }
  // Nothing above the threshold (all values negative): the segment starts at 0.
  EXPECT_EQ(AudioInputProcessor::segmentBounds(std::vector<double>(100, -1.0)).first, 0u);
}

TEST(AudioInputProcessorTest, EchoAtDelayDLiesAtWindowIndexDMinus96) {
  const std::vector<double> train = trainAtVolume(0.05f);
  // The peak lies about 240 lags into the 1 500, so echoes up to about 1 259 samples are seen.
  for (const std::size_t delay : {150u, 400u, 900u, 1250u}) {
    const std::vector<double> history =
        testing::syntheticHistory(train, 48000, 20000, {{delay, 0.5}}, 0.0005, 3);
    const EchoProfile profile = AudioInputProcessor{}.process(history, train);
    ASSERT_EQ(profile.relative_cc.size(), 1200u);
    const auto peak = std::max_element(profile.relative_cc.begin(), profile.relative_cc.end());
    EXPECT_EQ(static_cast<std::size_t>(peak - profile.relative_cc.begin()), delay - 96) << "delay " << delay;
  }
}

TEST(AudioInputProcessorTest, ProfileAxesAndWeights) {
  const std::vector<double> train = trainAtVolume(0.05f);
  const std::vector<double> history = testing::syntheticHistory(train, 48000, 20000, {{400, 0.5}}, 0.001, 5);
  const EchoProfile profile = AudioInputProcessor{}.process(history, train);
  ASSERT_EQ(profile.distances.size(), 1200u);
  EXPECT_NEAR(profile.distances[0], 68.0 / 48000 * 17150, 1e-9);
  EXPECT_NEAR(profile.distances[0], 24.3, 0.05);
  EXPECT_NEAR(profile.distances[1199], 462.7, 0.05);
  EXPECT_NEAR(profile.sos[0], 2.0 * 48000 / 68, 1e-9);
  EXPECT_EQ(profile.weighted_cc[10], profile.relative_cc[10] * profile.distances[10] * profile.distances[10]);
}

TEST(AudioInputProcessorTest, LateCorrelationPeaksPadOrWidenTheWindow) {
  const std::vector<double> train = trainAtVolume(0.05f);
  // A loud click at 10 240 starts the segment at 10 000; the train then lies `lag` samples into it.
  auto profileWithPeakAt = [&](std::size_t lag) {
    std::vector<double> history = testing::syntheticHistory(train, 48000, 10000 + lag, {}, 0.0, 1);
    history[10240] = 2.0;
    return AudioInputProcessor{}.process(history, train);
  };
  const EchoProfile padded = profileWithPeakAt(1000);
  ASSERT_EQ(padded.relative_cc.size(), 1200u);
  EXPECT_GT(padded.relative_cc[0], 0.0);
  for (std::size_t i = 404; i < 1200; ++i) {
    ASSERT_EQ(padded.relative_cc[i], 0.0) << i;
  }
  // Within the last 96 lags the window falls back to the whole correlation.
  const EchoProfile whole = profileWithPeakAt(1450);
  EXPECT_EQ(whole.relative_cc.size(), 1500u);
  EXPECT_EQ(whole.weighted_cc.size(), 1200u);
  EXPECT_EQ(whole.distances.size(), 1200u);
}

TEST(AudioInputProcessorTest, DegenerateInputs) {
  const AudioInputProcessor processor;
  const EchoProfile empty = processor.process({}, trainAtVolume(0.05f));
  EXPECT_TRUE(empty.relative_cc.empty() && empty.distances.empty() && empty.sos.empty());
  // Before the first chirp: no kernel, a flat zero window.
  const EchoProfile silent = processor.process(std::vector<double>(48000, 0.25), {});
  ASSERT_EQ(silent.relative_cc.size(), 1200u);
  EXPECT_TRUE(std::all_of(silent.relative_cc.begin(), silent.relative_cc.end(), [](double v) { return v == 0.0; }));
  // A history shorter than the train swaps the roles of signal and kernel.
  EXPECT_EQ(processor.process(std::vector<double>(3000, 0.5), trainAtVolume(0.05f)).relative_cc.size(), 1200u);
}

// The sonar hands the history over as the microphone's float buffers: the profile must be the one
// of the whole history widened, whatever the buffers' sizes and wherever the direct sound falls.
TEST(AudioInputProcessorTest, PiecesGiveTheProfileOfTheWholeHistory) {
  const std::vector<double> train = trainAtVolume(0.05f);
  struct Case {
    const char* name;
    std::size_t length, directAt;
    std::vector<std::size_t> sizes;  // the pieces, oldest first; the last one takes the rest
    double offset = 0.0;             // added to every sample
  };
  const std::vector<Case> cases = {
      {"a full second in tap buffers", 48000, 20000, {4800, 4800, 4800, 4800, 4800, 4800, 4800, 4800, 4800}},
      {"direct sound on a buffer boundary", 48000, 19200, {4800, 4800, 4800, 4800}},
      {"direct sound in the first 240 samples", 48000, 100, {4800}},
      {"uneven and empty pieces", 30000, 12000, {1, 0, 7000, 4999, 0, 13}},
      {"one piece", 48000, 30000, {}},
      {"shorter than the train", 3000, 0, {1000}},
      {"nothing above the threshold", 48000, 20000, {4800, 4800}, -1.0},
  };
  const AudioInputProcessor processor;
  // One profile and workspace for every case, as the sonar keeps them from tick to tick.
  EchoProfile reused;
  AudioInputProcessor::Workspace workspace;
  for (const Case& c : cases) {
    const std::vector<double> heard = testing::syntheticHistory(train, c.length, c.directAt, {{400, 0.3}}, 0.001, 7);
    std::vector<float> samples(heard.size());
    std::vector<double> widened(heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
      samples[i] = static_cast<float>(heard[i] + c.offset);
      widened[i] = static_cast<double>(samples[i]);
    }
    std::vector<AudioInputProcessor::HistoryPiece> pieces;
    std::size_t at = 0;
    for (std::size_t k = 0; k <= c.sizes.size(); ++k) {
      const std::size_t size = k < c.sizes.size() ? c.sizes[k] : samples.size() - at;
      const std::span<const float> piece(samples.data() + at, size);
      pieces.push_back({piece, piece.empty() ? 0.0f : *std::max_element(piece.begin(), piece.end())});
      at += size;
    }
    processor.process(pieces, train, reused, workspace);
    EXPECT_EQ(reused, processor.process(widened, train)) << c.name;
  }
  processor.process({}, train, reused, workspace);
  EXPECT_EQ(reused, EchoProfile{});
}

}  // namespace
}  // namespace nocterra
