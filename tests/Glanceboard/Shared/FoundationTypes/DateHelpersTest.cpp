/*
 * Tests date arithmetic and clock texts where they are easiest to get wrong: around
 * daylight-saving changes, at midnight and noon, and across locales. Expected instants are built
 * from a zone and a clock reading, and Pinned sets the zone, the locale and, where it matters, the
 * current time before the helpers are called. Many cases separate two ideas that usually agree,
 * such as elapsed seconds against the clock reading, or the offset today against the offset on the
 * given date.
 */
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using test::Pinned;
using test::wall;

constexpr const char* kBerlin = "Europe/Berlin";
constexpr const char* kNewYork = "America/New_York";

// The result is real elapsed time to the next occurrence of the alarm's clock time. From 1:00 to
// 6:30 the clock shows 5.5 hours, but 4.5 pass when it springs forward and 6.5 when it falls back.
// An alarm later today is counted from the start of the current minute, so 5:00:30 to 6:30 gives
// 5400; one due tomorrow counts the seconds. An equal hour and minute means a full day, not zero.
TEST(AlarmDuration, CountsBetweenInstantsAcrossDaylightSaving) {
  struct Case {
    const char* zone;
    Date now;
    Date alarm;  // only its clock time counts
    TimeInterval expected;
    const char* why;
  };
  const Case cases[] = {
      {kBerlin, wall(kBerlin, 2026, 1, 10, 22, 0, 30), wall(kBerlin, 2026, 1, 1, 6, 30), 8 * 3600 + 29 * 60 + 30, "tomorrow: seconds count"},
      {kBerlin, wall(kBerlin, 2026, 1, 10, 5, 0, 30), wall(kBerlin, 2026, 1, 1, 6, 30), 5400, "today: whole minutes"},
      {kBerlin, wall(kBerlin, 2026, 1, 10, 23, 59), wall(kBerlin, 2026, 1, 1, 0, 0), 60, "across midnight"},
      {kBerlin, wall(kBerlin, 2026, 1, 10, 6, 30, 45), wall(kBerlin, 2026, 1, 1, 6, 30, 10), 86400, "same clock reading"},
      {kBerlin, wall(kBerlin, 2026, 3, 29, 1, 0), wall(kBerlin, 2026, 1, 1, 6, 30), 4.5 * 3600, "spring forward tonight"},
      {kBerlin, wall(kBerlin, 2026, 3, 28, 22, 0), wall(kBerlin, 2026, 1, 1, 6, 30), 7.5 * 3600, "spring forward, alarm tomorrow"},
      {kBerlin, wall(kBerlin, 2026, 10, 25, 1, 0), wall(kBerlin, 2026, 1, 1, 6, 30), 6.5 * 3600, "fall back tonight"},
      {kNewYork, wall(kNewYork, 2026, 3, 8, 0, 30), wall(kNewYork, 2026, 1, 1, 7, 0), 5.5 * 3600, "New York spring forward"},
      {kNewYork, wall(kNewYork, 2026, 10, 31, 23, 0), wall(kNewYork, 2026, 1, 1, 7, 0), 9 * 3600, "New York fall back"},
  };
  for (const Case& c : cases) {
    Pinned pinned(c.zone, "en_US");
    EXPECT_DOUBLE_EQ(alarmDuration(c.now, c.alarm), c.expected) << c.why;
  }
}

TEST(Rounding, ToTheMinuteOnTheInstant) {
  Pinned pinned(kBerlin, "en_US");
  // Less than one whole second past the minute does not round up, and the fraction is kept. One
  // full second is enough to move on to 6:30.
  EXPECT_EQ(roundedUpToNextMinute(wall(kBerlin, 2026, 5, 1, 6, 29, 0.4)), wall(kBerlin, 2026, 5, 1, 6, 29, 0.4));
  EXPECT_EQ(roundedUpToNextMinute(wall(kBerlin, 2026, 5, 1, 6, 29, 1)), wall(kBerlin, 2026, 5, 1, 6, 30));
  EXPECT_EQ(roundedToMinute(wall(kBerlin, 2026, 5, 1, 6, 29, 29)), wall(kBerlin, 2026, 5, 1, 6, 29));
  EXPECT_EQ(roundedToMinute(wall(kBerlin, 2026, 5, 1, 6, 29, 30)), wall(kBerlin, 2026, 5, 1, 6, 30));
  EXPECT_EQ(zeroSeconds(wall(kBerlin, 2026, 5, 1, 6, 29, 59.9)), wall(kBerlin, 2026, 5, 1, 6, 29));
  // The second pass of the repeated hour stays in the second pass.
  const Date secondPass = wall(kBerlin, 2026, 10, 25, 2, 30, 40) + 3600;
  // Clock readings from 2:00 to 3:00 occur twice that night. Rebuilding the date from hour and
  // minute could land an hour early, so the seconds have to be taken off the instant itself.
  EXPECT_EQ(zeroSeconds(secondPass), secondPass - 40);
}

// The first date moves on one day unless it is later than the second. The step keeps 6:30 on the
// clock, which is 23 hours here; adding 86400 seconds would give 7:30.
TEST(DayForwarding, KeepsTheClockTimeAcrossDaylightSaving) {
  Pinned pinned(kBerlin, "en_US");
  const Date moment = wall(kBerlin, 2026, 3, 28, 6, 30);
  EXPECT_EQ(dateMovedForwardOneDay(moment, moment), wall(kBerlin, 2026, 3, 29, 6, 30));  // equal counts as behind
  EXPECT_EQ(dateMovedForwardOneDay(moment, moment - 1), moment);
  EXPECT_EQ(wall(kBerlin, 2026, 3, 29, 6, 30) - moment, 23 * 3600);
}

// 2:30 does not exist in New York on 8 March 2026, so the result is 2:30 on the day before. The
// following day has that reading again and is used as asked.
TEST(WallClockTime, ASpringForwardGapFallsBackToThePreviousDay) {
  Pinned pinned(kNewYork, "en_US");
  const Calendar calendar = gregorianCalendar(kNewYork, "en_US");
  const Date clock = wall(kNewYork, 2026, 1, 5, 2, 30);
  EXPECT_EQ(wallClockTime(clock, kNewYork, wall(kNewYork, 2026, 3, 8, 12), calendar), wall(kNewYork, 2026, 3, 7, 2, 30));
  EXPECT_EQ(wallClockTime(clock, kNewYork, wall(kNewYork, 2026, 3, 9, 12), calendar), wall(kNewYork, 2026, 3, 9, 2, 30));
  // The clock reading in the given zone, found on a day of the calendar's own zone.
  EXPECT_EQ(wallClockTime(wall(kBerlin, 2026, 1, 5, 2, 30), kBerlin, wall(kNewYork, 2026, 1, 9, 12), calendar),
            wall(kNewYork, 2026, 1, 9, 2, 30));
}

// The hour text is padded to two digits in each case, while the split text follows the locale, so
// 19:00 in en_US gives 07 in one and 7:00 in the other. Locales with a 24-hour clock have no
// meridiem.
TEST(ClockTexts, FollowTheDateAndTheLocale) {
  struct Case {
    const char* locale;
    int hour;
    int minute;
    const char* hourText;
    TimeAndMeridiem split;
  };
  const Case cases[] = {
      {"en_US", 0, 15, "12", {"12:15", "AM"}},
      {"en_US", 19, 0, "07", {"7:00", "PM"}},
      {"en_GB", 19, 0, "19", {"19:00", std::nullopt}},
      {"de_DE", 0, 15, "00", {"00:15", std::nullopt}},
      {"de_DE", 19, 5, "19", {"19:05", std::nullopt}},
      {"ko_KR", 22, 30, "10", {"10:30", "오후"}},  // symbol first in the locale, last in the split
  };
  for (const Case& c : cases) {
    // "Now" is elsewhere: the texts must come from the date they are given.
    Pinned pinned(kBerlin, c.locale, wall(kBerlin, 2026, 6, 1, 9, 41));
    const Date date = wall(kBerlin, 2026, 1, 2, c.hour, c.minute);
    EXPECT_EQ(formattedHourComponent(date), c.hourText) << c.locale;
    EXPECT_EQ(formattedMinuteComponent(date), c.minute < 10 ? "0" + std::to_string(c.minute) : std::to_string(c.minute));
    EXPECT_EQ(formatAsTimeWithSeparatedAMPMComponent(date), c.split) << c.locale;
  }
  // The numbers are the start and length of the symbol within the text: 7 and 2 cut out PM, and
  // the rest is trimmed. A range beyond the text leaves an empty symbol, which is not the same as
  // none.
  EXPECT_EQ(timeStrings(" 10:30 PM ", 7, 2), (TimeAndMeridiem{"10:30", "PM"}));
  EXPECT_EQ(timeStrings("10:30", 9, 4), (TimeAndMeridiem{"10:30", ""}));  // a range past the end is clamped
}

TEST(TimeZoneShifts, ReadTheTargetZonesClock) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 1, 15, 12));
  const Date summer = wall(kBerlin, 2026, 7, 1, 12);
  // In winter both zones are 6 hours apart; on a March day between the two changes only 5.
  EXPECT_EQ(convertMatchingTheDST(summer, kNewYork), summer - 6 * 3600);
  // On 20 March New York is already on summer time and Berlin is not. The 5 hours therefore belong
  // to the given date, not to the pinned January day.
  EXPECT_EQ(convertMatchingTheDST(wall(kBerlin, 2026, 3, 20, 12), kNewYork), wall(kBerlin, 2026, 3, 20, 12) - 5 * 3600);
  EXPECT_EQ(convert(summer, kBerlin, kNewYork), summer - 6 * 3600);
  // 3600 is Berlin's offset in January, the season of the pinned current time. On the July date
  // itself Berlin is 7200 seconds ahead of GMT.
  EXPECT_EQ(convert(summer, "Not/AZone"), summer - 3600);  // an unknown zone counts as GMT
}

TEST(Spans, IntervalsDurationsAndComponents) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 1, 15, 12));
  const Date ten = wall(kBerlin, 2026, 1, 15, 22);
  // The end is included even when it is not a whole step away: the last gap is 1800 seconds, not
  // 3600.
  EXPECT_EQ(makeIntervals(ten, 3600, ten + 5400), (std::vector<Date>{ten, ten + 3600, ten + 5400}));
  EXPECT_TRUE(makeIntervals(ten, 3600, ten).empty());
  EXPECT_TRUE(makeIntervals(ten, 0, ten + 60).empty());    // would never reach the end
  EXPECT_TRUE(makeIntervals(ten, -60, ten + 60).empty());
  // A billion steps would fit in this span, so the list is cut off at the limit, which counts
  // intervals and so allows one more date.
  EXPECT_EQ(makeIntervals(ten, 1e-3, ten + 1e6).size(), maximumIntervalCount + 1);

  EXPECT_EQ(secondsFrom(ten + 90.7, ten), 90);
  // Fractions are dropped towards zero in both directions; rounding down would give -91.
  EXPECT_EQ(secondsFrom(ten, ten + 90.7), -90);
  const MinutesAndHours split = minutesAndHours(ten + 3 * 3600 + 25 * 60, ten);
  EXPECT_EQ(split.hours, 3);
  EXPECT_EQ(split.minutes, 25);
  // The tolerance itself still counts as equal.
  EXPECT_TRUE(isEqual(ten + 2, ten, 2));
  EXPECT_FALSE(isEqual(ten + 2.01, ten, 2));
  EXPECT_EQ(formatDuration(ten, ten + 7 * 3600 + 5 * 60), "7 hr 5 min");
  EXPECT_EQ(formatDuration(ten, ten + 7 * 3600, platform::format::UnitsStyle::abbreviated,
                           platform::format::ZeroFormattingBehavior::pad, true), "7h 1m");
  // Twelve in the morning is hour 0 of the same day, not noon.
  EXPECT_EQ(dateBySettingComponentsWith(ten, 12, 5, 0, Meridiem::am), wall(kBerlin, 2026, 1, 15, 0, 5));
  EXPECT_EQ(dateBySettingComponentsWith(ten, 3, 0, 0, Meridiem::pm), wall(kBerlin, 2026, 1, 15, 15, 0));
  // The expected text holds a narrow no-break space before AM and PM and thin spaces around the
  // dash, so retyping it with ordinary spaces breaks the comparison.
  EXPECT_EQ(formatTimeInterval(ten, wall(kBerlin, 2026, 1, 16, 6, 45)), "10:00\u202fPM\u2009–\u20096:45\u202fAM");
}

TEST(Components, HoursShiftsAndConversions) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 3, 29, 12));  // a daylight-saving day
  // Seconds from the bedtime to midnight: positive in the evening, negative after midnight. Noon
  // still counts as before midnight and gives 43200.
  EXPECT_EQ(bedtimeShift({.hour = 23, .minute = 0}), 3600);
  EXPECT_EQ(bedtimeShift({.hour = 1, .minute = 30}), -5400);
  EXPECT_EQ(bedtimeShift({.hour = 12}), 43200);
  EXPECT_EQ(toSeconds({.hour = 1, .minute = 2, .second = 3}), 3723);
  // A plain length of 7.5 hours. On the pinned day only 6.5 hours pass between midnight and 7:30,
  // so deriving it from real dates would come out short.
  EXPECT_EQ(hourMinuteDuration({.hour = 7, .minute = 30}).inSeconds(), 27000);
  EXPECT_EQ(hourAndMinuteFormatted({.hour = 7, .minute = 5}), "7:05\u202fAM");

  struct Hour12 {
    int hour;
    Meridiem meridiem;
    int hour24;
  };
  for (const Hour12& c : {Hour12{12, Meridiem::am, 0}, Hour12{12, Meridiem::pm, 12}, Hour12{1, Meridiem::pm, 13},
                          Hour12{11, Meridiem::am, 11}}) {
    EXPECT_EQ(convertHourFromTwelveHourToTwentyFourHour(c.hour, c.meridiem), c.hour24);
  }
  EXPECT_EQ(convertHourFromTwentyFourHourToTwelveHour(0), std::make_pair(12, Meridiem::am));
  EXPECT_EQ(convertHourFromTwentyFourHourToTwelveHour(12), std::make_pair(12, Meridiem::pm));
  EXPECT_EQ(convertHourFromTwentyFourHourToTwelveHour(23), std::make_pair(11, Meridiem::pm));
  // An hour outside the 24-hour range is passed through unchanged and labelled as morning.
  EXPECT_EQ(convertHourFromTwentyFourHourToTwelveHour(31), std::make_pair(31, Meridiem::am));
}

// Formatting the span as a time after midnight would fail here: on this night three hours after
// midnight the clock reads 4:00. It would also wrap 25 hours to 1. A negative span gets one
// leading minus, and a value that is not a number reads as zero.
TEST(HoursAndMinutesText, CountsTheSpanNotTheClock) {
  Pinned pinned(kBerlin, "en_US", wall(kBerlin, 2026, 3, 29, 0, 10));  // the night clocks spring forward
  struct Case {
    TimeInterval seconds;
    const char* expected;
  };
  for (const Case& c : {Case{5400, "01h 30m"}, Case{36000, "10h 00m"}, Case{3 * 3600, "03h 00m"},
                        Case{90000, "25h 00m"}, Case{-5400, "-01h 30m"}, Case{std::nan(""), "00h 00m"}}) {
    EXPECT_EQ(hoursAndMinutes(c.seconds), c.expected) << c.seconds;
  }
}

}  // namespace
}  // namespace glanceboard
