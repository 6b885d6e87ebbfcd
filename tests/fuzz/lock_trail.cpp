// The host's lock-state trail and the motion-activity history, both JSON-lines files.
#include "platform/health/LockStateTrail.h"
#include "platform/motion/MotionActivity.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ntfuzz::InputFile file(data, size, ".jsonl");
  (void)platform::health::loadLockStateTrail(file.path());
  (void)platform::motion::MotionActivityHistory::load(file.path());
  return 0;
}
