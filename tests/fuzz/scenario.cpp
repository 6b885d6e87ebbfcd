// The scenario reader, and the writer on what it accepts: a document read back must read again to
// the same scenario.
#include "platform/scenario/Scenario.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = platform::scenario::parseScenario(ntfuzz::text(data, size));
  if (!parsed.ok()) return 0;
  auto again = platform::scenario::parseScenario(platform::scenario::toJson(parsed.value()));
  if (!again.ok() || !(again.value() == parsed.value())) std::abort();
  return 0;
}
