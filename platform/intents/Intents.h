// App intents: actions an extension offers the system, which the system performs on the user's behalf
// (a button of a live activity, a control, a shortcut).
//
// Stands in for the platform's intents service. An extension registers each intent type under its
// identifier with a description (title, whether the system lists it) and a factory; the system (here
// `exthost`, or a test) asks the registry to perform one: a new instance is made from the given
// parameter values and its `perform` runs off the main queue, on a global queue, unless the
// description asks for the main queue; the outcome (a result, or an error) goes to a completion.
// Parameter values arrive as one JSON object keyed by parameter name; an intent without parameters
// is given an empty object and ignores it.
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
};

struct IntentDescription {
  std::string identifier;  // the type's name, e.g. "LiveActivitySleepAidAppIntent"
  std::string title;       // localised title key
  bool isDiscoverable = true;
  // A live-activity intent runs in the process of the extension that shows the activity.
  bool isLiveActivityIntent = false;
  bool performsOnMainQueue = false;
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

  void reset();  // tests

 private:
  struct Entry {
    IntentDescription description;
    IntentFactory factory;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace platform::intents
