/*
 * Exercises small container helpers, mostly at their edges: empty input, equal values, indexes out
 * of range and absent lists. Each check passes literal values and compares the whole result.
 */
#include "Glanceboard/Shared/Foundation Types/CollectionHelpers.h"

#include <gtest/gtest.h>

#include <list>

namespace glanceboard {
namespace {

using platform::Date;

TEST(CollectionHelpers, SearchAndSpans) {
  const std::vector<int> rising = {1, 3, 5, 7};
  EXPECT_EQ(binarySearch(std::vector<int>{}, [](int) { return true; }), 0u);
  // The result is the number of leading elements that satisfy the predicate: 1 and 3 are below 5,
  // so 2. If all of them match, it equals the size and is not a valid index.
  EXPECT_EQ(binarySearch(rising, [](int x) { return x < 5; }), 2u);
  EXPECT_EQ(binarySearch(rising, [](int) { return true; }), 4u);
  EXPECT_EQ(binarySearch(rising, [](int) { return false; }), 0u);

  EXPECT_FALSE(spansMoreThanTwoHours(std::vector<Date>{}));
  EXPECT_FALSE(spansMoreThanTwoHours(std::vector<Date>{Date(10)}));
  // Exactly 7200 seconds apart is not enough; the limit itself is excluded.
  EXPECT_FALSE(spansMoreThanTwoHours(std::vector<Date>{Date(7200), Date(0)}));
  EXPECT_TRUE(spansMoreThanTwoHours(std::list<Date>{Date(0), Date(3600), Date(7201)}));
}

TEST(CollectionHelpers, Scaling) {
  // Each value is placed between the minimum and maximum: (4 - 2) / (6 - 2) = 0.5. Equal values
  // leave no range to divide by and give 0.
  EXPECT_EQ(toPercentages({2, 4, 6}), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(toPercentages({3, 3}), (std::vector<float>{0, 0}));
  EXPECT_TRUE(toPercentages({}).empty());
  EXPECT_EQ(mapToInterval({2, 4, 6}, 10, 20), (std::vector<float>{10, 15, 20}));
  EXPECT_EQ(mapToInterval({5, 5}, 10, 20), (std::vector<float>{10, 10}));
  // The interval may run downwards: the middle value lands at 20 + 0.5 * (10 - 20) = 15.
  EXPECT_EQ(mapToInterval({2, 4, 6}, 20, 10), (std::vector<float>{20, 15, 10}));
}

TEST(CollectionHelpers, InsertChunkAverageAppend) {
  std::vector<int> list = {1, 2};
  // An index past the end appends. The list grows 1 2 9, then 1 2 9 8, then 0 1 2 9 8, before 7
  // goes in at index 1.
  safeInsert(list, 9, 2);
  safeInsert(list, 8, 100);
  safeInsert(list, 0, -5);  // refused as "before the start": goes to the front
  safeInsert(list, 7, 1);
  EXPECT_EQ(list, (std::vector<int>{0, 7, 1, 2, 9, 8}));

  EXPECT_EQ(chunked(std::vector<int>{1, 2, 3, 4, 5}, 2), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
  EXPECT_TRUE(chunked(std::vector<int>{}, 2).empty());
  // A chunk size of zero or less gives no chunks at all, not one chunk with everything.
  EXPECT_TRUE(chunked(std::vector<int>{1, 2}, 0).empty());
  EXPECT_TRUE(chunked(std::vector<int>{1, 2}, -3).empty());

  EXPECT_EQ(average(std::vector<double>{}), 0);
  EXPECT_EQ(average(std::vector<int>{}), 0);
  EXPECT_EQ(average(std::vector<int>{1, 2}), 1.5);
  EXPECT_EQ(average(std::vector<int>{INT32_MAX, INT32_MAX}), INT32_MAX);  // no overflow
  EXPECT_EQ(average(std::vector<double>{0.5, 1.5, 4}), 2);

  std::optional<std::vector<int>> absent;
  // Appending to an absent list creates it first.
  append(absent, 4);
  EXPECT_EQ(absent, (std::vector<int>{4}));
  appendContentsOf(absent, std::vector<int>{5, 6});
  EXPECT_EQ(absent, (std::vector<int>{4, 5, 6}));
  std::optional<std::vector<int>> copied;
  appendContentsOf(copied, std::vector<int>{1});
  EXPECT_EQ(copied, (std::vector<int>{1}));
}

TEST(CollectionHelpers, ClosestAndSafeReads) {
  const std::vector<int> numbers = {1, 2, 3, 4, 5};
  const auto even = [](int x) { return x % 2 == 0; };
  EXPECT_EQ(closest(numbers, 3, even), 2);  // before wins over after
  EXPECT_EQ(closest(numbers, 1, even), 2);
  // The reference must be in the list: 6 is not, so there is no result although even numbers
  // exist.
  EXPECT_EQ(closest(numbers, 6, even), std::nullopt);
  // Measured from the first 3, the neighbour 4 matches. Starting from the second 3 would give 2.
  EXPECT_EQ(closest(std::vector<int>{4, 3, 1, 3, 2}, 3, even), 4);  // first occurrence is the reference
  EXPECT_EQ(elementAt(numbers, 4), 5);
  EXPECT_EQ(elementAt(numbers, 5), std::nullopt);
  EXPECT_EQ(elementAt(numbers, -1), std::nullopt);
}

}  // namespace
}  // namespace glanceboard
