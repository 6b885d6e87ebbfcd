// The payload decoder against a corpus of kept inputs and deterministic mutations of them: every
// input decodes or gives an error, and what decodes survives the presentations.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "platform/activities/Activities.h"
#include "platform/files/Files.h"

namespace glanceboard {
namespace {

namespace activities = platform::activities;

// Decodes `text` as attributes and as a state; when both decode, presents them.
void decodeOne(const std::string& text, const std::string& other) {
  // Parsing comes first, and a text that is no payload ends the check here; it only has to carry a
  // message.
  auto payload = activities::parsePayload(text);
  if (!payload) {
    EXPECT_FALSE(payload.error().message.empty());
    return;
  }
  auto attributes = SleepTrackingAttributes::decode(payload.value());
  auto state = SleepTrackingAttributes::ContentState::decode(payload.value());
  // Either decoder may refuse a payload without failing the test, so the corpus needs no note of
  // which inputs are valid. An error only has to describe itself.
  if (!attributes) {
    EXPECT_FALSE(attributes.error().describe().empty());
  }
  if (!state) {
    EXPECT_FALSE(state.error().describe().empty());
  }
  auto second = activities::parsePayload(other);
  if (!second) return;
  // The two payloads change places between the calls, so a mutated text is tried both as
  // attributes and as state. The results are dropped, because returning at all is what is tested.
  for (auto release : {platform::ui::PlatformRelease{17, 0}, platform::ui::PlatformRelease{18, 0}}) {
    (void)SleepTrackingLiveWidget::attachment().present(payload.value(), second.value(), release);
    (void)SleepTrackingLiveWidget::attachment().present(second.value(), payload.value(), release);
  }
}

std::vector<std::string> corpus() {
  std::vector<std::string> inputs;
  const std::string dir = std::string(NT_SOURCE_DIR) + "/tests/Glanceboard/LiveActivity/corpus";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    inputs.push_back(platform::files::readFile(entry.path().string()).value());
  }
  // Directory iteration has no fixed order. Sorting keeps each index on the same input, without
  // which the seeded mutations would not repeat.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(PayloadDecode, CorpusAndMutationsDecodeOrFailCleanly) {
  const auto inputs = corpus();
  // A moved or emptied corpus would otherwise pass without checking anything.
  ASSERT_GE(inputs.size(), 8u);
  std::mt19937 random(20261231);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The partner is the next input, and the last one wraps round to the first: with 8 inputs,
    // index 7 is paired with index 0.
    const std::string& other = inputs[(i + 1) % inputs.size()];
    decodeOne(inputs[i], other);
    for (int round = 0; round < 200; ++round) {
      std::string mutated = inputs[i];
      // An empty text has no position to change, and random() % 0 would be undefined.
      if (mutated.empty()) break;
      switch (random() % 4) {
        case 0: mutated[random() % mutated.size()] = static_cast<char>(random() % 256); break;
        case 1: mutated.resize(random() % mutated.size()); break;
        case 2: mutated.insert(random() % mutated.size(), inputs[random() % inputs.size()].substr(0, 40)); break;
        case 3: mutated.erase(random() % mutated.size(), 1 + random() % 12); break;
      }
      decodeOne(mutated, other);
    }
  }
}

TEST(PayloadDecode, FilesAreSizeCapped) {
  const auto dir = std::filesystem::temp_directory_path() / ("payload-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string big = (dir / "big.json").string();
  // The wrapping adds 8 bytes to kMaxPayloadBytes. The text is valid JSON, so only its size can be
  // the reason for refusal.
  ASSERT_TRUE(platform::files::writeFile(big, "{\"a\":\"" + std::string(activities::kMaxPayloadBytes, 'x') + "\"}"));
  auto refused = activities::readPayloadFile(big);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("too large"), std::string::npos);
  EXPECT_FALSE(activities::readPayloadFile((dir / "none.json").string()));
  // Valid and small, but its top level is an array.
  ASSERT_TRUE(platform::files::writeFile((dir / "list.json").string(), "[1]"));
  EXPECT_FALSE(activities::readPayloadFile((dir / "list.json").string()));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glanceboard
