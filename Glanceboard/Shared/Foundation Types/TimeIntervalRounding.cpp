#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"

#include <cmath>
#include <cstdint>

namespace glanceboard {

double roundedToNearestMinute(double interval) {
  // 2^63 is the first double past the signed 64-bit range.
  if (!std::isfinite(interval) || interval >= 9223372036854775808.0 || interval < -9223372036854775808.0) {
    return interval;
  }
  const auto whole = static_cast<std::int64_t>(std::trunc(interval));
  const std::int64_t remainder = whole % 60;  // takes the sign of the interval
  if (remainder < 30) {
    return interval - static_cast<double>(remainder);
  }
  return interval + static_cast<double>(60 - remainder);
}

}  // namespace glanceboard
