// The device the imperative view layer runs on: the platform release of the process.
//
// Stands in for the device's system version and the run-time release checks made against it. The
// host (or a test) sets it; declarative views hosted by this layer see it as their environment's
// platform release. Main thread only.
#pragma once

#include "platform/ui/WidgetEnvironment.h"

namespace platform::imperative {

// The release the process runs on; the view layer's oldest (17.0) until set.
ui::PlatformRelease systemRelease();
void setSystemRelease(ui::PlatformRelease release);
// True when the process runs on `release` or later.
inline bool isAvailable(ui::PlatformRelease release) { return systemRelease() >= release; }

}  // namespace platform::imperative
