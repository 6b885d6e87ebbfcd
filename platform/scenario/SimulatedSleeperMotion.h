// The simulated sleeper as the phone's motion sensors feel it, with the phone on the mattress.
//
// A device-motion source (platform/motion/DeviceMotion.h) that follows a `Scenario`: at rest the
// sensors read only their own noise and a faint breathing sway; during each of the scenario's body
// movements the mattress shakes the phone with an acceleration and a rotation that grow with the
// movement's strength. Readings depend only on the scenario, its seed and the time asked about, so a
// replay from any point gives the same samples. While the scenario library is loaded, this source on
// the built-in night is the device-motion default.
#pragma once

#include "platform/motion/DeviceMotion.h"
#include "platform/scenario/Scenario.h"

#include <vector>

namespace platform::scenario {

class SimulatedSleeperMotion final : public motion::DeviceMotionSource {
 public:
  explicit SimulatedSleeperMotion(Scenario scenario = sampleNight());

  std::string description() const override;
  std::optional<motion::DeviceMotion> sample(Date time) override;
  // The reading `offset` seconds into the scenario (what `sample` returns for that time).
  motion::DeviceMotion readingAt(TimeInterval offset) const;
  // The movement that reading follows: the scenario's `movementAt(offset)`, found by search, since a
  // night's samples would each ask it over every movement before them.
  const Movement* movementAt(TimeInterval offset) const;

  // Standard deviation of the sensors' own noise.
  static constexpr double kAccelerationNoise = 0.0015;  // g
  static constexpr double kRotationNoise = 0.003;       // rad/s

 private:
  Scenario scenario_;
  // The latest end among the movements up to each (by start, as the scenario keeps them); empty
  // when they are not in order of start, and the scenario is asked instead.
  std::vector<TimeInterval> latestEnds_;
};

}  // namespace platform::scenario
