// The platform releases the kit's adaptive features rest on, and the checks made against them.
//
// The running release comes from the platform layer: imperative code reads the process's release
// (`platform::imperative::systemRelease()`, which tests set with `setSystemRelease`), declarative
// views read the environment's `PlatformReleaseKey`, which the imperative layer fills from the same
// release when it hosts them (tests set the key directly). Below a gate the kit behaves as on an
// older platform: no fold, no vertical bar, no glass, no scroll geometry.
#pragma once

#include "platform/imperative/Device.h"
#include "platform/ui/Environment.h"
#include "platform/ui/WidgetEnvironment.h"

namespace tovrel {

using platform::ui::PlatformRelease;

namespace release {
// Scroll geometry (the header's title fading in as the content scrolls).
inline constexpr PlatformRelease scrollGeometry{18, 0};
// The glass button styles and the background extension effect.
inline constexpr PlatformRelease glass{26, 0};
// Sheet placement beside a fold.
inline constexpr PlatformRelease sheetPlacement{27, 0};
// The hinge, reserved window regions and the vertical bar.
inline constexpr PlatformRelease displayFold{27, 1};
}  // namespace release

// True when the process runs on `gate` or later (imperative code).
inline bool isRunning(PlatformRelease gate) { return platform::imperative::isAvailable(gate); }
// True when the environment's platform release is `gate` or later (declarative views).
inline bool isRunning(const platform::ui::EnvironmentValues& environment, PlatformRelease gate) {
  return environment.get<platform::ui::PlatformReleaseKey>() >= gate;
}

}  // namespace tovrel
