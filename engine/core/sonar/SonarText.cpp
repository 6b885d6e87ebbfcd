/*
 * Number, date and line output are handed to the platform; only the list form is built here, one
 * number() per element, so {1, 0.5} gives "[1.0, 0.5]" and an empty list "[]".
 */
#include "engine/core/sonar/SonarText.h"

#include "platform/console/Console.h"
#include "platform/text/NumberText.h"

#include <cmath>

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

std::string dateDescription(platform::Date date) { return date.description(); }

void print(std::string_view line) {
  platform::console::printLine(line);
}

}  // namespace nocterra::sonartext
