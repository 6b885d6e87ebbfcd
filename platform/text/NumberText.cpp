/*
 * Prints a float or double through one template, so std::to_chars picks the shortest digits for
 * the width it is given.
 */
#include "platform/text/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace platform::text {
namespace {

template <typename Real>
std::string describeReal(Real value) {
  if (std::isnan(value)) {
    return "nan";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-inf" : "inf";
  }
  char buffer[64];
  const Real magnitude = std::fabs(value);
  // Zero lies below 0.0001 but still prints in fixed form.
  const bool fixed = magnitude == 0 || (magnitude >= Real(0.0001) && magnitude < Real(1e16));
  const auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // Fixed form writes whole values without a point: 600 comes out as "600" and becomes "600.0".
  if (fixed && text.find('.') == std::string::npos) {
    text += ".0";
  }
  return text;
}

}  // namespace

std::string describe(double value) { return describeReal(value); }

std::string describeFloat(float value) { return describeReal(value); }

}  // namespace platform::text
