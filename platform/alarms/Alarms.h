// System alarms that an application schedules and the system rings, snoozes and stops.
//
// Stands in for the platform's alarm service. An application schedules an alarm under a UUID with a
// metadata record (any JSON object its own types code, e.g. {"presetID": UUID}) and a snooze length;
// the alarm's presentation state is what its live activity shows: `alert` while it rings,
// `countdown` (with the fire date) while snoozed, `paused`. `stop` removes the alarm, `countdown`
// snoozes it; both fail for an alarm that is not this manager's, so an intent handed an identifier
// from elsewhere acts on nothing. Observers hear each change of an alarm's presentation (and its
// removal) so the activity re-renders.
//
// With a store attached (`attachStore`) the alarms are read from and written to one JSON file, so
// consecutive host runs see one list. Thread-safe; observers run on the changing thread, outside
// the manager's lock.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"

namespace platform::alarms {

// The canonical upper-case text of a UUID in its 8-4-4-4-12 hexadecimal form (either case), else none.
std::optional<std::string> parseUUID(std::string_view text);

enum class AlarmMode { alert, countdown, paused };
const char* name(AlarmMode mode);
// "alert", "countdown", "paused"; anything else reads as none.
std::optional<AlarmMode> alarmModeNamed(std::string_view text);

// What the alarm's live activity renders.
struct AlarmPresentationState {
  std::string alarmID;                  // canonical upper-case UUID
  AlarmMode mode = AlarmMode::alert;
  std::optional<Date> fireDate;         // for `countdown`: when it rings again

  json::Value encode() const;
  static Result<AlarmPresentationState> decode(const json::Value& value);
  bool operator==(const AlarmPresentationState&) const = default;
};

struct Alarm {
  std::string id;  // canonical upper-case UUID
  json::Value metadata = json::Value::object();
  TimeInterval snoozeDuration = 540;
  AlarmPresentationState state;

  json::Value encode() const;
  static Result<Alarm> decode(const json::Value& value);
};

class AlarmManager {
 public:
  using Observer = std::function<void(const AlarmPresentationState& state, bool removed)>;

  // The process-wide manager, reading the process-wide clock.
  static AlarmManager& shared();
  explicit AlarmManager(Clock* clock = nullptr);
  AlarmManager(const AlarmManager&) = delete;
  AlarmManager& operator=(const AlarmManager&) = delete;

  // Reads alarms from `path` (a missing file is an empty list) and writes every change there.
  // A file that does not read leaves the list empty and is reported, never overwritten silently.
  Status attachStore(const std::string& path);

  // Schedules (or replaces) an alarm; a malformed identifier or a metadata value that is not an
  // object is refused.
  Status schedule(const std::string& id, json::Value metadata, AlarmMode mode = AlarmMode::alert,
                  TimeInterval snoozeDuration = 540, std::optional<Date> fireDate = std::nullopt);
  // Stops (removes) this manager's alarm; an unknown identifier is an error.
  Status stop(const std::string& id);
  // Snoozes this manager's alarm: it counts down to now + its snooze length. Unknown: an error.
  Status countdown(const std::string& id);

  // Rings again every snoozed alarm whose fire date has passed (as the system's clock does when the
  // count-down ends); observers hear each. A host calls it when it wakes, before it shows the alarms.
  Status fireDueAlarms();

  std::optional<Alarm> alarm(const std::string& id) const;
  std::vector<Alarm> alarms() const;

  void addObserver(Observer observer);
  // The same, once per `key`: while an observer added under `key` is kept, another is dropped.
  void addObserver(const void* key, Observer observer);
  void reset();  // tests: no alarms, no store, no observers

 private:
  Status saveLocked() const;
  void notify(const AlarmPresentationState& state, bool removed);

  Clock* clock_;
  mutable std::mutex mutex_;
  std::vector<Alarm> alarms_;
  std::optional<std::string> storePath_;
  std::vector<Observer> observers_;
  std::vector<const void*> observerKeys_;
};

}  // namespace platform::alarms
