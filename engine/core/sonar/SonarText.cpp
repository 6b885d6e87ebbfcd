#include "engine/core/sonar/SonarText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace nocterra::sonartext {

std::string number(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  if (std::isinf(value)) {
    return value > 0 ? "inf" : "-inf";
  }
  char buffer[64];
  const double magnitude = std::fabs(value);
  const bool exponent = value != 0.0 && (magnitude < 1e-4 || magnitude > 9007199254740992.0);
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string text(buffer, result.ptr);
  if (!exponent && text.find('.') == std::string::npos) {
    text += ".0";
  }
  return text;
}

std::string numberList(const std::vector<double>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      text += ", ";
    }
    text += number(values[i]);
  }
  return text + "]";
}

std::string dateDescription(platform::Date date) {
  const double unix = std::floor(date.timeIntervalSince1970());
  const std::time_t seconds = static_cast<std::time_t>(unix);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d +0000", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buffer;
}

void print(std::string_view line) {
  std::cout << line << '\n';
}

}  // namespace nocterra::sonartext
