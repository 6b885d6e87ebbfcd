/*
 * Checks how stored alarm presets become named entities and how a query finds them again. A
 * manager reads the fixture's list through a callback, names each preset, numbers those with the
 * same name and hands the entities to the query, which matches search terms against times,
 * durations and names. Zone and locale are pinned because names and search patterns depend on
 * them. Log lines are caught by a sink that is in place for the life of a helper object.
 */
#include "Glanceboard/Shared/App Intents/AlarmPresetEntityQuery.h"

#include <gtest/gtest.h>

#include <mutex>

#include "Glanceboard/Model/AlarmPresets.h"
#include "Glanceboard/Model/WidgetLogger.h"
#include "Glanceboard/Shared/Foundation Types/Formatters.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using test::Pinned;
using test::wall;

// Type 0 with a clock time. The date is fixed, so the hour and minute are what distinguish one
// preset from another.
AlarmPresetEntry timePreset(std::string id, int hour, int minute, std::optional<std::string> title = std::nullopt) {
  AlarmPresetEntry e;
  e.id = std::move(id);
  e.alarmTitle = std::move(title);
  e.hasAlarm = true;
  e.alarmType = 0;
  e.alarmTime = wall("UTC", 2026, 12, 31, hour, minute);
  return e;
}

// Type 1 with a duration and no clock time, the counterpart of the helper above.
AlarmPresetEntry durationPreset(std::string id, DurationMeasurement d, std::optional<std::string> title = std::nullopt) {
  AlarmPresetEntry e;
  e.id = std::move(id);
  e.alarmTitle = std::move(title);
  e.hasAlarm = true;
  e.alarmType = 1;
  e.alarmDuration = d;
  return e;
}

DurationMeasurement minutes(double m) { return {m, platform::format::UnitDuration::minutes()}; }
DurationMeasurement hours(double h) { return {h, platform::format::UnitDuration::hours()}; }

std::vector<std::string> names(const std::vector<AlarmPresetEntity>& entities) {
  std::vector<std::string> out;
  for (const auto& e : entities) out.push_back(e.name);
  return out;
}

// Collects log lines while it lives. The sink holds a pointer to this object, so the destructor
// must remove it before the members go away. The lock covers messages that arrive from other
// threads.
struct Logged {
  Logged() {
    WidgetLogger::setSink([this](const std::string& m, WidgetLogLevel) {
      std::lock_guard lock(mutex);
      lines.push_back(m);
    });
  }
  ~Logged() { WidgetLogger::setSink(nullptr); }
  std::mutex mutex;
  std::vector<std::string> lines;
};

class PresetsTest : public ::testing::Test {
 protected:
  void SetUp() override { clearLocalizedTables(); }
  ShortcutsPresetsDataManager manager() {
    // The callback reads the list when it is called, not when the manager is made, so a test can
    // change the list afterwards. It captures the fixture, which must outlive the manager.
    return ShortcutsPresetsDataManager([this] { return std::optional(stored); });
  }
  std::vector<AlarmPresetEntry> stored;
};

TEST_F(PresetsTest, NamesPresetsByTitleTimeAndDurationAndNumbersTwins) {
  Pinned pinned("UTC", "en_US");
  // Taken from the formatter itself, so the test checks naming and numbering and not the wording
  // of a duration.
  const std::string half = *formattedAsDurationWithFullHoursAndMinutes(minutes(30));
  AlarmPresetEntry noAlarm;
  noAlarm.id = "N";
  noAlarm.alarmTitle = "";
  // T1, T2 and E share "7:00 AM" and are numbered in list order; the titled T3 between them takes
  // no number. D1 and D2 are twins as well, because 30 minutes and half an hour read the same.
  // Names that occur once stay plain.
  stored = {timePreset("T1", 7, 0), timePreset("T2", 7, 0), timePreset("T3", 7, 0, "Early"),
            timePreset("E", 7, 0, ""),  // an empty title is no title: the third twin
            timePreset("A", 6, 15, "Nap"), timePreset("B", 6, 30, "Nap"), timePreset("C", 6, 45, "Nap"),
            timePreset("S", 9, 0, "Solo"), durationPreset("D1", minutes(30)), durationPreset("D2", hours(0.5)),
            durationPreset("D3", minutes(600)), noAlarm};
  auto m = manager();
  EXPECT_EQ(names(m.alarmPresets()),
            (std::vector<std::string>{"7:00 AM 1", "7:00 AM 2", "Early", "7:00 AM 3", "Nap 1", "Nap 2", "Nap 3", "Solo",
                                      half + " 1", half + " 2",
                                      *formattedAsDurationWithFullHoursAndMinutes(minutes(600)),
                                      "controlCenter.startSleep.noAlarm"}));
  const auto presets = m.alarmPresets();
  // A preset named by its title shows the time below it.
  EXPECT_EQ(presets[2].subtitle, "7:00 AM");
  EXPECT_EQ(presets[8].subtitle, description(AlarmSleepType::powerNap));
  // Index 10 is the 600-minute preset; unlike the 30-minute one it gets no sleep type, so the
  // subtitle is empty.
  EXPECT_EQ(presets[10].subtitle, "");
  EXPECT_EQ(presets[0].imageName, "tra-16-AlarmEntity");
  EXPECT_EQ(presets[8].imageName, "tra-17-DurationEntity");
  EXPECT_EQ(presets[11].imageName, "tra-17-NoAlarmEntity");
}

// The second entry is resolved by its identifier and so comes out as the first one, with the first
// one's title and image. The list still has two elements.
TEST_F(PresetsTest, SharedIdentifiersTakeTheFirstAndAnEmptyListLogsTheError) {
  Pinned pinned("UTC", "en_US");
  stored = {timePreset("X", 7, 0, "First"), durationPreset("X", minutes(20), "Second")};
  auto presets = manager().alarmPresets();
  ASSERT_EQ(presets.size(), 2u);
  EXPECT_EQ(presets[1].name, "First");
  EXPECT_EQ(presets[1].imageName, "tra-16-AlarmEntity");

  // Installed after the calls above, so the single line expected below belongs to the empty list.
  Logged logged;
  stored.clear();
  EXPECT_TRUE(manager().alarmPresets().empty());
  ASSERT_EQ(logged.lines.size(), 1u);
  EXPECT_NE(logged.lines[0].find("No presets entries found in UserDefaults"), std::string::npos);
}

TEST_F(PresetsTest, SearchesByTimeDurationAndNameInEnglishAndGerman) {
  Pinned pinned("UTC", "en_US");
  stored = {timePreset("M", 7, 30), timePreset("P", 19, 0), durationPreset("H", minutes(30)),
            durationPreset("L", minutes(480)), timePreset("U", 5, 0, "Schläfchen")};
  auto m = manager();
  AlarmPresetEntityQuery query(m);
  // The term is read as a time and matched with the preset at 19:00, whose name is written
  // differently.
  EXPECT_EQ(names(query.entitiesMatching("7 pm")), std::vector<std::string>{"7:00 PM"});
  EXPECT_EQ(names(query.entitiesMatching("0730 AM")), std::vector<std::string>{"7:30 AM"});
  EXPECT_EQ(query.entitiesMatching(*formattedAsDurationWithFullHoursAndMinutes(minutes(480)))[0].id, "L");
  // Case is ignored beyond ASCII as well: the capital Ä finds the small one, and part of the name
  // is enough.
  EXPECT_EQ(query.entitiesMatching("SCHLÄF")[0].id, "U");
  EXPECT_TRUE(query.entitiesMatching("nothing like it").empty());
  // The answer follows the order of the stored list, not of the request, and the unknown
  // identifier is left out.
  EXPECT_EQ(names(query.entities({"P", "gone", "M"})), (std::vector<std::string>{"7:30 AM", "7:00 PM"}));

  platform::Locale::setCurrent(platform::Locale("de_DE"));
  auto de = manager();
  AlarmPresetEntityQuery german(de);
  const auto all = de.alarmPresets();
  // In German the hour runs from 0 to 23, so "0730" and "19" need no AM or PM to be clear.
  ASSERT_EQ(AlarmPresetEntityQuery::checkForDate("0730", all, "de_DE")->id, "M");
  ASSERT_EQ(AlarmPresetEntityQuery::checkForDate("19", all, "de_DE")->id, "P");
  ASSERT_EQ(AlarmPresetEntityQuery::checkForDate("7:30", all, "de_DE")->id, "M");
  // A time pattern reads the whole term or nothing: "8 Stunden" is no time.
  EXPECT_FALSE(AlarmPresetEntityQuery::checkForDate("8 Stunden", all, "de_DE"));
  EXPECT_EQ(german.entitiesMatching("schläfchen")[0].id, "U");
}

TEST_F(PresetsTest, QueriesSeePresetsAddedLaterAndKeepTermsOutOfTheLog) {
  Pinned pinned("UTC", "en_US");
  stored = {timePreset("M", 7, 30)};
  auto m = manager();
  AlarmPresetEntityQuery query(m);
  EXPECT_EQ(query.suggestedEntities().size(), 1u);
  // Added after the manager and the query exist; both must read the list afresh to find it.
  stored.push_back(timePreset("Secret", 8, 0, "Secret plan"));
  Logged logged;
  EXPECT_EQ(query.entitiesMatching("secret plan").size(), 1u);
  EXPECT_EQ(query.entities({"Secret"}).size(), 1u);
  // Without this check the loop below would pass on an empty log and prove nothing.
  ASSERT_FALSE(logged.lines.empty());
  // Searching without the first letter catches the identifier, the title and the search term,
  // which differ in its case.
  for (const auto& line : logged.lines) EXPECT_EQ(line.find("ecret"), std::string::npos) << line;
}

}  // namespace
}  // namespace glanceboard
