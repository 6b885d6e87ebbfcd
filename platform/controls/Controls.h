// Control-centre controls: buttons and toggles a widget extension offers the system's control
// centre, each running an intent when tapped.
//
// Stands in for the platform's control widgets. A control is a bundle member (platform/widgets)
// with a `ControlConfiguration` attached (`ControlAttachment`): a static configuration draws one
// template; a configurable one has a configuration intent (the user picks its parameters, an
// entity for instance) and a value provider that turns a configuration into the value the
// template is drawn from: a preview value (synchronous, for the gallery) and a current value,
// which the service asks for on a pool thread. A template is a button or a toggle with a label
// (title, and for a button its symbol), a value label (the toggle's symbol and status text), a tint
// and the intent it runs with that intent's parameters.
//
// `ControlService` is the system's side: it finds the controls of a bundle, resolves a
// configuration as the intents service resolves parameters, asks for values, and follows a tap: the
// current value, its template, the toggle's new state (which the system writes into a set-value
// intent's value), the intent performed through the intents service, and the link of the intent's
// result handed to the application, once. Values cross the service erased: `ControlValue` holds the
// provider's value and its JSON (from `controlValueJSON(const Value&)`, found beside the value type).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/intents/Intents.h"
#include "platform/json/Json.h"
#include "platform/ui/Style.h"
#include "platform/widgets/Widgets.h"

namespace platform::controls {

struct ControlImage {
  std::string name;
  bool isSystemSymbol = false;       // a symbol of the platform rather than the extension's asset
  bool accessibilityHidden = false;
  bool operator==(const ControlImage&) const = default;
};

// What a tap runs: a registered intent and its parameter values (entities in their JSON form).
struct ControlAction {
  std::string intent;
  json::Value parameters = json::Value::object();
};

struct ControlTemplate {
  enum class Kind { button, toggle };
  Kind kind = Kind::button;
  bool isOn = false;  // toggles
  std::string title;
  std::string titleAccessibilityLabel;
  std::optional<ControlImage> image;  // a button's label image, a toggle's value-label image
  std::string valueText;              // a toggle's status
  std::string valueAccessibilityLabel;
  std::optional<ui::Color> tint;      // none: the system's accent
  ControlAction action;
};

json::Value toJSON(const ControlTemplate& control);

struct ControlValue {
  std::any value;
  json::Value json;  // null for a static control
};

struct ControlConfiguration {
  std::string kind;
  std::string displayName;  // localised keys
  std::string description;
  bool isConfigurable = false;
  std::string configurationIntent;  // registered with the intents service
  bool promptsForUserConfiguration = false;
  std::function<ControlValue(const json::Value& configuration)> previewValue;
  std::function<Result<ControlValue>(const json::Value& configuration)> currentValue;
  std::function<ControlTemplate(const ControlValue& value)> content;
};

// The attachment kind of platform/widgets for controls.
struct ControlAttachment {
  using Value = ControlConfiguration;
  static constexpr std::string_view name = "control";
};

// A control of one template.
ControlConfiguration StaticControlConfiguration(std::string kind, std::function<ControlTemplate()> content);

// A control configured through `configurationIntent`, whose value `provider` gives. The provider has
//   using Value; using Configuration;  (Configuration::fromParameters(json) -> Result<Configuration>)
//   Value previewValue(const Configuration&) const;  Value currentValue(const Configuration&) const;
template <class Provider, class Content>
ControlConfiguration AppIntentControlConfiguration(std::string kind, std::string configurationIntent, Provider provider,
                                                   Content content) {
  using Value = typename Provider::Value;
  using Configuration = typename Provider::Configuration;
  auto erase = [](Value value) {
    ControlValue erased;
    erased.json = controlValueJSON(value);
    erased.value = std::move(value);
    return erased;
  };
  auto shared = std::make_shared<Provider>(std::move(provider));
  ControlConfiguration configuration;
  configuration.kind = std::move(kind);
  configuration.isConfigurable = true;
  configuration.configurationIntent = std::move(configurationIntent);
  configuration.previewValue = [shared, erase](const json::Value& parameters) {
    auto c = Configuration::fromParameters(parameters);
    return erase(shared->previewValue(c ? c.value() : Configuration{}));
  };
  configuration.currentValue = [shared, erase](const json::Value& parameters) -> Result<ControlValue> {
    auto c = Configuration::fromParameters(parameters);
    if (!c) return c.error();
    return erase(shared->currentValue(c.value()));
  };
  configuration.content = [content](const ControlValue& value) -> ControlTemplate {
    return content(std::any_cast<const Value&>(value.value));
  };
  return configuration;
}

// What a tap did.
struct TapOutcome {
  json::Value value;  // the control's value when tapped
  ControlTemplate control;
  std::optional<bool> newValue;  // a toggle's new state, as the system set it
  json::Value parameters;        // the intent's, as performed
  intents::IntentResult result;
  bool openedApp = false;                 // the intent opens the application when run
  std::vector<std::string> handedURLs;    // links handed to the application by this tap
};

json::Value toJSON(const TapOutcome& outcome);

class ControlService {
 public:
  explicit ControlService(widgets::WidgetBundleFactory factory,
                          intents::IntentRegistry& registry = intents::IntentRegistry::shared());

  // The bundle's controls that have a configuration, in bundle order.
  std::vector<ControlConfiguration> controls() const;
  Result<ControlConfiguration> control(const std::string& kind) const;

  // The configuration intent's parameters with its first entity parameter set to `entityID`,
  // resolved as the intents service does; an empty configuration without one.
  Result<json::Value> configuration(const std::string& kind, const std::optional<std::string>& entityID) const;
  Result<ControlValue> previewValue(const std::string& kind, const json::Value& configuration) const;
  // Asked on a pool thread; waits up to `timeout` seconds.
  Result<ControlValue> currentValue(const std::string& kind, const json::Value& configuration,
                                    TimeInterval timeout = 30) const;
  Result<ControlTemplate> render(const std::string& kind, const ControlValue& value) const;

  // Follows a tap on the control as it currently shows.
  Result<TapOutcome> tap(const std::string& kind, const json::Value& configuration, TimeInterval timeout = 30);

  // Every link handed to the application through this service, in order.
  std::vector<std::string> handedURLs() const;

 private:
  widgets::WidgetBundleFactory factory_;
  intents::IntentRegistry& registry_;
  mutable std::mutex mutex_;
  std::vector<std::string> handed_;
};

}  // namespace platform::controls
