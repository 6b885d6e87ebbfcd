// Device motion: the phone's own movement, twenty times a second.
//
// Stands in for the platform's fused device-motion service. A `DeviceMotionManager` samples the
// installed `DeviceMotionSource` every `deviceMotionUpdateInterval` seconds and hands each sample
// (user acceleration in g with gravity removed, rotation rate in rad/s) to a handler on the queue
// the caller names, one at a time in order (give it a serial queue). Sampling runs on a queue of
// its own, so under `SimulatedDispatch` it follows virtual time like everything else.
//
//     DeviceMotionManager manager;
//     if (!manager.isDeviceMotionAvailable()) ...
//     manager.setDeviceMotionUpdateInterval(0.05);
//     manager.startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, queue,
//                                      [](std::optional<DeviceMotion> m, std::optional<Error>) { ... });
//
// Sources: a recording replayed from CSV (DeviceMotionRecording.h) and the simulated sleeper of a
// scenario (platform/scenario/SimulatedSleeperMotion.h), which is the default whenever the scenario
// library is loaded (it registers itself); with neither installed nor registered there is no sensor. The motion-activity permission that gates the app's use
// of motion data is `motionActivityAuthorizationStatus()`, authorised unless a test says otherwise.
#pragma once

#include "platform/base/Result.h"
#include "platform/time/Date.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::dispatch {
class DispatchQueue;
}

namespace platform::motion {

struct Acceleration {
  double x = 0, y = 0, z = 0;  // g
  bool operator==(const Acceleration&) const = default;
};

struct RotationRate {
  double x = 0, y = 0, z = 0;  // rad/s
  bool operator==(const RotationRate&) const = default;
};

struct DeviceMotion {
  Date timestamp;
  Acceleration userAcceleration;
  RotationRate rotationRate;
  bool operator==(const DeviceMotion&) const = default;
};

// The platform's reference frames; the sleeper tracking uses 1.
enum class AttitudeReferenceFrame : unsigned {
  xArbitraryZVertical = 1,
  xArbitraryCorrectedZVertical = 2,
  xMagneticNorthZVertical = 4,
  xTrueNorthZVertical = 8,
};

// The app's permission to use motion data; only `authorized` (3) lets motion tracking start.
enum class MotionAuthorizationStatus : int { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };
MotionAuthorizationStatus motionActivityAuthorizationStatus();
void setMotionActivityAuthorizationStatus(MotionAuthorizationStatus status);

// What the sensors read. Called on the manager's sampling queue; implementations need not be
// thread-safe beyond that, as one manager samples at a time.
class DeviceMotionSource {
 public:
  virtual ~DeviceMotionSource() = default;
  virtual std::string description() const = 0;
  // False when the device has no usable sensor (a recording that could not be read, for one).
  virtual bool isAvailable() const { return true; }
  // Updates start at `time`.
  virtual void begin(Date time) { (void)time; }
  // The reading at `time`; nothing once a recording has run out.
  virtual std::optional<DeviceMotion> sample(Date time) = 0;
};

// The source managers made from now on read (null: the default source).
void installDeviceMotionSource(std::shared_ptr<DeviceMotionSource> source);
// The installed source, else one made by the default factory, else a source that is never available.
std::shared_ptr<DeviceMotionSource> installedDeviceMotionSource();
// Sets how the default source is made (the scenario library registers its simulated sleeper).
void setDefaultDeviceMotionSourceFactory(std::function<std::shared_ptr<DeviceMotionSource>()> factory);

using DeviceMotionHandler = std::function<void(std::optional<DeviceMotion>, std::optional<Error>)>;

// Thread-safe. After `stopDeviceMotionUpdates` (or destruction) no further handler call starts,
// though one already posted to the handler's queue may still run.
class DeviceMotionManager {
 public:
  DeviceMotionManager();
  ~DeviceMotionManager();
  DeviceMotionManager(const DeviceMotionManager&) = delete;
  DeviceMotionManager& operator=(const DeviceMotionManager&) = delete;

  bool isDeviceMotionAvailable() const;
  // Intervals below 0.01 s are raised to it.
  void setDeviceMotionUpdateInterval(TimeInterval interval);
  TimeInterval deviceMotionUpdateInterval() const;

  // Starts sampling (restarting if already started); the first sample is taken one interval from now.
  void startDeviceMotionUpdates(AttitudeReferenceFrame frame, std::shared_ptr<dispatch::DispatchQueue> queue,
                                DeviceMotionHandler handler);
  void stopDeviceMotionUpdates();
  bool isDeviceMotionActive() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::motion
