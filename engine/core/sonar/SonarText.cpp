#include "engine/core/sonar/SonarText.h"

#include "platform/console/Console.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace nocterra::sonartext {

std::string number(double value) {
  return platform::text::describe(value);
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
  platform::console::printLine(line);
}

}  // namespace nocterra::sonartext
