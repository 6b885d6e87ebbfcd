// The simulated bedroom: a phone on the bedside whose speaker's sound returns to its microphone.
//
// The audio session's default back end wherever the simulation is linked. What the speaker plays reaches the microphone by the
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
//
// Cost: a night replays thousands of times faster than real time when the speaker plays short
// pulses with silence between them (the sonar's chirps): only samples within reach of a pulse are
// filtered, and a pulse played again is mixed from its filtered copies, kept from earlier cycles.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scenario/Noise.h"
#include "platform/scenario/Scenario.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace platform::scenario {

class SimulatedBedroom final : public audio::AudioBackend {
 public:
  explicit SimulatedBedroom(scenario::Scenario scenario = scenario::sampleNight());
  ~SimulatedBedroom() override;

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
  // The noise is written to every sample before the sound paths add to it.
  bool rendersWholeMicrophone() const override { return true; }

 private:
  struct Part {
    double offsetMetres;
    double gain;
    double breathing;  // share of the breathing travel
  };
  static constexpr std::size_t kParts = 5;
  using Sleeper = std::array<Scatterer, kParts>;
  // A stretch of the speaker's signal with no silence of a filter's length inside.
  struct Run {
    std::size_t begin, end;  // in the render's signal (history, then this cycle)
  };
  struct FilteredRun;
  // One way from the speaker to the microphone: delay in samples (fractional), gain.
  struct Path {
    double delaySamples;
    double gain;
  };

  // What the sleeper's parts look up in the scenario, kept with the offsets between which it holds,
  // so that the blocks of a cycle look it up once.
  struct Lookup {
    TimeInterval stageFrom = 0, stageUntil = 0;  // empty until first used
    scenario::SleepStage stage = scenario::SleepStage::awake;
    TimeInterval startedFrom = 0, startedUntil = 0;
    std::size_t started = 0;  // movements begun
    std::vector<std::pair<std::size_t, double>> underWay;  // scratch: (movement, envelope)
  };
  // Brings `lookup`'s stage to the one at `offset`.
  void lookUpStage(TimeInterval offset, Lookup& lookup) const;
  // The breathing's displacement (metres, before each part's share of it) at each of `offsets`.
  void breathing(std::span<const TimeInterval> offsets, scenario::SmoothNoise& jitter, Lookup& lookup,
                 double* breath) const;
  Sleeper sleeperWith(TimeInterval offset, double breath, Lookup& lookup) const;
  // Narrows [lowest, highest], the delays in samples the sleeper's echoes may take, for a stretch
  // ending at `before` in which no movement is under way.
  void settledDelays(TimeInterval before, double& lowest, double& highest) const;
  // The runs of the history followed by the cycle's first `sounding` samples at `cycle` (the rest
  // of the cycle being silence).
  void findRuns(const float* cycle, std::size_t sounding);
  // Appends the runs of x[0, size), placed `offset` samples into the signal.
  void appendRuns(const float* x, std::size_t size, std::size_t offset);
  // The filtered copies of the run's samples if they were played before, else null (and remembers
  // them); `signalSize`: the length of the history and the cycle.
  FilteredRun* filteredRun(const Run& run, const float* samples, std::size_t signalSize);
  // One run's sound on one path, for outputs [lo, hi): output i adds gain * read[i - lo] from the
  // run's filtered copies, or (`filtered` false) the run's samples filtered at window position
  // i + shift with the taps of `phase`.
  struct EchoAdd {
    const float* read;
    std::ptrdiff_t lo, hi, shift, length;
    std::size_t phase;
    float gain;
    bool filtered;
  };
  // Plans the path's sound of runs [firstRun, endRun) for the outputs [from, to) into `adds_`,
  // and asks for the filtered copies it reads to be brought into the cache meanwhile.
  void planPath(const Path& path, std::size_t from, std::size_t to, std::size_t firstRun = 0, std::size_t endRun = SIZE_MAX);
  // Adds the planned sounds to the microphone, in the order they were planned.
  void addPlanned(std::span<float> microphone);

  scenario::Scenario scenario_;
  std::array<Part, kParts> parts_;
  // Posture after each movement: per movement, per part, distance and relative gain shifts (cumulative).
  std::vector<std::array<double, kParts>> postureDistance_;
  std::vector<std::array<double, kParts>> postureGain_;
  std::size_t historyLength_ = 0;  // the speaker's samples a cycle still hears
  // Delays reachable by a sleeper's echo, in samples.
  double sleeperDelayMin_ = 0, sleeperDelayMax_ = 0;
  std::vector<float> hiss_;  // the noise's normal deviates at the scenario's level
  MicrophoneSink sink_;

  // Working state of the render (audio queue), kept to save allocations.
  std::vector<std::uint64_t> hissDraws_, rustleDraws_;  // a moving cycle's noise draws
  std::vector<double> values_;  // a moving cycle's noise and rustle, before rounding to floats
  std::vector<float> rustleNormals_;  // a moving cycle's rustle deviates
  std::vector<float> history_;  // the speaker's latest `historyLength_` samples before this cycle
  bool historySilent_ = true;  // `history_` holds only +0
  std::vector<Run> runs_;
  std::vector<const float*> runSamples_;  // per run: its samples (in the history, the speaker or `joined_`)
  std::vector<float> joined_;  // the samples of a run that goes on from the history into the cycle
  std::vector<FilteredRun*> runFilters_;  // per run: its filtered copies, or null
  // A block of outputs that hears the sleeper's echoes of runs [firstRun, endRun).
  struct EchoBlock {
    std::size_t from, to, firstRun, endRun;
  };
  std::vector<EchoBlock> echoBlocks_;
  std::vector<TimeInterval> blockOffsets_;  // per echo block: the time of its middle
  std::vector<double> blockBreaths_;  // per echo block: the breathing's displacement
  std::vector<EchoAdd> adds_;  // the cycle's planned sounds
  std::vector<std::unique_ptr<FilteredRun>> filtered_;  // most recently heard first
  std::uint64_t cycle_ = 0;
};

}  // namespace platform::scenario
