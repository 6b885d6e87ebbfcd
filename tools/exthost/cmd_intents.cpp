// exthost intents: the widget extension's intents and entity queries, as the intents service
// resolves and performs them.
//
//   exthost intents list
//   exthost intents run NAME [key=value ...] [--system-value true|false] [--defaults DIR | --state DIR]
//   exthost intents query QUERY (--matching TERM | --ids A,B | --suggested | --options) [--defaults DIR | --state DIR]
//
// Parameters are resolved as the system resolves them: entities through their query (a query's
// placeholder for an identifier it does not know included), enumerations by raw value among the
// supported ones; a set-value intent's value is the system's (--system-value). The intent runs on
// its queue under simulated dispatch from the host's "now", so main-queue intents finish at once.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/intents/Intents.h"
#include "platform/widgets/Widgets.h"
#include "tools/exthost/Verb.h"
#include "tools/exthost/PresetData.h"

namespace exthost {

namespace {

namespace json = platform::json;
namespace intents = platform::intents;

// Loading the extension fills the shared IntentRegistry, and the three commands then read from it:
// one lists what is registered, one resolves parameters and performs an intent, one sends a
// request to an entity query. The registry is only useful after loadIntents, so each command calls
// that before touching it. Arguments that can be checked without the extension are checked first,
// and the results are printed as JSON once every step has succeeded.
constexpr const char* kModule = "Glanceboard";

// The name field means an intent for run and a query or entity type for query. systemValue stays
// text here so that runIntent can tell an absent option from "false" and refuse other words.
struct IntentOptions {
  std::string name;
  std::vector<std::string> pairs;
  std::optional<std::string> systemValue;
  std::optional<std::string> matching;
  std::optional<std::string> ids;
  bool suggested = false;
  bool options = false;
};

// Loads the extension and evaluates its bundle once, as the system does, so that every intent its
// members offer is registered.
platform::Status loadIntents(const HostOptions& host, PresetDataOptions& data) {
  // The options come first, so that the module is loaded, and its factories run, with them in
  // force.
  if (auto applied = host.apply(); !applied) return applied.error();
  if (auto applied = data.apply(); !applied) return applied.error();
  auto module = host.load(kModule);
  if (!module) return module.error();
  // The factories are called for their side effect of registering intents, so the bundles they
  // return are dropped. Skipping the calls would leave those intents out of the registry.
  for (const auto& factory : module.value()->context().provided<platform::widgets::WidgetBundleRegistration>()) {
    (void)factory();
  }
  return {};
}

// All three keys are present in the output, with null for what the intent did not return, so a
// reader need not test for missing keys.
json::Value resultJSON(const intents::IntentResult& r) {
  json::Value v = json::Value::object();
  v["opensURL"] = r.opensURL ? json::Value(*r.opensURL) : json::Value(nullptr);
  v["value"] = r.value ? *r.value : json::Value(nullptr);
  v["dialog"] = r.dialog ? json::Value(*r.dialog) : json::Value(nullptr);
  return v;
}

int runList(const HostOptions& host, PresetDataOptions& data) {
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  if (auto loaded = loadIntents(host, data); !loaded) return fail(loaded.error().describe());
  auto& registry = intents::IntentRegistry::shared();
  json::Value list = json::Value::array();
  for (const auto& d : registry.intents()) list.push_back(intents::toJSON(d));
  json::Value types = json::Value::array();
  for (const auto& t : registry.entityTypes()) {
    types.push_back({{"typeName", t.typeName}, {"typeDisplayRepresentation", t.typeDisplayRepresentation},
                     {"query", t.queryName}});
  }
  return printJSON({{"intents", list}, {"entityTypes", types}});
}

int runIntent(const HostOptions& host, PresetDataOptions& data, const IntentOptions& o) {
  // Three states: empty when the option was not given, otherwise true or false. resolveParameters
  // receives the empty case as such rather than as false.
  std::optional<bool> systemValue;
  if (o.systemValue) {
    if (*o.systemValue != "true" && *o.systemValue != "false") return fail("--system-value: true or false");
    systemValue = *o.systemValue == "true";
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  // The first pair that does not parse ends the run before the extension is loaded. Order and
  // repeated keys are kept as typed and left to resolveParameters.
  for (const auto& text : o.pairs) {
    auto pair = intents::parseParameterPair(text);
    if (!pair) return fail(pair.error().describe());
    pairs.push_back(pair.value());
  }
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  if (auto loaded = loadIntents(host, data); !loaded) return fail(loaded.error().describe());
  auto& registry = intents::IntentRegistry::shared();
  auto description = registry.description(o.name);
  if (!description) {
    // Each name is added with a leading space, so the message reads "the extension has: A B".
    std::string names;
    for (const auto& d : registry.intents()) names += " " + d.identifier;
    return fail("no intent \"" + o.name + "\"; the extension has:" + names);
  }
  // Resolution is finished before anything is performed, so a bad parameter means the intent does
  // not run at all.
  auto parameters = registry.resolveParameters(o.name, pairs, systemValue);
  if (!parameters) return fail(parameters.error().describe());
  auto performed = registry.performAndWait(o.name, parameters.value());
  if (!performed) return fail(performed.error().describe());
  return printJSON({{"intent", o.name},
                    {"openAppWhenRun", description->openAppWhenRun},
                    {"performsOnMainQueue", description->performsOnMainQueue},
                    {"parameters", parameters.value()},
                    {"result", resultJSON(performed.value())}});
}

// Splits at each comma and keeps empty pieces: "A,B" gives "A" and "B", "A,,B" has an empty string
// in the middle, and "A," ends with one. Empty text gives one empty string, so the result is never
// an empty list. Spaces are not trimmed.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    // For "A,B" the first pass finds the comma at 1 and takes one character from 0; the second
    // starts at 2, finds no comma and takes the rest. After a trailing comma start equals the
    // length, which substr allows and answers with an empty string.
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

int runQuery(const HostOptions& host, PresetDataOptions& data, const IntentOptions& o) {
  // Counts the options given, so none and several are both refused. An empty search term still
  // counts, because has_value looks at presence and not at the text.
  const int asked = int(o.matching.has_value()) + int(o.ids.has_value()) + int(o.suggested) + int(o.options);
  if (asked != 1) return fail("query: give one of --matching, --ids, --suggested, --options");
  intents::QueryRequest request;
  // At most one of these four lines takes effect, thanks to the check above. The last two set only
  // the kind and leave identifiers and term at their defaults.
  if (o.matching) request = {intents::QueryRequest::Kind::matching, {}, *o.matching};
  if (o.ids) request = {intents::QueryRequest::Kind::identifiers, splitList(*o.ids), ""};
  if (o.suggested) request.kind = intents::QueryRequest::Kind::suggested;
  if (o.options) request.kind = intents::QueryRequest::Kind::options;
  platform::dispatch::SimulatedDispatch sim(platform::currentClock().now());
  if (auto loaded = loadIntents(host, data); !loaded) return fail(loaded.error().describe());
  auto& registry = intents::IntentRegistry::shared();
  // The lookup comes before the query so that an unknown name can be answered with the list of
  // query names.
  auto type = registry.entityType(o.name);
  if (!type) {
    std::string names;
    for (const auto& t : registry.entityTypes()) names += " " + t.queryName;
    return fail("no entity type or query \"" + o.name + "\"; the extension has:" + names);
  }
  auto answer = registry.query(o.name, request);
  if (!answer) return fail(answer.error().describe());
  json::Value entities = json::Value::array();
  for (const auto& e : answer.value()) entities.push_back(intents::toJSON(e));
  // Both names come from the registered type, so the output shows the query and its entity type
  // whichever of the two was typed.
  return printJSON({{"query", type->queryName}, {"entityType", type->typeName}, {"entities", entities}});
}

VerbRegistration registration("intents", [](CLI::App& parent) -> VerbAction {
  auto* verb = parent.add_subcommand("intents", "The widget extension's intents and entity queries");
  verb->require_subcommand(1);
  // The parser writes into these objects after this function returns, so they are shared with the
  // returned action instead of living on the stack.
  auto host = std::make_shared<HostOptions>();
  auto data = std::make_shared<PresetDataOptions>();
  auto o = std::make_shared<IntentOptions>();

  auto* list = verb->add_subcommand("list", "Print the registered intents and entity types as JSON");
  host->addTo(*list);
  data->addTo(*list);

  auto* run = verb->add_subcommand("run", "Resolve key=value parameters, perform the intent, print its result as JSON");
  run->add_option("name", o->name, "Intent identifier, e.g. StartSleepControlWidgetIntent")->required();
  run->add_option("parameters", o->pairs, "Parameters as key=value (an entity by its identifier)");
  run->add_option("--system-value", o->systemValue, "What the system sets a set-value intent's value to: true or false");
  host->addTo(*run);
  data->addTo(*run);

  auto* query = verb->add_subcommand("query", "Ask an entity query; print the entities as JSON");
  query->add_option("query", o->name, "Query or entity type, e.g. AlarmPresetEntityQuery")->required();
  query->add_option("--matching", o->matching, "Search term (string queries)");
  query->add_option("--ids", o->ids, "Identifiers, comma-separated");
  query->add_flag("--suggested", o->suggested, "The suggested entities");
  query->add_flag("--options", o->options, "The options a dynamic-options provider offers");
  host->addTo(*query);
  data->addTo(*query);

  return [=]() -> int {
    // parsed() is true for the subcommand found on the command line, and one is required, so the
    // order of these tests does not matter.
    if (list->parsed()) return runList(*host, *data);
    if (run->parsed()) return runIntent(*host, *data, *o);
    if (query->parsed()) return runQuery(*host, *data, *o);
    return fail("intents: no command given; see --help");
  };
});

}  // namespace

}  // namespace exthost
