// An echo difference of the sonar, with the similarity and ordering the echo-motion analysis
// judges it by.
#pragma once

#include <cstddef>
#include <vector>

namespace nocterra {

// Statistics of a signal of n values: sum, mean = sum / n, largest value and the population
// standard deviation. An empty signal has sum 0 and not-a-number for the others.
struct SignalStatistics {
  double sum = 0.0;
  double mean = 0.0;
  double largest = 0.0;
  double standardDeviation = 0.0;
};

struct Signal {
  std::vector<double> buffer;

  SignalStatistics statistics() const;
  // The same, also adding the values one by one in order to `runningSum` (what appending the signal
  // to an accumulation holding that sum gives): an independent chain of adds, computed alongside.
  SignalStatistics statistics(double& runningSum) const;
  double sum() const;
};

// Similarity, not identity: the sums, the means and the standard deviations each differ by less
// than twice the smaller of the two. A zero smaller value fails the test; empty signals are never
// equal, and a signal with a zero sum, mean or deviation is not even equal to itself.
bool operator==(const Signal& a, const Signal& b);
// The same test on statistics computed once (those of two non-empty signals).
bool similar(const SignalStatistics& a, const SignalStatistics& b);

// Quieter: strictly less in sum, mean and largest value. An empty signal is never less than
// another, nor another less than it.
bool operator<(const Signal& a, const Signal& b);
// The same test on statistics computed once (those of two non-empty signals).
bool quieter(const SignalStatistics& a, const SignalStatistics& b);
inline bool operator>(const Signal& a, const Signal& b) { return b < a; }
inline bool operator<=(const Signal& a, const Signal& b) { return !(b < a); }
inline bool operator>=(const Signal& a, const Signal& b) { return !(a < b); }

// A running total of concatenated signals: what a motion keeps of its differences. Values are
// added one by one in order, so the sum equals the sum of the concatenation.
struct SignalAccumulation {
  double sum = 0.0;
  std::size_t count = 0;

  void append(const Signal& signal);
  // The append of `signal` whose sum `statistics(runningSum)` computed from this accumulation's.
  void appendSummed(const Signal& signal, double runningSum);
};

}  // namespace nocterra
