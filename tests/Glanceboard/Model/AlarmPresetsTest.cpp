/*
 * Checks how an alarm preset turns its kind, time or duration, start and window into alert
 * moments, countdowns and display texts, and how a length in minutes maps to a sleep type. The
 * preset tests pin zone, locale and clock with a Pinned object before they ask for anything,
 * because the answers depend on all three. Tests that reach the shared defaults also hold a
 * TemporarySuite, so that the stored goal and active alarm are their own. Localized tables
 * registered in a test stay until they are cleared, so those tests end by clearing them.
 */
#include "Glanceboard/Model/AlarmPresets.h"

#include <gtest/gtest.h>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "tests/Glanceboard/support/Pinned.h"
#include "tests/Glanceboard/support/TemporarySuite.h"

namespace glanceboard {
namespace {

using platform::format::UnitDuration;
using test::Pinned;
using test::TemporarySuite;
using test::wall;

constexpr const char* kBerlin = "Europe/Berlin";

// Kind 0 rings at a time of day. The date 2020-01-01 only carries the hour and minute: the cases
// below expect alerts in 2026. Without windowMinutes the smart wake-up stays absent.
AlarmPresetEntry timePreset(int hour, int minute, std::optional<double> windowMinutes = std::nullopt) {
  AlarmPresetEntry preset;
  preset.id = "time";
  preset.hasAlarm = true;
  preset.alarmType = 0;
  preset.alarmTime = wall(kBerlin, 2020, 1, 1, hour, minute);
  if (windowMinutes) preset.smartWakeUp = DurationMeasurement{*windowMinutes, UnitDuration::minutes()};
  return preset;
}

// Kind 1 counts from the start instead of aiming at a wall time, so alarmTime is left unset.
// Fractions are allowed: 7.75 hours reads as 7h 45m.
AlarmPresetEntry durationPreset(double hours) {
  AlarmPresetEntry preset;
  preset.id = "duration";
  preset.hasAlarm = true;
  preset.alarmType = 1;
  preset.alarmDuration = DurationMeasurement{hours, UnitDuration::hours()};
  return preset;
}

TEST(AlarmPresets, AlertMoments) {
  // The evening before Berlin's clocks go forward. Rows without a start count from here: 21:00
  // plus 8 elapsed hours is 05:00 in winter time, which the wall shows as 06:00.
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 3, 28, 21));
  struct Case {
    AlarmPresetEntry preset;
    std::optional<Date> started;
    std::optional<Date> alertTo;
    const char* why;
  };
  // A time alarm takes the first matching wall time strictly after the start. Starting at 06:30
  // therefore gives 06:30 the next day, while starting at 06:29 gives 06:30 one minute later.
  const Case cases[] = {
      {timePreset(6, 30), wall(kBerlin, 2026, 1, 10, 6, 30), wall(kBerlin, 2026, 1, 11, 6, 30), "equal is behind"},
      {timePreset(6, 30), wall(kBerlin, 2026, 1, 10, 6, 29), wall(kBerlin, 2026, 1, 10, 6, 30), "a minute later"},
      {timePreset(6, 30), wall(kBerlin, 2026, 1, 10, 22), wall(kBerlin, 2026, 1, 11, 6, 30), "next morning"},
      {timePreset(23, 0), wall(kBerlin, 2026, 1, 10, 22), wall(kBerlin, 2026, 1, 10, 23), "same evening"},
      {timePreset(6, 30), std::nullopt, wall(kBerlin, 2026, 3, 29, 6, 30), "not started: from now, across the change"},
      {timePreset(2, 30), std::nullopt, wall(kBerlin, 2026, 3, 29, 3, 0), "in the gap: first instant after it"},
      {durationPreset(8), wall(kBerlin, 2026, 1, 10, 23), wall(kBerlin, 2026, 1, 11, 7), "duration"},
      {durationPreset(8), std::nullopt, wall(kBerlin, 2026, 3, 29, 6), "duration from now (23:00 wall reading 06:00)"},
  };
  // Taken by value because the loop writes the start into the preset.
  for (Case c : cases) {
    c.preset.startedDate = c.started;
    EXPECT_EQ(c.preset.alertTo(), c.alertTo) << c.why;
    EXPECT_EQ(c.preset.alertFrom(), c.preset.alertTo()) << c.why;  // no window
  }
  AlarmPresetEntry windowed = timePreset(7, 0, 30);
  // The window opens 30 minutes, or 1800 seconds, before the alarm: 06:30 for an alarm at 07:00.
  EXPECT_EQ(windowed.alertFrom(), *windowed.alertTo() - 1800);
  AlarmPresetEntry unknownKind = timePreset(7, 0);
  // Kind 7 is neither time nor duration, so there is no alert moment, and the window start that
  // derives from it is absent too.
  unknownKind.alarmType = 7;
  EXPECT_FALSE(unknownKind.alertTo());
  EXPECT_FALSE(unknownKind.alertFrom());
  AlarmPresetEntry noDuration = durationPreset(8);
  noDuration.alarmDuration.reset();
  EXPECT_FALSE(noDuration.alertTo());
}

TEST(AlarmPresets, Countdowns) {
  TemporarySuite temporary;
  // Half an hour after the start, which shows that the countdown interval begins at the start and
  // not at the current time.
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 1, 10, 23, 30));
  const Date start = wall(kBerlin, 2026, 1, 10, 23);
  AlarmPresetEntry preset = timePreset(7, 0);
  EXPECT_FALSE(preset.timerInterval());  // not started

  preset.startedDate = start;
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, wall(kBerlin, 2026, 1, 11, 7)));
  // Only whole seconds of snooze count: 540.9 becomes 540, which moves the end from 07:00 to
  // 07:09.
  preset.totalSnoozeDurationInSec = 540.9;
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, wall(kBerlin, 2026, 1, 11, 7, 9)));
  // Once a snooze has a start time, the end is measured from there and not from the alarm: 07:20
  // plus 9 minutes is 07:29.
  preset.snoozeStartTime = wall(kBerlin, 2026, 1, 11, 7, 20);
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, wall(kBerlin, 2026, 1, 11, 7, 29)));

  // Without an alarm the sleep goal sets the length, and the snooze values still present no longer
  // matter. With no goal stored it is 8 hours, or 28800 seconds.
  preset.hasAlarm = false;
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, start + 28800));
  (void)temporary.suite()->set("kTRWSleepGoal", 25200.0);
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, start + 25200));
  (void)temporary.suite()->set("kTRWSleepGoal", -3600.0);  // a goal of zero or less reads as 8 hours
  // The getter hands a negative goal through unchanged; the fallback to 8 hours happens in
  // timerInterval.
  EXPECT_EQ(AlarmPresetEntry::sleepGoal(), -3600);
  EXPECT_EQ(preset.timerInterval(), DateInterval::between(start, start + 28800));

  AlarmPresetEntry reversed = durationPreset(-2);  // a negative duration: no countdown, no crash
  // The end would be 21:00, two hours before the start at 23:00, so no interval can be formed.
  reversed.startedDate = start;
  EXPECT_FALSE(reversed.timerInterval());
  EXPECT_FALSE(reversed.isSleepTrackingInProgress());
}

TEST(AlarmPresets, TextsInTwoLocales) {
  registerLocalizedTable("", {{"widget.startSleep.noAlarm", "No alarm"}});
  struct Case {
    const char* locale;
    AlarmPresetEntry preset;
    const char* alarmTime;
    const char* wakeUp;
  };
  AlarmPresetEntry hasAlarmAbsent = timePreset(7, 0, 30);
  // Absent and false differ: an absent flag blanks the alarm time but still gives a wake-up range,
  // whereas false gives the no-alarm text.
  hasAlarmAbsent.hasAlarm.reset();
  AlarmPresetEntry noAlarm = timePreset(7, 0, 30);
  noAlarm.hasAlarm = false;
  AlarmPresetEntry unknownKind = timePreset(7, 0);
  unknownKind.alarmType = 7;
  // The comparison is exact down to the spaces: the en_US range has thin spaces around the dash
  // and a narrow no-break space before PM, while the alarm time uses a plain space.
  const Case cases[] = {
      {"en_US", timePreset(22, 30, 30), "10:30 PM", "10:00\u2009–\u200910:30\u202fPM"},
      {"en_US", timePreset(7, 0), "7:00 AM", "7:00\u202fAM"},  // no window: a collapsed interval
      {"en_US", durationPreset(7.75), "7h 45m", "7h 45m"},
      {"en_US", hasAlarmAbsent, "", "6:30\u2009–\u20097:00\u202fAM"},
      {"en_US", noAlarm, "", "No alarm"},
      {"en_US", unknownKind, "", "No alarm"},
      {"de_DE", timePreset(22, 30, 30), "22:30", "22:00–22:30 Uhr"},
      {"de_DE", durationPreset(7.75), "7 Std., 45 Min.", "7 Std., 45 Min."},
      {"ko_KR", timePreset(22, 30), "10:30 오후", "오후 10:30"},  // the symbol goes last
  };
  for (const Case& c : cases) {
    // Created anew in each pass, since the locale changes from row to row.
    Pinned pinned(kBerlin, c.locale, wall(kBerlin, 2026, 1, 10, 20));
    EXPECT_EQ(c.preset.alarmTimeString(), c.alarmTime) << c.locale;
    EXPECT_EQ(c.preset.alarmWakeUpTimeString(), c.wakeUp) << c.locale;
  }
  clearLocalizedTables();
}

TEST(AlarmPresets, TrackingInProgressComparesWithTheActiveAlarm) {
  TemporarySuite temporary;
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 1, 10, 23));
  AlarmPresetEntry preset = durationPreset(8);
  preset.startedDate = wall(kBerlin, 2026, 1, 10, 22);
  // The fresh suite holds no active alarm either, so a plain comparison of two absent identifiers
  // would count as a match.
  preset.id.reset();
  EXPECT_FALSE(preset.isSleepTrackingInProgress());  // both absent: no preset is the running one
  WidgetSharedStoreManager::shared().setActiveAlarmID("duration");
  EXPECT_FALSE(preset.isSleepTrackingInProgress());
  preset.id = "duration";
  EXPECT_TRUE(preset.isSleepTrackingInProgress());
  // A matching identifier is not enough; the preset must also have been started.
  preset.startedDate.reset();
  EXPECT_FALSE(preset.isSleepTrackingInProgress());
}

TEST(AlarmSleepType, ByWholeMinutes) {
  struct Case {
    double minutes;
    std::optional<AlarmSleepType> type;
  };
  // Both ends of each range belong to it, and the gaps between ranges give no type. Minutes are
  // cut to whole ones first, so 30.9 counts as 30 and is still a power nap. Infinity has no
  // whole-minute value and gives none.
  const Case cases[] = {
      {19, std::nullopt}, {20, AlarmSleepType::powerNap}, {30, AlarmSleepType::powerNap},
      {30.9, AlarmSleepType::powerNap}, {31, AlarmSleepType::recoveryNap}, {50, AlarmSleepType::recoveryNap},
      {51, std::nullopt}, {90, AlarmSleepType::fullCycleNap}, {120, AlarmSleepType::fullCycleNap},
      {419, std::nullopt}, {420, AlarmSleepType::recommended}, {510, AlarmSleepType::recommended},
      {511, std::nullopt}, {HUGE_VAL, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convertDurationToSleepType({c.minutes, UnitDuration::minutes()}), c.type) << c.minutes;
  }
  // The unit is converted before the ranges are compared: 1.5 hours is 90 minutes.
  EXPECT_EQ(convertDurationToSleepType({1.5, UnitDuration::hours()}), AlarmSleepType::fullCycleNap);
  // With no table registered the built-in text is used. The table added next takes effect on the
  // following call, so the text is looked up each time.
  EXPECT_EQ(description(AlarmSleepType::powerNap), "Powernap");
  registerLocalizedTable("AlarmLocalizable", {{"alarm.sleep.type.powerNap", "Powernap (20 min)"}});
  EXPECT_EQ(description(AlarmSleepType::powerNap), "Powernap (20 min)");
  clearLocalizedTables();
  EXPECT_EQ(alarmSleepTypeFromRawValue(3), AlarmSleepType::recommended);
  EXPECT_EQ(alarmSleepTypeFromRawValue(4), std::nullopt);
}

}  // namespace
}  // namespace glanceboard
