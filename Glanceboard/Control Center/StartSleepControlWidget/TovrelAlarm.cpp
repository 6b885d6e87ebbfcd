/*
 * Makes stored presets available as entities that can be looked up, searched and suggested. The
 * intents service gets an IntentQuery, which passes each request to AlarmQuery and converts the
 * alarms found into entities; each conversion looks the preset up again for its title, subtitle
 * and image. Nothing is cached here, so a preset removed between the query and the conversion is
 * shown with the add-preset texts. fromEntity() goes the other way and rebuilds an alarm from JSON
 * without consulting the store.
 */
#include <unicode/unistr.h>

#include "Glanceboard/Control Center/StartSleepControlWidget/StartSleepControlWidget.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace glanceboard {

namespace json = platform::json;
namespace intents = platform::intents;
using TovrelAlarm = StartSleepControlWidget::TovrelAlarm;

namespace {

bool hasAlarmSet(const AlarmPresetEntry& e) { return e.hasAlarm.value_or(false); }
// An empty title counts as none.
bool titled(const AlarmPresetEntry& e) { return e.alarmTitle && !e.alarmTitle->empty(); }

std::vector<AlarmPresetEntry> storedPresets() { return WidgetSharedStoreManager().checkAndGetAlarmPresets(); }

// Returns a copy because displayRepresentation() passes a temporary vector; a pointer into it
// would dangle once that statement ended.
std::optional<AlarmPresetEntry> presetWithID(const std::vector<AlarmPresetEntry>& presets, const std::string& id) {
  for (const auto& p : presets) {
    if (p.id && *p.id == id) return p;
  }
  return std::nullopt;
}

std::string presetTitle(const std::optional<AlarmPresetEntry>& p) {
  if (!p) return localizedString("controlCenter.startSleep.addPreset");
  // Checked before the type, so a preset whose alarm is off or unspecified reads "no alarm" even
  // if it still holds a duration or a time.
  if (!hasAlarmSet(*p)) return localizedString("controlCenter.startSleep.noAlarm");
  if (p->alarmType == 1 && p->alarmDuration) {
    auto brief = formattedAsDurationWithBriefHoursAndMinutes(*p->alarmDuration);
    return brief ? *brief : localizedString("controlCenter.startSleep.untitled");
  }
  // A type 1 preset without a duration matches neither this nor the branch above and ends as
  // untitled, as does a preset with an absent or other type.
  if (p->alarmType == 0) return p->alarmTimeString();
  return localizedString("controlCenter.startSleep.untitled");
}

std::string presetSubtitle(const std::optional<AlarmPresetEntry>& p) {
  if (!p) return "";
  return titled(*p) ? *p->alarmTitle : localizedString("controlCenter.startSleep.untitled");
}

std::string entityImageName(const std::optional<AlarmPresetEntry>& p) {
  if (!p) return "addPresetControlCenter";
  if (!hasAlarmSet(*p)) return "noAlarmControlCenter";
  if (p->alarmType == 0) return "alarmControlCenter";
  return "thunderControlCenter";
}

TovrelAlarm addPresetPlaceholder() { return {kPlaceholderPresetID, localizedString("controlCenter.startSleep.addPreset")}; }

std::string lowercased(const std::string& text) {
  // Goes through ICU so that letters outside ASCII are folded too: "É" becomes "é", which a
  // byte-wise conversion would miss.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  u.toLower();
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Holds no state: each call works on a fresh AlarmQuery, and so on the presets stored at that
// moment.
class IntentQuery final : public intents::EntityQuery {
 public:
  std::vector<intents::Entity> entities(const std::vector<std::string>& identifiers) override {
    return converted(StartSleepControlWidget::AlarmQuery().entities(identifiers));
  }
  std::vector<intents::Entity> suggestedEntities() override {
    return converted(StartSleepControlWidget::AlarmQuery().suggestedEntities());
  }
  bool isStringQuery() const override { return true; }
  std::vector<intents::Entity> entitiesMatching(const std::string& term) override {
    return converted(StartSleepControlWidget::AlarmQuery().entitiesMatching(term));
  }

 private:
  static std::vector<intents::Entity> converted(const std::vector<TovrelAlarm>& list) {
    std::vector<intents::Entity> out;
    for (const auto& a : list) out.push_back(a.entity());
    return out;
  }
};

}  // namespace

std::string TovrelAlarm::typeDisplayRepresentation() { return localizedString("controlCenter.startSleep.choose"); }

intents::DisplayRepresentation TovrelAlarm::displayRepresentation() const {
  // Every call reads the store, so converting a list of five alarms costs five reads on top of the
  // query's own.
  const auto preset = presetWithID(storedPresets(), id);
  return {presetTitle(preset), presetSubtitle(preset), entityImageName(preset)};
}

intents::Entity TovrelAlarm::entity() const { return {id, displayRepresentation(), {{"name", name}}}; }

platform::Result<TovrelAlarm> TovrelAlarm::fromEntity(const json::Value& value) {
  if (!value.is_object()) return platform::Error{"invalid parameter: expected an entity", "timer"};
  auto id = value.find("id");
  if (id == value.end() || !id->is_string()) return platform::Error{"invalid parameter: the entity has no identifier", "id"};
  // Only the identifier is required. A missing or non-text name leaves the name empty and is not
  // an error.
  TovrelAlarm alarm{id->get<std::string>(), ""};
  if (auto p = value.find("properties"); p != value.end() && p->is_object()) {
    if (auto n = p->find("name"); n != p->end() && n->is_string()) alarm.name = n->get<std::string>();
  }
  return alarm;
}

TovrelAlarm TovrelAlarm::placeholder() {
  // Shares its identifier with addPresetPlaceholder() but not its name, so the two compare
  // unequal.
  return {kPlaceholderPresetID, localizedString("controlCenter.startSleep.untitled")};
}

std::vector<TovrelAlarm> StartSleepControlWidget::AlarmQuery::entities(const std::vector<std::string>& identifiers) const {
  const auto presets = storedPresets();
  std::vector<TovrelAlarm> out;
  for (const auto& id : identifiers) {
    // Results follow the order of `identifiers`, and unknown ones are dropped: with "A" and "B"
    // stored, asking for "B", "X", "A" gives "B", "A". A repeated identifier gives a repeated
    // result.
    if (auto p = presetWithID(presets, id)) out.push_back({id, titled(*p) ? *p->alarmTitle : localizedString("Untitled")});
  }
  if (out.empty()) out.push_back(addPresetPlaceholder());
  return out;
}

std::vector<TovrelAlarm> StartSleepControlWidget::AlarmQuery::entitiesMatching(const std::string& term) const {
  const std::string needle = lowercased(term);
  std::vector<TovrelAlarm> out;
  for (const auto& p : storedPresets()) {
    if (!titled(p)) continue;
    const std::string title = lowercased(*p.alarmTitle);
    // An empty term is found in every title, so it returns all titled presets; untitled ones were
    // skipped above.
    if (title.find(needle) != std::string::npos) out.push_back({p.id.value_or(""), title});
  }
  if (out.empty()) out.push_back(addPresetPlaceholder());
  return out;
}

std::vector<TovrelAlarm> StartSleepControlWidget::AlarmQuery::suggestedEntities() const {
  std::vector<std::string> ids;
  // A preset without an identifier contributes empty text, which the lookup in entities() drops
  // unless some preset is stored with an empty identifier.
  for (const auto& p : storedPresets()) ids.push_back(p.id.value_or(""));
  return entities(ids);
}

void registerTovrelAlarmEntity(intents::IntentRegistry& registry) {
  registry.registerEntityType({TovrelAlarm::typeName, "controlCenter.startSleep.choose",
                               StartSleepControlWidget::AlarmQuery::name,
                               [] { return std::make_shared<IntentQuery>(); }});
}

}  // namespace glanceboard
