// The sonar's signal log, as reanalysis reads it.
#include "engine/core/sonar/AudioMotionExporter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)nocterra::AudioMotionExporter::parseSignalLog(ntfuzz::text(data, size), nocterra::LogDate{2026, 3, 29},
                                                      "input");
  return 0;
}
