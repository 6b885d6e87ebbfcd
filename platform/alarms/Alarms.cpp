/*
 * Holds alarms in memory, mirrors them to a JSON file once a store is attached, and tells
 * observers when an alarm is scheduled, stopped, snoozed or rung. Such a change is made to the
 * list under the mutex and saved while the mutex is still held; observers are called with a copy
 * of the state after it is released. Nothing here rings by itself: fireDueAlarms has to be called
 * for a countdown that is due to become an alert. IDs are kept in upper case, so lookups can
 * compare plain strings.
 */
#include "platform/alarms/Alarms.h"

#include <algorithm>
#include <cctype>

#include "platform/files/Files.h"

namespace platform::alarms {

// Accepts the 36-character form with dashes in either case and returns it in upper case, so two
// spellings of one ID compare equal. Only the shape is checked, not the version digits.
std::optional<std::string> parseUUID(std::string_view text) {
  if (text.size() != 36) {
    return std::nullopt;
  }
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each dash's index counts the dashes before it: 8, then 8 + 1 + 4 = 13, then 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // isxdigit and toupper are undefined for negative values other than EOF, and a plain char
    // above 127 may be negative, hence the cast.
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (dash ? c != '-' : !std::isxdigit(c)) {
      return std::nullopt;
    }
    out[i] = static_cast<char>(std::toupper(c));
  }
  return out;
}

const char* name(AlarmMode mode) {
  switch (mode) {
    case AlarmMode::alert: return "alert";
    case AlarmMode::countdown: return "countdown";
    case AlarmMode::paused: return "paused";
  }
  // Reached only by a value outside the enumeration; paused is also what decode falls back to.
  return "paused";
}

// Matches against name(), so the two directions cannot drift apart. The match is case-sensitive,
// and a new mode can be read back only once it is added to this list.
std::optional<AlarmMode> alarmModeNamed(std::string_view text) {
  for (AlarmMode m : {AlarmMode::alert, AlarmMode::countdown, AlarmMode::paused}) {
    if (text == name(m)) {
      return m;
    }
  }
  return std::nullopt;
}

json::Value AlarmPresentationState::encode() const {
  json::Value v = json::Value::object();
  json::set(v, "alarmID", alarmID);
  json::set(v, "mode", std::string(name(mode)));
  json::setOptional(v, "fireDate", fireDate);
  return v;
}

Result<AlarmPresentationState> AlarmPresentationState::decode(const json::Value& value) {
  auto id = json::field<std::string>(value, "alarmID");
  if (!id) return id.error();
  auto uuid = parseUUID(id.value());
  if (!uuid) return Error{"not a UUID", "alarmID"};
  auto modeText = json::field<std::string>(value, "mode");
  if (!modeText) return modeText.error();
  // A mode this service does not know reads as paused, as the activity shows it.
  AlarmMode mode = alarmModeNamed(modeText.value()).value_or(AlarmMode::paused);
  auto fire = json::optionalField<Date>(value, "fireDate");
  if (!fire) return fire.error();
  // Tested after the fallback above, so an unknown mode without a fire date is accepted as paused.
  // Only a countdown has to have one.
  if (mode == AlarmMode::countdown && !fire.value()) return Error{"key not found", "fireDate"};
  return AlarmPresentationState{*uuid, mode, fire.value()};
}

json::Value Alarm::encode() const {
  json::Value v = json::Value::object();
  json::set(v, "id", id);
  v["metadata"] = metadata;
  json::set(v, "snoozeDuration", snoozeDuration);
  v["state"] = state.encode();
  return v;
}

Result<Alarm> Alarm::decode(const json::Value& value) {
  auto id = json::field<std::string>(value, "id");
  if (!id) return id.error();
  auto uuid = parseUUID(id.value());
  if (!uuid) return Error{"not a UUID", "id"};
  if (!value.contains("metadata") || !value["metadata"].is_object()) return Error{"expected an object", "metadata"};
  auto snooze = json::field<double>(value, "snoozeDuration");
  if (!snooze) return snooze.error();
  if (!value.contains("state")) return Error{"key not found", "state"};
  auto state = AlarmPresentationState::decode(value["state"]);
  if (!state) return state.error();
  Alarm alarm{*uuid, value["metadata"], snooze.value(), state.value()};
  // The alarm's own ID wins over the one stored in its state, so what observers receive names the
  // alarm they can look up.
  alarm.state.alarmID = alarm.id;
  return alarm;
}

AlarmManager& AlarmManager::shared() {
  // Created on first use and never deleted, so it can still be used while other static objects are
  // destroyed at exit.
  static AlarmManager* manager = new AlarmManager();
  return *manager;
}

// With a null clock, countdown and fireDueAlarms ask currentClock() at the time of each call.
AlarmManager::AlarmManager(Clock* clock) : clock_(clock) {}

// Reads the whole file into a local list first, so one bad entry leaves both the alarms and the
// path as they were. On success the loaded list replaces the one in memory; a file that does not
// exist counts as an empty list. Observers are not told.
Status AlarmManager::attachStore(const std::string& path) {
  std::vector<Alarm> loaded;
  if (files::fileExists(path)) {
    auto text = files::readFile(path);
    if (!text) return text.error();
    auto doc = json::parse(text.value());
    if (!doc) return Error{doc.error().message, path};
    if (!doc.value().is_array()) return Error{"expected a list of alarms", path};
    for (const auto& item : doc.value()) {
      auto alarm = Alarm::decode(item);
      if (!alarm) return Error{alarm.error().describe(), path};
      loaded.push_back(std::move(alarm).value());
    }
  }
  std::lock_guard lock(mutex_);
  alarms_ = std::move(loaded);
  storePath_ = path;
  return {};
}

// The caller must hold mutex_, because the list and the path are read here without locking. The
// whole list is written each time, and without a store the call succeeds and does nothing.
Status AlarmManager::saveLocked() const {
  if (!storePath_) return {};
  json::Value list = json::Value::array();
  for (const auto& a : alarms_) list.push_back(a.encode());
  auto text = json::serialize(list, true);
  if (!text) return text.error();
  return files::writeFileAtomically(*storePath_, text.value());
}

// Adds an alarm, or replaces the one with the same ID at its place in the list. The arguments are
// checked before the list is touched, so a refused call changes nothing.
Status AlarmManager::schedule(const std::string& id, json::Value metadata, AlarmMode mode, TimeInterval snoozeDuration,
                              std::optional<Date> fireDate) {
  auto uuid = parseUUID(id);
  if (!uuid) return Error{"not a UUID", "alarmID"};
  if (!metadata.is_object()) return Error{"metadata must be an object", *uuid};
  if (mode == AlarmMode::countdown && !fireDate) return Error{"a countdown needs a fire date", *uuid};
  Alarm alarm{*uuid, std::move(metadata), snoozeDuration, {*uuid, mode, fireDate}};
  // Copied here because the alarm is moved into the list below, while notify needs its state after
  // the lock is gone.
  AlarmPresentationState state = alarm.state;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.id == *uuid; });
    if (it != alarms_.end()) {
      *it = std::move(alarm);
    } else {
      alarms_.push_back(std::move(alarm));
    }
    if (auto saved = saveLocked(); !saved) return saved;
  }
  notify(state, false);
  return {};
}

Status AlarmManager::stop(const std::string& id) {
  auto uuid = parseUUID(id);
  if (!uuid) return Error{"not a UUID", "alarmID"};
  AlarmPresentationState state;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.id == *uuid; });
    if (it == alarms_.end()) return Error{"no alarm of this application", *uuid};
    // Copied before erase makes the iterator invalid; observers get this last state along with the
    // removed flag.
    state = it->state;
    alarms_.erase(it);
    if (auto saved = saveLocked(); !saved) return saved;
  }
  notify(state, true);
  return {};
}

Status AlarmManager::countdown(const std::string& id) {
  auto uuid = parseUUID(id);
  if (!uuid) return Error{"not a UUID", "alarmID"};
  const Date now = clock_ ? clock_->now() : currentClock().now();
  AlarmPresentationState state;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.id == *uuid; });
    if (it == alarms_.end()) return Error{"no alarm of this application", *uuid};
    it->state.mode = AlarmMode::countdown;
    // Counted from now, not from an earlier fire date: an alarm with a snooze of nine minutes,
    // snoozed at 07:00, is due at 07:09.
    it->state.fireDate = now + it->snoozeDuration;
    state = it->state;
    if (auto saved = saveLocked(); !saved) return saved;
  }
  notify(state, false);
  return {};
}

// Turns each countdown whose date has come into an alert; a date equal to now counts as due.
// Clearing the date and leaving countdown mode keeps the next call from ringing the alarm again.
Status AlarmManager::fireDueAlarms() {
  const Date now = clock_ ? clock_->now() : currentClock().now();
  std::vector<AlarmPresentationState> rung;
  {
    std::lock_guard lock(mutex_);
    for (auto& a : alarms_) {
      if (a.state.mode == AlarmMode::countdown && a.state.fireDate && *a.state.fireDate <= now) {
        a.state.mode = AlarmMode::alert;
        a.state.fireDate.reset();
        rung.push_back(a.state);
      }
    }
    // When nothing was due the file is not rewritten, so frequent calls cost no writes.
    if (!rung.empty()) {
      if (auto saved = saveLocked(); !saved) return saved;
    }
  }
  for (const auto& state : rung) notify(state, false);
  return {};
}

// Returns a copy, which the caller can read without the lock. A malformed ID gives the same empty
// answer as an unknown one.
std::optional<Alarm> AlarmManager::alarm(const std::string& id) const {
  auto uuid = parseUUID(id);
  if (!uuid) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& a : alarms_) {
    if (a.id == *uuid) return a;
  }
  return std::nullopt;
}

std::vector<Alarm> AlarmManager::alarms() const {
  std::lock_guard lock(mutex_);
  return alarms_;
}

void AlarmManager::addObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observers_.push_back(std::move(observer));
}

// The key is only compared as an address and never followed. The first observer under a key stays,
// and a later one with the same key is dropped.
void AlarmManager::addObserver(const void* key, Observer observer) {
  std::lock_guard lock(mutex_);
  if (std::find(observerKeys_.begin(), observerKeys_.end(), key) != observerKeys_.end()) return;
  observerKeys_.push_back(key);
  observers_.push_back(std::move(observer));
}

// Calls a copy of the list with the mutex released, because observers may call back into the
// manager: the one for alarm activities calls alarms(), which locks it again. They run one after
// another on the calling thread, and an observer added meanwhile is first called at the next
// change.
void AlarmManager::notify(const AlarmPresentationState& state, bool removed) {
  std::vector<Observer> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (const auto& o : observers) o(state, removed);
}

// Tells no observer and leaves the file as it is; with the path dropped, later changes are not
// saved until a store is attached again. The keys must go together with the observers, or a key
// whose observer is gone would still be refused.
void AlarmManager::reset() {
  std::lock_guard lock(mutex_);
  alarms_.clear();
  storePath_.reset();
  observers_.clear();
  observerKeys_.clear();
}

}  // namespace platform::alarms
