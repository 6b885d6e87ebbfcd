// The query Shortcuts and Siri ask for alarm-preset entities: by identifier, suggested, and by a
// search term that is a time of day, a duration or part of a preset's name.
//
// Every query reloads the presets first. A time term must be read whole by one of the locale's
// patterns ("h a", "hhmm a" with a 12-hour clock; "HHmm", "H", "H:mm" with a 24-hour one), so
// "8 hours" is no time; the time is then compared, spaces removed and case folded, with each
// entity's name and subtitle. A duration term matches the first preset one of whose duration texts
// it contains. Search terms and requested identifiers stay out of the log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/App Intents/ShortcutsPresetsDataManager.h"
#include "platform/intents/Intents.h"

namespace glanceboard {

// Whether the locale's clock runs 1-12 or 0-11.
bool is12HoursFormat(const std::string& locale);
// Case-insensitive containment under the locale's case folding; an empty needle matches nothing.
bool localizedCaseInsensitiveContains(const std::string& haystack, const std::string& needle,
                                      const std::string& locale);

class AlarmPresetEntityQuery {
 public:
  explicit AlarmPresetEntityQuery(ShortcutsPresetsDataManager& manager = ShortcutsPresetsDataManager::shared())
      : manager_(&manager) {}

  std::vector<AlarmPresetEntity> entities(const std::vector<std::string>& identifiers) const;
  std::vector<AlarmPresetEntity> suggestedEntities() const;
  std::vector<AlarmPresetEntity> entitiesMatching(const std::string& term) const;

  // The searches on a given list and locale.
  static std::optional<AlarmPresetEntity> checkForDate(const std::string& term, const std::vector<AlarmPresetEntity>& all,
                                                       const std::string& locale);
  static std::optional<AlarmPresetEntity> checkForDuration(const std::string& term,
                                                           const std::vector<AlarmPresetEntity>& all,
                                                           const std::string& locale);

 private:
  ShortcutsPresetsDataManager* manager_;
};

// The entity as the intents service sees it: "name", "subtitle", "duration" (seconds, or null) and
// "alarmWakeUpTimeString" as properties; shown by name, subtitle and image.
platform::intents::Entity intentEntity(const AlarmPresetEntity& entity);

// Registers "AlarmPresetEntity" and its query "AlarmPresetEntityQuery" (a string query) with the
// intents service; its queries read `manager`, else the shared manager (made at the first query).
void registerAlarmPresetEntity(platform::intents::IntentRegistry& registry = platform::intents::IntentRegistry::shared(),
                               ShortcutsPresetsDataManager* manager = nullptr);

}  // namespace glanceboard
