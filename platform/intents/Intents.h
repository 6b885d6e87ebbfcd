// App intents: actions an extension offers the system, which the system performs on the user's behalf
// (a button of a live activity, a control, a shortcut), with the typed parameters, enumerations and
// entities they take and the queries that find those entities.
//
// Stands in for the platform's intents service. An extension registers each intent type under its
// identifier with a description (title, whether the system lists it, whether running it opens the
// application, its parameters) and a factory; the system (here `exthost`, or a test) asks the
// registry to perform one: a new instance is made from the given parameter values and its `perform`
// runs off the main queue, on a global queue, unless the description asks for the main queue; the
// outcome (a result, or an error) goes to a completion. Parameter values arrive as one JSON object
// keyed by parameter name; an intent without parameters is given an empty object and ignores it.
//
// Typed parameters are resolved from text as the system resolves what a user or a control gives:
// `resolveParameters` reads `key=value` pairs against the description; text, truth values and
// numbers are parsed strictly, an enumeration takes a raw value among the parameter's supported
// values (all its cases when it names none), and an entity is found by asking its type's query for
// `entities(for: [value])` on a pool thread: the first entity answered is the value, so a query that
// answers a placeholder for an identifier it does not know gives the placeholder. The value of a
// set-value intent (the parameter marked `setBySystem`, a toggle's new state) is never read from the
// pairs: the system sets it. Entities reach a factory in their JSON form (`toJSON(Entity)`).
//
// Entity queries answer by identifier, with suggestions, by a search term when they are string
// queries, and with options when they are dynamic-options providers (their suggestions unless they
// say otherwise). The registry runs every query on a global queue and waits for it.
//
// Thread-safe. Completions run on the queue the caller names, else on the thread that performed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/json/Json.h"
#include "platform/base/Result.h"

namespace platform::intents {

// What a performed intent hands back: nothing, a value, a link for the system to open, a dialog.
struct IntentResult {
  std::optional<json::Value> value;
  std::optional<std::string> opensURL;
  std::optional<std::string> dialog;

  static IntentResult result() { return {}; }
  // A result that opens `url` (the platform's open-URL intent): the system opens it, once.
  static IntentResult opening(std::string url) {
    IntentResult r;
    r.opensURL = std::move(url);
    return r;
  }
};

enum class ParameterType { string, boolean, integer, number, enumeration, entity };
const char* name(ParameterType type);

struct ParameterDescription {
  std::string name;
  std::string title;
  ParameterType type = ParameterType::string;
  std::string typeName = {};                 // the enumeration's or entity's registered type
  std::vector<std::string> supportedValues = {};  // raw values an enumeration parameter accepts; empty: all
  bool isOptional = true;
  bool setBySystem = false;  // the value of a set-value intent: the system writes it
};

struct IntentDescription {
  std::string identifier;  // the type's name, e.g. "LiveActivitySleepAidAppIntent"
  std::string title;       // localised title key
  bool isDiscoverable = true;
  // A live-activity intent runs in the process of the extension that shows the activity.
  bool isLiveActivityIntent = false;
  bool performsOnMainQueue = false;
  // Running it brings the application to the foreground first.
  bool openAppWhenRun = false;
  std::string description = {};  // localised description key
  std::vector<ParameterDescription> parameters = {};

  const ParameterDescription* parameter(const std::string& name) const;
  // A set-value intent: one parameter the system sets.
  bool isSetValueIntent() const;
};

json::Value toJSON(const IntentDescription& description);

// ---- Enumerations and entities --------------------------------------------------------------------

struct EnumerationCase {
  std::string rawValue;
  std::string title;
};

struct EnumerationDescription {
  std::string typeName;
  std::string typeTitle;
  std::vector<EnumerationCase> cases;  // in declaration order
};

// How the system shows an entity: a title, a subtitle, an image of the extension's asset catalogue.
struct DisplayRepresentation {
  std::string title;
  std::string subtitle = {};
  std::string image = {};
  bool operator==(const DisplayRepresentation&) const = default;
};

struct Entity {
  std::string id;
  DisplayRepresentation display = {};
  json::Value properties = json::Value::object();  // the entity's own fields, by name
  bool operator==(const Entity&) const = default;
};

// {"id", "displayRepresentation": {"title", "subtitle", "image"}, "properties"}.
json::Value toJSON(const Entity& entity);

class EntityQuery {
 public:
  virtual ~EntityQuery() = default;
  virtual std::vector<Entity> entities(const std::vector<std::string>& identifiers) = 0;
  virtual std::vector<Entity> suggestedEntities() = 0;
  // String queries search; others answer nothing.
  virtual bool isStringQuery() const { return false; }
  virtual std::vector<Entity> entitiesMatching(const std::string& /*term*/) { return {}; }
  // The options of a dynamic-options provider: its suggestions unless it says otherwise.
  virtual std::vector<Entity> results() { return suggestedEntities(); }
};

struct EntityTypeDescription {
  std::string typeName;                   // "StartSleepControlWidget.TovrelAlarm"
  std::string typeDisplayRepresentation;  // localised key or text
  std::string queryName;                  // its default query, "StartSleepControlWidget.AlarmQuery"
  std::function<std::shared_ptr<EntityQuery>()> makeQuery;
};

// What is asked of a query.
struct QueryRequest {
  enum class Kind { identifiers, suggested, matching, options };
  Kind kind = Kind::suggested;
  std::vector<std::string> identifiers = {};
  std::string term = {};
};

class AppIntent {
 public:
  virtual ~AppIntent() = default;
  // Runs on the queue the registry chose; failures come back as errors.
  virtual Result<IntentResult> perform() = 0;
};

using IntentFactory = std::function<Result<std::unique_ptr<AppIntent>>(const json::Value& parameters)>;
using IntentCompletion = std::function<void(Result<IntentResult>)>;

class IntentRegistry {
 public:
  static IntentRegistry& shared();
  IntentRegistry() = default;
  IntentRegistry(const IntentRegistry&) = delete;
  IntentRegistry& operator=(const IntentRegistry&) = delete;

  // Registers (or replaces) an intent type.
  void registerIntent(IntentDescription description, IntentFactory factory);
  std::optional<IntentDescription> description(const std::string& identifier) const;
  // Registered intents in registration order; only those the system lists when `discoverableOnly`.
  std::vector<IntentDescription> intents(bool discoverableOnly = false) const;

  // Performs a new instance of `identifier` asynchronously; an unknown identifier or parameters the
  // factory refuses reach the completion as errors.
  void perform(const std::string& identifier, const json::Value& parameters, IntentCompletion completion,
               std::shared_ptr<dispatch::DispatchQueue> completionQueue = nullptr);
  // Performs and waits for the outcome, up to `timeout` seconds (under simulated dispatch the
  // pending work runs meanwhile). Never call it from the queue the intent performs on.
  Result<IntentResult> performAndWait(const std::string& identifier, const json::Value& parameters = json::Value::object(),
                                      TimeInterval timeout = 30);

  void registerEnumeration(EnumerationDescription description);
  std::optional<EnumerationDescription> enumeration(const std::string& typeName) const;
  void registerEntityType(EntityTypeDescription description);
  // By the entity's type name or its query's name.
  std::optional<EntityTypeDescription> entityType(const std::string& typeOrQueryName) const;
  std::vector<EntityTypeDescription> entityTypes() const;

  // Runs a query of the entity type (or query) named on a global queue and waits for its answer;
  // a query that is no string query refuses a search.
  Result<std::vector<Entity>> query(const std::string& typeOrQueryName, const QueryRequest& request,
                                    TimeInterval timeout = 30) const;

  // Parameter values for `identifier` from `key=value` pairs (see above); `systemValue` is what the
  // system sets a set-value intent's value to. Unknown keys, repeated keys, values that do not read,
  // unsupported enumeration values, entities no query answers and missing required parameters are
  // errors naming the parameter.
  Result<json::Value> resolveParameters(const std::string& identifier,
                                        const std::vector<std::pair<std::string, std::string>>& pairs,
                                        std::optional<bool> systemValue = std::nullopt) const;

  void reset();  // tests

 private:
  struct Entry {
    IntentDescription description;
    IntentFactory factory;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<EnumerationDescription> enumerations_;
  std::vector<EntityTypeDescription> entityTypes_;
};

// Splits "key=value" at its first "="; no "=" or an empty key is an error.
Result<std::pair<std::string, std::string>> parseParameterPair(const std::string& text);

}  // namespace platform::intents
