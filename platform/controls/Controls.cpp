/*
 * Turns templates and tap outcomes into JSON, and follows a control from its kind through its
 * value and template to the performed intent. Each lookup runs the bundle factory again, so the
 * service keeps no list of controls; the state it changes is the list of handed links, guarded by
 * a mutex. A tap chains the value, the rendering and the intent, and the first failure ends it.
 */
#include "platform/controls/Controls.h"

#include "platform/dispatch/Dispatch.h"

namespace platform::controls {

json::Value toJSON(const ControlTemplate& c) {
  json::Value v = json::Value::object();
  v["kind"] = c.kind == ControlTemplate::Kind::toggle ? "toggle" : "button";
  // A button's JSON lacks this key altogether, whereas a missing image or tint is written as null.
  if (c.kind == ControlTemplate::Kind::toggle) v["isOn"] = c.isOn;
  v["title"] = c.title;
  v["titleAccessibilityLabel"] = c.titleAccessibilityLabel;
  if (c.image) {
    v["image"] = {{"name", c.image->name},
                  {"isSystemSymbol", c.image->isSystemSymbol},
                  {"accessibilityHidden", c.image->accessibilityHidden}};
  } else {
    v["image"] = nullptr;
  }
  v["valueText"] = c.valueText;
  v["valueAccessibilityLabel"] = c.valueAccessibilityLabel;
  v["tint"] = c.tint ? json::Value(c.tint->hexString()) : json::Value(nullptr);
  v["action"] = {{"intent", c.action.intent}, {"parameters", c.action.parameters}};
  return v;
}

json::Value toJSON(const TapOutcome& o) {
  json::Value v = json::Value::object();
  v["value"] = o.value;
  v["control"] = toJSON(o.control);
  v["newValue"] = o.newValue ? json::Value(*o.newValue) : json::Value(nullptr);
  v["intent"] = o.control.action.intent;
  v["parameters"] = o.parameters;
  v["opensURL"] = o.result.opensURL ? json::Value(*o.result.opensURL) : json::Value(nullptr);
  v["openAppWhenRun"] = o.openedApp;
  v["handedURLs"] = o.handedURLs;
  return v;
}

ControlConfiguration StaticControlConfiguration(std::string kind, std::function<ControlTemplate()> content) {
  ControlConfiguration configuration;
  configuration.kind = std::move(kind);
  // A static control ignores the configuration and answers with an empty value, so it passes
  // through render and tap like a configurable one; its content function runs afresh at each
  // render.
  configuration.previewValue = [](const json::Value&) { return ControlValue{{}, nullptr}; };
  configuration.currentValue = [](const json::Value&) -> Result<ControlValue> { return ControlValue{{}, nullptr}; };
  configuration.content = [content = std::move(content)](const ControlValue&) { return content(); };
  return configuration;
}

ControlService::ControlService(widgets::WidgetBundleFactory factory, intents::IntentRegistry& registry)
    : factory_(std::move(factory)), registry_(registry) {}

std::vector<ControlConfiguration> ControlService::controls() const {
  std::vector<ControlConfiguration> list;
  if (!factory_) return list;
  // Held in a local for the whole loop because the member pointers come from it; the
  // configurations are copied into the list.
  const auto bundle = factory_();
  for (const auto* member : bundle.membersOf(widgets::MemberRole::control)) {
    if (const auto* c = member->attachment<ControlAttachment>()) list.push_back(*c);
  }
  return list;
}

Result<ControlConfiguration> ControlService::control(const std::string& kind) const {
  // If two controls share a kind, the first in the list wins.
  for (auto& c : controls()) {
    if (c.kind == kind) return c;
  }
  return Error{"no control of this kind", kind};
}

Result<json::Value> ControlService::configuration(const std::string& kind,
                                                  const std::optional<std::string>& entityID) const {
  auto c = control(kind);
  if (!c) return c.error();
  // The kind has been looked up by now, so an unknown kind is an error even when no entity is
  // given.
  if (!entityID) return json::Value::object();
  if (!c.value().isConfigurable) return Error{"the control has no configuration", kind};
  auto intent = registry_.description(c.value().configurationIntent);
  if (!intent) return Error{"the configuration intent is not registered", c.value().configurationIntent};
  for (const auto& p : intent->parameters) {
    if (p.type == intents::ParameterType::entity) {
      // Returns at the first entity parameter, so a second one never receives the ID.
      return registry_.resolveParameters(intent->identifier, {{p.name, *entityID}});
    }
  }
  return Error{"the configuration intent takes no entity", intent->identifier};
}

Result<ControlValue> ControlService::previewValue(const std::string& kind, const json::Value& configuration) const {
  auto c = control(kind);
  if (!c) return c.error();
  return c.value().previewValue(configuration);
}

Result<ControlValue> ControlService::currentValue(const std::string& kind, const json::Value& configuration,
                                                  TimeInterval timeout) const {
  auto c = control(kind);
  if (!c) return c.error();
  struct Shared {
    std::mutex mutex;
    std::optional<Result<ControlValue>> value;
  };
  // Owned jointly by the caller and the pool task: after a timeout this method returns while the
  // provider may still be running, and its late answer needs somewhere valid to go. For the same
  // reason the task captures copies of the provider and the configuration.
  auto shared = std::make_shared<Shared>();
  dispatch::DispatchGroup group;
  dispatch::DispatchQueue::global(dispatch::QualityOfService::userInitiated)
      ->async(group, [provider = c.value().currentValue, configuration, shared] {
        auto value = provider(configuration);
        std::lock_guard lock(shared->mutex);
        shared->value.emplace(std::move(value));
      });
  if (!group.wait(timeout)) return Error{"the value provider did not answer in time", kind};
  std::lock_guard lock(shared->mutex);
  // A finished wait means the task has filled the slot. An error from the provider sits there like
  // a value and is returned unchanged.
  return std::move(*shared->value);
}

Result<ControlTemplate> ControlService::render(const std::string& kind, const ControlValue& value) const {
  auto c = control(kind);
  if (!c) return c.error();
  return c.value().content(value);
}

// The timeout is given in full to the value and again to the intent, so a tap with 30 may wait
// about 60 seconds.
Result<TapOutcome> ControlService::tap(const std::string& kind, const json::Value& configuration, TimeInterval timeout) {
  auto value = currentValue(kind, configuration, timeout);
  if (!value) return value.error();
  auto shown = render(kind, value.value());
  if (!shown) return shown.error();
  TapOutcome outcome;
  outcome.value = value.value().json;
  outcome.control = shown.value();
  const auto& action = outcome.control.action;
  auto intent = registry_.description(action.intent);
  if (!intent) return Error{"the control's intent is not registered", action.intent};
  // Parameters that are not a JSON object are replaced by an empty one, because the loop below
  // writes members by name.
  outcome.parameters = action.parameters.is_object() ? action.parameters : json::Value::object();
  // A toggle shown as on yields false here. A button leaves newValue empty, so the loop writes
  // nothing for it.
  if (outcome.control.kind == ControlTemplate::Kind::toggle) outcome.newValue = !outcome.control.isOn;
  for (const auto& p : intent->parameters) {
    if (p.setBySystem && outcome.newValue) outcome.parameters[p.name] = *outcome.newValue;
  }
  auto performed = registry_.performAndWait(action.intent, outcome.parameters, timeout);
  if (!performed) return performed.error();
  outcome.result = performed.value();
  outcome.openedApp = intent->openAppWhenRun;
  // The system hands the result's link to the application; nothing else reaches it.
  if (outcome.result.opensURL) {
    outcome.handedURLs.push_back(*outcome.result.opensURL);
    // Taken only for the append, after the intent has finished, so handedURLs does not block while
    // an intent runs.
    std::lock_guard lock(mutex_);
    handed_.push_back(*outcome.result.opensURL);
  }
  return outcome;
}

std::vector<std::string> ControlService::handedURLs() const {
  std::lock_guard lock(mutex_);
  return handed_;
}

}  // namespace platform::controls
