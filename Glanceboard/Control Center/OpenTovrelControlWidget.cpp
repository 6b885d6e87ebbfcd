/*
 * Describes a button and the intent behind it. body() hands over content(), which draws the button
 * and names the intent by its identifier; registerOpenTovrelControlServices() files a factory
 * under that same identifier, and the intent it makes answers perform() with a fixed link. Neither
 * the button nor the intent keeps state.
 */
#include "Glanceboard/Control Center/OpenTovrelControlWidget.h"

#include "Glanceboard/Control Center/ControlCenterLinks.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace glanceboard {

namespace controls = platform::controls;
namespace intents = platform::intents;

controls::ControlTemplate OpenTovrelControlWidget::content() {
  controls::ControlTemplate t;
  t.kind = controls::ControlTemplate::Kind::button;
  t.title = localizedString("controlCenter.openTovrel.displayName");
  t.titleAccessibilityLabel = t.title;
  t.image = controls::ControlImage{"tovrelSymbol", false, false};
  // The identifier is what ties the button to the registered factory. The parameters are an empty
  // object because perform() reads none.
  t.action = {OpenTovrelControlWidgetIntent::identifier, platform::json::Value::object()};
  return t;
}

controls::ControlConfiguration OpenTovrelControlWidget::body() {
  auto configuration = controls::StaticControlConfiguration(kind, &OpenTovrelControlWidget::content);
  // The raw key is stored here, whereas content() looks the same key up itself for the button's
  // title.
  configuration.displayName = "controlCenter.openTovrel.displayName";
  configuration.description = "controlCenter.openTovrel.description";
  return configuration;
}

platform::Result<intents::IntentResult> OpenTovrelControlWidgetIntent::perform() {
  // The result alone hands the link over: the system opens it in the host application.
  return intents::IntentResult::opening(kOpenTovrelLink);
}

void registerOpenTovrelControlServices(intents::IntentRegistry& registry) {
  intents::IntentDescription description{OpenTovrelControlWidgetIntent::identifier, OpenTovrelControlWidgetIntent::title,
                                         false, false, true, true, OpenTovrelControlWidgetIntent::description};
  registry.registerIntent(description, [](const platform::json::Value&) -> platform::Result<std::unique_ptr<intents::AppIntent>> {
    return std::unique_ptr<intents::AppIntent>(std::make_unique<OpenTovrelControlWidgetIntent>());
  });
}

}  // namespace glanceboard
