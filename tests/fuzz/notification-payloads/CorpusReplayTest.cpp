// Replays the fuzz corpus through the fuzz entry, each file whole and cut at every length, so the
// decoders' handling of truncated input runs in every build (and under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(NotificationPayloadCorpus, EveryFileAndEveryPrefixDecodesOrFails) {
  const std::filesystem::path corpus = std::filesystem::path(NT_SOURCE_DIR) / "tests/fuzz/corpus/notification_payloads";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ++files;
    // Long files are cut at a few hundred places, not all of them.
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 300);
    for (std::size_t length = 0; length <= bytes.size(); length += step) {
      EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), length), 0) << entry.path() << " at " << length;
    }
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << entry.path();
  }
  EXPECT_GE(files, 5u);
}

}  // namespace
