// The device's hinge: a display that bends along it, seen through a hinge interaction on a window.
//
// Stands in for the platform's hinge interaction. A test (or the host) says what the hinge does
// with `setDeviceHinge`; every hinge interaction added to a view then runs its update handler.
// Adding an interaction does not run it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/imperative/View.h"

namespace platform::imperative {

struct Hinge {
  // The platform's raw status; 2 while the device is partly open (the display bent along the
  // hinge), other values while it lies flat or is closed.
  std::int64_t status = 0;
  friend bool operator==(const Hinge&, const Hinge&) = default;
};
inline constexpr std::int64_t kHingeStatusPartiallyOpen = 2;

class HingeInteraction : public Interaction {
 public:
  using UpdateHandler = std::function<void(HingeInteraction&)>;
  explicit HingeInteraction(UpdateHandler handler);
  ~HingeInteraction() override;
  HingeInteraction(const HingeInteraction&) = delete;
  HingeInteraction& operator=(const HingeInteraction&) = delete;

  // The hinge as last reported; none on a device without one.
  std::optional<Hinge> hinge() const;

 private:
  friend void setDeviceHinge(std::optional<Hinge> hinge);
  UpdateHandler handler_;
};

// The device's hinge changes (none: the device has none); interactions on views hear it.
void setDeviceHinge(std::optional<Hinge> hinge);
std::optional<Hinge> deviceHinge();

}  // namespace platform::imperative
