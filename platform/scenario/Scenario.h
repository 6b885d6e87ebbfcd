// A night in a bedroom, written down once for every simulation that needs one.
//
// Stands in for the real world the phone's sensors see: the simulated bedroom of the audio layer and
// the simulated sleeper of the motion layer both follow one `Scenario`. A scenario is a JSON file:
//
//     { "name": "...", "start": "2026-01-01T22:30:00Z" (or seconds since 2001-01-01 UTC),
//       "durationSeconds": 28800, "seed": 1,
//       "hypnogram": [ {"at": 0, "stage": "awake"}, {"at": 840, "stage": "light"}, ... ],
//       "movements": [ {"at": 56.7, "duration": 7.7, "strength": 0.6}, ... ],
//       "breathing": {"ratePerMinute": 14, "depthMillimetres": 6},
//       "bedroom": {"speakerToMicrophoneMetres": 0.12, "sleeperDistanceMetres": 0.7,
//                   "sleeperEchoGain": 0.25, "reflections": [{"distanceMetres": 1.1, "gain": 0.12}],
//                   "noiseLevelDb": -90} }
//
// Times ("at") are seconds from the start. A stage lasts from its "at" to the next one's; a movement's
// strength runs from 0 (a twitch) to 1 (turning over). Only "start", "durationSeconds" and a
// hypnogram are required; the rest has the defaults of the structs below. `sampleNight()` is a
// built-in eight-hour night with cycles of light, deep and REM sleep and a few awakenings.
// Simulations draw their randomness from the scenario's seed through `Noise.h`, so one scenario and
// seed always give the same signals. The simulated sleeper's device motion is in
// SimulatedSleeperMotion.h; the simulated bedroom's sound in platform/scenario/SimulatedBedroom.h.
#pragma once

#include "platform/time/Date.h"
#include "platform/time/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::scenario {

enum class SleepStage { awake, light, deep, rem };

// "awake", "light", "deep", "rem".
std::string_view stageName(SleepStage stage);
std::optional<SleepStage> stageNamed(std::string_view name);

// The sleeper is in `stage` from `at` seconds after the start until the next span begins.
struct StageSpan {
  TimeInterval at = 0;
  SleepStage stage = SleepStage::awake;
  bool operator==(const StageSpan&) const = default;
};

// A body movement from `at` for `duration` seconds; `strength` in [0, 1].
struct Movement {
  TimeInterval at = 0;
  TimeInterval duration = 0;
  double strength = 0;
  TimeInterval end() const { return at + duration; }
  bool operator==(const Movement&) const = default;
};

struct Breathing {
  double ratePerMinute = 14.0;
  // Peak-to-peak travel of the chest towards the phone.
  double depthMillimetres = 6.0;
  bool operator==(const Breathing&) const = default;
};

// A static reflector (wall, headboard, ceiling) at a one-way distance from the phone.
struct Reflection {
  double distanceMetres = 1.0;
  double gain = 0.1;
  bool operator==(const Reflection&) const = default;
};

// Gains are relative to the direct path from speaker to microphone (gain 1).
struct Bedroom {
  double speakerToMicrophoneMetres = 0.12;
  double sleeperDistanceMetres = 0.7;
  double sleeperEchoGain = 0.25;
  std::vector<Reflection> reflections;
  // Broadband noise at the microphone, in dB relative to full scale (RMS).
  double noiseLevelDb = -90.0;
  bool operator==(const Bedroom&) const = default;
};

struct Scenario {
  std::string name;
  Date start;
  TimeInterval duration = 0;
  std::uint64_t seed = 1;
  std::vector<StageSpan> hypnogram;  // non-empty, first at 0, strictly increasing
  std::vector<Movement> movements;   // sorted by start
  Breathing breathing;
  Bedroom bedroom;

  Date end() const { return start + duration; }
  // Seconds since the start (negative before it).
  TimeInterval offsetOf(Date date) const { return date - start; }
  // The stage at `offset` seconds; awake before the start and after the end.
  SleepStage stageAt(TimeInterval offset) const;
  // The movement under way at `offset`, if any (the first when several overlap).
  const Movement* movementAt(TimeInterval offset) const;
  // Movements that overlap [from, to).
  std::vector<Movement> movementsBetween(TimeInterval from, TimeInterval to) const;

  bool operator==(const Scenario&) const = default;
};

// Parses a scenario document; errors name `where` (a file name) and the field at fault.
[[nodiscard]] Result<Scenario> parseScenario(std::string_view json, std::string_view where = "scenario");
// Reads and parses a scenario file.
[[nodiscard]] Result<Scenario> loadScenario(const std::string& path);
// The document `parseScenario` reads back to an equal scenario.
std::string toJson(const Scenario& scenario);

// The built-in eight-hour night (also kept in the tree as resources/sensors/sample-night.json).
const Scenario& sampleNight();
std::string_view sampleNightJson();

}  // namespace platform::scenario
