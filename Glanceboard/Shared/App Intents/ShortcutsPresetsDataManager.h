// The alarm presets offered to Shortcuts and Siri as entities, and the names they are offered under.
//
// Untitled presets are named by their kind: a time preset by its wake-up time, a duration preset by
// its length; presets that would share a name get " 1", " 2"... in stored order. An empty title
// counts as no title everywhere. The lists are reloaded from the shared defaults on every
// `loadAlarmPresets()` (queries reload before they answer, so presets the host application adds
// later in the process are seen) and are read and replaced behind one lock: queries come from pool
// threads.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"

namespace glanceboard {

struct AlarmPresetEntity {
  std::string id;  // empty for a preset without one
  std::string name;
  std::string subtitle;
  std::optional<DurationMeasurement> duration;
  std::string alarmWakeUpTimeString;
  std::string imageName;

  static constexpr const char* typeDisplayName = "Preset";
  bool operator==(const AlarmPresetEntity&) const = default;
};

// The intents code's log lines ("App Intent" category), through the widget logger.
void intentLog(const std::string& message, bool error = false);

class ShortcutsPresetsDataManager {
 public:
  using Source = std::function<std::optional<std::vector<AlarmPresetEntry>>()>;

  static ShortcutsPresetsDataManager& shared();
  // Reads the presets from `source` (the shared store's list by default), loading at once.
  explicit ShortcutsPresetsDataManager(Source source = nullptr);

  void loadAlarmPresets();
  std::vector<AlarmPresetEntry> alarmEntries() const;
  std::vector<AlarmPresetEntity> alarmPresets() const;
  // Loads afresh and answers the new list.
  std::vector<AlarmPresetEntity> reloadedAlarmPresets();

  // The naming rules over a list of entries (pure; the manager applies them to its own list).
  static std::string presetTitle(const std::vector<AlarmPresetEntry>& entries, const std::optional<std::string>& id);
  static std::string presetSubtitle(const std::vector<AlarmPresetEntry>& entries, const std::optional<std::string>& id);
  static std::string imageName(const std::vector<AlarmPresetEntry>& entries, const std::optional<std::string>& id);
  static std::vector<AlarmPresetEntity> entities(const std::vector<AlarmPresetEntry>& entries);

 private:
  Source source_;
  mutable std::mutex mutex_;
  std::vector<AlarmPresetEntry> alarmEntries_;
  std::vector<AlarmPresetEntity> alarmPresets_;
};

}  // namespace glanceboard
