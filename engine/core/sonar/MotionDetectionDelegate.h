// What the echo-motion analysis reports: every analysed difference and every motion event.
#pragma once

#include "engine/core/sonar/AudioProducedMotion.h"
#include "platform/time/Date.h"

#include <optional>

namespace nocterra {

enum class EchoMotionEvent : int { started = 0, continuing = 1, ended = 2, still = 3 };

// Receives the analyser's reports on the analyser's serial queue, one analysed signal at a time;
// an implementation that shares what it records with other threads guards it itself.
class MotionDetectionDelegate {
 public:
  virtual ~MotionDetectionDelegate() = default;
  // One call per analysed difference, with the analysis time and the difference's total.
  virtual void didRegisterSignal(platform::Date timestamp, double intensity) = 0;
  // `motion` is absent for `still`; for `ended` it carries its end time and intensity.
  virtual void didUpdateMotion(EchoMotionEvent event, const std::optional<AudioProducedMotion>& motion) = 0;
};

}  // namespace nocterra
