/*
 * Keeps descriptions and factories under one mutex and turns an identifier plus JSON parameters
 * into a running intent. Text pairs go through resolveParameters, which checks them against the
 * registered description and yields the object that perform hands to the factory on a dispatch
 * queue. Lookups return copies, so factories, queries and completions run without the registry
 * lock and may call back into the registry. The two blocking calls, performAndWait and query, wait
 * on a dispatch group and keep the answer in shared storage that outlives a timeout.
 */
#include "platform/intents/Intents.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <set>

namespace platform::intents {

// The object is never deleted, so work still running on a queue while the process exits cannot
// find it destroyed. Initialisation of the local static is thread-safe, so simultaneous first
// calls get the same registry.
IntentRegistry& IntentRegistry::shared() {
  static IntentRegistry* registry = new IntentRegistry();  // lives as long as the process
  return *registry;
}

// A known identifier is overwritten in place, which keeps its position in the list and leaves at
// most one entry per identifier. Jobs already queued keep the factory they were started with.
void IntentRegistry::registerIntent(IntentDescription description, IntentFactory factory) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.description.identifier == description.identifier; });
  if (it != entries_.end()) {
    *it = Entry{std::move(description), std::move(factory)};
  } else {
    entries_.push_back(Entry{std::move(description), std::move(factory)});
  }
}

std::optional<IntentDescription> IntentRegistry::description(const std::string& identifier) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_) {
    if (e.description.identifier == identifier) return e.description;
  }
  return std::nullopt;
}

std::vector<IntentDescription> IntentRegistry::intents(bool discoverableOnly) const {
  std::lock_guard lock(mutex_);
  std::vector<IntentDescription> list;
  for (const auto& e : entries_) {
    if (!discoverableOnly || e.description.isDiscoverable) list.push_back(e.description);
  }
  return list;
}

void IntentRegistry::perform(const std::string& identifier, const json::Value& parameters, IntentCompletion completion,
                             std::shared_ptr<dispatch::DispatchQueue> completionQueue) {
  // Shared by the failure and success paths. An empty completion is skipped because calling an
  // empty std::function throws. With a queue, the outcome is copied into the queued job; without
  // one, the completion runs right here on the current thread.
  auto deliver = [completion = std::move(completion), completionQueue](Result<IntentResult> outcome) {
    if (!completion) return;
    if (completionQueue) {
      completionQueue->async([completion, outcome] { completion(outcome); });
    } else {
      completion(std::move(outcome));
    }
  };
  // The entry is copied out under the lock and used after it is released. Holding the mutex
  // further would deadlock a completion or factory that calls the registry, since std::mutex is
  // not recursive.
  std::optional<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
      if (e.description.identifier == identifier) entry = e;
    }
  }
  if (!entry) {
    // Without a completion queue this runs the completion on the caller's thread, before perform
    // returns.
    deliver(Error{"no such intent", identifier});
    return;
  }
  auto queue = entry->description.performsOnMainQueue ? dispatch::DispatchQueue::main()
                                                      : dispatch::DispatchQueue::global(dispatch::QualityOfService::userInitiated);
  // Everything is captured by value because the caller's parameters and identifier may be gone
  // when the job runs.
  queue->async([factory = entry->factory, parameters, deliver, identifier] {
    // Null parameters become an empty object, so a factory can look up keys without checking for
    // null first.
    auto intent = factory(parameters.is_null() ? json::Value::object() : parameters);
    if (!intent) {
      deliver(Error{intent.error().describe(), identifier});
      return;
    }
    deliver(intent.value()->perform());
  });
}

// Passes no completion queue, so the outcome is stored directly by the thread that produced it. A
// timeout does not cancel the intent: it runs on and its late outcome is dropped.
Result<IntentResult> IntentRegistry::performAndWait(const std::string& identifier, const json::Value& parameters,
                                                    TimeInterval timeout) {
  // The slot and its mutex live on the heap because a completion arriving after a timeout would
  // otherwise write into a stack frame that has already returned.
  auto outcome = std::make_shared<std::optional<Result<IntentResult>>>();
  auto mutex = std::make_shared<std::mutex>();
  dispatch::DispatchGroup group;
  // Entered before perform, because an unknown identifier completes inside that call and its leave
  // needs a matching enter.
  group.enter();
  perform(identifier, parameters, [outcome, mutex, group](Result<IntentResult> r) mutable {
    {
      std::lock_guard lock(*mutex);
      outcome->emplace(std::move(r));
    }
    // Leaves only after the outcome is stored, so a successful wait means the slot is filled and
    // can be dereferenced below.
    group.leave();
  });
  if (!group.wait(timeout)) return Error{"the intent did not finish in time", identifier};
  std::lock_guard lock(*mutex);
  return std::move(**outcome);
}

void IntentRegistry::reset() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  enumerations_.clear();
  entityTypes_.clear();
}

const char* name(ParameterType type) {
  switch (type) {
    case ParameterType::string: return "string";
    case ParameterType::boolean: return "boolean";
    case ParameterType::integer: return "integer";
    case ParameterType::number: return "number";
    case ParameterType::enumeration: return "enumeration";
    case ParameterType::entity: return "entity";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets the
  // compiler warn when a new type is not handled.
  return "string";
}

// The pointer refers into this description's own vector: it dangles once the description is
// destroyed or its parameters change. Do not call this on a temporary copy and keep the result.
const ParameterDescription* IntentDescription::parameter(const std::string& parameterName) const {
  for (const auto& p : parameters) {
    if (p.name == parameterName) return &p;
  }
  return nullptr;
}

bool IntentDescription::isSetValueIntent() const {
  return std::any_of(parameters.begin(), parameters.end(), [](const auto& p) { return p.setBySystem; });
}

json::Value toJSON(const IntentDescription& d) {
  json::Value parameters = json::Value::array();
  for (const auto& p : d.parameters) {
    json::Value v = {{"name", p.name}, {"title", p.title}, {"type", name(p.type)}, {"isOptional", p.isOptional}};
    // Keys that would carry no information are left out, so a reader must treat an absent
    // typeName, supportedValues or setBySystem as empty or false.
    if (!p.typeName.empty()) v["typeName"] = p.typeName;
    if (!p.supportedValues.empty()) v["supportedValues"] = p.supportedValues;
    if (p.setBySystem) v["setBySystem"] = true;
    parameters.push_back(v);
  }
  return {{"identifier", d.identifier},
          {"title", d.title},
          {"description", d.description},
          {"isDiscoverable", d.isDiscoverable},
          {"openAppWhenRun", d.openAppWhenRun},
          {"isLiveActivityIntent", d.isLiveActivityIntent},
          {"performsOnMainQueue", d.performsOnMainQueue},
          {"isSetValueIntent", d.isSetValueIntent()},
          {"parameters", parameters}};
}

json::Value toJSON(const Entity& entity) {
  return {{"id", entity.id},
          {"displayRepresentation",
           {{"title", entity.display.title}, {"subtitle", entity.display.subtitle}, {"image", entity.display.image}}},
          {"properties", entity.properties}};
}

namespace {

// Replaces the item of the same type name, or adds it at the end.
template <class Item>
void replaceOrAppend(std::vector<Item>& items, Item item) {
  // Overwriting in place keeps the order of first registration. The helper takes no lock, so its
  // callers must hold the registry's mutex.
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& e) { return e.typeName == item.typeName; });
  if (it != items.end()) {
    *it = std::move(item);
  } else {
    items.push_back(std::move(item));
  }
}

}  // namespace

void IntentRegistry::registerEnumeration(EnumerationDescription description) {
  std::lock_guard lock(mutex_);
  replaceOrAppend(enumerations_, std::move(description));
}

std::optional<EnumerationDescription> IntentRegistry::enumeration(const std::string& typeName) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : enumerations_) {
    if (e.typeName == typeName) return e;
  }
  return std::nullopt;
}

void IntentRegistry::registerEntityType(EntityTypeDescription description) {
  std::lock_guard lock(mutex_);
  replaceOrAppend(entityTypes_, std::move(description));
}

// Either name matches, and the earliest registered type wins if a name fits several. The copy
// includes makeQuery, so the caller can invoke it after the lock is released.
std::optional<EntityTypeDescription> IntentRegistry::entityType(const std::string& typeOrQueryName) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : entityTypes_) {
    if (e.typeName == typeOrQueryName || e.queryName == typeOrQueryName) return e;
  }
  return std::nullopt;
}

std::vector<EntityTypeDescription> IntentRegistry::entityTypes() const {
  std::lock_guard lock(mutex_);
  return entityTypes_;
}

Result<std::vector<Entity>> IntentRegistry::query(const std::string& typeOrQueryName, const QueryRequest& request,
                                                   TimeInterval timeout) const {
  auto type = entityType(typeOrQueryName);
  if (!type || !type->makeQuery) return Error{"no such entity type or query", typeOrQueryName};
  // Runs on the calling thread, so the time spent making the query does not count towards the
  // timeout.
  auto entityQuery = type->makeQuery();
  if (!entityQuery) return Error{"the entity type made no query", typeOrQueryName};
  // Refused up front, since the default entitiesMatching answers an empty list that would look
  // like a search without hits.
  if (request.kind == QueryRequest::Kind::matching && !entityQuery->isStringQuery()) {
    return Error{"the query does not search by text", type->queryName};
  }
  struct Shared {
    std::mutex mutex;
    std::vector<Entity> answer;
  };
  // Owned by both this call and the job, so a query that answers after the timeout still has
  // somewhere valid to write.
  auto shared = std::make_shared<Shared>();
  dispatch::DispatchGroup group;
  // The request is copied into the job because the caller's reference may be dead by the time a
  // timed-out query reads it.
  dispatch::DispatchQueue::global(dispatch::QualityOfService::userInitiated)->async(group, [entityQuery, request, shared] {
    std::vector<Entity> answer;
    switch (request.kind) {
      case QueryRequest::Kind::identifiers: answer = entityQuery->entities(request.identifiers); break;
      case QueryRequest::Kind::suggested: answer = entityQuery->suggestedEntities(); break;
      case QueryRequest::Kind::matching: answer = entityQuery->entitiesMatching(request.term); break;
      case QueryRequest::Kind::options: answer = entityQuery->results(); break;
    }
    // Locked only to store the answer; the query itself runs unlocked, however long it takes.
    std::lock_guard lock(shared->mutex);
    shared->answer = std::move(answer);
  });
  if (!group.wait(timeout)) return Error{"the query did not answer in time", type->queryName};
  std::lock_guard lock(shared->mutex);
  return std::move(shared->answer);
}

namespace {

Error invalid(const std::string& parameter, const std::string& why) {
  return Error{"invalid parameter: " + why, parameter};
}

}  // namespace

// Stops at the first error, checking the pairs in the given order and then the declared parameters
// for missing ones. For an integer parameter "count", the pair count=12 yields {"count": 12}. No
// lock is held here, because description, enumeration and query each take the mutex themselves.
Result<json::Value> IntentRegistry::resolveParameters(const std::string& identifier,
                                                      const std::vector<std::pair<std::string, std::string>>& pairs,
                                                      std::optional<bool> systemValue) const {
  auto intent = description(identifier);
  if (!intent) return Error{"no such intent", identifier};
  json::Value values = json::Value::object();
  std::set<std::string> seen;
  for (const auto& [key, text] : pairs) {
    // Points into the local copy of the description, which stays alive for the whole function.
    const auto* p = intent->parameter(key);
    if (!p) return invalid(key, "the intent has no such parameter");
    if (p->setBySystem) return invalid(key, "set by the system");
    if (!seen.insert(key).second) return invalid(key, "given twice");
    switch (p->type) {
      case ParameterType::string: values[key] = text; break;
      case ParameterType::boolean:
        if (text != "true" && text != "false") return invalid(key, "expected true or false");
        values[key] = text == "true";
        break;
      case ParameterType::integer: {
        // strtoll clamps on overflow and reports it only through errno, which it never clears. A
        // stale ERANGE from an earlier call would reject a good number.
        errno = 0;
        char* end = nullptr;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        // "12x" leaves end at the x and is refused; 99999999999999999999 sets ERANGE. Empty text
        // needs its own check, because end then already points at the terminator.
        if (text.empty() || *end != '\0' || errno == ERANGE) return invalid(key, "expected a whole number");
        values[key] = static_cast<std::int64_t>(n);
        break;
      }
      case ParameterType::number: {
        char* end = nullptr;
        const double n = std::strtod(text.c_str(), &end);
        // The finite check catches overflow, as 1e999 becomes infinity, and also the words "inf"
        // and "nan", which strtod accepts.
        if (text.empty() || *end != '\0' || !std::isfinite(n)) return invalid(key, "expected a number");
        values[key] = n;
        break;
      }
      case ParameterType::enumeration: {
        std::vector<std::string> allowed = p->supportedValues;
        // The parameter's own list takes precedence over the registered cases. If neither exists,
        // allowed stays empty and every value is refused.
        if (allowed.empty()) {
          if (auto e = enumeration(p->typeName)) {
            for (const auto& c : e->cases) allowed.push_back(c.rawValue);
          }
        }
        if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
          std::string list;
          for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
          return invalid(key, "not one of " + list);
        }
        values[key] = text;
        break;
      }
      case ParameterType::entity: {
        // Blocks until the query answers, up to query's default timeout of 30 seconds. Several
        // entity parameters are resolved one after another, so their waits add up.
        auto found = query(p->typeName, QueryRequest{QueryRequest::Kind::identifiers, {text}, {}});
        if (!found) return found.error();
        if (found.value().empty()) return invalid(key, "no entity with that identifier");
        values[key] = toJSON(found.value().front());
        break;
      }
    }
  }
  // Runs after all pairs are read, so the order of the pairs does not matter. System-set
  // parameters skip the missing check: without a systemValue their key is simply absent.
  for (const auto& p : intent->parameters) {
    if (p.setBySystem) {
      if (systemValue) values[p.name] = *systemValue;
      continue;
    }
    if (!p.isOptional && !values.contains(p.name)) return invalid(p.name, "missing");
  }
  return values;
}

// Only the first "=" splits: "a=b=c" gives "a" and "b=c", and "a=" gives an empty value, which is
// accepted.
Result<std::pair<std::string, std::string>> parseParameterPair(const std::string& text) {
  const auto at = text.find('=');
  if (at == std::string::npos || at == 0) return Error{"expected key=value", text};
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

}  // namespace platform::intents
