/*
 * Reduces an echo difference to a few statistics and compares two signals through them, never
 * value by value. The operators compute the statistics afresh on each call and pass them to
 * `similar` and `quieter`, which callers holding statistics can use directly. The accumulation
 * keeps only a sum and a count, and can take its new sum from a statistics pass already made.
 */
#include "engine/core/sonar/Signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nocterra {

double Signal::sum() const {
  double total = 0.0;
  for (const double value : buffer) {
    total += value;
  }
  return total;
}

namespace {

// The statistics of `buffer`; with `kRunning`, also adds its values one by one to `runningSum`.
template <bool kRunning>
SignalStatistics statisticsOf(const std::vector<double>& buffer, [[maybe_unused]] double& runningSum) {
  SignalStatistics stats;
  if (buffer.empty()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    stats.mean = stats.largest = stats.standardDeviation = nan;
    return stats;
  }
  // Each sum is a chain of adds in order; the independent ones share a pass, so that they overlap.
  double total = 0.0;
  double largest = buffer.front();
  for (const double value : buffer) {
    total += value;
    largest = largest < value ? value : largest;  // as max_element compares
  }
  stats.sum = total;
  const double n = static_cast<double>(buffer.size());
  stats.mean = stats.sum / n;
  stats.largest = largest;
  double squares = 0.0;
  if constexpr (kRunning) {
    // Continues from the caller's sum value by value, because adding the finished total in one
    // step could round differently. An empty signal has returned earlier and leaves that sum
    // untouched.
    double running = runningSum;
    for (const double value : buffer) {
      squares += (value - stats.mean) * (value - stats.mean);
      running += value;
    }
    runningSum = running;
  } else {
    for (const double value : buffer) squares += (value - stats.mean) * (value - stats.mean);
  }
  stats.standardDeviation = std::sqrt(squares / n);
  return stats;
}

}  // namespace

SignalStatistics Signal::statistics() const {
  double unused = 0.0;
  return statisticsOf<false>(buffer, unused);
}

SignalStatistics Signal::statistics(double& runningSum) const { return statisticsOf<true>(buffer, runningSum); }

namespace {

bool withinTwice(double a, double b) {
  // For positive values this means the larger is less than three times the smaller: 10 and 29 give
  // 1.9 and pass, 10 and 30 give 2.0 and fail.
  return std::fabs(a - b) / std::min(a, b) < 2.0;
}

}  // namespace

bool similar(const SignalStatistics& x, const SignalStatistics& y) {
  return withinTwice(x.sum, y.sum) && withinTwice(x.mean, y.mean) &&
         withinTwice(x.standardDeviation, y.standardDeviation);
}

bool quieter(const SignalStatistics& x, const SignalStatistics& y) {
  // All three must be smaller, so two signals can each fail to be quieter than the other, for
  // instance when one has the lower sum but the higher peak.
  return x.sum < y.sum && x.mean < y.mean && x.largest < y.largest;
}

bool operator==(const Signal& a, const Signal& b) {
  if (a.buffer.empty() || b.buffer.empty()) {
    return false;
  }
  return similar(a.statistics(), b.statistics());
}

bool operator<(const Signal& a, const Signal& b) {
  if (a.buffer.empty() || b.buffer.empty()) {
    return false;
  }
  return quieter(a.statistics(), b.statistics());
}

void SignalAccumulation::append(const Signal& signal) {
  for (const double value : signal.buffer) {
    sum += value;
  }
  count += signal.buffer.size();
}

void SignalAccumulation::appendSummed(const Signal& signal, double runningSum) {
  // Replaces the sum, since `runningSum` already includes it: from 10, a signal of 1 and 2 arrives
  // as 13. An append made between the statistics call and this one would be lost from the sum.
  sum = runningSum;
  count += signal.buffer.size();
}

}  // namespace nocterra
