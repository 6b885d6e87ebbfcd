// Vectorised scans over the microphone history, internal to the sonar's echo processing.
#pragma once

#include <cstddef>
#include <span>

namespace nocterra::signalkernels {

// The largest value of a non-empty list (comparisons with greater-than, as a plain scan does).
double largest(std::span<const double> values);

// The same for 32-bit samples (the microphone's), compared with the threshold in 64 bits.
float largest(std::span<const float> values);

// The first index whose value is strictly greater than `threshold`, or the list's size.
std::size_t firstAbove(std::span<const double> values, double threshold);
std::size_t firstAbove(std::span<const float> values, double threshold);

// out[i] = values[i] widened to 64 bits.
void widen(std::span<const float> values, double* out);

// The index of the first largest value of a non-empty list without not-a-number values.
std::size_t indexOfLargest(std::span<const double> values);

// The first index at or after `from` whose value is not zero, or the list's size.
std::size_t firstNonZero(std::span<const double> values, std::size_t from);

// values[i] = values[i] * values[i] * factor.
void squareAndScale(std::span<double> values, double factor);

}  // namespace nocterra::signalkernels
