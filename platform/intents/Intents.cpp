#include "platform/intents/Intents.h"

#include <algorithm>

namespace platform::intents {

IntentRegistry& IntentRegistry::shared() {
  static IntentRegistry* registry = new IntentRegistry();  // lives as long as the process
  return *registry;
}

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
  auto deliver = [completion = std::move(completion), completionQueue](Result<IntentResult> outcome) {
    if (!completion) return;
    if (completionQueue) {
      completionQueue->async([completion, outcome] { completion(outcome); });
    } else {
      completion(std::move(outcome));
    }
  };
  std::optional<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
      if (e.description.identifier == identifier) entry = e;
    }
  }
  if (!entry) {
    deliver(Error{"no such intent", identifier});
    return;
  }
  auto queue = entry->description.performsOnMainQueue ? dispatch::DispatchQueue::main()
                                                      : dispatch::DispatchQueue::global(dispatch::QualityOfService::userInitiated);
  queue->async([factory = entry->factory, parameters, deliver, identifier] {
    auto intent = factory(parameters.is_null() ? json::Value::object() : parameters);
    if (!intent) {
      deliver(Error{intent.error().describe(), identifier});
      return;
    }
    deliver(intent.value()->perform());
  });
}

Result<IntentResult> IntentRegistry::performAndWait(const std::string& identifier, const json::Value& parameters,
                                                    TimeInterval timeout) {
  auto outcome = std::make_shared<std::optional<Result<IntentResult>>>();
  auto mutex = std::make_shared<std::mutex>();
  dispatch::DispatchGroup group;
  group.enter();
  perform(identifier, parameters, [outcome, mutex, group](Result<IntentResult> r) mutable {
    {
      std::lock_guard lock(*mutex);
      outcome->emplace(std::move(r));
    }
    group.leave();
  });
  if (!group.wait(timeout)) return Error{"the intent did not finish in time", identifier};
  std::lock_guard lock(*mutex);
  return std::move(**outcome);
}

void IntentRegistry::reset() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace platform::intents
