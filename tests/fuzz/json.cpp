// JSON documents as every reader of stored JSON parses them (sessions, defaults, records), and
// written back.
#include "platform/json/Json.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = platform::json::parse(ntfuzz::text(data, size));
  if (!parsed.ok()) return 0;
  (void)platform::json::serialize(parsed.value(), true);
  const platform::json::Value copy = parsed.value();
  (void)copy;
  return 0;
}
