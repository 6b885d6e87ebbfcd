// The health app's XML export, imported into a store in memory.
#include "platform/health/SampleImport.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto store = platform::health::HealthStore::open(":memory:").value();
  ntfuzz::InputFile file(data, size, ".xml");
  (void)platform::health::importSamples(*store, file.path());
  return 0;
}
