/*
 * Turns stored alarm presets into named, illustrated entities and keeps both lists ready for
 * queries from several threads. A load calls the source, builds an entity for each entry, and then
 * replaces the raw and derived lists together under the mutex. Titles depend on the whole list,
 * because entries that would read alike are numbered by position, so adding or removing one preset
 * can rename others. The static naming functions touch no shared state and look entries up by
 * identifier.
 */
#include "Glanceboard/Shared/App Intents/ShortcutsPresetsDataManager.h"

#include "Glanceboard/Model/AlarmPresets.h"
#include "Glanceboard/Model/WidgetLogger.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace glanceboard {
namespace {

using Entries = std::vector<AlarmPresetEntry>;

std::string lookUp(const std::string& key) { return localizedString(key); }

// An empty title is no title.
std::optional<std::string> title(const AlarmPresetEntry& e) {
  if (e.alarmTitle && !e.alarmTitle->empty()) return e.alarmTitle;
  return std::nullopt;
}
bool alarmSet(const AlarmPresetEntry& e) { return e.hasAlarm.value_or(false); }

// The first entry with the identifier wins, and a missing identifier matches nothing, even an
// entry that has none itself. The pointer refers into `entries`, so it must not outlive that list
// or a change to it.
const AlarmPresetEntry* find(const Entries& entries, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  for (const auto& e : entries) {
    if (e.id && *e.id == *id) return &e;
  }
  return nullptr;
}

// Positions count from 0 and names from 1: "Nap" at position 1 becomes "Nap 2".
std::string numbered(const std::string& text, long position) { return text + " " + std::to_string(position + 1); }

// The position in `group` of the first member whose identifier equals `id`, or -1.
template <typename Matches>
long positionIn(const std::vector<const AlarmPresetEntry*>& group, Matches matches) {
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (matches(*group[i])) return static_cast<long>(i);
  }
  return -1;
}

// An alarm that is off or has no time gives an empty text, which keeps it out of the groups
// `timeTitle` forms for a real time.
std::string timeText(const AlarmPresetEntry& e) {
  if (!alarmSet(e) || !e.alarmTime) return "";
  auto parts = formatAsTimeWithSeparatedAMPMComponent(*e.alarmTime);
  return parts.symbol ? parts.time + " " + *parts.symbol : parts.time;
}

// Untitled duration presets are grouped by length in seconds. With two of equal length the first
// gets the text plus " 1" and the second plus " 2"; a single one keeps the bare text.
std::string durationTitle(const Entries& entries, const AlarmPresetEntry& e) {
  if (!e.alarmDuration) return lookUp("controlCenter.startSleep.untitled");
  std::vector<const AlarmPresetEntry*> group;
  for (const auto& other : entries) {
    if (!title(other) && other.alarmType == 1 && other.alarmDuration &&
        other.alarmDuration->inSeconds() == e.alarmDuration->inSeconds()) {
      group.push_back(&other);
    }
  }
  auto text = formattedAsDurationWithFullHoursAndMinutes(*e.alarmDuration);
  if (!text) return lookUp("controlCenter.startSleep.untitled");
  if (group.size() <= 1) return *text;
  return numbered(*text, positionIn(group, [&](const AlarmPresetEntry& m) { return m.id == e.id; }));
}

// Grouping compares the displayed text rather than the stored time, so alarm times that print
// alike are numbered as duplicates.
std::string timeTitle(const Entries& entries, const std::string& text, const std::optional<std::string>& id) {
  std::vector<const AlarmPresetEntry*> group;
  for (const auto& other : entries) {
    if (!title(other) && other.alarmType == 0 && timeText(other) == text) group.push_back(&other);
  }
  if (group.size() <= 1) return text;
  return numbered(text, positionIn(group, [&](const AlarmPresetEntry& m) { return m.id && id && *m.id == *id; }));
}

}  // namespace

void intentLog(const std::string& message, bool error) {
  WidgetLogger::log("[App Intent] " + message, error ? WidgetLogLevel::error : WidgetLogLevel::debug);
}

// The cases are tried in order: a title of its own beats everything, then a switched-off alarm,
// then the alarm type. An unknown identifier and an unknown type both end at the untitled text.
std::string ShortcutsPresetsDataManager::presetTitle(const Entries& entries, const std::optional<std::string>& id) {
  const AlarmPresetEntry* e = find(entries, id);
  if (!e) return lookUp("controlCenter.startSleep.untitled");
  if (auto t = title(*e)) {
    std::vector<const AlarmPresetEntry*> group;
    for (const auto& other : entries) {
      if (title(other) == t) group.push_back(&other);
    }
    // The entry itself is in the group, so a size of 1 means that the title is unique.
    if (group.size() == 1) return *t;
    return numbered(*t, positionIn(group, [&](const AlarmPresetEntry& m) { return m.id == id; }));
  }
  if (!alarmSet(*e)) return lookUp("controlCenter.startSleep.noAlarm");
  if (e->alarmType == 1) return durationTitle(entries, *e);
  if (e->alarmType == 0) return timeTitle(entries, e->alarmTimeString(), id);
  return lookUp("controlCenter.startSleep.untitled");
}

// Complements the title: a titled preset shows its alarm time or length here, while an untitled
// duration preset, whose length is already its name, shows the sleep type instead.
std::string ShortcutsPresetsDataManager::presetSubtitle(const Entries& entries, const std::optional<std::string>& id) {
  const AlarmPresetEntry* e = find(entries, id);
  if (!e) return "";
  if (title(*e)) {
    if (!alarmSet(*e)) return lookUp("controlCenter.startSleep.noAlarm");
    if (e->alarmType == 1 && e->alarmDuration) {
      return formattedAsDurationWithFullHoursAndMinutes(*e->alarmDuration)
          .value_or(lookUp("controlCenter.startSleep.untitled"));
    }
    if (e->alarmType == 0) return e->alarmTimeString();
    return lookUp("controlCenter.startSleep.untitled");
  }
  if (e->alarmType == 1 && e->alarmDuration) {
    auto type = convertDurationToSleepType(*e->alarmDuration);
    return type ? description(*type) : "";
  }
  return "";
}

// No identifier gives no image, whereas an identifier that is not in the list gives the alarm
// image.
std::string ShortcutsPresetsDataManager::imageName(const Entries& entries, const std::optional<std::string>& id) {
  if (!id) return "";
  const AlarmPresetEntry* e = find(entries, id);
  if (!e) return "tra-16-AlarmEntity";
  if (!alarmSet(*e)) return "tra-17-NoAlarmEntity";
  if (e->alarmType != 0) return "tra-17-DurationEntity";
  return "tra-16-AlarmEntity";
}

// Each entry is looked up again by identifier, so one without an identifier gets the untitled name
// and an empty subtitle and image, yet keeps its duration and wake-up text. The work grows with
// the square of the list's length.
std::vector<AlarmPresetEntity> ShortcutsPresetsDataManager::entities(const Entries& entries) {
  std::vector<AlarmPresetEntity> out;
  out.reserve(entries.size());
  for (const auto& e : entries) {
    out.push_back({e.id.value_or(""), presetTitle(entries, e.id), presetSubtitle(entries, e.id), e.alarmDuration,
                   e.alarmWakeUpTimeString(), imageName(entries, e.id)});
  }
  return out;
}

// The instance is never deleted, so it stays usable by other threads while static objects are
// destroyed at exit.
ShortcutsPresetsDataManager& ShortcutsPresetsDataManager::shared() {
  static ShortcutsPresetsDataManager* manager = new ShortcutsPresetsDataManager();
  return *manager;
}

// `source_` is settled before the first load and not changed afterwards, which is why loads read
// it without the lock.
ShortcutsPresetsDataManager::ShortcutsPresetsDataManager(Source source) : source_(std::move(source)) {
  if (!source_) {
    source_ = [] { return WidgetSharedStoreManager::shared().alarmPresetEntries(); };
  }
  loadAlarmPresets();
}

void ShortcutsPresetsDataManager::loadAlarmPresets() {
  auto stored = source_();
  Entries entries;
  std::vector<AlarmPresetEntity> presets;
  if (!stored || stored->empty()) {
    intentLog("No presets entries found in UserDefaults", true);
  } else {
    entries = std::move(*stored);
    presets = entities(entries);
  }
  // Reading and naming are finished by now, so the lock covers just the two moves, and the entries
  // and entities stored always come from the same load. An empty or missing source clears both
  // lists.
  std::lock_guard lock(mutex_);
  alarmEntries_ = std::move(entries);
  alarmPresets_ = std::move(presets);
}

std::vector<AlarmPresetEntry> ShortcutsPresetsDataManager::alarmEntries() const {
  std::lock_guard lock(mutex_);
  return alarmEntries_;
}

std::vector<AlarmPresetEntity> ShortcutsPresetsDataManager::alarmPresets() const {
  std::lock_guard lock(mutex_);
  return alarmPresets_;
}

// Loading and reading lock the mutex one after the other. Holding it across both calls would
// deadlock, as it is not recursive.
std::vector<AlarmPresetEntity> ShortcutsPresetsDataManager::reloadedAlarmPresets() {
  loadAlarmPresets();
  return alarmPresets();
}

}  // namespace glanceboard
