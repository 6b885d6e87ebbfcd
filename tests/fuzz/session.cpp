// A recorded session as `nocterra session score` reads it: decoded, scored when its times pass the
// tool's checks, and written back.
#include "engine/core/SessionCoding.h"
#include "platform/console/Console.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = platform::json::parse(ntfuzz::text(data, size));
  if (!document) return 0;
  auto decoded = nocterra::decodeSession(document.value());
  if (!decoded) return 0;
  nocterra::NocterraSleepSession session = std::move(decoded).value();
  (void)platform::json::serialize(nocterra::encodeSession(session), false);
  // The tool refuses reversed sessions and sessions longer than 7 days before scoring.
  if (!(session.endTime >= session.startTime) || !(session.duration() <= 7 * 86400.0)) return 0;
  static const auto quiet = std::make_shared<platform::console::SilentSink>();
  platform::console::ScopedSink silence(quiet);
  session.updateSleepStageDurationsAndQualityForSession(30);
  (void)session.validationError(false);
  (void)platform::json::serialize(nocterra::encodeSession(session), false);
  return 0;
}
