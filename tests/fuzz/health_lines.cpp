// One line of the health import's JSON-lines format; an accepted sample writes a line that reads back.
#include "platform/health/SampleImport.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sample = platform::health::parseSampleLine(ntfuzz::text(data, size));
  if (!sample.ok()) return 0;
  auto again = platform::health::parseSampleLine(platform::health::sampleLine(sample.value()));
  if (!again.ok()) std::abort();
  return 0;
}
