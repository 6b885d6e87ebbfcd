/*
 * Reads and writes the widgets' shared values through one defaults suite and turns them into data
 * a widget can show at once. The plain getters report what is stored, or nothing when the suite or
 * value is absent. The checkAndGet methods build on them and add the fallbacks: an empty list, a
 * blank week or an empty preset. Both the blank week and the placeholder week take their dates
 * from daysOfTheWeek, so they cover the same days. Lists and presets are decoded again on each
 * read, so a caller needing a value twice should keep the result.
 */
#include "Glanceboard/Model/WidgetSharedStoreManager.h"

#include <algorithm>

#include "Glanceboard/Model/WidgetLogger.h"
#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"

namespace glanceboard {

namespace json = platform::json;

WidgetSharedStoreManager::WidgetSharedStoreManager() : WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()) {}

WidgetSharedStoreManager::WidgetSharedStoreManager(std::shared_ptr<platform::UserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)) {}

WidgetSharedStoreManager& WidgetSharedStoreManager::shared() {
  // The pointer is never deleted, so no destructor runs at exit and other static objects can still
  // use the store while they are torn down.
  static WidgetSharedStoreManager* instance = new WidgetSharedStoreManager();
  return *instance;
}

namespace {

auto decodeSessions = [](const json::Value& value) { return coding::decodeSessions(value); };
auto decodeStatistics = [](const json::Value& value) { return coding::decodeStatistics(value); };
// decodePreset takes a second argument, so the lambda gives getCodable a callable with one
// parameter.
auto decodePreset = [](const json::Value& value) { return coding::decodePreset(value, ""); };
auto decodePresets = [](const json::Value& value) { return coding::decodePresets(value); };

// The pointer is borrowed and may be null, in which case nothing is written. An absent value
// removes the key rather than storing an empty string, so a later read finds nothing.
void setOptionalString(platform::UserDefaults* defaults, const std::string& key, const std::optional<std::string>& value) {
  if (!defaults) return;
  if (value) {
    (void)defaults->set(key, *value);
  } else {
    (void)defaults->removeObject(key);
  }
}

std::optional<std::string> storedString(const platform::UserDefaults* defaults, const std::string& key) {
  if (!defaults) return std::nullopt;
  const auto value = defaults->object(key);
  // The type is checked before the value is extracted, so a number or object under the key reads
  // as absent.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

std::optional<std::vector<WidgetSleepSession>> WidgetSharedStoreManager::widgetSleepSessions() const {
  if (!userDefaults_) return std::nullopt;
  auto sessions = getCodable(*userDefaults_, sessionsKey, decodeSessions);
  if (sessions) {
    WidgetLogger::log("[WidgetSharedStoreManager] ✅ Retrieved widgetSleepSessions: " +
                          std::to_string(sessions->size()) + " items",
                      WidgetLogLevel::debug);
  }
  return sessions;
}

void WidgetSharedStoreManager::setWidgetSleepSessions(const std::optional<std::vector<WidgetSleepSession>>& sessions) {
  if (!userDefaults_) return;
  if (!sessions) {
    (void)userDefaults_->removeObject(sessionsKey);
    return;
  }
  // Serialising comes before any write, so a failure returns while the earlier list is still
  // stored. The other list setters go through setCodable instead.
  auto text = json::serialize(coding::encode(*sessions));
  if (!text) {
    WidgetLogger::log("[WidgetSharedStoreManager] widgetSleepSessions not saved: " + text.error().describe(),
                      WidgetLogLevel::error);
    return;
  }
  // The text is written as raw bytes in a json::Data value, not as a string.
  const std::string& bytes = text.value();
  (void)userDefaults_->set(sessionsKey, json::Data(bytes.begin(), bytes.end()));
  WidgetLogger::log("[WidgetSharedStoreManager] ✅ Saved widgetSleepSessions with " + std::to_string(sessions->size()) +
                        " items",
                    WidgetLogLevel::debug);
}

std::optional<std::vector<WidgetStatisticsForDay>> WidgetSharedStoreManager::weeklyStatistics() const {
  if (!userDefaults_) return std::nullopt;
  auto days = getCodable(*userDefaults_, statisticsKey, decodeStatistics);
  if (days) {
    WidgetLogger::log("[WidgetSharedStoreManager] ✅ Retrieved weeklyStatistics: " + std::to_string(days->size()) +
                          " items",
                      WidgetLogLevel::debug);
  }
  return days;
}

void WidgetSharedStoreManager::setWeeklyStatistics(const std::optional<std::vector<WidgetStatisticsForDay>>& days) {
  if (!userDefaults_) return;
  setCodable(*userDefaults_, days, statisticsKey,
             [](const std::vector<WidgetStatisticsForDay>& list) { return coding::encode(list); });
  if (days) {
    WidgetLogger::log("[WidgetSharedStoreManager] ✅ Saved weeklyStatistics with " + std::to_string(days->size()) +
                          " items",
                      WidgetLogLevel::debug);
  }
}

double WidgetSharedStoreManager::sleepGoal() const {
  const double goal = userDefaults_ ? userDefaults_->doubleValue(sleepGoalKey) : 0;
  // Zero covers a missing suite as well as a missing value. A negative goal is returned unchanged,
  // so callers that need a positive length must check it.
  return goal == 0 ? 28800 : goal;
}

void WidgetSharedStoreManager::setSleepGoal(double seconds) {
  // Storing 0 has the effect of a reset, because sleepGoal then answers 28800 again.
  if (userDefaults_) (void)userDefaults_->set(sleepGoalKey, seconds);
}

std::optional<std::string> WidgetSharedStoreManager::timeZone() const {
  auto identifier = storedString(userDefaults_.get(), timeZoneKey);
  // Identifiers are checked on reading, not on writing: setTimeZone stores whatever string it
  // gets, and an unknown zone then reads as absent.
  if (!identifier || !isKnownTimeZone(*identifier)) return std::nullopt;
  return identifier;
}

void WidgetSharedStoreManager::setTimeZone(const std::optional<std::string>& identifier) {
  setOptionalString(userDefaults_.get(), timeZoneKey, identifier);
}

std::optional<AlarmPresetEntry> WidgetSharedStoreManager::alarmPresetEntry() const {
  if (!userDefaults_) return std::nullopt;
  // The single preset and the preset list live under separate keys, so writing one does not update
  // the other.
  return getCodable(*userDefaults_, alarmPresetKey, decodePreset);
}

void WidgetSharedStoreManager::setAlarmPresetEntry(const std::optional<AlarmPresetEntry>& preset) {
  if (!userDefaults_) return;
  setCodable(*userDefaults_, preset, alarmPresetKey, [](const AlarmPresetEntry& p) { return coding::encode(p); });
}

std::optional<std::vector<AlarmPresetEntry>> WidgetSharedStoreManager::alarmPresetEntries() const {
  if (!userDefaults_) return std::nullopt;
  return getCodable(*userDefaults_, alarmPresetsKey, decodePresets);
}

void WidgetSharedStoreManager::setAlarmPresetEntries(const std::optional<std::vector<AlarmPresetEntry>>& presets) {
  if (!userDefaults_) return;
  setCodable(*userDefaults_, presets, alarmPresetsKey,
             [](const std::vector<AlarmPresetEntry>& list) { return coding::encode(list); });
}

std::optional<std::string> WidgetSharedStoreManager::activeAlarmID() const {
  // AlarmPresetEntry::isSleepTrackingInProgress compares its own id with this value through the
  // shared store, so changing it changes which preset counts as running.
  return userDefaults_ ? userDefaults_->string(selectedAlarmKey) : std::nullopt;
}

void WidgetSharedStoreManager::setActiveAlarmID(const std::optional<std::string>& identifier) {
  setOptionalString(userDefaults_.get(), selectedAlarmKey, identifier);
}

std::optional<std::string> WidgetSharedStoreManager::firstFallbackAlarmID() const {
  return userDefaults_ ? userDefaults_->string(controlCenterFallbackAlarmKey_) : std::nullopt;
}

void WidgetSharedStoreManager::setFirstFallbackAlarmID(const std::optional<std::string>& identifier) {
  setOptionalString(userDefaults_.get(), controlCenterFallbackAlarmKey_, identifier);
}

std::vector<WidgetSleepSession> WidgetSharedStoreManager::checkAndGetWidgetSleepSessions() const {
  const auto stored = widgetSleepSessions();
  std::vector<WidgetSleepSession> result;
  if (stored) {
    const Date today = Calendar::current().startOfDay(platform::currentClock().now());
    // One recent session keeps the whole list. With sessions ending yesterday at 06:00 and today
    // at 07:10, both are returned. The comparison is strict, so a session ending exactly at 00:00
    // today does not count.
    const bool recent = std::any_of(stored->begin(), stored->end(),
                                    [&](const WidgetSleepSession& session) { return session.endDate > today; });
    if (recent) result = *stored;
  }
  std::string hashes;
  for (const auto& session : result) {
    if (!hashes.empty()) hashes += ", ";
    hashes += std::to_string(hashValue(session));
  }
  WidgetLogger::log("## Widget requested sessions, count: " + std::to_string(result.size()) + " | hashes: " + hashes,
                    WidgetLogLevel::debug);
  return result;
}

std::vector<Date> WidgetSharedStoreManager::daysOfTheWeek() const {
  // One week rule for the stored-week check and the placeholders: the week that holds today,
  // beginning on the locale's first weekday.
  const Calendar calendar = Calendar::current();
  const Date today = calendar.startOfDay(platform::currentClock().now());
  const int first = calendar.firstWeekday();
  // If the calendar gives no weekday, today is taken as the first day and the week starts today.
  const int weekday = calendar.components(today).weekday.value_or(first);
  // The remainder of a negative number is negative in C++, so 7 is added before the second
  // remainder to stay within 0 to 6. With Monday (2) first and today a Sunday (1), -1 becomes 6,
  // and the week runs from six days ago to today.
  const int sinceFirst = ((weekday - first) % 7 + 7) % 7;
  std::vector<Date> days;
  for (int i = 0; i < 7; ++i) {
    // Days are added through the calendar, not as 86400 seconds, because a day with a clock change
    // is shorter or longer. A date the calendar cannot produce is skipped, so callers should use
    // the vector's size and not assume seven.
    if (auto day = calendar.dateByAdding(CalendarUnit::day, i - sinceFirst, today)) days.push_back(*day);
  }
  return days;
}

std::vector<WidgetStatisticsForDay> WidgetSharedStoreManager::checkAndGetWeeklyStatistics() const {
  // A missing list becomes an empty one, which holds no today and so leads to the blank week.
  const auto stored = weeklyStatistics().value_or(std::vector<WidgetStatisticsForDay>{});
  const Calendar calendar = Calendar::current();
  const Date now = platform::currentClock().now();
  const bool hasToday = std::any_of(stored.begin(), stored.end(),
                                    [&](const WidgetStatisticsForDay& day) { return calendar.isDate(day.date, now); });
  // The stored list is returned as it is, in its own order and length, and is not filled up to a
  // full week.
  if (hasToday) return stored;
  return statisticsForEmptyData();
}

std::vector<WidgetStatisticsForDay> WidgetSharedStoreManager::statisticsForPlaceholders() const {
  static constexpr double qualities[] = {0.74, 0.5, 1.0, 0.15, 0.6};
  static constexpr double durations[] = {0.5, 1.1, 0.7, 0.8, 0.95};
  const double goal = sleepGoal();
  const Calendar calendar = Calendar::current();
  const Date now = platform::currentClock().now();
  std::vector<WidgetStatisticsForDay> week;
  const std::vector<Date> days = daysOfTheWeek();
  for (std::size_t k = 0; k < days.size(); ++k) {
    std::optional<WidgetStatisticsForDay::Statistics> statistics;
    // Today is tested first, so it gets the fixed 0.82 figures wherever it falls in the week, and
    // the sample at its index goes unused. With a goal of 28800 that gives 23616 seconds asleep
    // and 24796.8 as the third figure.
    if (calendar.isDate(days[k], now)) {
      const double asleep = goal * 0.82;
      statistics = WidgetStatisticsForDay::Statistics{0.82, asleep, asleep * 1.05};
    } else if (k <= 4) {
      // For the first day and a goal of 28800, the factor 0.5 gives 14400 seconds asleep and 15120
      // as the third figure.
      const double asleep = goal * durations[k];
      statistics = WidgetStatisticsForDay::Statistics{qualities[k], asleep, asleep * 1.05};
    }
    week.emplace_back(days[k], statistics);
  }
  return week;
}

std::vector<WidgetStatisticsForDay> WidgetSharedStoreManager::statisticsForEmptyData() const {
  std::vector<WidgetStatisticsForDay> week;
  for (Date day : daysOfTheWeek()) week.emplace_back(day, std::nullopt);
  return week;
}

AlarmPresetEntry WidgetSharedStoreManager::checkAndGetAlarmPreset() const {
  if (auto preset = alarmPresetEntry()) return *preset;
  return AlarmPresetEntry::createEmptyAlarmPreset();
}

std::vector<AlarmPresetEntry> WidgetSharedStoreManager::checkAndGetAlarmPresets() const {
  // Callers cannot tell a missing list from a stored empty one here; alarmPresetEntries keeps the
  // difference.
  return alarmPresetEntries().value_or(std::vector<AlarmPresetEntry>{});
}

std::optional<double> WidgetSharedStoreManager::maxTimeAsleep() const {
  // This reads the stored list directly, without the check for today, so an older week still
  // counts.
  const auto stored = weeklyStatistics();
  if (!stored) return std::nullopt;
  std::optional<double> longest;
  for (const auto& day : *stored) {
    // Testing longest for absence first guards the dereference and lets the first day with
    // statistics set the value, even if it is 0. Without such a day the result stays absent.
    if (day.statistics && (!longest || day.statistics->timeAsleep > *longest)) longest = day.statistics->timeAsleep;
  }
  return longest;
}

}  // namespace glanceboard
