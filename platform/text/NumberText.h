// Numbers and truth values written as the platform prints them in interpolated text.
//
// Stands in for the platform's default description of floating-point and Boolean values: a
// 64-bit float in its shortest form that reads back to the same value, always with a fractional
// part ("600.0", "0.1", "-0.0"), in exponent form outside 0.0001 to 10^16 ("1e-05", "1e+16"); the
// non-finite values as "nan", "inf" and "-inf"; Booleans as "true" and "false". The text never
// depends on the locale. Log lines and diagnostic files use these so they read the same everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace platform::text {

// Shortest round-trip text of a 64-bit float, with at least one fractional digit.
std::string describe(double value);
// The same for a 32-bit float, shortest among 32-bit values ("0.99", not "0.9900000095367432").
std::string describeFloat(float value);
// "true" or "false".
inline std::string describe(bool value) { return value ? "true" : "false"; }
// Decimal text of a whole number.
inline std::string describe(std::int64_t value) { return std::to_string(value); }

}  // namespace platform::text
