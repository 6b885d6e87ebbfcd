// The widget extension's typed reader of the application group's shared defaults.
//
// `WidgetSharedStoreManager` hides the keys, the JSON coding and the fallbacks every widget relies
// on: no suite, a missing or unreadable value, too old data. It keeps no data of its own: every read
// goes to the suite, so two stores (or the host application) see each other's writes. Stores are
// used on the caller's thread and hold no lock; the defaults suite itself is safe across threads and
// processes. Each provider opens its own store; `shared()` is one process-wide store created on first
// use and never released. Nothing here fails: what cannot be read reads as absent and each reader
// applies its stated fallback. Messages go to `WidgetLogger`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Sleep Data/AlarmPresetEntry.h"
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"
#include "platform/defaults/Defaults.h"

namespace glanceboard {

class WidgetSharedStoreManager {
 public:
  // Opens the application group's suite (absent when it cannot be opened).
  WidgetSharedStoreManager();
  // A store over a given suite, or none; for tools and tests.
  explicit WidgetSharedStoreManager(std::shared_ptr<platform::UserDefaults> userDefaults);
  virtual ~WidgetSharedStoreManager() = default;

  // The process-wide store, created on first use.
  static WidgetSharedStoreManager& shared();

  const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return userDefaults_; }

  const std::string sleepGoalKey = "kTRWSleepGoal";
  const std::string sessionsKey = "kTRWTodaysSessions";
  const std::string statisticsKey = "kTRWStatisticsKey";
  const std::string timeZoneKey = "kTRWTimeZoneKey";
  const std::string alarmPresetKey = "kTRWAlarmPresetKey";
  const std::string alarmPresetsKey = "kTRWAlarmPresetsKey";
  const std::string selectedAlarmKey = "kTRWSelectedAlarmKey";

  // In memory only.
  virtual bool shouldPauseStartSleepWidget() const { return shouldPauseStartSleepWidget_; }
  virtual void setShouldPauseStartSleepWidget(bool value) { shouldPauseStartSleepWidget_ = value; }

  virtual std::optional<std::vector<WidgetSleepSession>> widgetSleepSessions() const;
  // An absent list removes the key; a list that does not encode leaves the stored one in place.
  virtual void setWidgetSleepSessions(const std::optional<std::vector<WidgetSleepSession>>& sessions);
  virtual std::optional<std::vector<WidgetStatisticsForDay>> weeklyStatistics() const;
  // An absent list, or one that does not encode, removes the key.
  virtual void setWeeklyStatistics(const std::optional<std::vector<WidgetStatisticsForDay>>& days);
  // Seconds; 28800 when missing, not a number, or 0.
  virtual double sleepGoal() const;
  virtual void setSleepGoal(double seconds);
  // The identifier of a zone the platform knows.
  virtual std::optional<std::string> timeZone() const;
  virtual void setTimeZone(const std::optional<std::string>& identifier);
  virtual std::optional<AlarmPresetEntry> alarmPresetEntry() const;
  virtual void setAlarmPresetEntry(const std::optional<AlarmPresetEntry>& preset);
  virtual std::optional<std::vector<AlarmPresetEntry>> alarmPresetEntries() const;
  virtual void setAlarmPresetEntries(const std::optional<std::vector<AlarmPresetEntry>>& presets);
  virtual std::optional<std::string> activeAlarmID() const;
  virtual void setActiveAlarmID(const std::optional<std::string>& identifier);
  virtual std::optional<std::string> firstFallbackAlarmID() const;
  virtual void setFirstFallbackAlarmID(const std::optional<std::string>& identifier);

  // The stored sessions when one of them ended after the start of today, else none.
  virtual std::vector<WidgetSleepSession> checkAndGetWidgetSleepSessions() const;
  // The stored week when one of its days is today, else the current week without statistics.
  virtual std::vector<WidgetStatisticsForDay> checkAndGetWeeklyStatistics() const;
  // Sample data of the current week for placeholders.
  virtual std::vector<WidgetStatisticsForDay> statisticsForPlaceholders() const;
  // The current week without statistics.
  virtual std::vector<WidgetStatisticsForDay> statisticsForEmptyData() const;
  // The stored preset, or an empty one made now.
  virtual AlarmPresetEntry checkAndGetAlarmPreset() const;
  virtual std::vector<AlarmPresetEntry> checkAndGetAlarmPresets() const;
  // The longest time asleep among the stored days that have statistics.
  virtual std::optional<double> maxTimeAsleep() const;

  // The seven days of the week that contains today, from the locale's first weekday, at 00:00.
  std::vector<Date> daysOfTheWeek() const;

 private:
  std::shared_ptr<platform::UserDefaults> userDefaults_;
  std::string controlCenterFallbackAlarmKey_ = "controlCenterFirstFallbackAlarmKey";
  bool shouldPauseStartSleepWidget_ = false;
};

}  // namespace glanceboard
