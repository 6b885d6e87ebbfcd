// Weakly held subscribers of a value: order, skipping, pruning and unsubscribing.
#include <gtest/gtest.h>

#include "TovrelKit/Themed.h"

namespace tovrel {
namespace {

// Subscribes shared owners to a value and records the calls they receive. The value holds owners
// weakly, so releasing the last `shared_ptr` silences a callback, while its entry stays counted
// until the next subscription clears it out.
struct Owner {
  int id;
};

TEST(SubscribableValue, NotifiesLiveSubscribersInOrderAndPrunesOnSubscribe) {
  SubscribableValue<int> value(1);
  std::vector<std::string> calls;
  auto first = std::make_shared<Owner>(Owner{1});
  auto second = std::make_shared<Owner>(Owner{2});
  auto third = std::make_shared<Owner>(Owner{3});
  value.subscribe(first, [&](int v) { calls.push_back("first " + std::to_string(v)); });
  value.subscribe(second, [&](int v) { calls.push_back("second " + std::to_string(v)); });
  value.subscribe(third, [&](int v) { calls.push_back("third " + std::to_string(v)); });
  EXPECT_TRUE(calls.empty());  // not called at subscription

  value.setValue(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second 2", "third 2"}));

  second.reset();
  calls.clear();
  // The second owner has expired but its entry is still stored, so notifying has to check each
  // owner before calling.
  value.setValue(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "third 3"}));
  EXPECT_EQ(value.subscriptionCount(), 3u);  // skipped, not removed

  auto fourth = std::make_shared<Owner>(Owner{4});
  value.subscribe(fourth, [&](int v) { calls.push_back("fourth " + std::to_string(v)); });
  EXPECT_EQ(value.subscriptionCount(), 3u);  // the gone one is dropped

  calls.clear();
  // Changes the value in place from 3 to 13 and notifies once, with the finished result.
  value.modify([](int& v) { v += 10; });
  EXPECT_EQ(value.value(), 13);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 13", "third 13", "fourth 13"}));

  calls.clear();
  // The exception leaves `modify` before subscribers are told, and it reaches the caller.
  EXPECT_THROW(value.modify([](int&) { throw std::runtime_error("abandoned"); }), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST(SubscribableValue, UnsubscribeRemovesEveryPairOfTheObject) {
  SubscribableValue<std::string> value("a");
  auto twice = std::make_shared<Owner>(Owner{1});
  auto other = std::make_shared<Owner>(Owner{2});
  int calls = 0;
  // One object may subscribe several times. Unsubscribing removes both of its entries, even with
  // another owner's in between.
  value.subscribe(twice, [&](const std::string&) { ++calls; });
  value.subscribe(other, [&](const std::string&) { ++calls; });
  value.subscribe(twice, [&](const std::string&) { ++calls; });
  value.unsubscribe(twice);
  EXPECT_EQ(value.subscriptionCount(), 1u);
  value.setValue("b");
  EXPECT_EQ(calls, 1);
  value.unsubscribe(twice);  // nothing left of it
  EXPECT_EQ(value.subscriptionCount(), 1u);
}

TEST(Weak, StartsAbsent) {
  Weak<Owner> weak;
  EXPECT_TRUE(weak.value.expired());
}

}  // namespace
}  // namespace tovrel
