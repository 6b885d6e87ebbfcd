/*
 * Keeps the process's platform release in one function-local static, which is read by copy and
 * replaced whole.
 */
#include "platform/imperative/Device.h"

namespace platform::imperative {

namespace {
ui::PlatformRelease& release() {
  static ui::PlatformRelease value{17, 0};
  return value;
}
}  // namespace

ui::PlatformRelease systemRelease() { return release(); }
void setSystemRelease(ui::PlatformRelease value) { release() = value; }

}  // namespace platform::imperative
