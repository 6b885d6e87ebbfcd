/*
 * Keeps a list of activity records behind one mutex and mirrors it to a JSON state file when a
 * store path is set. A mutation goes through `Impl::transact`, which takes the file lock, reloads
 * the list, prunes it, applies the change and writes the result back. Readers call `refresh` first
 * and get snapshots whose state is worked out from the clock at that moment. A change announces
 * itself last, with the mutex already released, from a copy of the watcher list. The free
 * functions ahead of the centre check URL strings and payload sizes and make the identifiers that
 * records are found by.
 */
#include "platform/activities/Activities.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "platform/files/Files.h"

namespace platform::activities {

namespace {

bool hasScheme(const std::string& text) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  // The cast matters: the character classifiers are undefined for negative values, which a plain
  // `char` above 0x7f may have.
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  // Runs over the whole text, so a space after the scheme is refused as well. Bytes from 0x80 up
  // pass.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

Date now() { return currentClock().now(); }

using Watchers = std::vector<std::pair<std::string, std::pair<std::shared_ptr<dispatch::DispatchQueue>,
                                                            std::shared_ptr<ActivityCenter::Observer>>>>;


}  // namespace

Value encodeURL(const std::string& url) { return url; }

Result<std::string> decodeURL(const Value& value, const std::string& path) {
  auto text = json::decode<std::string>(value, path);
  if (!text) return text.error();
  if (!hasScheme(text.value())) return Error{"data corrupted: invalid URL string", path};
  return text;
}

Value encodeLocale(const std::string& identifier) {
  Value object = Value::object();
  object["identifier"] = identifier;
  return object;
}

Result<std::string> decodeLocale(const Value& value, const std::string& path) {
  return json::field<std::string>(value, "identifier", path);
}

Result<Value> parsePayload(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return Error{"payload too large (more than " + std::to_string(maxBytes) + " bytes)", ""};
  auto document = json::parse(text);
  if (!document) return document.error();
  if (!document.value().is_object()) return Error{"type mismatch: expected an object", "(root)"};
  return document;
}

// Asks for the size before reading, so an oversized file is never loaded. `parsePayload` measures
// the bytes again, which covers a file that grew in between. Parse errors are rewrapped so that
// the error's path names the file.
Result<Value> readPayloadFile(const std::string& path, std::size_t maxBytes) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return Error{error.message(), path};
  if (size > maxBytes) return Error{"payload too large (more than " + std::to_string(maxBytes) + " bytes)", path};
  auto bytes = files::readFile(path);
  if (!bytes) return bytes.error();
  auto payload = parsePayload(bytes.value(), maxBytes);
  if (!payload) return Error{payload.error().describe(), path};
  return payload;
}

// Formats 128 random bits as 8-4-4-4-12 hex digits. The generator is shared by all threads, so
// both draws happen under its own mutex; the formatting needs no lock.
std::string makeActivityID() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t high, low;
  {
    std::lock_guard lock(mutex);
    high = generator();
    low = generator();
  }
  // Clears bits 12 to 15 and sets them to 4, so the third group always starts with the digit 4.
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // Forces the top two bits to binary 10, so the fourth group starts with 8, 9, A or B.
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // variant 1
  // 36 characters plus the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

const char* name(ActivityState state) {
  switch (state) {
    case ActivityState::active: return "active";
    case ActivityState::stale: return "stale";
    case ActivityState::ended: return "ended";
    case ActivityState::dismissed: return "dismissed";
  }
  // Reached only by a value outside the enumerators.
  return "active";
}

// What the centre keeps of one activity; `ended` marks the end, staleness is read against the clock.
struct ActivityCenter::Record {
  std::string id;
  std::string type;
  Value attributes;
  ActivityContent content;
  bool ended = false;
  Date startDate;
  std::optional<Date> endDate;
  // `end` sets this together with `endDate`. A record read from a file may be ended without it;
  // such a record keeps the state `ended` and is never pruned.
  std::optional<Date> dismissalDate;
};

// The mutex guards every other member. The member functions do not lock it themselves, so callers
// must already hold it.
struct ActivityCenter::Impl {
  mutable std::mutex mutex;
  std::map<std::string, ActivityType> types;
  std::vector<Record> records;  // start order
  std::optional<std::string> storePath;
  struct Watch {
    std::uint64_t id;
    std::string type;
    std::shared_ptr<dispatch::DispatchQueue> queue;
    std::shared_ptr<Observer> observer;
  };
  std::vector<Watch> watches;
  std::uint64_t nextWatch = 1;

  // Derives the state instead of storing it. With an end at 1000 s and the default delay of 14400
  // s, a snapshot at 15399 says ended and one at 15400 says dismissed. The end is tested first, so
  // an ended activity is never reported stale.
  static ActivitySnapshot snapshot(const Record& r, Date at) {
    ActivitySnapshot s{r.id, r.type, r.attributes, r.content, ActivityState::active, r.startDate, r.endDate,
                       r.dismissalDate};
    if (r.ended) {
      s.state = (r.dismissalDate && *r.dismissalDate <= at) ? ActivityState::dismissed : ActivityState::ended;
    } else if (r.content.staleDate && *r.content.staleDate <= at) {
      s.state = ActivityState::stale;
    }
    return s;
  }

  // Uses the same comparison as `snapshot`, so exactly the records that would read as dismissed at
  // this time are dropped.
  void prune(Date at) {
    std::erase_if(records, [at](const Record& r) { return r.ended && r.dismissalDate && *r.dismissalDate <= at; });
  }

  // ---- The state file ----

  static Value encodeRecord(const Record& r) {
    Value object = Value::object();
    object["id"] = r.id;
    object["type"] = r.type;
    object["attributes"] = r.attributes;
    object["state"] = r.content.state;
    json::setOptional(object, "staleDate", r.content.staleDate);
    json::set(object, "relevanceScore", r.content.relevanceScore);
    json::set(object, "ended", r.ended);
    json::set(object, "startDate", r.startDate);
    json::setOptional(object, "endDate", r.endDate);
    json::setOptional(object, "dismissalDate", r.dismissalDate);
    return object;
  }

  // A missing or mistyped required field fails the whole record; nothing is filled in by default.
  // The state is only checked to be an object here, since the type's validators may not be
  // registered when the file is read.
  static Result<Record> decodeRecord(const Value& v, const std::string& path) {
    Record r;
    auto id = json::field<std::string>(v, "id", path);
    auto type = json::field<std::string>(v, "type", path);
    if (!id) return id.error();
    if (!type) return type.error();
    r.id = id.value();
    r.type = type.value();
    if (!v.contains("attributes") || !v["attributes"].is_object()) return Error{"expected an object", path + ".attributes"};
    if (!v.contains("state") || !v["state"].is_object()) return Error{"expected an object", path + ".state"};
    r.attributes = v["attributes"];
    r.content.state = v["state"];
    auto stale = json::optionalField<Date>(v, "staleDate", path);
    auto relevance = json::field<double>(v, "relevanceScore", path);
    auto ended = json::field<bool>(v, "ended", path);
    auto start = json::field<Date>(v, "startDate", path);
    auto endDate = json::optionalField<Date>(v, "endDate", path);
    auto dismissal = json::optionalField<Date>(v, "dismissalDate", path);
    if (!stale) return stale.error();
    if (!relevance) return relevance.error();
    if (!ended) return ended.error();
    if (!start) return start.error();
    if (!endDate) return endDate.error();
    if (!dismissal) return dismissal.error();
    r.content.staleDate = stale.value();
    r.content.relevanceScore = relevance.value();
    r.ended = ended.value();
    r.startDate = start.value();
    r.endDate = endDate.value();
    r.dismissalDate = dismissal.value();
    return r;
  }

  // All or nothing: one bad record rejects the file, so a later write cannot silently drop the
  // entries that failed to decode.
  static Result<std::vector<Record>> readStore(const std::string& path) {
    if (!files::fileExists(path)) return std::vector<Record>{};
    auto bytes = files::readFile(path);
    if (!bytes) return bytes.error();
    if (bytes.value().size() > kMaxStoreBytes) return Error{"state file too large", path};
    auto document = json::parse(bytes.value());
    if (!document) return Error{document.error().describe(), path};
    const Value& root = document.value();
    if (!root.is_object() || !root.contains("activities") || !root["activities"].is_array()) {
      return Error{"not an activity state file", path};
    }
    std::vector<Record> list;
    for (std::size_t i = 0; i < root["activities"].size(); ++i) {
      auto r = decodeRecord(root["activities"][i], "activities[" + std::to_string(i) + "]");
      if (!r) return Error{r.error().describe(), path};
      list.push_back(std::move(r).value());
    }
    return list;
  }

  Status writeStore() const {
    // Without a store this succeeds at once, which lets `transact` serve the purely in-memory
    // centre too.
    if (!storePath) return {};
    Value root = Value::object();
    root["activities"] = Value::array();
    for (const auto& r : records) root["activities"].push_back(encodeRecord(r));
    auto text = json::serialize(root, true);
    if (!text) return text.error();
    return files::writeFileAtomically(*storePath, text.value() + "\n");
  }

  // Runs `change` on the list as the store holds it now, and writes it back when it succeeds.
  // Returns the events to announce.
  template <class Change>
  auto transact(Change&& change) -> decltype(change()) {
    // Declared outside the block so the file lock is still held during the write. Released after
    // the read, it would let another process write in between and have its change overwritten.
    std::optional<files::FileLock> lock;
    if (storePath) {
      auto acquired = files::FileLock::acquire(*storePath + ".lock");
      if (!acquired) return acquired.error();
      lock.emplace(std::move(acquired).value());
      auto loaded = readStore(*storePath);
      if (!loaded) return loaded.error();
      // Replaces the whole vector, so a pointer into `records` taken before this is dead. Callers
      // therefore look up their record inside `change`.
      records = std::move(loaded).value();
    }
    // Comes before the change, so an activity whose dismissal time has passed is reported as
    // unknown, not as ended.
    prune(now());
    auto result = change();
    // Tests for success, not for the value: a compare-and-set that answers false still writes the
    // pruned list, while an error writes nothing.
    if (result) {
      if (auto written = writeStore(); !written) return written.error();
    }
    return result;
  }

  // Best effort for readers: when the lock or the file cannot be had, the last known list stays.
  // It does not prune, so readers filter out dismissed records themselves.
  void refresh() {
    if (!storePath) return;
    auto lock = files::FileLock::acquire(*storePath + ".lock");
    if (!lock) return;
    if (auto loaded = readStore(*storePath)) records = std::move(loaded).value();
  }

  // The copy shares ownership of queue and observer, so both stay alive for a notification even if
  // the observer is removed once the mutex is released.
  Watchers watchers() const {
    Watchers list;
    for (const auto& w : watches) list.push_back({w.type, {w.queue, w.observer}});
    return list;
  }

  // The activity that may still change: listed and not ended.
  Result<Record*> running(const std::string& id) {
    // The pointer handed back points into `records` and holds only until that vector is changed or
    // reloaded.
    for (auto& r : records) {
      if (r.id != id) continue;
      if (r.ended) return Error{"the activity has ended", id};
      return &r;
    }
    return Error{"no such activity", id};
  }

  Status validateState(const std::string& type, const Value& state) const {
    auto it = types.find(type);
    if (it == types.end()) return Error{"unknown activity type", type};
    if (!state.is_object()) return Error{"type mismatch: expected an object", "state"};
    // A type registered without a state validator accepts any object.
    if (it->second.validateState) return it->second.validateState(state);
    return {};
  }
};

// Never deleted, so code running during static destruction can still use it.
ActivityCenter& ActivityCenter::shared() {
  static ActivityCenter* center = new ActivityCenter();  // lives as long as the process
  return *center;
}

ActivityCenter::ActivityCenter() : impl_(std::make_unique<Impl>()) {}
// Defined here because `Impl` is incomplete in the header and `unique_ptr` needs the full type to
// delete it.
ActivityCenter::~ActivityCenter() = default;

// New validators apply to later requests and updates; records already listed are not checked
// again.
void ActivityCenter::registerType(ActivityType type) {
  std::lock_guard lock(impl_->mutex);
  std::string key = type.name;
  impl_->types[key] = std::move(type);
}

// The file's list replaces the one in memory; the two are not merged. The path is adopted only
// after a successful read, so a failure leaves the centre as it was.
Status ActivityCenter::attachStore(std::string path) {
  std::lock_guard lock(impl_->mutex);
  auto loaded = Impl::readStore(path);
  if (!loaded) return loaded.error();
  impl_->records = std::move(loaded).value();
  impl_->storePath = std::move(path);
  return {};
}

// The records stay in memory and later changes no longer reach the file.
void ActivityCenter::detachStore() {
  std::lock_guard lock(impl_->mutex);
  impl_->storePath.reset();
}

Result<std::string> ActivityCenter::defaultStorePath() {
  auto dir = files::temporaryDirectory();
  if (!dir) return dir.error();
  return dir.value() + "/activities.json";
}

namespace {
// Observers hear about a change once the centre's lock is released.
void notify(const Watchers& watches, ActivityEvent event, const ActivitySnapshot& s) {
  for (const auto& [type, target] : watches) {
    if (type != s.type) continue;
    auto observer = target.second;
    if (target.first) {
      // The event and snapshot are captured by value, because the caller's snapshot may be gone
      // when the queue runs this.
      target.first->async([observer, event, s] { (*observer)(event, s); });
    } else {
      (*observer)(event, s);
    }
  }
}
}  // namespace

// Type, attributes and state are checked before the transaction, so a refused request never
// touches the file. The validators run with the mutex held and must not call back into this
// centre, which would lock it twice.
Result<std::string> ActivityCenter::request(const std::string& type, const Value& attributes, ActivityContent content) {
  std::unique_lock lock(impl_->mutex);
  auto it = impl_->types.find(type);
  if (it == impl_->types.end()) return Error{"unknown activity type", type};
  if (!attributes.is_object()) return Error{"type mismatch: expected an object", "attributes"};
  if (it->second.validateAttributes) {
    if (auto valid = it->second.validateAttributes(attributes); !valid) return valid.error();
  }
  if (auto valid = impl_->validateState(type, content.state); !valid) return valid.error();
  Record record{makeActivityID(), type, attributes, std::move(content), false, now(), std::nullopt, std::nullopt};
  auto done = impl_->transact([&]() -> Result<std::string> {
    // Adds a copy; the local record still serves for the identifier and the snapshot below.
    impl_->records.push_back(record);
    return record.id;
  });
  if (!done) return done;
  const ActivitySnapshot s = Impl::snapshot(record, now());
  const Watchers watches = impl_->watchers();
  lock.unlock();
  notify(watches, ActivityEvent::started, s);
  return done;
}


Status ActivityCenter::update(const std::string& id, ActivityContent content) {
  // The null value cannot be mistaken for a real expectation, since a validated state is always an
  // object.
  auto swapped = compareAndSet(id, Value(), std::move(content));
  if (!swapped) return swapped.error();
  return {};
}

Result<bool> ActivityCenter::compareAndSet(const std::string& id, const Value& expected, ActivityContent replacement) {
  // A null `expected` (from `update`) replaces unconditionally.
  std::unique_lock lock(impl_->mutex);
  std::optional<ActivitySnapshot> changed;
  auto done = impl_->transact([&]() -> Result<bool> {
    auto found = impl_->running(id);
    if (!found) return found.error();
    Record* r = found.value();
    // Validated before the comparison, so a malformed replacement is an error even when the state
    // has moved on.
    if (auto valid = impl_->validateState(r->type, replacement.state); !valid) return valid.error();
    // Compares only the state object; a change of stale date or relevance alone does not count as
    // a conflict.
    if (!expected.is_null() && r->content.state != expected) return false;
    r->content = std::move(replacement);
    changed = Impl::snapshot(*r, now());
    return true;
  });
  // `changed` stays empty when the comparison failed, so observers hear nothing of an attempt that
  // replaced nothing.
  if (!done || !changed) return done;
  const Watchers watches = impl_->watchers();
  lock.unlock();
  notify(watches, ActivityEvent::updated, *changed);
  return done;
}

// Works once per activity: `running` refuses a second end. Without final content the last one
// stays.
Status ActivityCenter::end(const std::string& id, std::optional<ActivityContent> finalContent, DismissalPolicy policy) {
  std::unique_lock lock(impl_->mutex);
  std::optional<ActivitySnapshot> changed;
  auto done = impl_->transact([&]() -> Result<bool> {
    auto found = impl_->running(id);
    if (!found) return found.error();
    Record* r = found.value();
    if (finalContent) {
      if (auto valid = impl_->validateState(r->type, finalContent->state); !valid) return valid.error();
      r->content = std::move(*finalContent);
    }
    const Date at = now();
    r->ended = true;
    r->endDate = at;
    switch (policy.kind) {
      case DismissalPolicy::Kind::defaultPolicy: r->dismissalDate = at + kDefaultDismissalDelay; break;
      case DismissalPolicy::Kind::immediate: r->dismissalDate = at; break;
      // A date in the past is raised to the end time: with an end at 1000, a policy date of 900
      // gives 1000, and the record leaves the list at once.
      case DismissalPolicy::Kind::after: r->dismissalDate = std::max(policy.date, at); break;
    }
    // Must come before the prune, which may erase the record behind `r`. After an immediate
    // dismissal this snapshot already reads as dismissed, though the event is still `ended`.
    changed = Impl::snapshot(*r, at);
    impl_->prune(at);
    return true;
  });
  if (!done) return done.error();
  const Watchers watches = impl_->watchers();
  lock.unlock();
  if (changed) notify(watches, ActivityEvent::ended, *changed);
  return {};
}

std::vector<ActivitySnapshot> ActivityCenter::activities(const std::string& type) const {
  std::lock_guard lock(impl_->mutex);
  impl_->refresh();
  const Date at = now();
  std::vector<ActivitySnapshot> list;
  for (const auto& r : impl_->records) {
    if (r.type != type) continue;
    ActivitySnapshot s = Impl::snapshot(r, at);
    if (s.state != ActivityState::dismissed) list.push_back(std::move(s));
  }
  return list;
}

// Gives the same empty answer for an unknown identifier and for a dismissed activity.
std::optional<ActivitySnapshot> ActivityCenter::activity(const std::string& id) const {
  std::lock_guard lock(impl_->mutex);
  impl_->refresh();
  for (const auto& r : impl_->records) {
    if (r.id != id) continue;
    ActivitySnapshot s = Impl::snapshot(r, now());
    if (s.state == ActivityState::dismissed) return std::nullopt;
    return s;
  }
  return std::nullopt;
}

ObserverToken ActivityCenter::addObserver(std::string type, std::shared_ptr<dispatch::DispatchQueue> queue,
                                          Observer observer) {
  std::lock_guard lock(impl_->mutex);
  // Identifiers start at 1, so a default token with 0 never matches an observer.
  const std::uint64_t id = impl_->nextWatch++;
  impl_->watches.push_back({id, std::move(type), std::move(queue), std::make_shared<Observer>(std::move(observer))});
  return {id};
}

void ActivityCenter::removeObserver(ObserverToken token) {
  std::lock_guard lock(impl_->mutex);
  std::erase_if(impl_->watches, [&](const Impl::Watch& w) { return w.id == token.id; });
}

// The state file is left on disk. The observer counter is not reset, so a token from before cannot
// remove an observer added later.
void ActivityCenter::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->records.clear();
  impl_->types.clear();
  impl_->watches.clear();
  impl_->storePath.reset();
}

}  // namespace platform::activities
