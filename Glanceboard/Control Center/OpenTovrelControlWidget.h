// The control-centre button that opens the host application: its intent's result hands the system
// the link "controlCenter://open-tovrel", once.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/intents/Intents.h"

namespace glanceboard {

struct OpenTovrelControlWidget {
  static constexpr const char* kind = "Open_Tovrel_Control_Widget";
  static platform::controls::ControlTemplate content();
  static platform::controls::ControlConfiguration body();
};

class OpenTovrelControlWidgetIntent final : public platform::intents::AppIntent {
 public:
  static constexpr const char* identifier = "OpenTovrelControlWidgetIntent";
  static constexpr const char* title = "controlCenter.openTovrel.displayName";
  static constexpr const char* description = "controlCenter.openTovrel.description";
  platform::Result<platform::intents::IntentResult> perform() override;
};

void registerOpenTovrelControlServices(platform::intents::IntentRegistry& registry =
                                           platform::intents::IntentRegistry::shared());

}  // namespace glanceboard
