// The start-sleep control of the control centre: a toggle, configured with one alarm preset, that
// shows whether a night started from that preset is running or paused and, when tapped, hands the
// host application the link that starts sleep tracking with it.
//
// `TovrelAlarm` is the preset entity the user configures the control with, found by `AlarmQuery`
// (which answers a placeholder, "open-alarms", when it finds nothing). `ConfigurableProvider` turns
// the configuration and the presets in the shared defaults into the control's `AlarmState`: the
// configured preset, else the one it remembered, else the first, else the placeholder. It remembers
// its choice under "controlCenterFirstFallbackAlarmKey" and asks the widget centre to reload the
// control only when a fallback changed that remembered identifier, so a fallback never sets off
// another one. The intent's only effect is its result's link, handed to the system once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"
#include "platform/controls/Controls.h"
#include "platform/intents/Intents.h"
#include "platform/ui/Style.h"

namespace glanceboard {

inline constexpr const char* kPlaceholderPresetID = "open-alarms";

struct StartSleepControlWidget {
  static constexpr const char* kind = "Start_Sleep_Control_Widget";

  struct TovrelAlarm {
    std::string id;  // the preset's, or "open-alarms"
    std::string name;

    static constexpr const char* typeName = "StartSleepControlWidget.TovrelAlarm";
    static std::string typeDisplayRepresentation();
    // Title, subtitle and image of the preset behind `id`, read afresh from the shared defaults.
    platform::intents::DisplayRepresentation displayRepresentation() const;
    platform::intents::Entity entity() const;
    // From an entity's JSON form (`platform::intents::toJSON`).
    static platform::Result<TovrelAlarm> fromEntity(const platform::json::Value& value);
    // "open-alarms", named by the untitled text.
    static TovrelAlarm placeholder();
    bool operator==(const TovrelAlarm&) const = default;
  };

  // Entities by identifier, by title and suggested, each read afresh from the shared defaults.
  struct AlarmQuery {
    static constexpr const char* name = "StartSleepControlWidget.AlarmQuery";
    std::vector<TovrelAlarm> entities(const std::vector<std::string>& identifiers) const;
    std::vector<TovrelAlarm> entitiesMatching(const std::string& term) const;
    std::vector<TovrelAlarm> suggestedEntities() const;
  };

  struct AlarmState {
    TovrelAlarm tovrelAlarm;
    std::optional<AlarmPresetEntry> tovrelAlarmEntry;  // absent in previews
    bool isRunning = false;
    bool isPaused = false;
  };

  struct SelectAlarmIntent {
    static constexpr const char* identifier = "StartSleepControlWidget.SelectAlarmIntent";
    static constexpr const char* title = "controlCenter.startSleep.choose";
    std::optional<TovrelAlarm> tovrelAlarm;
    static platform::Result<SelectAlarmIntent> fromParameters(const platform::json::Value& parameters);
  };

  struct ConfigurableProvider {
    using Value = AlarmState;
    using Configuration = SelectAlarmIntent;
    AlarmState previewValue(const SelectAlarmIntent& configuration) const;
    // Reads and writes the shared defaults; may wait for the main queue, so never call it there.
    AlarmState currentValue(const SelectAlarmIntent& configuration) const;
  };

  // The toggle's rendering rules for a stored preset (none for a preview).
  static std::string imageName(const std::optional<AlarmPresetEntry>& entry);
  static std::string toggleLabelKey(const std::optional<AlarmPresetEntry>& entry);
  static platform::ui::Color iconTint(const std::optional<AlarmPresetEntry>& entry);
  static std::string activeStatus(const std::optional<AlarmPresetEntry>& entry);

  static platform::controls::ControlTemplate content(const AlarmState& state);
  static platform::controls::ControlConfiguration body();
};

platform::json::Value controlValueJSON(const StartSleepControlWidget::AlarmState& state);

// Starts sleep tracking with the preset of `timer`: its result opens the start link of that preset.
class StartSleepControlWidgetIntent final : public platform::intents::AppIntent {
 public:
  static constexpr const char* identifier = "StartSleepControlWidgetIntent";
  static constexpr const char* title = "controlCenter.startSleep.displayName";
  static constexpr const char* description = "controlCenter.startSleep.description";

  StartSleepControlWidgetIntent() = default;
  explicit StartSleepControlWidgetIntent(StartSleepControlWidget::TovrelAlarm timer) : timer_(std::move(timer)) {}
  // {"value": Bool (set by the system), "timer": a TovrelAlarm entity}.
  static platform::Result<StartSleepControlWidgetIntent> fromParameters(const platform::json::Value& parameters);
  platform::json::Value parameters() const;

  platform::Result<platform::intents::IntentResult> perform() override;

 private:
  std::optional<bool> value_;
  std::optional<StartSleepControlWidget::TovrelAlarm> timer_;
};

// Registers `TovrelAlarm` and its query (a string query) with the intents service.
void registerTovrelAlarmEntity(platform::intents::IntentRegistry& registry = platform::intents::IntentRegistry::shared());

// Registers the control's entity, its query, its configuration intent and its intent.
void registerStartSleepControlServices(platform::intents::IntentRegistry& registry =
                                           platform::intents::IntentRegistry::shared());

}  // namespace glanceboard
