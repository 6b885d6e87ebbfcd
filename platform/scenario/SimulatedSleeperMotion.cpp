/*
 * Synthesises accelerometer and gyroscope readings for a sleeping person from a scenario, and
 * installs itself as the default motion source. The constructor prepares an index of movement
 * ends, which the movement lookup searches by bisection. A sample turns its date into an offset
 * from the scenario's start, then sums sensor noise, a breathing sway and the movement under way.
 * Noise is rebuilt from the scenario's seed on each call, so no generator state passes from one
 * reading to the next.
 */
#include "platform/scenario/SimulatedSleeperMotion.h"

#include "platform/scenario/Noise.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::scenario {
namespace {

// Set during static initialisation; the lambda's result exists only to give that step a variable
// to initialise.
const bool registeredAsDefault = [] {
  motion::setDefaultDeviceMotionSourceFactory([] { return std::make_shared<SimulatedSleeperMotion>(); });
  return true;
}();

// Noise lattice: twenty readings a second.
std::uint64_t readingIndex(TimeInterval offset) {
  // Adding 2^40 keeps offsets before the scenario's start from going negative in the unsigned
  // cast: -0.1 s gives 2^40 - 2. Offsets rounding to the same twentieth of a second share an
  // index.
  return static_cast<std::uint64_t>(std::llround(offset * 20.0) + (std::int64_t{1} << 40));
}

}  // namespace

SimulatedSleeperMotion::SimulatedSleeperMotion(Scenario scenario) : scenario_(std::move(scenario)) {
  (void)registeredAsDefault;
  const auto& movements = scenario_.movements;
  const bool byStart = std::is_sorted(movements.begin(), movements.end(),
                                      [](const Movement& a, const Movement& b) { return a.at < b.at; });
  // Holds the running maximum of the ends, so ends 10, 30, 20 are stored as 10, 30, 30: the
  // ascending order the bisection needs even when movements overlap. Unsorted starts or a NaN end
  // leave it empty.
  if (byStart) {
    latestEnds_.reserve(movements.size());
    for (const Movement& movement : movements) {
      const TimeInterval end = movement.end();
      if (std::isnan(end)) {
        latestEnds_.clear();
        break;
      }
      latestEnds_.push_back(latestEnds_.empty() || end > latestEnds_.back() ? end : latestEnds_.back());
    }
  }
}

const Movement* SimulatedSleeperMotion::movementAt(TimeInterval offset) const {
  const auto& movements = scenario_.movements;
  // A size mismatch means the index was not built, so the scenario's own search answers instead.
  if (latestEnds_.size() != movements.size() || movements.empty()) return scenario_.movementAt(offset);
  // The first movement under way is the first whose end is past `offset`: the first at which the
  // latest end so far passes it. It is under way if it has started.
  const auto past = std::upper_bound(latestEnds_.begin(), latestEnds_.end(), offset);
  if (past == latestEnds_.end()) return nullptr;
  const Movement& movement = movements[static_cast<std::size_t>(past - latestEnds_.begin())];
  return movement.at > offset ? nullptr : &movement;
}

std::string SimulatedSleeperMotion::description() const {
  return "simulated sleeper (" + (scenario_.name.empty() ? std::string("unnamed scenario") : scenario_.name) + ")";
}

std::optional<motion::DeviceMotion> SimulatedSleeperMotion::sample(Date time) {
  motion::DeviceMotion reading = readingAt(scenario_.offsetOf(time));
  reading.timestamp = time;
  return reading;
}

motion::DeviceMotion SimulatedSleeperMotion::readingAt(TimeInterval offset) const {
  const std::uint64_t index = readingIndex(offset);
  double a[3], r[3];
  for (std::uint64_t axis = 0; axis < 3; ++axis) {
    a[axis] = kAccelerationNoise * Noise(scenario_.seed, 300 + axis).gaussian(index);
    r[axis] = kRotationNoise * Noise(scenario_.seed, 310 + axis).gaussian(index);
  }
  // Breathing sways the mattress a little: far below what the tracking counts.
  a[2] += 0.0003 * std::sin(2 * M_PI * scenario_.breathing.ratePerMinute / 60.0 * offset);

  const Movement* movement = movementAt(offset);
  if (movement) {
    const double envelope = std::sin(M_PI * (offset - movement->at) / movement->duration);
    const double s = movement->strength * envelope;
    // Valid because the pointer points into this scenario's own vector. The position picks the
    // noise streams, so reordering movements changes their readings.
    const auto m = static_cast<std::uint64_t>(movement - scenario_.movements.data());
    for (std::uint64_t axis = 0; axis < 3; ++axis) {
      const Noise sway(scenario_.seed, 400 + m * 8 + axis);
      const Noise jolt(scenario_.seed, 500 + m * 8 + axis);
      a[axis] += s * (0.15 * sway.smooth(offset, 0.15) + 0.05 * jolt.gaussian(index));
      const Noise turn(scenario_.seed, 600 + m * 8 + axis);
      // Shifting the index by seven keeps the rotation from reusing the acceleration's jolt draw
      // of the same reading.
      r[axis] += s * (0.6 * turn.smooth(offset, 0.2) + 0.1 * jolt.gaussian(index + 7));
    }
  }
  motion::DeviceMotion reading;
  reading.timestamp = scenario_.start + offset;
  reading.userAcceleration = {a[0], a[1], a[2]};
  reading.rotationRate = {r[0], r[1], r[2]};
  return reading;
}

}  // namespace platform::scenario
