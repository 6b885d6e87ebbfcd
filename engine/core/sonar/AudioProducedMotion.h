// A body motion seen by the sonar, from the first echo difference unlike the immobility reference
// to the first one like it again.
#pragma once

#include "engine/core/sonar/Signal.h"
#include "platform/time/Date.h"

#include <optional>

namespace nocterra {

struct AudioProducedMotion {
  platform::Date startTimestamp;
  // Absent while the motion lasts.
  std::optional<platform::Date> endTimestamp;
  // Sum of every value of the motion's differences; set when the motion ends, 0 before.
  double intensity = 0.0;
  // Always 0: nothing sets it.
  double intensityRef = 0.0;
  // The difference that started the motion.
  std::optional<Signal> startSignal;
  // The motion's differences as a running total: only their sum is ever read, so the differences
  // themselves are not kept (a long motion would otherwise grow by each tick's difference).
  std::optional<SignalAccumulation> cumulativeSignal;
  // The immobility reference when the motion started.
  std::optional<Signal> referenceSignal;
};

}  // namespace nocterra
