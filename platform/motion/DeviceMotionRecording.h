// Device motion recorded to a CSV file, and replayed from one.
//
// The file has a header line and one row per sample: time in seconds since the recording's start,
// user acceleration x, y, z (g) and rotation rate x, y, z (rad/s):
//
//     time,userAccelerationX,userAccelerationY,userAccelerationZ,rotationRateX,rotationRateY,rotationRateZ
//     0.05,0.0012,-0.0008,0.0003,0.0021,-0.0010,0.0005
//
// Times must not decrease; blank lines are skipped. A bad row fails the whole read with the file,
// line and column at fault. As a source the first reading plays the first row; each later reading
// plays the latest row at or before the time elapsed since then (a restart after a pause skips what
// the pause missed), and after the last row the sensor goes quiet.
// A recording that could not be read is a source that is not available.
#pragma once

#include "platform/motion/DeviceMotion.h"
#include "platform/time/Result.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::motion {

// One row: `time` seconds after the recording's start.
struct RecordedMotion {
  TimeInterval time = 0;
  Acceleration userAcceleration;
  RotationRate rotationRate;
  bool operator==(const RecordedMotion&) const = default;
};

[[nodiscard]] Result<std::vector<RecordedMotion>> parseDeviceMotionCsv(std::string_view text, std::string_view where);
[[nodiscard]] Result<std::vector<RecordedMotion>> readDeviceMotionCsv(const std::string& path);
std::string deviceMotionCsvHeader();
// One row's text, with its line feed.
std::string deviceMotionCsvRow(const RecordedMotion& row);
[[nodiscard]] Status writeDeviceMotionCsv(const std::string& path, std::span<const RecordedMotion> rows);

class DeviceMotionRecording final : public DeviceMotionSource {
 public:
  explicit DeviceMotionRecording(std::vector<RecordedMotion> rows);
  // Reads the file; when that fails the source is unavailable and `error()` says why.
  explicit DeviceMotionRecording(const std::string& path);

  const std::optional<Error>& error() const { return error_; }
  std::string description() const override;
  bool isAvailable() const override { return !error_; }
  std::optional<DeviceMotion> sample(Date time) override;

 private:
  std::string path_;
  std::vector<RecordedMotion> rows_;
  std::optional<Error> error_;
  std::optional<Date> anchor_;
  std::size_t next_ = 0;
};

}  // namespace platform::motion
