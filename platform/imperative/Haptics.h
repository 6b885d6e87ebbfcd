// Haptic feedback of the imperative view layer, recorded into a sink that tests and tools read.
//
// Stands in for the platform's feedback generators. A generator's `impactOccurred` (and the other
// kinds) appends an event to the process's `HapticSink`; nothing is felt. `prepare` is recorded
// too, so a test can tell a prepared generator from one that only fired. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imperative {

enum class ImpactStyle : std::uint8_t { light, medium, heavy, soft, rigid };
enum class NotificationFeedback : std::uint8_t { success, warning, error };

struct HapticEvent {
  enum class Kind : std::uint8_t { prepare, impact, selection, notification };
  Kind kind = Kind::impact;
  ImpactStyle style = ImpactStyle::medium;
  double intensity = 1;
  NotificationFeedback notification = NotificationFeedback::success;
  friend bool operator==(const HapticEvent&, const HapticEvent&) = default;
};

class HapticSink {
 public:
  static HapticSink& shared();
  void record(HapticEvent event) { events_.push_back(event); }
  const std::vector<HapticEvent>& events() const { return events_; }
  // Events of one kind (impacts, selections...).
  size_t count(HapticEvent::Kind kind) const;
  void clear() { events_.clear(); }

 private:
  std::vector<HapticEvent> events_;
};

class ImpactFeedbackGenerator {
 public:
  explicit ImpactFeedbackGenerator(ImpactStyle style = ImpactStyle::medium) : style_(style) {}
  ImpactStyle style() const { return style_; }
  void prepare();
  void impactOccurred(double intensity = 1);

 private:
  ImpactStyle style_;
};

class SelectionFeedbackGenerator {
 public:
  void prepare();
  void selectionChanged();
};

class NotificationFeedbackGenerator {
 public:
  void prepare();
  void notificationOccurred(NotificationFeedback type);
};

}  // namespace platform::imperative
