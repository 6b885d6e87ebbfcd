// The simulated bedroom: a phone on the bedside whose speaker's sound returns to its microphone.
//
// The default back end of the audio layer. What the speaker plays reaches the microphone by the
// direct path inside the phone, by the static reflections of the room and by the echo off the
// sleeper of a `scenario::Scenario`. The sleeper is a few reflecting body parts (chest, head, arm,
// legs): breathing moves the chest towards the phone and back at the scenario's rate, more
// irregularly in REM sleep and when awake; a body movement shakes every part, changes how strongly
// each reflects, brings a hand nearer the phone, rustles the bedding, and leaves the sleeper in a
// slightly different posture. Broadband noise
// at the scenario's level is added throughout. Delays are fractional (sound at 343 m/s), so small
// movements shift the echo smoothly.
//
// Time in the scenario is the render time minus the scenario's start; the samples at a given time
// depend only on the scenario, its seed and what the speaker played, never on when the engine started.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scenario/Scenario.h"

#include <functional>
#include <span>
#include <vector>

namespace platform::audio {

class SimulatedBedroom final : public AudioBackend {
 public:
  explicit SimulatedBedroom(scenario::Scenario scenario = scenario::sampleNight());

  std::string description() const override;
  const scenario::Scenario& scenario() const { return scenario_; }

  // One reflecting part of the sleeper: its distance from the phone and its echo gain.
  struct Scatterer {
    double distanceMetres;
    double gain;
  };
  // The sleeper's parts `offset` seconds into the scenario.
  std::vector<Scatterer> sleeperAt(TimeInterval offset) const;

  // Receives every microphone cycle after it is rendered, on the audio queue (none: nothing).
  using MicrophoneSink = std::function<void(Date start, std::span<const float> samples)>;
  void setMicrophoneSink(MicrophoneSink sink);

  static constexpr double kSpeedOfSound = 343.0;
  static constexpr double kSampleRate = 48000.0;

 protected:
  Status doOpen(Date time, bool usesInput) override;
  void doRender(Date time, std::span<const float> speaker, std::span<float> microphone) override;

 private:
  struct Part {
    double offsetMetres;
    double gain;
    double breathing;  // share of the breathing travel
  };
  double breathingPhase(TimeInterval offset, scenario::SleepStage stage) const;

  scenario::Scenario scenario_;
  std::vector<Part> parts_;
  // Posture after each movement: per movement, per part, distance and relative gain shifts (cumulative).
  std::vector<std::vector<double>> postureDistance_;
  std::vector<std::vector<double>> postureGain_;
  std::vector<float> history_;  // the speaker's latest samples, oldest first
  std::size_t historyLength_ = 0;
  MicrophoneSink sink_;
};

}  // namespace platform::audio
