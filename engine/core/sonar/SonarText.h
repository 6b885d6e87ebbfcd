// Text forms shared by the sonar's console lines, engine-log lines and signal log.
//
// Internal to engine/core/sonar: numbers as the platform prints them ("600.0", "0.1", "nan",
// "1e-05"), time points in the platform's default description ("2025-01-31 22:30:00 +0000"), and
// the console the sonar prints through.
#pragma once

#include "platform/time/Date.h"

#include <string>
#include <string_view>
#include <vector>

namespace nocterra::sonartext {

// Shortest decimal text that reads back as the same value; plain notation with at least one
// fractional digit, exponent notation below 1e-4 and above 2^53 in magnitude.
std::string number(double value);

// A list of numbers as "[a, b, c]".
std::string numberList(const std::vector<double>& values);

// The default description of a time point: UTC, "yyyy-MM-dd HH:mm:ss +0000".
std::string dateDescription(platform::Date date);

// Writes one line to the console (a line feed is added).
void print(std::string_view line);

}  // namespace nocterra::sonartext
