/*
 * Exercises ActivityCenter through a small type whose attributes need a string name and whose
 * state needs an integer count. Each fixture test gets its own centre and a simulated dispatch
 * that starts at 1000, so start, stale and dismissal times are exact and move when the test
 * advances the clock. Observer calls wait on the simulated main queue until it is run. The store
 * tests attach centres to a file in a scratch directory, to check sharing between two centres and
 * the refusal of bad files.
 */
#include "platform/activities/Activities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"

namespace platform::activities {
namespace {

using dispatch::SimulatedDispatch;

// The first check is for attributes, the second for state; each passes on the field's error, so a
// missing key and a wrong kind are both refused.
ActivityType counterType() {
  return ActivityType{"Counter",
                      [](const Value& v) -> Status {
                        auto name = json::field<std::string>(v, "name");
                        if (!name) return name.error();
                        return {};
                      },
                      [](const Value& v) -> Status {
                        auto count = json::field<int>(v, "count");
                        if (!count) return count.error();
                        return {};
                      }};
}

Value state(int count) { return Value{{"count", count}}; }
Value attributes(const std::string& name) { return Value{{"name", name}}; }

class ActivitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { center.registerType(counterType()); }
  // Declared before center, so it is built first and outlives it.
  SimulatedDispatch sim{Date(1000)};
  ActivityCenter center;
};

TEST_F(ActivitiesTest, StartsListsInOrderAndRefusesWrongShapes) {
  auto a = center.request("Counter", attributes("a"), {state(1)});
  // Gives b the later start, 1001 against 1000, so request order and start order agree.
  sim.advanceClock(1);
  auto b = center.request("Counter", attributes("b"), {state(2)});
  ASSERT_TRUE(a && b);
  // An upper-case UUID of version 4: the third group starts with 4 and the fourth with 8, 9, A or
  // B.
  EXPECT_TRUE(std::regex_match(a.value(), std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
  auto list = center.activities("Counter");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, a.value());
  EXPECT_EQ(list[1].attributes["name"], "b");
  EXPECT_EQ(list[0].startDate, Date(1000));

  EXPECT_FALSE(center.request("Counter", attributes("c"), {Value{{"count", "three"}}}));  // wrong kind
  EXPECT_FALSE(center.request("Counter", Value{{"nom", "c"}}, {state(3)}));               // key missing
  EXPECT_FALSE(center.request("Unknown", attributes("c"), {state(3)}));
  // A boolean does not pass for an integer, and the refused update leaves the count at 1.
  EXPECT_FALSE(center.update(a.value(), {Value{{"count", true}}}));
  EXPECT_EQ(center.activity(a.value())->content.state, state(1));
}

TEST_F(ActivitiesTest, CompareAndSetReplacesOnlyTheExpectedState) {
  auto id = center.request("Counter", attributes("a"), {state(1)}).value();
  ASSERT_TRUE(center.update(id, {state(2)}));
  // An outdated expectation is a successful result holding false, while the unknown identifier
  // below is an error, so callers must check both layers.
  auto stale = center.compareAndSet(id, state(1), {state(10)});
  ASSERT_TRUE(stale);
  EXPECT_FALSE(stale.value());
  auto fresh = center.compareAndSet(id, state(2), {state(3)});
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh.value());
  EXPECT_EQ(center.activity(id)->content.state, state(3));
  EXPECT_FALSE(center.compareAndSet("nope", state(3), {state(4)}));
}

TEST_F(ActivitiesTest, StalenessEndAndDismissal) {
  // The stale date is 1060, which the clock reaches exactly after 60 seconds: the limit itself
  // already counts as stale.
  auto id = center.request("Counter", attributes("a"), {state(1), Date(1060), 0}).value();
  EXPECT_EQ(center.activity(id)->state, ActivityState::active);
  sim.advanceClock(60);
  EXPECT_EQ(center.activity(id)->state, ActivityState::stale);
  // This content sets no stale date, so the activity turns active again.
  ASSERT_TRUE(center.update(id, {state(2)}));
  EXPECT_EQ(center.activity(id)->state, ActivityState::active);

  ASSERT_TRUE(center.end(id, ActivityContent{state(9)}, DismissalPolicy::after(Date(1100))));
  EXPECT_EQ(center.activity(id)->state, ActivityState::ended);
  EXPECT_EQ(center.activity(id)->content.state, state(9));
  EXPECT_FALSE(center.update(id, {state(3)}));  // an ended activity takes no update
  // 1060 + 40 = 1100, the dismissal time itself, and the activity is already gone then.
  sim.advanceClock(40);
  EXPECT_FALSE(center.activity(id));
  EXPECT_TRUE(center.activities("Counter").empty());

  auto other = center.request("Counter", attributes("b"), {state(1)}).value();
  ASSERT_TRUE(center.end(other, std::nullopt, DismissalPolicy::immediate()));
  EXPECT_FALSE(center.activity(other));
  auto kept = center.request("Counter", attributes("c"), {state(1)}).value();
  // With no content and no policy the ended activity stays for the default delay: still present
  // one second before it runs out, gone when it does.
  ASSERT_TRUE(center.end(kept, std::nullopt));
  sim.advanceClock(kDefaultDismissalDelay - 1);
  EXPECT_TRUE(center.activity(kept));
  sim.advanceClock(1);
  EXPECT_FALSE(center.activity(kept));
}

TEST_F(ActivitiesTest, ObserversHearStartsUpdatesAndEndsOnTheirQueue) {
  std::vector<std::pair<ActivityEvent, int>> heard;
  auto token = center.addObserver("Counter", dispatch::DispatchQueue::main(), [&](ActivityEvent e, const ActivitySnapshot& s) {
    // The snapshot holds the state at the time of the event: the counts heard are 1, 2 and 3
    // although the calls run after the last change.
    heard.push_back({e, s.content.state["count"].get<int>()});
  });
  auto id = center.request("Counter", attributes("a"), {state(1)}).value();
  ASSERT_TRUE(center.update(id, {state(2)}));
  ASSERT_TRUE(center.end(id, ActivityContent{state(3)}));
  EXPECT_TRUE(heard.empty());  // posted, not yet run
  sim.runUntilIdle();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(ActivityEvent::started, 1));
  EXPECT_EQ(heard[1], std::make_pair(ActivityEvent::updated, 2));
  EXPECT_EQ(heard[2], std::make_pair(ActivityEvent::ended, 3));
  center.removeObserver(token);
  (void)center.request("Counter", attributes("b"), {state(1)});
  sim.runUntilIdle();
  EXPECT_EQ(heard.size(), 3u);
}

class StoreTest : public ActivitiesTest {
 protected:
  void SetUp() override {
    ActivitiesTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "activities-test-XXXXXX").string();
    // mkdtemp fills in the name inside pattern's own buffer, hence the writable string, and
    // creates the folder.
    directory = mkdtemp(pattern.data());
    path = directory + "/activities.json";
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::string directory, path;
};

TEST_F(StoreTest, TwoCentresOnOneFileShareTheListAndTheCompareAndSet) {
  ActivityCenter other;
  other.registerType(counterType());
  ASSERT_TRUE(center.attachStore(path));
  ASSERT_TRUE(other.attachStore(path));
  auto id = center.request("Counter", attributes("a"), {state(1), Date(5000), 0.5}).value();
  auto seen = other.activity(id);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->content.staleDate, Date(5000));
  EXPECT_EQ(seen->content.relevanceScore, 0.5);
  ASSERT_TRUE(other.update(id, {state(2)}));
  // The first centre's view of the state is out of date: its compare and set fails.
  EXPECT_FALSE(center.compareAndSet(id, state(1), {state(7)}).value());
  // The failed attempt changed nothing: the count is still 2, so this one matches and the other
  // centre then reads 7.
  EXPECT_TRUE(center.compareAndSet(id, state(2), {state(7)}).value());
  EXPECT_EQ(other.activity(id)->content.state, state(7));
}

TEST_F(StoreTest, AMalformedStoreIsRefusedAndLeftAsItIs) {
  // In order: not JSON, an array as the root, an entry with nothing but an id, and an entry whose
  // state is an array and whose attributes lack a name.
  for (const char* text : {"{not json", "[]", R"({"activities":[{"id":"x"}]})",
                           R"({"activities":[{"id":"x","type":"Counter","attributes":{},"state":[]}]})"}) {
    ASSERT_TRUE(files::writeFile(path, text));
    EXPECT_FALSE(center.attachStore(path)) << text;
    EXPECT_EQ(files::readFile(path).value(), text);
  }
  // The smallest size over the limit.
  ASSERT_TRUE(files::writeFile(path, std::string(kMaxStoreBytes + 1, ' ')));
  EXPECT_FALSE(center.attachStore(path));
}

TEST(ActivityCoding, URLsLocalesAndIdentifiers) {
  EXPECT_TRUE(decodeURL("liveActivity://stop", "u"));
  EXPECT_TRUE(decodeURL("https://example.com/a?b=c", "u"));
  // No scheme, empty text, an empty scheme, a space in the scheme, and a number instead of text.
  for (const Value& bad : {Value("stop"), Value(""), Value("://x"), Value("live activity://x"), Value(3)}) {
    EXPECT_FALSE(decodeURL(bad, "u")) << bad.dump();
  }
  EXPECT_EQ(encodeLocale("de_DE").dump(), R"({"identifier":"de_DE"})");
  EXPECT_EQ(decodeLocale(Value{{"identifier", "en_US"}}, "l").value(), "en_US");
  // A bare string is refused: the identifier must sit in an object.
  EXPECT_FALSE(decodeLocale(Value("en_US"), "l"));
  EXPECT_NE(makeActivityID(), makeActivityID());
}

}  // namespace
}  // namespace platform::activities
