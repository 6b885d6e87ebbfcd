/*
 * Turns a chosen preset into a toggle, and a tap on it into a link. The provider picks one stored
 * preset as an AlarmState; content() derives label, image, tint and status from that state's entry
 * and packs its alarm into the action's parameters. The intent parses those parameters again, and
 * perform() builds the link from the alarm's identifier. The remembered fallback identifier lives
 * in the shared store, so one call of currentValue() can decide what the next one returns.
 * Template, configuration and registration must keep using the same intent identifiers.
 */
#include "Glanceboard/Control Center/StartSleepControlWidget/StartSleepControlWidget.h"

#include "Glanceboard/Control Center/ControlCenterLinks.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "TovrelKit/Kit.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

namespace json = platform::json;
namespace intents = platform::intents;
namespace controls = platform::controls;
using TovrelAlarm = StartSleepControlWidget::TovrelAlarm;
using AlarmState = StartSleepControlWidget::AlarmState;
using SelectAlarmIntent = StartSleepControlWidget::SelectAlarmIntent;
using tovrel::Kit;

namespace {

// A missing identifier counts as the placeholder, so such a preset gets the add-preset label and
// the plus image.
bool isPlaceholder(const AlarmPresetEntry& e) { return !e.id || *e.id == kPlaceholderPresetID; }
bool hasAlarmSet(const AlarmPresetEntry& e) { return e.hasAlarm.value_or(false); }

AlarmPresetEntry placeholderEntry() {
  AlarmPresetEntry e;
  e.id = kPlaceholderPresetID;
  e.date = platform::currentClock().now();
  e.totalSnoozeDurationInSec = 0;
  e.isSleepTrackingPaused = false;
  return e;
}

// Unlike a preview, this state carries an entry, so the rendering rules take their placeholder
// branch and not the one for a missing entry.
AlarmState placeholderState() { return {TovrelAlarm::placeholder(), placeholderEntry(), false, false}; }

AlarmState stateOf(TovrelAlarm alarm, const AlarmPresetEntry& p) {
  return {std::move(alarm), p, p.isSleepTrackingInProgress(), p.isSleepTrackingPaused};
}

// The result points into `presets`, so it is valid only while that vector lives unchanged. Of
// several presets with the same identifier the first wins, and one without an identifier never
// matches.
const AlarmPresetEntry* firstWithID(const std::vector<AlarmPresetEntry>& presets, const std::string& id) {
  for (const auto& p : presets) {
    if (p.id && *p.id == id) return &p;
  }
  return nullptr;
}

std::string nameOf(const AlarmPresetEntry& p) {
  return p.alarmTitle ? *p.alarmTitle : localizedString("controlCenter.startSleep.untitled");
}

// Synchronises with the main queue (no work there), then asks for the reload from the pool.
void reloadControl() {
  auto main = platform::dispatch::DispatchQueue::main();
  main->sync([] {});
  main->sync([] {});
  platform::widgets::WidgetCenter::shared().reloadTimelines(StartSleepControlWidget::kind);
}

}  // namespace

// ---- Configuration and value ----------------------------------------------------------------------

platform::Result<SelectAlarmIntent> SelectAlarmIntent::fromParameters(
    const json::Value& parameters) {
  SelectAlarmIntent intent;
  // Anything but an object, like a missing or null "tovrelAlarm", yields an empty configuration,
  // which sends currentValue() straight to its fallbacks. Only a malformed entity is an error.
  if (!parameters.is_object()) return intent;
  if (auto it = parameters.find("tovrelAlarm"); it != parameters.end() && !it->is_null()) {
    auto alarm = TovrelAlarm::fromEntity(*it);
    if (!alarm) return alarm.error();
    intent.tovrelAlarm = alarm.value();
  }
  return intent;
}

AlarmState StartSleepControlWidget::ConfigurableProvider::previewValue(const SelectAlarmIntent& configuration) const {
  // Leaves the entry absent even when an alarm is configured, so a preview shows the generic
  // label, the closed eye and the inactive status.
  return {configuration.tovrelAlarm.value_or(TovrelAlarm::placeholder()), std::nullopt, false, false};
}

AlarmState StartSleepControlWidget::ConfigurableProvider::currentValue(const SelectAlarmIntent& configuration) const {
  const auto presets = WidgetSharedStoreManager().checkAndGetAlarmPresets();
  // A configured identifier that matches no stored preset is not an error; the search goes on with
  // the remembered one.
  if (configuration.tovrelAlarm) {
    if (const auto* p = firstWithID(presets, configuration.tovrelAlarm->id)) {
      // Remembering the configured preset makes it the first fallback for a later call that has no
      // usable configuration.
      WidgetSharedStoreManager().setFirstFallbackAlarmID(configuration.tovrelAlarm->id);
      return stateOf(*configuration.tovrelAlarm, *p);
    }
  }
  const auto remembered = WidgetSharedStoreManager().firstFallbackAlarmID();
  if (remembered) {
    // The remembered preset: nothing changes, so nothing is reloaded.
    if (const auto* p = firstWithID(presets, *remembered)) return stateOf({*p->id, nameOf(*p)}, *p);
  }
  if (presets.empty()) return placeholderState();
  const auto& first = presets.front();
  // An empty identifier ends here. A missing one goes on: it is passed to the store as absent, and
  // the returned alarm carries "open-alarms" in its place.
  if (first.id && first.id->empty()) return placeholderState();
  // Written before the reload, so that the recomputed value can find it. With "A" remembered and
  // only "B" and "C" stored, "B" is saved and a reload is requested; the next call finds "B" among
  // the presets and returns above without asking for another.
  WidgetSharedStoreManager().setFirstFallbackAlarmID(first.id);
  // Reloading when the choice did not change would only fall back to it again.
  if (remembered != first.id) reloadControl();
  return stateOf({first.id.value_or(kPlaceholderPresetID), nameOf(first)}, first);
}

json::Value controlValueJSON(const AlarmState& state) {
  return {{"tovrelAlarm", {{"id", state.tovrelAlarm.id}, {"name", state.tovrelAlarm.name}}},
          {"tovrelAlarmEntry", state.tovrelAlarmEntry ? coding::encode(*state.tovrelAlarmEntry) : json::Value(nullptr)},
          {"isRunning", state.isRunning},
          {"isPaused", state.isPaused}};
}

// ---- Rendering rules ------------------------------------------------------------------------------

std::string StartSleepControlWidget::imageName(const std::optional<AlarmPresetEntry>& entry) {
  if (!entry) return "eyeClosedSymbol";
  if (isPlaceholder(*entry)) return "plusSymbol";
  // Tested before the alarm checks, so a paused night shows the open eye even when its preset has
  // no alarm set.
  if (entry->isSleepTrackingPaused && entry->isSleepTrackingInProgress()) return "eyeSymbol";
  if (!hasAlarmSet(*entry)) return "noAlarmSymbol";
  // `alarmType` is optional, and an absent one compares unequal to 0, so it takes this branch just
  // as type 1 does.
  if (entry->alarmType != 0) return "thunderSymbol";
  return "alarmSymbol";
}

std::string StartSleepControlWidget::toggleLabelKey(const std::optional<AlarmPresetEntry>& entry) {
  // The result is sometimes a key and sometimes finished text, such as the preset's own title or a
  // formatted duration; content() passes either through localizedString(). A non-empty title wins
  // over everything but the placeholder.
  if (!entry) return "controlCenter.startSleep.displayName";
  if (isPlaceholder(*entry)) return localizedString("controlCenter.startSleep.addPreset");
  if (entry->alarmTitle && !entry->alarmTitle->empty()) return *entry->alarmTitle;
  if (!entry->alarmType) return "controlCenter.startSleep.noAlarm";
  if (*entry->alarmType == 0) return hasAlarmSet(*entry) ? "controlCenter.startSleep.alarm" : "controlCenter.startSleep.noAlarm";
  if (*entry->alarmType == 1) {
    // A type 1 preset is labelled by its duration, with one fallback when it has none and another
    // when the formatter returns no text.
    if (!entry->alarmDuration) return "Untitled";
    return formattedAsDurationWithBriefHoursAndMinutes(*entry->alarmDuration).value_or("widget.startSleep.duration");
  }
  return "controlCenter.startSleep.noAlarm";
}

platform::ui::Color StartSleepControlWidget::iconTint(const std::optional<AlarmPresetEntry>& entry) {
  if (!entry) return platform::ui::Color::blue();
  if (isPlaceholder(*entry)) return Kit::color(Kit::Color::controlWidgetPurple);
  // Same order as in imageName(), except that pausing does not affect the tint. Purple stands for
  // both the placeholder and a set alarm of type 0.
  if (!hasAlarmSet(*entry)) return Kit::color(Kit::Color::controlWidgetSkyBlue);
  if (entry->alarmType != 0) return Kit::color(Kit::Color::controlWidgetGreen);
  return Kit::color(Kit::Color::controlWidgetPurple);
}

std::string StartSleepControlWidget::activeStatus(const std::optional<AlarmPresetEntry>& entry) {
  if (!entry) return "controlCenter.startSleep.notActive";
  // Paused is reported only for the preset whose identifier equals the stored active one. If "A"
  // is paused while "B" is the active identifier, "A" falls through and is judged by whether its
  // tracking is in progress.
  if (entry->isSleepTrackingPaused && entry->id == WidgetSharedStoreManager::shared().activeAlarmID()) {
    return "liveActivity.sleepTracking.paused";
  }
  if (entry->isSleepTrackingInProgress()) return "controlCenter.startSleep.active";
  return "controlCenter.startSleep.notActive";
}

controls::ControlTemplate StartSleepControlWidget::content(const AlarmState& state) {
  const auto& entry = state.tovrelAlarmEntry;
  controls::ControlTemplate t;
  t.kind = controls::ControlTemplate::Kind::toggle;
  t.isOn = state.isRunning;
  t.title = localizedString(toggleLabelKey(entry));
  // An absent entry or an absent identifier does not equal the placeholder's, so both take the
  // other branch, where imageName() picks the image.
  if (entry && entry->id == std::optional<std::string>(kPlaceholderPresetID)) {
    t.image = controls::ControlImage{"plus.circle.fill", true, true};
  } else {
    t.image = controls::ControlImage{imageName(entry), false, true};
  }
  t.valueText = localizedString(activeStatus(entry));
  t.valueAccessibilityLabel = t.valueText;
  t.tint = iconTint(entry);
  // The intent is built with the alarm alone, so "value" is left out of the parameters. The alarm
  // travels as a whole entity, and making that entity reads the stored presets again for its
  // display texts.
  t.action = {StartSleepControlWidgetIntent::identifier, StartSleepControlWidgetIntent(state.tovrelAlarm).parameters()};
  return t;
}

controls::ControlConfiguration StartSleepControlWidget::body() {
  auto configuration = controls::AppIntentControlConfiguration(kind, SelectAlarmIntent::identifier,
                                                               ConfigurableProvider{}, &StartSleepControlWidget::content);
  configuration.displayName = "controlCenter.startSleep.displayName";
  configuration.description = "controlCenter.startSleep.description";
  configuration.promptsForUserConfiguration = true;
  return configuration;
}

// ---- The intent -----------------------------------------------------------------------------------

platform::Result<StartSleepControlWidgetIntent> StartSleepControlWidgetIntent::fromParameters(const json::Value& parameters) {
  StartSleepControlWidgetIntent intent;
  // Stricter than SelectAlarmIntent::fromParameters(), which accepts a non-object as empty. A
  // missing or null "timer" still passes here and is refused only by perform().
  if (!parameters.is_object()) return platform::Error{"invalid parameter: expected an object", "parameters"};
  if (auto it = parameters.find("value"); it != parameters.end() && !it->is_null()) {
    if (!it->is_boolean()) return platform::Error{"invalid parameter: expected true or false", "value"};
    intent.value_ = it->get<bool>();
  }
  if (auto it = parameters.find("timer"); it != parameters.end() && !it->is_null()) {
    auto timer = TovrelAlarm::fromEntity(*it);
    if (!timer) return timer.error();
    intent.timer_ = timer.value();
  }
  return intent;
}

json::Value StartSleepControlWidgetIntent::parameters() const {
  json::Value v = json::Value::object();
  // Unset members are omitted and not written as null; fromParameters() reads both forms as unset.
  if (value_) v["value"] = *value_;
  if (timer_) v["timer"] = intents::toJSON(timer_->entity());
  return v;
}

platform::Result<intents::IntentResult> StartSleepControlWidgetIntent::perform() {
  if (!timer_) return platform::Error{"invalid parameter: missing", "timer"};
  // Either state of the toggle sends the same link; the result alone hands it over.
  return intents::IntentResult::opening(startSleepTrackingLink(timer_->id));
}

void registerStartSleepControlServices(intents::IntentRegistry& registry) {
  using intents::ParameterType;
  // Both intents below declare a parameter of this entity type and refer to it by
  // TovrelAlarm::typeName.
  registerTovrelAlarmEntity(registry);

  intents::IntentDescription select{SelectAlarmIntent::identifier, SelectAlarmIntent::title, true, false, false, false};
  select.parameters = {{"tovrelAlarm", "controlCenter.startSleep.preset", ParameterType::entity, TovrelAlarm::typeName}};
  registry.registerIntent(select, [](const json::Value&) -> platform::Result<std::unique_ptr<intents::AppIntent>> {
    // Performing the configuration intent has no effect, so its factory ignores the parameters and
    // returns an empty result.
    struct Configure final : intents::AppIntent {
      platform::Result<intents::IntentResult> perform() override { return intents::IntentResult::result(); }
    };
    return std::unique_ptr<intents::AppIntent>(std::make_unique<Configure>());
  });

  intents::IntentDescription start{StartSleepControlWidgetIntent::identifier, StartSleepControlWidgetIntent::title,
                                   false, false, true, true, StartSleepControlWidgetIntent::description};
  start.parameters = {{"value", "Alarm is running", ParameterType::boolean, "", {}, true, true},
                      {"timer", "Tovrel Alarm", ParameterType::entity, TovrelAlarm::typeName, {}, false, false}};
  registry.registerIntent(start, [](const json::Value& parameters) -> platform::Result<std::unique_ptr<intents::AppIntent>> {
    // Malformed parameters come back as an error in place of an intent, so perform() is never
    // reached with them.
    auto intent = StartSleepControlWidgetIntent::fromParameters(parameters);
    if (!intent) return intent.error();
    return std::unique_ptr<intents::AppIntent>(std::make_unique<StartSleepControlWidgetIntent>(std::move(intent).value()));
  });
}

}  // namespace glanceboard
