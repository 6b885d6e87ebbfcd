// An audio processing graph: the microphone and players in, effects between, taps and the speaker out.
//
// Stands in for the platform's audio engine and its nodes. An `AudioEngine` owns an input node (the
// microphone), a main mixer (which feeds the speaker, converting each player's rate to the output
// rate) and whatever nodes are attached to it: `AudioPlayerNode`s that play scheduled buffers and
// `AudioUnitEQ` equalisers. Connections run from a source node to a destination node with a format;
// a tap on a node's output hands its samples, in buffers of the asked size, to a block.
//
//     auto engine = std::make_shared<AudioEngine>();
//     auto player = std::make_shared<AudioPlayerNode>();
//     engine->attach(player);
//     engine->connect(player, engine->mainMixerNode(), format);
//     engine->connect(engine->inputNode(), eq, format);
//     eq->installTap(0, 4800, format, [](const AudioPCMBuffer& b, Date when) { ... });
//     if (auto started = engine->start(); !started) { ... started.error().describe() ... }
//
// While running, the engine works in cycles of 4 800 frames (0.1 s at 48 000 Hz) on an audio queue
// of its own (a serial dispatch queue: its own thread normally, virtual time under
// `SimulatedDispatch`). Each cycle is rendered when its span has passed: the speaker's samples go to
// the shared session's back end, the microphone's samples come back, and taps are called on the audio
// queue. Starting fails with an error text when the microphone is busy while the input is in use,
// when the session's category does not allow recording, or when the back end refuses.
// Every stream is mono; the tap's buffer carries the tap's format (or the node's).
#pragma once

#include "platform/audio/AudioFormat.h"
#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform::dispatch {
class DispatchQueue;
}

namespace platform::audio {

class AudioEngine;
class AudioBackend;

using AudioNodeBus = int;
// A tap's block: one buffer of the tap's size and the time of its first frame, on the audio queue.
// The buffer is the block's: it may take the samples over (`releaseSamples`) rather than copy them,
// and leave storage of its own in the buffer, which the engine then reuses for its next cycles.
using AudioNodeTapBlock = std::function<void(AudioPCMBuffer& buffer, Date when)>;

// Thread-safe. A node belongs to at most one engine at a time.
class AudioNode : public std::enable_shared_from_this<AudioNode> {
 public:
  virtual ~AudioNode() = default;

  // Replaces any tap on `bus` (only bus 0 exists). Without a format the node's output format is used.
  void installTap(AudioNodeBus bus, std::uint32_t bufferSize, std::optional<AudioFormat> format, AudioNodeTapBlock block);
  void removeTap(AudioNodeBus bus);
  bool hasTap() const;
  // The format of the node's output: what it was connected with, else the engine's default.
  virtual AudioFormat outputFormat(AudioNodeBus bus) const;

 protected:
  friend class AudioEngine;
  // Turns `samples` (one cycle at the output rate) into this node's output, in place. Effects override it.
  virtual void process(std::vector<float>& samples);
  // The node's output for `source` in `out` (same size); by default a copy processed in place.
  virtual void processFrom(const std::vector<float>& source, std::vector<float>& out);
  // True while `process` leaves every sample as it is (the engine then hands the source on).
  virtual bool passesThrough() const { return false; }
  // Forgets what the node holds from earlier cycles.
  virtual void resetState() {}

  mutable std::mutex nodeMutex_;
  std::optional<AudioFormat> connectedFormat_;

 private:
  struct Tap {
    std::uint32_t bufferSize = 0;
    std::optional<AudioFormat> format;
    std::shared_ptr<AudioNodeTapBlock> block;
    std::vector<float> pending;
    Date pendingStart;
  };
  std::optional<Tap> tap_;
};

// The microphone of an engine; its output format is the back end's input format.
class AudioInputNode final : public AudioNode {
 public:
  // The microphone's format for bus 0 (read from the shared session's back end): no channels while
  // it is busy.
  AudioFormat inputFormat(AudioNodeBus bus) const;
  AudioFormat outputFormat(AudioNodeBus bus) const override;
};

// Plays scheduled buffers one after the other, at their own sample rate (the mixer converts it).
class AudioPlayerNode final : public AudioNode {
 public:
  // Queues a copy of the buffer's valid frames.
  void scheduleBuffer(const AudioPCMBuffer& buffer);
  void play();
  // Stops playing and drops what was scheduled.
  void stop();
  bool isPlaying() const;

 private:
  friend class AudioEngine;
  // Fills `out` with the next frames at `outputRate`; silence when not playing or nothing is scheduled.
  // `out` holds +0 from `silentFrom` on already (from an earlier cycle), which is not written again.
  // Returns the index from which `out` holds +0.
  std::size_t pull(std::span<float> out, double outputRate, std::size_t silentFrom);
  void resetState() override;

  struct Scheduled {
    std::vector<float> samples;
    double sampleRate;
  };
  bool playing_ = false;
  std::deque<Scheduled> scheduled_;
  double position_ = 0;  // read position in the front buffer, in its frames
};

// The effect's kinds, in the platform's order (high-pass is 2).
enum class AudioUnitEQFilterType : int {
  parametric = 0,
  lowPass = 1,
  highPass = 2,
  resonantLowPass = 3,
  resonantHighPass = 4,
  bandPass = 5,
  bandStop = 6,
  lowShelf = 7,
  highShelf = 8,
  resonantLowShelf = 9,
  resonantHighShelf = 10,
};

struct AudioUnitEQFilterParameters {
  AudioUnitEQFilterType filterType = AudioUnitEQFilterType::parametric;
  float frequency = 1000.0f;
  float bandwidth = 0.5f;  // octaves
  float gain = 0.0f;       // dB
  bool bypass = true;
};

// An equaliser of a fixed number of bands, each a second-order filter. High- and low-pass bands
// (plain and resonant) filter; the other kinds pass the signal unchanged in this layer.
class AudioUnitEQ final : public AudioNode {
 public:
  explicit AudioUnitEQ(int numberOfBands);
  int numberOfBands() const { return static_cast<int>(bands_.size()); }
  AudioUnitEQFilterParameters band(int index) const;
  void setBand(int index, AudioUnitEQFilterParameters parameters);
  // Bypasses the whole unit.
  void setBypass(bool bypass);

 private:
  void process(std::vector<float>& samples) override;
  void processFrom(const std::vector<float>& source, std::vector<float>& out) override;
  void resetState() override;
  // Filters `in` to `out`; false (nothing written) when every band is bypassed or passes unchanged.
  bool filter(const float* in, float* out, std::size_t count);

  struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    // The same filter four samples a step: outputs from the state (p) and the inputs (h), the next
    // state from the state (a4) and the inputs (q).
    double h[4]{}, p[4][2]{}, a4[2][2]{}, q[4][2]{};
    // Steps after which any two states the same inputs drive agree far below a double's precision
    // (0 when the filter forgets too slowly for that to be worth using).
    std::size_t forgetSteps = 0;
    AudioUnitEQFilterParameters designedFor{};
    double designedRate = 0;
    void design(double b0, double b1, double b2, double a1, double a2);
    // Filters `count` samples from `in` to `out` (which may be the same).
    void run(const float* in, float* out, std::size_t count);
  };
  std::vector<AudioUnitEQFilterParameters> bands_;
  std::vector<Biquad> filters_;
  bool bypass_ = false;
};

// Sums what is connected to it into the speaker, at the output rate and `outputVolume`.
class AudioMixerNode final : public AudioNode {
 public:
  float outputVolume() const;
  void setOutputVolume(float volume);

 private:
  void process(std::vector<float>& samples) override;
  bool passesThrough() const override { return outputVolume() == 1.0f; }
  float volume_ = 1.0f;
};

// Thread-safe. Taps run on the engine's audio queue, outside the engine's lock, so a tap may call
// the engine; after `stop()` returns, a cycle already under way may still deliver its buffers.
// Destroying a running engine stops it.
class AudioEngine {
 public:
  AudioEngine();
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  std::shared_ptr<AudioInputNode> inputNode() { return input_; }
  std::shared_ptr<AudioMixerNode> mainMixerNode() { return mixer_; }

  void attach(std::shared_ptr<AudioNode> node);
  void detach(const std::shared_ptr<AudioNode>& node);
  // Connects the output of `from` to `to` (which may take several sources); both must belong to this engine.
  void connect(const std::shared_ptr<AudioNode>& from, const std::shared_ptr<AudioNode>& to, std::optional<AudioFormat> format);
  void disconnectNodeOutput(const std::shared_ptr<AudioNode>& node);

  [[nodiscard]] Status start();
  void stop();
  // Drops what players hold and what effects and taps carried over from earlier cycles.
  void reset();
  bool isRunning() const;

  // Frames per cycle (4 800) and the output rate (48 000 Hz).
  static constexpr std::uint32_t kCycleFrames = 4800;
  double outputSampleRate() const;
  std::shared_ptr<AudioBackend> backend() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::shared_ptr<AudioInputNode> input_;
  std::shared_ptr<AudioMixerNode> mixer_;
};

}  // namespace platform::audio
