/*
 * Exercises the store that keeps sleep sessions, weekly statistics, alarm presets, the sleep goal
 * and identifiers in a user defaults suite. Plain getters return what is stored, while the
 * checkAndGet methods for sessions and statistics first ask whether it fits the pinned day and
 * otherwise give an empty list or a generated week. The suite is the state that separate stores
 * share, so a TemporarySuite has to exist before a store is created without arguments. The last
 * tests cover the typed read helper, which must not alter what it reads, and the logger's level
 * filter.
 */
#include "Glanceboard/Model/WidgetSharedStoreManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Glanceboard/Model/WidgetLogger.h"
#include "tests/Glanceboard/support/Pinned.h"
#include "tests/Glanceboard/support/TemporarySuite.h"

namespace glanceboard {
namespace {

namespace json = platform::json;
using test::Pinned;
using test::TemporarySuite;
using test::wall;

constexpr const char* kBerlin = "Europe/Berlin";

// The test framework builds a new fixture for each test, so suite and collected messages start out
// fresh.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WidgetLogger::setSink([this](const std::string& message, WidgetLogLevel) { messages.push_back(message); });
  }
  // The sink is global and captures this fixture. Leaving it installed would let a later log call
  // write into a destroyed vector.
  void TearDown() override { WidgetLogger::setSink(nullptr); }

  // Builds an 8-hour night backwards from its end, because the end decides whether a session
  // counts as today's. The 8 hours are elapsed time, so across a clock change the wall time of the
  // start shifts.
  WidgetSleepSession session(const char* id, Date end) const {
    WidgetSleepSession night;
    night.identifier = id;
    night.startDate = end - 8 * 3600;
    night.endDate = end;
    night.timezone = {kBerlin};
    return night;
  }

  TemporarySuite temporary;
  std::vector<std::string> messages;
};

TEST_F(StoreTest, WithoutASuiteEverythingFallsBack) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 1, 14, 12));  // a Wednesday
  // A null suite is a valid state: reads give their defaults and writes are dropped, even though
  // the fixture has a suite of its own.
  WidgetSharedStoreManager store(nullptr);
  EXPECT_EQ(store.sleepGoal(), 28800);
  EXPECT_TRUE(store.checkAndGetWidgetSleepSessions().empty());
  const auto week = store.checkAndGetWeeklyStatistics();
  ASSERT_EQ(week.size(), 7u);
  for (const auto& day : week) EXPECT_FALSE(day.statistics);
  EXPECT_EQ(week.front().date, wall(kBerlin, 2026, 1, 11));  // Sunday in en_US
  // The fallback preset is stamped with the current time, which the pinned clock makes comparable.
  EXPECT_EQ(store.checkAndGetAlarmPreset().date, wall(kBerlin, 2026, 1, 14, 12));
  EXPECT_TRUE(store.checkAndGetAlarmPresets().empty());
  store.setActiveAlarmID("x");  // writes nothing, fails nothing
  EXPECT_FALSE(store.activeAlarmID());
  EXPECT_FALSE(store.maxTimeAsleep());
}

TEST_F(StoreTest, SleepGoalFallbacks) {
  WidgetSharedStoreManager store;
  struct Case {
    std::function<void(platform::UserDefaults&)> write;
    double expected;
  };
  // The rows run in order on one suite, each replacing the value before it. Zero counts as no
  // goal, an integer is accepted like a double, and text or an array falls back to 28800 seconds.
  const Case cases[] = {
      {[](platform::UserDefaults& d) { (void)d.removeObject("kTRWSleepGoal"); }, 28800},
      {[](platform::UserDefaults& d) { (void)d.set("kTRWSleepGoal", 0.0); }, 28800},
      {[](platform::UserDefaults& d) { (void)d.set("kTRWSleepGoal", 25200.0); }, 25200},
      {[](platform::UserDefaults& d) { (void)d.set("kTRWSleepGoal", std::int64_t{27000}); }, 27000},
      {[](platform::UserDefaults& d) { (void)d.set("kTRWSleepGoal", std::string("eight")); }, 28800},  // not a number
      {[](platform::UserDefaults& d) { (void)d.setObject("kTRWSleepGoal", json::Value::array()); }, 28800},
  };
  for (const Case& c : cases) {
    c.write(*temporary.suite());
    EXPECT_EQ(store.sleepGoal(), c.expected);
    // The preset reads the goal by its own static method, and both ways must agree.
    EXPECT_EQ(AlarmPresetEntry::sleepGoal(), c.expected);
  }
}

TEST_F(StoreTest, SessionsComeBackWholeOnlyWhenOneEndedToday) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 3, 29, 9));
  WidgetSharedStoreManager store;
  // One session that ended today brings back the whole list, the older one included. The check
  // decides between all and nothing and does not filter.
  const auto older = session("old", wall(kBerlin, 2026, 3, 27, 7));
  const auto today = session("today", wall(kBerlin, 2026, 3, 29, 0, 30));
  store.setWidgetSleepSessions(std::vector{older, today});
  EXPECT_EQ(store.checkAndGetWidgetSleepSessions(), (std::vector{older, today}));
  // Only the count and the wording are compared, not the hashes that follow them.
  EXPECT_NE(messages.back().find("## Widget requested sessions, count: 2 | hashes: "), std::string::npos);

  store.setWidgetSleepSessions(std::vector{older, session("midnight", wall(kBerlin, 2026, 3, 29))});
  EXPECT_TRUE(store.checkAndGetWidgetSleepSessions().empty());  // ended exactly at midnight: not after

  // A list that does not encode leaves the stored one in place.
  auto broken = today;
  // JSON has no way to write NaN, so encoding the list fails.
  broken.timeInBed = std::nan("");
  store.setWidgetSleepSessions(std::vector{broken});
  ASSERT_TRUE(store.widgetSleepSessions());
  EXPECT_EQ(store.widgetSleepSessions()->front().identifier, "old");

  // Corrupt bytes read as nothing stored, and reading changes nothing.
  const std::string garbage = "[{\"identifier\": 1}]";
  (void)temporary.suite()->set("kTRWTodaysSessions", json::Data(garbage.begin(), garbage.end()));
  // The stored text parses as JSON, but its identifier is a number, so it does not decode as a
  // session list.
  EXPECT_FALSE(store.widgetSleepSessions());
  EXPECT_TRUE(store.checkAndGetWidgetSleepSessions().empty());
  EXPECT_EQ(temporary.suite()->data("kTRWTodaysSessions"), json::Data(garbage.begin(), garbage.end()));
  (void)temporary.suite()->set("kTRWTodaysSessions", std::string("not data"));
  EXPECT_FALSE(store.widgetSleepSessions());
  // Setting nothing removes the key instead of storing an empty list.
  store.setWidgetSleepSessions(std::nullopt);
  EXPECT_FALSE(temporary.suite()->hasValue("kTRWTodaysSessions"));
}

TEST_F(StoreTest, StatisticsOfTodayOrTheGeneratedWeek) {
  Pinned pinned(kBerlin, "de_DE", wall(kBerlin, 2026, 1, 14, 8));  // a Wednesday, Monday-first locale
  WidgetSharedStoreManager store;
  // Dated eight days before the pinned Wednesday, so it cannot stand for today. The second figure,
  // 20000, is the time asleep that maxTimeAsleep looks at.
  const WidgetStatisticsForDay stale(wall(kBerlin, 2026, 1, 6), WidgetStatisticsForDay::Statistics{0.5, 20000, 21000});
  store.setWeeklyStatistics(std::vector{stale});
  auto week = store.checkAndGetWeeklyStatistics();
  ASSERT_EQ(week.size(), 7u);
  EXPECT_EQ(week.front().date, wall(kBerlin, 2026, 1, 12));  // Monday
  EXPECT_EQ(week.back().date, wall(kBerlin, 2026, 1, 18));
  for (const auto& day : week) EXPECT_FALSE(day.statistics);
  EXPECT_EQ(store.maxTimeAsleep(), 20000);  // from the stored list, not the generated one

  // The match is by calendar day and not by moment: an entry from 03:00 counts at 08:00. The stale
  // entry then comes back with it, and the maximum of 20000 and 26000 is 26000.
  const WidgetStatisticsForDay current(wall(kBerlin, 2026, 1, 14, 3), WidgetStatisticsForDay::Statistics{0.9, 26000, 27000});
  store.setWeeklyStatistics(std::vector{stale, current});
  EXPECT_EQ(store.checkAndGetWeeklyStatistics(), (std::vector{stale, current}));
  EXPECT_EQ(store.maxTimeAsleep(), 26000);
}

TEST_F(StoreTest, PlaceholderWeeksFollowTheLocalesFirstWeekday) {
  struct Case {
    const char* locale;
    Date now;
    Date firstDay;
    // Index of the pinned day in the generated week, counted from the locale's first weekday:
    // Wednesday is 2 when Monday is 0.
    int todayPosition;  // -1: today is not in the week (never, now)
  };
  const Case cases[] = {
      {"de_DE", wall(kBerlin, 2026, 1, 14, 8), wall(kBerlin, 2026, 1, 12), 2},   // Wednesday, Monday first
      {"de_DE", wall(kBerlin, 2026, 1, 18, 8), wall(kBerlin, 2026, 1, 12), 6},   // Sunday stays in its own week
      {"en_US", wall(kBerlin, 2026, 1, 18, 8), wall(kBerlin, 2026, 1, 18), 0},   // Sunday first
      {"en_US", wall(kBerlin, 2026, 1, 17, 8), wall(kBerlin, 2026, 1, 11), 6},
      {"en_GB", wall(kBerlin, 2026, 3, 29, 8), wall(kBerlin, 2026, 3, 23), 6},   // the spring-forward Sunday
  };
  // Expected sample figures by position in the week: q holds the quality and d the share of the
  // sleep goal. Position 0 has 25200 * 0.5 * 1.05 = 13230 seconds in bed.
  const double q[] = {0.74, 0.5, 1.0, 0.15, 0.6};
  const double d[] = {0.5, 1.1, 0.7, 0.8, 0.95};
  for (const Case& c : cases) {
    Pinned pinned(kBerlin, c.locale, c.now);
    WidgetSharedStoreManager store;
    // Differs from the default of 28800, so the figures below hold only if they scale with the
    // stored goal.
    store.setSleepGoal(25200);
    const auto week = store.statisticsForPlaceholders();
    ASSERT_EQ(week.size(), 7u) << c.locale;
    EXPECT_EQ(week.front().date, c.firstDay) << c.locale;
    for (int k = 0; k < 7; ++k) {
      const auto& stats = week[static_cast<std::size_t>(k)].statistics;
      // Today is tested first because its fixed 0.82 replaces the table's figure at positions 0 to
      // 4 and also fills positions 5 and 6, which are otherwise empty. With this goal it gives
      // 20664 seconds asleep.
      if (k == c.todayPosition) {
        ASSERT_TRUE(stats);
        EXPECT_DOUBLE_EQ(stats->sleepQuality, 0.82);
        EXPECT_DOUBLE_EQ(stats->timeAsleep, 25200 * 0.82);
      } else if (k <= 4) {
        ASSERT_TRUE(stats);
        EXPECT_DOUBLE_EQ(stats->sleepQuality, q[k]);
        EXPECT_DOUBLE_EQ(stats->timeInBed, 25200 * d[k] * 1.05);
      } else {
        EXPECT_FALSE(stats) << c.locale << " " << k;
      }
    }
    EXPECT_EQ(store.statisticsForEmptyData().front().date, c.firstDay);
  }
}

TEST_F(StoreTest, PresetsIdentifiersAndZones) {
  // The clock has to stand still here: an empty preset carries the current time, so two of them
  // created one after the other are equal only under a pinned clock.
  Pinned pinned(kBerlin, "en_US", Date(5000));
  WidgetSharedStoreManager store;
  AlarmPresetEntry preset;
  preset.id = "p";
  preset.date = Date(1);
  store.setAlarmPresetEntry(preset);
  // The same preset twice stays twice; the list is not reduced by identifier.
  store.setAlarmPresetEntries(std::vector{preset, preset});
  EXPECT_EQ(store.checkAndGetAlarmPreset(), preset);
  EXPECT_EQ(store.checkAndGetAlarmPresets().size(), 2u);
  AlarmPresetEntry broken = preset;
  // Infinity cannot be encoded either, but the outcome differs from the session list: the old
  // preset is removed, not kept.
  broken.totalSnoozeDurationInSec = HUGE_VAL;
  store.setAlarmPresetEntry(broken);  // does not encode: the key goes
  EXPECT_FALSE(temporary.suite()->hasValue("kTRWAlarmPresetKey"));
  EXPECT_EQ(store.checkAndGetAlarmPreset(), AlarmPresetEntry::createEmptyAlarmPreset());

  store.setActiveAlarmID("p");
  store.setFirstFallbackAlarmID("q");
  // Both stores work on the same suite and keep no private copy, so changes show without any
  // reload, the removal below included.
  WidgetSharedStoreManager other;  // a second store sees the first one's writes
  EXPECT_EQ(other.activeAlarmID(), "p");
  EXPECT_EQ(other.firstFallbackAlarmID(), "q");
  EXPECT_EQ(temporary.suite()->string("controlCenterFirstFallbackAlarmKey"), "q");
  store.setFirstFallbackAlarmID(std::nullopt);
  EXPECT_FALSE(other.firstFallbackAlarmID());

  store.setTimeZone("America/New_York");
  EXPECT_EQ(store.timeZone(), "America/New_York");
  (void)temporary.suite()->set("kTRWTimeZoneKey", std::string("Nowhere/Land"));
  // The stored name is checked on reading, and one that matches no time zone counts as absent.
  EXPECT_FALSE(store.timeZone());
}

TEST(AppGroupDefaults, AReadNeverWrites) {
  TemporarySuite temporary;
  auto suite = temporary.suite();
  (void)suite->set("key", std::string("text"));
  // The stored text is not a double, so the fallback is returned and must not replace the stored
  // value.
  EXPECT_EQ(getValue<double>(*suite, "key", 4.5), 4.5);
  EXPECT_EQ(suite->string("key"), "text");  // still the string
  EXPECT_EQ(getValue<std::string>(*suite, "key", "x"), "text");
  EXPECT_EQ(getValue<bool>(*suite, "missing", true), true);
  EXPECT_FALSE(suite->hasValue("missing"));
}

TEST(WidgetLogger, LogsEveryLevelButSilent) {
  std::vector<std::string> seen;
  // The sink refers to the local vector, so it is removed before the vector goes out of scope.
  WidgetLogger::setSink([&](const std::string& message, WidgetLogLevel) { seen.push_back(message); });
  WidgetLogger::log("quiet", WidgetLogLevel::silent);
  WidgetLogger::log("loud", WidgetLogLevel::error);
  WidgetLogger::log("chatty", WidgetLogLevel::debug);
  WidgetLogger::setSink(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"loud", "chatty"}));
  // Raw value 4 is still a level, while 5 lies past the range and gives none.
  EXPECT_EQ(widgetLogLevelFromRawValue(4), WidgetLogLevel::debug);
  EXPECT_EQ(widgetLogLevelFromRawValue(5), std::nullopt);
}

}  // namespace
}  // namespace glanceboard
