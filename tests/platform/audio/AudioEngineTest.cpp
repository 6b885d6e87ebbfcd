/*
 * Drives the audio engine with a scripted back end under simulated time and checks the exact
 * samples that reach taps and the speaker. A test wires nodes to an engine, starts it and moves
 * the simulated clock on; the back end makes up the microphone signal and records the speaker,
 * while taps collect what passes a node. Sound moves in cycles of 4800 frames, a tenth of a second
 * at 48 000 Hz, so the span the clock moves fixes how many cycles have run. The back end and
 * output volume belong to the shared session, not to an engine, so they also hold for the engines
 * that some tests build locally.
 */
#include "tests/platform/support/AudioTestSupport.h"

#include "platform/audio/AudioEngine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform::audio {
namespace {

using testing::AudioTest;
using testing::ScriptedBackend;

const AudioFormat kMono48k = AudioFormat::standard(48000, 1);

struct Delivered {
  std::vector<float> samples;
  Date when;
};

class AudioEngineTest : public AudioTest {
 protected:
  // The body runs after the members below are initialised, so `backend` already points to an
  // object here, and `engine` is constructed before the session is given that back end.
  AudioEngineTest() { AudioSession::sharedInstance().setBackend(backend); }

  // The microphone tapped through `through` (the input itself when null).
  void tapMicrophone(std::shared_ptr<AudioNode> through = nullptr, std::uint32_t size = 4800) {
    if (through) {
      engine.attach(through);
      engine.connect(engine.inputNode(), through, kMono48k);
    } else {
      through = engine.inputNode();
    }
    through->installTap(0, size, kMono48k, [this](const AudioPCMBuffer& buffer, Date when) {
      // The range constructor copies the samples out, so a record stays valid whatever becomes of
      // the buffer after the callback. Channel 0 is the whole sound, the format being mono.
      delivered.push_back({std::vector<float>(buffer.channelData(0), buffer.channelData(0) + buffer.frameLength()), when});
    });
  }

  std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
  AudioEngine engine;
  std::vector<Delivered> delivered;
};

TEST_F(AudioEngineTest, TapDeliversMicrophoneBuffersEveryTenthOfASecondInOrder) {
  // The signal is the frame's own index, so a sample's value tells its place in the stream. A
  // float holds whole numbers exactly up to 2^24, far above the 48 000 used here.
  backend->microphoneSignal = [](std::size_t i) { return static_cast<float>(i); };
  tapMicrophone();
  const Date start = sim.now();
  ASSERT_TRUE(engine.start().ok());
  EXPECT_TRUE(engine.isRunning());
  sim.fastForwardBy(0.05);
  EXPECT_TRUE(delivered.empty());  // the first buffer is delivered once its span has passed
  sim.fastForwardBy(0.95);
  ASSERT_EQ(delivered.size(), 10u);
  for (std::size_t b = 0; b < delivered.size(); ++b) {
    ASSERT_EQ(delivered[b].samples.size(), 4800u);
    // Buffer 3, for example, starts with sample 14 400 and carries a time 0.3 s after the start:
    // the time is that of the buffer's first frame, not of its delivery at 0.4 s.
    EXPECT_EQ(delivered[b].samples.front(), static_cast<float>(b * 4800));
    EXPECT_NEAR(delivered[b].when - start, 0.1 * static_cast<double>(b), 1e-6);
  }
  engine.stop();
  EXPECT_FALSE(engine.isRunning());
  // A further second would bring ten more buffers if stopping left a cycle pending.
  sim.fastForwardBy(1.0);
  EXPECT_EQ(delivered.size(), 10u);
}

// A tap that keeps the samples' storage and leaves other storage (holding stale values) in the
// buffer still hears each cycle whole: the engine writes what it gets back all over, silence too.
TEST_F(AudioEngineTest, TapMayTakeTheSamplesOverAndLeaveOtherStorage) {
  std::vector<std::vector<float>> kept;
  // The plain pass has to come first: it fills `kept`, which the pass that takes the storage over
  // is compared with.
  for (const bool takesOver : {false, true}) {
    AudioEngine local;
    auto player = std::make_shared<AudioPlayerNode>();
    local.attach(player);
    local.connect(player, local.mainMixerNode(), kMono48k);
    std::vector<std::vector<float>> heard;
    player->installTap(0, 4800, kMono48k, [&](AudioPCMBuffer& buffer, Date) {
      if (!takesOver) {
        heard.emplace_back(buffer.channelData(0), buffer.channelData(0) + buffer.frameLength());
        return;
      }
      heard.push_back(buffer.releaseSamples());
      // The stale value 7 differs from the sound (0.25) and from silence (0), so a sample the
      // engine failed to overwrite in a later cycle would show up in the comparison.
      buffer = AudioPCMBuffer(kMono48k, std::vector<float>(4800, 7.0f));
    });
    // 6000 frames are one cycle and a quarter: the first cycle is all sound, the second has 1200
    // frames of sound and 3600 of silence.
    AudioPCMBuffer sound(kMono48k, 6000);
    sound.setFrameLength(6000);
    std::fill_n(sound.channelData(0), 6000, 0.25f);
    player->scheduleBuffer(sound);
    player->play();
    ASSERT_TRUE(local.start().ok());
    // Four cycles end within 0.45 s; the fifth is still open when the engine stops and is not
    // heard.
    sim.fastForwardBy(0.45);  // sound, sound then silence, silence, silence
    local.stop();
    ASSERT_EQ(heard.size(), 4u);
    if (!takesOver) {
      // Index 1199 of the second cycle is frame 4800 + 1199 = 5999, the last of the sound, so the
      // next one must be silent.
      EXPECT_EQ(heard[1][1199], 0.25f);
      EXPECT_EQ(heard[1][1200], 0.0f);
      EXPECT_EQ(heard[3], std::vector<float>(4800, 0.0f));
      kept = heard;
    } else {
      EXPECT_EQ(heard, kept);
    }
  }
}

TEST_F(AudioEngineTest, TapBufferSizesNeedNotMatchTheCycle) {
  // 7000 frames span more than one cycle, so the tap has to gather across cycles: after two it
  // holds 9600 frames, delivers 7000 and carries 2600 on. After ten, 6000 frames are left over and
  // are not handed out as a short buffer.
  tapMicrophone(nullptr, 7000);
  ASSERT_TRUE(engine.start().ok());
  sim.fastForwardBy(1.0);  // 48 000 frames: six whole buffers of 7 000
  ASSERT_EQ(delivered.size(), 6u);
  // Times follow the frames in the buffers, about 0.146 s apart, and are not rounded to the
  // cycle's tenth of a second.
  EXPECT_NEAR(delivered[1].when - delivered[0].when, 7000 / 48000.0, 1e-6);
}

// One engine goes through the refusals in turn, which also shows that a refused start leaves it
// able to start once the cause is gone.
TEST_F(AudioEngineTest, StartRefusals) {
  tapMicrophone();
  backend->setMicrophoneBusy(true);
  // A busy microphone shows as a format with no channels, which a caller can check before it tries
  // to start.
  EXPECT_EQ(engine.inputNode()->inputFormat(0).channelCount, 0u);
  auto busy = engine.start();
  ASSERT_FALSE(busy.ok());
  EXPECT_NE(busy.error().message.find("in use"), std::string::npos);
  EXPECT_FALSE(engine.isRunning());

  backend->setMicrophoneBusy(false);
  // The microphone is free again at this point, so the category, which does not allow recording,
  // is the one reason left for the refusal.
  ASSERT_TRUE(AudioSession::sharedInstance().setCategory(Category::playback, Mode::defaultMode, 0).ok());
  auto playbackOnly = engine.start();
  ASSERT_FALSE(playbackOnly.ok());
  EXPECT_NE(playbackOnly.error().message.find("category"), std::string::npos);

  ASSERT_TRUE(AudioSession::sharedInstance().setCategory(Category::playAndRecord, Mode::defaultMode, 0).ok());
  EXPECT_TRUE(engine.start().ok());
  EXPECT_TRUE(engine.start().ok());  // a second start of a running engine changes nothing
}

TEST_F(AudioEngineTest, PlayerReachesTheSpeakerAtTheOutputRateAndVolume) {
  // The sound is a constant 1, so half the volume must give 0.5 at the speaker.
  AudioSession::sharedInstance().setOutputVolume(0.5f);
  auto player = std::make_shared<AudioPlayerNode>();
  engine.attach(player);
  engine.connect(player, engine.mainMixerNode(), kMono48k);
  ASSERT_TRUE(engine.start().ok());
  // The played length is 100 * 48000 / rate: 24 000 Hz doubles it to 200. 44 000 Hz gives 109.09,
  // which is why the count below is allowed to be one frame off.
  const struct {
    double rate;
    std::size_t playedFrames;  // at 48 000 Hz
  } cases[] = {{48000, 100}, {24000, 200}, {44000, 110}};
  // The player stays connected at 48 000 Hz while the buffers bring rates of their own, so the
  // conversion has to happen per buffer, on an engine that keeps running.
  for (const auto& c : cases) {
    backend->speaker.clear();
    AudioPCMBuffer buffer(AudioFormat::standard(c.rate, 1), 100);
    buffer.setFrameLength(100);
    std::fill_n(buffer.channelData(0), 100, 1.0f);
    player->scheduleBuffer(buffer);
    player->play();
    // Two whole cycles hold even the longest case of 200 frames, and they leave the clock on a
    // cycle boundary, so the next sound starts at the front of the cleared speaker record.
    sim.fastForwardBy(0.2);
    // Counting the samples that are not zero measures the sound's length, because the sound itself
    // contains no zeros.
    const auto sounding = static_cast<std::size_t>(
        std::count_if(backend->speaker.begin(), backend->speaker.end(), [](float s) { return s != 0.0f; }));
    EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(c.playedFrames), 1.0) << c.rate;
    EXPECT_FLOAT_EQ(backend->speaker.front(), 0.5f) << c.rate;
  }
  player->stop();
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioEngineTest, BackEndIsToldOnlyOfCyclesWhoseSpeakerIsAllPositiveZero) {
  auto player = std::make_shared<AudioPlayerNode>();
  engine.attach(player);
  engine.connect(player, engine.mainMixerNode(), kMono48k);
  ASSERT_TRUE(engine.start().ok());
  // Playing with nothing scheduled is allowed; the player then picks up buffers that are scheduled
  // later, while the engine runs.
  player->play();
  // Half a cycle in, changes made in the loop cannot coincide with a cycle's end. Going on from
  // 0.05 s by 0.4 s passes the ends at 0.1, 0.2, 0.3 and 0.4 s, hence four flags a round.
  sim.fastForwardBy(0.05);  // between cycles
  for (const float volume : {1.0f, 0.5f, -0.0f}) {
    AudioSession::sharedInstance().setOutputVolume(volume);
    backend->speaker.clear();
    backend->toldSilent.clear();
    AudioPCMBuffer buffer(kMono48k, 100);
    buffer.setFrameLength(100);
    std::fill_n(buffer.channelData(0), 100, 1.0f);
    player->scheduleBuffer(buffer);
    sim.fastForwardBy(0.4);  // one cycle with the buffer, then silent ones
    ASSERT_EQ(backend->toldSilent.size(), 4u);
    for (std::size_t c = 0; c < 4; ++c) {
      bool positiveZeros = true;
      for (std::size_t i = 0; i < 4800; ++i) {
        std::uint32_t bits;
        // The bits are compared because -0.0f == 0.0f holds for floats; the sign bit is what tells
        // the two zeros apart.
        std::memcpy(&bits, &backend->speaker[c * 4800 + i], sizeof bits);
        positiveZeros = positiveZeros && bits == 0;
      }
      // This direction is the one that matters for sound: a cycle reported silent must hold 4800
      // samples whose bits are zero. The check after it also demands that no such cycle goes
      // unreported.
      if (backend->toldSilent[c]) {
        EXPECT_TRUE(positiveZeros) << "cycle " << c << " at " << volume;
      }
      // A silent mix at a volume of -0 plays -0, which is not +0.
      EXPECT_EQ(backend->toldSilent[c], c > 0 && !std::signbit(volume)) << "cycle " << c << " at " << volume;
    }
    // Frame 99 is the last of the sound, equal to the volume because the sound is 1. At a volume
    // of -0 both of these checks pass on either zero; the sign is covered by the loop above.
    EXPECT_FLOAT_EQ(backend->speaker[99], volume);
    EXPECT_EQ(backend->speaker[100], 0.0f);
  }
}

TEST_F(AudioEngineTest, MixerSumsItsPlayersAtItsVolume) {
  AudioSession::sharedInstance().setOutputVolume(1.0f);  // the speaker plays what the mixer puts out
  // Two players at half volume give (1 + 2) * 0.5 = 1.5. At full volume the sum is 3, so the mix
  // is not clipped to 1. These values are exact in binary, which allows comparison without a
  // tolerance.
  const struct {
    std::size_t players;
    float volume;
    float heard;  // players play 1, 2, ...
  } cases[] = {{1, 1.0f, 1.0f}, {1, 0.25f, 0.25f}, {2, 1.0f, 3.0f}, {2, 0.5f, 1.5f}};
  for (const auto& c : cases) {
    AudioEngine mixing;
    std::vector<std::shared_ptr<AudioPlayerNode>> players;
    for (std::size_t k = 0; k < c.players; ++k) {
      // `player` is a copy of the pointer, not a reference into the vector, so it stays valid when
      // the vector grows.
      auto player = players.emplace_back(std::make_shared<AudioPlayerNode>());
      mixing.attach(player);
      mixing.connect(player, mixing.mainMixerNode(), kMono48k);
      AudioPCMBuffer buffer(kMono48k, 100);
      buffer.setFrameLength(100);
      std::fill_n(buffer.channelData(0), 100, static_cast<float>(k + 1));
      player->scheduleBuffer(buffer);
      player->play();
    }
    // This is the mixer's own volume, separate from the session's output volume, which stays at 1
    // here.
    mixing.mainMixerNode()->setOutputVolume(c.volume);
    std::vector<float> tapped;
    mixing.mainMixerNode()->installTap(0, 4800, kMono48k, [&tapped](const AudioPCMBuffer& buffer, Date) {
      // Assigning keeps the latest buffer; a single cycle runs in 0.1 s, so it is also the whole
      // recording.
      tapped.assign(buffer.channelData(0), buffer.channelData(0) + buffer.frameLength());
    });
    backend->speaker.clear();
    ASSERT_TRUE(mixing.start().ok());
    sim.fastForwardBy(0.1);
    mixing.stop();
    ASSERT_EQ(backend->speaker.size(), 4800u);
    ASSERT_EQ(tapped.size(), 4800u);
    EXPECT_EQ(backend->speaker[0], c.heard) << c.players << " at " << c.volume;
    EXPECT_EQ(backend->speaker[99], c.heard);
    EXPECT_EQ(backend->speaker[100], 0.0f);
    EXPECT_EQ(tapped, backend->speaker);  // the tap hears what the speaker plays
  }
}

TEST_F(AudioEngineTest, HighPassEqualiserKeepsOnlyUltrasound) {
  // The input sine has an amplitude of 1, so the output's peak can be read as the gain at that
  // frequency.
  const struct {
    double frequency;
    bool bypass;
    double minGain, maxGain;
  } cases[] = {
      {1000, false, 0, 0.001},  // audible sound is removed
      {15000, false, 0, 0.5},
      {21000, false, 0.9, 1.2},  // the chirp's band passes
      {1000, true, 0.99, 1.01},  // bypassed: unchanged
  };
  for (const auto& c : cases) {
    AudioEngine local;
    auto eq = std::make_shared<AudioUnitEQ>(1);
    // The high pass sits at 19 000 Hz: 15 000 Hz lies below it and is weakened, 21 000 Hz lies
    // above it and passes.
    eq->setBand(0, {AudioUnitEQFilterType::highPass, 19000.0f, 0.5f, 0.0f, c.bypass});
    local.attach(eq);
    local.connect(local.inputNode(), eq, kMono48k);
    std::vector<float> out;
    eq->installTap(0, 4800, kMono48k, [&](const AudioPCMBuffer& b, Date) {
      out.insert(out.end(), b.channelData(0), b.channelData(0) + b.frameLength());
    });
    // The frequency is captured by value, since the back end outlives the loop's round and keeps
    // the function until the next one replaces it.
    backend->microphoneSignal = [f = c.frequency](std::size_t i) {
      return static_cast<float>(std::sin(2 * M_PI * f * static_cast<double>(i) / 48000.0));
    };
    ASSERT_TRUE(local.start().ok());
    sim.fastForwardBy(0.5);
    local.stop();
    double peak = 0;
    // The first cycle is left out, because a filter starting from rest answers the sine's onset
    // with a transient that would distort the peak. Four cycles remain to measure.
    for (std::size_t i = 4800; i < out.size(); ++i) peak = std::max(peak, std::abs(static_cast<double>(out[i])));
    EXPECT_GE(peak, c.minGain) << c.frequency;
    EXPECT_LE(peak, c.maxGain) << c.frequency;
  }
}

// The equaliser's output is pinned to the bit: its four-samples-a-step filter may be made faster,
// never different (the sonar's results follow it). The signals: a hiss with a chirp every half
// second; and bursts with silences of exact zeros (either sign) between them, in which the state
// decays towards nothing and no shortcut through the silence may change a bit; and an infinity,
// after which every sample is not a number.
TEST_F(AudioEngineTest, HighPassEqualiserFiltersTheSameToTheBit) {
  // The noise is computed from the sample's index alone, with unsigned arithmetic that wraps by
  // definition, so it repeats exactly without any state. The hash is scaled to between 0 and 1,
  // centred on zero and reduced to at most 0.00005 either way.
  const auto hiss = [](std::size_t i) {
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (static_cast<double>(x) / 4294967296.0 - 0.5) * 1e-4;
  };
  // A chirp takes the first 240 of every 24 000 samples, 5 ms. Its frequency, the derivative of
  // the phase, is 19 000 + 4000 * t / T with T = 239 / 48000 s, so it climbs from 19 000 Hz to 23
  // 000 Hz at the last sample.
  const auto chirp = [](std::size_t i) {
    const double t = static_cast<double>(i % 24000) / 48000.0;
    return i % 24000 < 240 ? 0.01 * std::sin(2 * M_PI * (19000.0 * t + 4000.0 / (2.0 * 239 / 48000.0) * t * t)) : 0.0;
  };
  const struct {
    const char* name;
    std::function<float(std::size_t)> signal;
    std::uint64_t digest;
  } cases[] = {
      {"hiss and chirps", [&](std::size_t i) { return static_cast<float>(hiss(i) + chirp(i)); }, 0x9edd36a3110673dbull},
      {"bursts and silences",
       [&](std::size_t i) {
         // Each 3000 samples hold 700 of hiss, a thousand times louder, and 2300 of zeros, whose
         // sign is plus in even blocks and minus in odd ones.
         if (i % 3000 < 700) return static_cast<float>(1e3 * hiss(i) + chirp(i));
         return (i / 3000) % 2 == 0 ? 0.0f : -0.0f;
       },
       0xb5eb21cacfdc16f5ull},
      {"an infinity in the hiss",
       [&](std::size_t i) {
         // The infinity comes once in the 48 000 frames of the run, at index 30 001, after a long
         // ordinary stretch and well inside a cycle (1201 frames into the seventh).
         return i % 48000 == 30001 ? std::numeric_limits<float>::infinity() : static_cast<float>(hiss(i) + chirp(i));
       },
       0x86b9cc07c2943b7bull},
  };
  for (const auto& c : cases) {
    AudioEngine local;
    backend->microphoneSignal = c.signal;
    auto eq = std::make_shared<AudioUnitEQ>(1);
    eq->setBand(0, {AudioUnitEQFilterType::highPass, 19000.0f, 0.5f, 0.0f, false});
    local.attach(eq);
    local.connect(local.inputNode(), eq, kMono48k);
    std::vector<float> out;
    eq->installTap(0, 4800, kMono48k, [&](const AudioPCMBuffer& b, Date) {
      out.insert(out.end(), b.channelData(0), b.channelData(0) + b.frameLength());
    });
    ASSERT_TRUE(local.start().ok());
    sim.fastForwardBy(1.0);
    local.stop();
    // A digest of the bits sees what comparing floats would not: +0 equals -0, and a sample that
    // is not a number does not even equal itself.
    std::uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a over the samples' bits
    for (const float sample : out) {
      std::uint32_t bits;
      std::memcpy(&bits, &sample, sizeof bits);
      // Shifting takes the bytes from the lowest up, so the digest does not depend on the
      // machine's byte order.
      for (int k = 0; k < 4; ++k) digest = (digest ^ ((bits >> (8 * k)) & 0xffu)) * 0x100000001b3ull;
    }
    EXPECT_EQ(out.size(), 48000u) << c.name;
    // On a mismatch the message prints the digest that was computed, in hexadecimal.
    EXPECT_EQ(digest, c.digest) << c.name << std::hex << " digest 0x" << digest;
  }
}

TEST_F(AudioEngineTest, ResetForgetsScheduledSoundAndRestartBuildsFreshCycles) {
  auto player = std::make_shared<AudioPlayerNode>();
  engine.attach(player);
  engine.connect(player, engine.mainMixerNode(), kMono48k);
  tapMicrophone();
  ASSERT_TRUE(engine.start().ok());
  sim.fastForwardBy(0.3);
  engine.stop();
  AudioPCMBuffer buffer(kMono48k, 10);
  buffer.setFrameLength(10);
  // The engine is stopped, so this buffer is still waiting when the reset comes.
  player->scheduleBuffer(buffer);
  engine.reset();
  // Five seconds pass without an engine running; the count stays at the three buffers of the first
  // 0.3 s.
  sim.fastForwardBy(5);
  ASSERT_EQ(delivered.size(), 3u);
  const Date restart = sim.now();
  ASSERT_TRUE(engine.start().ok());
  sim.fastForwardBy(0.1);
  ASSERT_EQ(delivered.size(), 4u);
  // The first buffer after the restart carries the moment of the restart, so cycle times are
  // counted afresh and not carried on from the first run.
  EXPECT_EQ(delivered.back().when, restart);
}

TEST_F(AudioEngineTest, DestroyingARunningEngineStopsItsCycles) {
  {
    AudioEngine local;
    local.inputNode()->installTap(0, 4800, kMono48k, [&](const AudioPCMBuffer&, Date) { delivered.push_back({}); });
    ASSERT_TRUE(local.start().ok());
    // Two cycles are over and a third is half way when the engine is destroyed. If that cycle
    // stayed scheduled, the second that follows would deliver it.
    sim.fastForwardBy(0.25);
  }
  sim.fastForwardBy(1);
  EXPECT_EQ(delivered.size(), 2u);
}

}  // namespace
}  // namespace platform::audio
