// Image files: the probe, the limits and the decoder.
#include "platform/imaging/ImageDecoding.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  (void)platform::imaging::probe(bytes);
  platform::imaging::Limits limits;
  limits.maximumSide = 512;
  (void)platform::imaging::decode(bytes, limits);
  return 0;
}
