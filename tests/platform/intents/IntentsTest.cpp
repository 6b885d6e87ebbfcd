#include "platform/intents/Intents.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::intents {
namespace {

class Echo final : public AppIntent {
 public:
  explicit Echo(bool* ranOnMain) : ranOnMain_(ranOnMain) {}
  Result<IntentResult> perform() override {
    *ranOnMain_ = dispatch::isMainThread();
    IntentResult r;
    r.value = json::Value("done");
    return r;
  }

 private:
  bool* ranOnMain_;
};

TEST(IntentRegistry, PerformsOffTheMainQueueWithAResult) {
  dispatch::SimulatedDispatch sim;
  IntentRegistry registry;
  bool ranOnMain = true;
  registry.registerIntent({"Echo", "Echo", false, true, false},
                          [&](const json::Value& parameters) -> Result<std::unique_ptr<AppIntent>> {
                            EXPECT_TRUE(parameters.is_object());
                            return std::unique_ptr<AppIntent>(std::make_unique<Echo>(&ranOnMain));
                          });
  std::optional<Result<IntentResult>> outcome;
  registry.perform("Echo", json::Value(), [&](Result<IntentResult> r) { outcome.emplace(std::move(r)); },
                   dispatch::DispatchQueue::main());
  EXPECT_FALSE(outcome);
  sim.runUntilIdle();
  ASSERT_TRUE(outcome && *outcome);
  EXPECT_EQ(outcome->value().value, json::Value("done"));
  EXPECT_FALSE(ranOnMain);

  auto waited = registry.performAndWait("Echo");
  ASSERT_TRUE(waited);
  EXPECT_EQ(waited.value().value, json::Value("done"));
  EXPECT_TRUE(registry.intents().size() == 1 && registry.intents(true).empty());
}

TEST(IntentRegistry, UnknownIntentsAndRefusedParametersAreErrors) {
  IntentRegistry registry;
  registry.registerIntent({"Picky", "Picky"}, [](const json::Value&) -> Result<std::unique_ptr<AppIntent>> {
    return Error{"missing parameter", "preset"};
  });
  auto unknown = registry.performAndWait("Nope");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().where, "Nope");
  auto picky = registry.performAndWait("Picky");  // threaded: a global queue performs it
  ASSERT_FALSE(picky);
  EXPECT_NE(picky.error().message.find("missing parameter"), std::string::npos);
}

}  // namespace
}  // namespace platform::intents
