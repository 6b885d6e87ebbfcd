/*
 * Takes intents through a registry from registration to result: a factory turns JSON parameters
 * into an intent object, a queue performs it, and the caller gets a value or an error through a
 * callback or by waiting. The typed tests put a step in front, where text pairs are resolved
 * against declared parameters, enumerations and entity queries into the JSON that the factory
 * receives. Most tests hold a simulated dispatcher, under which asynchronous work waits until it
 * is run; one goes without and uses real threads. The test classes report which thread they ran on
 * through pointers into the test or in their result, so that storage has to outlive the calls.
 */
#include "platform/intents/Intents.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::intents {
namespace {

// Writes the thread it ran on through a borrowed pointer, since the registry creates and destroys
// the intent and the test never holds it.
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
  // Starts at the value the test does not want, so a false at the end shows that the intent ran
  // and ran elsewhere.
  bool ranOnMain = true;
  registry.registerIntent({"Echo", "Echo", false, true, false},
                          [&](const json::Value& parameters) -> Result<std::unique_ptr<AppIntent>> {
                            // The caller below passes a null JSON value and the second call passes
                            // nothing, yet the factory is handed an object both times and can look
                            // up keys without a check.
                            EXPECT_TRUE(parameters.is_object());
                            return std::unique_ptr<AppIntent>(std::make_unique<Echo>(&ranOnMain));
                          });
  // The outer optional tells whether the callback has come at all, the Result inside it whether
  // the intent succeeded.
  std::optional<Result<IntentResult>> outcome;
  registry.perform("Echo", json::Value(), [&](Result<IntentResult> r) { outcome.emplace(std::move(r)); },
                   dispatch::DispatchQueue::main());
  // Nothing may have run yet: the work and its callback are queued until the simulation is driven
  // on the next line.
  EXPECT_FALSE(outcome);
  sim.runUntilIdle();
  ASSERT_TRUE(outcome && *outcome);
  EXPECT_EQ(outcome->value().value, json::Value("done"));
  EXPECT_FALSE(ranOnMain);

  // Needs no separate run of the simulation; the call comes back with the finished result.
  auto waited = registry.performAndWait("Echo");
  ASSERT_TRUE(waited);
  EXPECT_EQ(waited.value().value, json::Value("done"));
  EXPECT_TRUE(registry.intents().size() == 1 && registry.intents(true).empty());
}

TEST(IntentRegistry, UnknownIntentsAndRefusedParametersAreErrors) {
  IntentRegistry registry;
  // The factory can refuse before an intent exists. Its error reaches the caller in place of a
  // result, and no perform takes place.
  registry.registerIntent({"Picky", "Picky"}, [](const json::Value&) -> Result<std::unique_ptr<AppIntent>> {
    return Error{"missing parameter", "preset"};
  });
  auto unknown = registry.performAndWait("Nope");
  ASSERT_FALSE(unknown);
  // For an unknown name the error points at the name that was asked for.
  EXPECT_EQ(unknown.error().where, "Nope");
  auto picky = registry.performAndWait("Picky");  // threaded: a global queue performs it
  ASSERT_FALSE(picky);
  EXPECT_NE(picky.error().message.find("missing parameter"), std::string::npos);
}

}  // namespace
}  // namespace platform::intents

namespace platform::intents {
namespace {

// Presets by identifier, with a placeholder for any identifier it does not know.
class PresetQuery final : public EntityQuery {
 public:
  explicit PresetQuery(std::vector<bool>* ranOnMain) : ranOnMain_(ranOnMain) {}
  std::vector<Entity> entities(const std::vector<std::string>& identifiers) override {
    // One entry per call, so the list shows both how many lookups were made and on which thread
    // each ran.
    ranOnMain_->push_back(dispatch::isMainThread());
    std::vector<Entity> out;
    for (const auto& id : identifiers) {
      if (id == "A" || id == "B") out.push_back(entity(id));
    }
    if (out.empty()) out.push_back(entity("placeholder"));
    return out;
  }
  std::vector<Entity> suggestedEntities() override { return {entity("A"), entity("B")}; }
  bool isStringQuery() const override { return true; }
  std::vector<Entity> entitiesMatching(const std::string& term) override {
    ranOnMain_->push_back(dispatch::isMainThread());
    // A term without a match gives an empty list here, with no placeholder, unlike the lookup by
    // identifier.
    return term == "b" ? std::vector<Entity>{entity("B")} : std::vector<Entity>{};
  }

 private:
  static Entity entity(const std::string& id) {
    return {id, {"Preset " + id, "sub", "alarmSymbol"}, json::Value{{"name", id}}};
  }
  std::vector<bool>* ranOnMain_;
};

class Recorder final : public AppIntent {
 public:
  explicit Recorder(json::Value parameters) : parameters_(std::move(parameters)) {}
  Result<IntentResult> perform() override {
    // Reads the identifier from inside the preset, so it depends on parameters in resolved form,
    // where the preset is an object and not the bare text the user typed.
    IntentResult r = IntentResult::opening("scheme://" + parameters_["preset"]["id"].get<std::string>());
    r.value = parameters_;
    // Added after the parameters are copied in; the other way round the copy would overwrite it.
    r.value.value()["onMain"] = dispatch::isMainThread();
    return r;
  }

 private:
  json::Value parameters_;
};

// Declares one intent with a parameter of each kind. The enumeration knows three cases while the
// action parameter accepts two of them, and the boolean is marked as supplied by the system.
class TypedIntents : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.registerEnumeration({"Action", "Action", {{"stop", "Stop"}, {"snooze", "Snooze"}, {"skip", "Skip"}}});
    registry.registerEntityType({"Preset", "Preset", "PresetQuery",
                                 [this] { return std::make_shared<PresetQuery>(&queriesOnMain); }});
    IntentDescription start{"Start", "Start", false, false, true, true, "Starts"};
    start.parameters = {{"value", "Running", ParameterType::boolean, "", {}, false, true},
                        {"preset", "Preset", ParameterType::entity, "Preset", {}, false},
                        {"action", "Action", ParameterType::enumeration, "Action", {"stop", "snooze"}},
                        {"count", "Count", ParameterType::integer}};
    registry.registerIntent(start, [](const json::Value& p) -> Result<std::unique_ptr<AppIntent>> {
      return std::unique_ptr<AppIntent>(std::make_unique<Recorder>(p));
    });
  }
  // Declared first, so it is in place before the registry is built and goes away after it.
  dispatch::SimulatedDispatch sim;
  IntentRegistry registry;
  std::vector<bool> queriesOnMain;
};

TEST_F(TypedIntents, ResolvesPairsAsTheSystemDoesAndPerformsOnTheMainQueue) {
  // The last argument is the system's value for the boolean parameter. The text "B" turns into a
  // whole entity obtained from the query, and "3" into the number 3.
  auto resolved = registry.resolveParameters("Start", {{"preset", "B"}, {"action", "snooze"}, {"count", "3"}}, false);
  ASSERT_TRUE(resolved) << resolved.error().describe();
  EXPECT_EQ(resolved.value()["preset"]["id"], "B");
  EXPECT_EQ(resolved.value()["preset"]["displayRepresentation"]["title"], "Preset B");
  EXPECT_EQ(resolved.value()["value"], false);  // the system's, not the user's
  EXPECT_EQ(resolved.value()["count"], 3);
  // An identifier the query does not know resolves to what it answers for it: its placeholder.
  auto unknown = registry.resolveParameters("Start", {{"preset", "gone"}});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown.value()["preset"]["id"], "placeholder");
  // No system value was passed this time, so the key is left out; its absence is not an error. The
  // action and count may be missing as well.
  EXPECT_FALSE(unknown.value().contains("value"));
  // Two resolutions with one lookup each.
  EXPECT_EQ(queriesOnMain, (std::vector<bool>{false, false}));  // queries run on the pool

  // The resolved object goes straight in as parameters, which is why the intent can build its
  // address from the preset's id.
  auto performed = registry.performAndWait("Start", resolved.value());
  ASSERT_TRUE(performed);
  EXPECT_EQ(performed.value().opensURL, "scheme://B");
  EXPECT_EQ(performed.value().value.value()["onMain"], true);
  const auto d = toJSON(*registry.description("Start"));
  EXPECT_EQ(d["openAppWhenRun"], true);
  EXPECT_EQ(d["isSetValueIntent"], true);
  EXPECT_EQ(d["isDiscoverable"], false);
}

TEST_F(TypedIntents, RefusesWhatDoesNotResolve) {
  // Each row holds the pairs and the parameter the error must name. Apart from the last row, the
  // preset is valid, so the named parameter is the one thing wrong.
  const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::string>> cases = {
      {{{"preset", "A"}, {"action", "skip"}}, "action"},   // a case, but not a supported one
      {{{"preset", "A"}, {"action", "Stop"}}, "action"},   // raw values only
      {{{"preset", "A"}, {"value", "true"}}, "value"},     // the system sets it
      {{{"preset", "A"}, {"count", "3x"}}, "count"},
      {{{"preset", "A"}, {"colour", "red"}}, "colour"},
      {{{"preset", "A"}, {"preset", "B"}}, "preset"},
      {{{"action", "stop"}}, "preset"},                    // required
  };
  for (const auto& [pairs, where] : cases) {
    auto resolved = registry.resolveParameters("Start", pairs);
    ASSERT_FALSE(resolved) << where;
    EXPECT_EQ(resolved.error().where, where);
    EXPECT_NE(resolved.error().message.find("invalid parameter"), std::string::npos);
  }
  EXPECT_FALSE(parseParameterPair("novalue"));
  // The text is split at the first equals sign, and later ones belong to the value.
  EXPECT_EQ(parseParameterPair("k=a=b").value().second, "a=b");
}

TEST_F(TypedIntents, QueriesByTermSuggestionsAndOptions) {
  auto matching = registry.query("PresetQuery", {QueryRequest::Kind::matching, {}, "b"});
  ASSERT_TRUE(matching);
  ASSERT_EQ(matching.value().size(), 1u);
  EXPECT_EQ(matching.value()[0].id, "B");
  // The same query can be reached by its own name, as above, or by the entity type that uses it.
  // Options come from the suggested entities, here A and B.
  auto options = registry.query("Preset", {QueryRequest::Kind::options, {}, ""});
  ASSERT_TRUE(options);
  EXPECT_EQ(options.value().size(), 2u);
  EXPECT_FALSE(registry.query("Nope", {}));
  EXPECT_EQ(toJSON(options.value()[0])["properties"]["name"], "A");
}

}  // namespace
}  // namespace platform::intents
