#include "tests/platform/support/AudioTestSupport.h"

#include "platform/scenario/SimulatedBedroom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform::audio {
namespace {

using scenario::Movement;
using scenario::Scenario;
using scenario::SimulatedBedroom;

Scenario quietRoom() {
  Scenario s;
  s.start = Date(1000);
  s.duration = 600;
  s.hypnogram = {{0, scenario::SleepStage::deep}};
  s.movements = {{100, 4, 1.0}};
  s.bedroom.reflections = {{1.5, 0.2}};
  s.bedroom.noiseLevelDb = -200;  // practically silent
  return s;
}

// Renders one cycle with a click at the first sample and returns the microphone's samples.
std::vector<float> clickResponse(SimulatedBedroom& room, Date when) {
  std::vector<float> speaker(4800, 0.0f), microphone(4800, 0.0f);
  speaker[0] = 1.0f;
  EXPECT_TRUE(room.open(when, true).ok());
  room.render(when, speaker, microphone);
  return microphone;
}

std::size_t peakNear(const std::vector<float>& signal, double expected) {
  const auto from = static_cast<std::size_t>(expected) - 5, to = static_cast<std::size_t>(expected) + 6;
  return static_cast<std::size_t>(std::max_element(signal.begin() + static_cast<std::ptrdiff_t>(from),
                                                   signal.begin() + static_cast<std::ptrdiff_t>(to), [](float a, float b) {
                                                     return std::abs(a) < std::abs(b);
                                                   }) - signal.begin());
}

TEST(SimulatedBedroomTest, EchoesArriveAfterTheirPathsDelays) {
  SimulatedBedroom room(quietRoom());
  const auto mic = clickResponse(room, Date(1010));
  const double perMetre = 48000.0 / 343.0;
  const struct {
    double delaySamples;
    double gain;
  } paths[] = {
      {0.12 * perMetre, 1.0},  // inside the phone
      {2 * 1.5 * perMetre, 0.2},  // the wall
  };
  for (const auto& path : paths) {
    const std::size_t at = peakNear(mic, path.delaySamples);
    EXPECT_NEAR(static_cast<double>(at), path.delaySamples, 1.0);
    EXPECT_NEAR(std::abs(mic[at]), path.gain, 0.25 * path.gain);
  }
  // The chest, 0.7 m away, within a breath's travel.
  const auto chest = room.sleeperAt(10)[0];
  EXPECT_NEAR(chest.distanceMetres, 0.7, 0.004);
  const std::size_t at = peakNear(mic, 2 * chest.distanceMetres * perMetre);
  EXPECT_GT(std::abs(mic[at]), 0.5 * chest.gain);
}

TEST(SimulatedBedroomTest, BreathingMovesTheChestAndAMovementShakesEveryPart) {
  SimulatedBedroom room(quietRoom());
  double breathMin = 10, breathMax = 0, moveTravel = 0;
  for (double t = 20; t < 40; t += 0.05) {  // still, deep sleep
    const double d = room.sleeperAt(t)[0].distanceMetres;
    breathMin = std::min(breathMin, d);
    breathMax = std::max(breathMax, d);
  }
  const auto before = room.sleeperAt(99.9);
  double gainChange = 0;
  for (double t = 100; t < 104; t += 0.05) {
    const auto now = room.sleeperAt(t);
    for (std::size_t k = 0; k < now.size(); ++k) {
      moveTravel = std::max(moveTravel, std::abs(now[k].distanceMetres - before[k].distanceMetres));
      if (before[k].gain > 0) gainChange = std::max(gainChange, std::abs(now[k].gain / before[k].gain - 1));
    }
  }
  EXPECT_NEAR(breathMax - breathMin, 0.006, 0.0015);  // 6 mm of travel
  EXPECT_GT(moveTravel, 0.02);
  EXPECT_GT(gainChange, 0.2);
  // A hand reflects only while it moves.
  EXPECT_EQ(before.back().gain, 0.0);
  EXPECT_GT(room.sleeperAt(102).back().gain, 0.0);
}

TEST(SimulatedBedroomTest, SameScenarioSameSignalWhereverTheRunStarts) {
  Scenario s = quietRoom();
  s.bedroom.noiseLevelDb = -60;
  SimulatedBedroom a(s), b(s);
  const auto first = clickResponse(a, Date(1100.1));
  const auto second = clickResponse(b, Date(1100.1));
  EXPECT_EQ(first, second);
  s.seed = 2;
  SimulatedBedroom c(s);
  EXPECT_NE(clickResponse(c, Date(1100.1)), first);
}

// The speaker's past stays audible across cycles shorter than the room's longest echo, and a
// silent stretch after it stays silent: the same samples as one long cycle, to the bit.
TEST(SimulatedBedroomTest, ShortCyclesSoundLikeOneLongCycle) {
  Scenario s = quietRoom();
  s.bedroom.noiseLevelDb = -60;
  SimulatedBedroom whole(s), pieces(s);
  const Date when(1010);
  std::vector<float> speaker(4096, 0.0f), expected(4096);
  speaker[0] = 1.0f;
  speaker[2000] = -0.5f;
  ASSERT_TRUE(whole.open(when, true).ok());
  whole.render(when, speaker, expected);
  ASSERT_TRUE(pieces.open(when, true).ok());
  constexpr std::size_t kCycle = 128;  // shorter than the wall's echo (420 samples)
  std::vector<float> got(4096);
  for (std::size_t at = 0; at < speaker.size(); at += kCycle) {
    pieces.render(when + static_cast<double>(at) / 48000.0, std::span(speaker).subspan(at, kCycle),
                  std::span(got).subspan(at, kCycle));
  }
  EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0);
}

// Sounds that go on from one cycle into the next (bursts across the cycles' boundaries, two clicks
// closer than a filter's length on either side of one), the same burst heard again and again, and
// speakers that stop before the cycle's end: the same samples as one long cycle, to the bit.
TEST(SimulatedBedroomTest, SoundsAcrossCyclesSoundLikeOneLongCycle) {
  Scenario s = quietRoom();
  s.bedroom.noiseLevelDb = -60;
  std::vector<float> speaker(9600, 0.0f), expected(9600);
  for (const std::size_t at : {100, 940, 1900, 4780, 6700}) {
    for (std::size_t i = 0; i < 40; ++i) speaker[at + i] = 0.3f * static_cast<float>(std::sin(0.7 * static_cast<double>(i)));
  }
  for (const std::size_t at : {2875, 2885, 7675, 7685, 9599}) speaker[at] = 0.25f;
  const Date when(1010);
  SimulatedBedroom whole(s);
  ASSERT_TRUE(whole.open(when, true).ok());
  whole.render(when, speaker, expected);
  const struct {
    std::size_t cycle;
    bool speakerStopsEarly;  // the speaker's buffer ends at its last sounding sample
  } cases[] = {{128, false}, {960, false}, {960, true}, {4800, true}};  // whole blocks of the sleeper's geometry
  for (const auto& c : cases) {
    SimulatedBedroom pieces(s);
    ASSERT_TRUE(pieces.open(when, true).ok());
    std::vector<float> got(9600);
    for (std::size_t at = 0; at < speaker.size(); at += c.cycle) {
      const std::size_t length = std::min(c.cycle, speaker.size() - at);
      std::size_t played = length;
      while (c.speakerStopsEarly && played > 0 && speaker[at + played - 1] == 0.0f) --played;
      pieces.render(when + static_cast<double>(at) / 48000.0, std::span(speaker).subspan(at, played),
                    std::span(got).subspan(at, length));
    }
    EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0)
        << "cycles of " << c.cycle << (c.speakerStopsEarly ? ", the speaker stopping early" : "");
  }
}

// FNV-1a over the samples' bits.
std::uint64_t digest(std::uint64_t h, std::span<const float> samples) {
  for (const float sample : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &sample, sizeof bits);
    for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 0x100000001b3ull;
  }
  return h;
}

// The sonar's chirp trains every half second, louder and softer by turns, as the speaker plays them
// cycle by cycle from `from` seconds into the sample night for `seconds`; the microphone's digest.
std::uint64_t sonarWindow(double from, double seconds) {
  std::vector<float> train;
  for (int b = 0; b < 5; ++b) {
    for (int i = 0; i < 240; ++i) {
      const double t = i / 48000.0;
      train.push_back(static_cast<float>(std::pow(std::sin(M_PI * i / 239), 0.25) *
                                         std::sin(2 * M_PI * (19000.0 * t + 4000.0 / (2.0 * 239 / 48000.0) * t * t))));
    }
    train.insert(train.end(), 1260, 0.0f);
  }
  const scenario::Scenario& night = scenario::sampleNight();
  SimulatedBedroom room(night);
  EXPECT_TRUE(room.open(night.start + from, true).ok());
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::vector<float> speaker(4800), microphone(4800);
  const auto cycles = static_cast<std::size_t>(seconds * 10);
  for (std::size_t c = 0; c < cycles; ++c) {
    const float volume = (c / 15) % 2 == 0 ? 0.005f : 0.0021f;
    for (std::size_t i = 0; i < 4800; ++i) {
      const std::size_t at = (c % 5) * 4800 + i;  // within the half second
      speaker[i] = at < train.size() ? volume * train[at] : 0.0f;
    }
    room.render(night.start + from + static_cast<double>(c) * 0.1, speaker, microphone);
    h = digest(h, microphone);
  }
  return h;
}

// The sample night's bedroom is one fixed realisation for its seed: these digests pin it, so that
// a faster rendering that changes a single bit of the microphone shows here (a movement begins 56.7 s
// in; at 1 800 s the sleeper lies still in deep sleep).
TEST(SimulatedBedroomTest, TheSampleNightSoundsTheSameToTheBit) {
  EXPECT_EQ(sonarWindow(55.0, 4.0), 0xdf6f17fe19a64c08ull);
  EXPECT_EQ(sonarWindow(1800.0, 3.0), 0x192c58fe0cdd0dc6ull);
}

TEST(SimulatedBedroomTest, NoiseFollowsTheScenarioLevel) {
  Scenario s = quietRoom();
  s.movements.clear();
  s.bedroom.noiseLevelDb = -40;
  SimulatedBedroom room(s);
  std::vector<float> speaker(48000, 0.0f), mic(48000);
  ASSERT_TRUE(room.open(Date(1000), true).ok());
  room.render(Date(1000), speaker, mic);
  double power = 0;
  for (float v : mic) power += static_cast<double>(v) * static_cast<double>(v);
  EXPECT_NEAR(10 * std::log10(power / 48000), -40, 0.5);
}

// A still room's noise is the same samples however the engine cuts its cycles: cycles too short
// for the processor's vector path, just long enough for it, and long ones with a remainder.
TEST(SimulatedBedroomTest, NoiseIsTheSameHoweverTheCyclesCutIt) {
  Scenario s = quietRoom();
  s.movements.clear();
  s.bedroom.noiseLevelDb = -40;
  const Date when(1010);
  const std::vector<float> speaker(9600, 0.0f);
  std::vector<float> expected(9600);
  SimulatedBedroom whole(s);
  ASSERT_TRUE(whole.open(when, true).ok());
  whole.render(when, speaker, expected);
  for (const std::size_t cycle : {1, 7, 39, 41, 83, 4799}) {
    SimulatedBedroom pieces(s);
    ASSERT_TRUE(pieces.open(when, true).ok());
    std::vector<float> got(9600);
    for (std::size_t at = 0; at < speaker.size(); at += cycle) {
      const std::size_t length = std::min(cycle, speaker.size() - at);
      pieces.render(when + static_cast<double>(at) / 48000.0, std::span(speaker).subspan(at, length),
                    std::span(got).subspan(at, length));
    }
    EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0) << "cycles of " << cycle;
  }
}

}  // namespace
}  // namespace platform::audio
