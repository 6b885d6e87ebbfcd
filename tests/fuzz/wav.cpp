// Audio files as the microphone's file back end opens and reads them.
#include "platform/audio/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ntfuzz::InputFile file(data, size, ".wav");
  auto reader = platform::audio::AudioFileReader::open(file.path());
  if (!reader.ok()) return 0;
  std::vector<float> buffer(4096);
  for (std::int64_t position = 0; position < reader.value()->frameCount() && position < 1 << 18;
       position += static_cast<std::int64_t>(buffer.size())) {
    if (reader.value()->read(position, buffer) == 0) break;
  }
  return 0;
}
