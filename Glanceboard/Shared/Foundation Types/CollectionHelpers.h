// Generic helpers on collections: a partition-point search, a two-hour span test for dates, scaling
// number lists to percentages or an interval, bounds-tolerant insertion and reading, chunking,
// averages, appending to a collection that may be absent, and a nearest-match search.
//
// All are pure functions of their arguments. Where a caller passes what the contract excludes (a
// chunk size below 1, a negative insertion position), the helper refuses it harmlessly, as each
// comment says, instead of looping or reading out of bounds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "platform/time/Date.h"

namespace glanceboard {

// The index of the first element for which `predicate` fails, for a collection where it holds for a
// leading run only (the end index when it never fails).
template <typename Collection, typename Predicate>
std::size_t binarySearch(const Collection& collection, Predicate predicate) {
  std::size_t low = 0;
  std::size_t high = std::size(collection);
  while (low != high) {
    const std::size_t middle = low + (high - low) / 2;
    if (predicate(*std::next(std::begin(collection), static_cast<std::ptrdiff_t>(middle)))) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Whether the earliest and the latest date lie more than two hours apart.
template <typename Collection>
bool spansMoreThanTwoHours(const Collection& dates) {
  if (std::empty(dates)) return false;
  const auto [earliest, latest] = std::minmax_element(std::begin(dates), std::end(dates));
  return (latest->timeIntervalSince1970() - earliest->timeIntervalSince1970()) / 60 / 60 > 2;
}

// Every element scaled to [lowerBound, upperBound] by the list's own minimum and maximum; a list of
// equal values maps to the lower bound.
inline std::vector<float> mapToInterval(const std::vector<float>& values, float lowerBound, float upperBound) {
  if (values.empty()) return values;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const float range = *hi - *lo;
  const float scale = range > 0 ? (upperBound - lowerBound) / range : 0.0f;
  std::vector<float> mapped;
  mapped.reserve(values.size());
  for (float x : values) mapped.push_back(lowerBound + scale * (x - *lo));
  return mapped;
}

// Every element scaled to [0, 1].
inline std::vector<float> toPercentages(const std::vector<float>& values) { return mapToInterval(values, 0.0f, 1.0f); }

// Inserts at `position`, or appends when it lies past the end. A negative position inserts at the
// front rather than before the start.
template <typename T>
void safeInsert(std::vector<T>& list, T element, long long position) {
  if (position < 0) position = 0;
  if (static_cast<unsigned long long>(position) >= list.size()) {
    list.push_back(std::move(element));
  } else {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(element));
  }
}

// Runs of `size` elements (the last may be shorter). A size below 1 gives no runs.
template <typename T>
std::vector<std::vector<T>> chunked(const std::vector<T>& list, long long size) {
  std::vector<std::vector<T>> runs;
  if (size < 1) return runs;
  const auto step = static_cast<std::size_t>(size);
  for (std::size_t start = 0; start < list.size(); start += step) {
    const std::size_t end = std::min(list.size(), start + std::min(step, list.size() - start));
    runs.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(start), list.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return runs;
}

// 0 for an empty list; the sum in list order over the count.
inline double average(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double x : values) sum += x;
  return sum / static_cast<double>(values.size());
}

// 0 for an empty list; the exact sum (kept in 64 bits, which no list of ints can overflow) over
// the count.
inline double average(const std::vector<int>& values) {
  if (values.empty()) return 0;
  long long sum = 0;
  for (int x : values) sum += x;
  return static_cast<double>(sum) / static_cast<double>(values.size());
}

// Appends to a collection that may be absent, creating it.
template <typename Collection, typename Element>
void append(std::optional<Collection>& collection, Element element) {
  if (!collection) collection.emplace();
  collection->push_back(std::move(element));
}
template <typename Collection>
void appendContentsOf(std::optional<Collection>& collection, const Collection& elements) {
  if (!collection) {
    collection = elements;
    return;
  }
  collection->insert(collection->end(), elements.begin(), elements.end());
}

// The element nearest before the first occurrence of `element` that passes `matching`, else the
// nearest after it; absent when `element` does not occur or nothing matches.
template <typename Collection, typename Predicate>
auto closest(const Collection& collection, const typename Collection::value_type& element, Predicate matching)
    -> std::optional<typename Collection::value_type> {
  const auto at = std::find(collection.begin(), collection.end(), element);
  if (at == collection.end()) return std::nullopt;
  for (auto it = at; it != collection.begin();) {
    --it;
    if (matching(*it)) return *it;
  }
  for (auto it = std::next(at); it != collection.end(); ++it) {
    if (matching(*it)) return *it;
  }
  return std::nullopt;
}

// The element at `index` when the collection holds it.
template <typename Collection>
auto elementAt(const Collection& collection, long long index) -> std::optional<typename Collection::value_type> {
  if (index < 0 || static_cast<unsigned long long>(index) >= std::size(collection)) return std::nullopt;
  return *std::next(std::begin(collection), static_cast<std::ptrdiff_t>(index));
}

}  // namespace glanceboard
