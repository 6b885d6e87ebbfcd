// Shared pieces of the device-motion tests: a logger that keeps its lines, and samples.
#pragma once

#include "engine/core/Logger.h"
#include "platform/motion/DeviceMotion.h"

#include <mutex>
#include <string>
#include <vector>

namespace nocterra::testing {

// Fails the running test when a message is not plain information without an icon; EXPECT does not
// stop the call, so the line is kept either way.
class CapturingLog final : public Loggable {
 public:
  // Errors are dropped, so contains cannot find them.
  void logError(const LocalizedError&, LogSeverity, std::optional<std::string>) override {}
  void logMessage(std::string_view message, LogSeverity severity, std::optional<std::string> icon) override {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(severity, LogSeverity::information);
    EXPECT_FALSE(icon.has_value());
    lines.emplace_back(message);
  }
  bool contains(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Reading this directly takes no lock, so do it once logging has stopped.
  std::vector<std::string> lines;

 private:
  mutable std::mutex mutex_;
};

// The y parts and the other two rotation rates stay zero.
inline platform::motion::DeviceMotion sample(double ax, double az, double rx = 0) {
  platform::motion::DeviceMotion m;
  m.userAcceleration = {ax, 0, az};
  m.rotationRate = {rx, 0, 0};
  return m;
}

}  // namespace nocterra::testing
