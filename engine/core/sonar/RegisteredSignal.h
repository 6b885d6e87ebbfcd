// One analysed echo difference as the sonar records it: when it was analysed and its total.
#pragma once

#include "platform/time/Date.h"

namespace nocterra {

// The (timestamp, intensity) pair of the sonar's recorded signals; the signal log writes these
// and the audio staging reads them.
struct RegisteredSignal {
  platform::Date timestamp;
  double intensity = 0.0;

  bool operator==(const RegisteredSignal&) const = default;
};

}  // namespace nocterra
