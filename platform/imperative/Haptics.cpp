/*
 * Turns generator calls into events appended to one shared sink, in call order. The generators
 * hold no record of their own, so calls from separate generators end up in the same list until it
 * is cleared.
 */
#include "platform/imperative/Haptics.h"

#include <algorithm>

namespace platform::imperative {

HapticSink& HapticSink::shared() {
  static HapticSink sink;
  return sink;
}

size_t HapticSink::count(HapticEvent::Kind kind) const {
  return static_cast<size_t>(
      std::count_if(events_.begin(), events_.end(), [&](const HapticEvent& e) { return e.kind == kind; }));
}

void ImpactFeedbackGenerator::prepare() {
  // Intensity is 0 because nothing has struck yet; the notification value is only a filler for
  // this kind.
  HapticSink::shared().record({HapticEvent::Kind::prepare, style_, 0, NotificationFeedback::success});
}

void ImpactFeedbackGenerator::impactOccurred(double intensity) {
  HapticSink::shared().record({HapticEvent::Kind::impact, style_, intensity, NotificationFeedback::success});
}

void SelectionFeedbackGenerator::prepare() { HapticSink::shared().record({HapticEvent::Kind::prepare}); }

void SelectionFeedbackGenerator::selectionChanged() { HapticSink::shared().record({HapticEvent::Kind::selection}); }

// Leaves the other fields at their defaults, so this event equals the one a selection generator's
// `prepare` records.
void NotificationFeedbackGenerator::prepare() { HapticSink::shared().record({HapticEvent::Kind::prepare}); }

void NotificationFeedbackGenerator::notificationOccurred(NotificationFeedback type) {
  HapticEvent e;
  e.kind = HapticEvent::Kind::notification;
  e.notification = type;
  HapticSink::shared().record(e);
}

}  // namespace platform::imperative
