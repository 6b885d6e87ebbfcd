// A device-motion recording (CSV).
#include "platform/motion/DeviceMotionRecording.h"
#include "tests/fuzz/FuzzSupport.h"

// The result is dropped, since a refused recording is as good an outcome as a parsed one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)platform::motion::parseDeviceMotionCsv(ntfuzz::text(data, size), "input");
  return 0;
}
