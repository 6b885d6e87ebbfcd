/*
 * Checks the text and numbers that the shared formatters give for time intervals, durations, hour
 * cycles, import dates and widget labels. Many of these functions receive neither zone nor locale,
 * so a Pinned object at the top of a scope fixes both before the first call. Table tests build a
 * fresh pin for each row; the other pinned tests hold one until they end. The import formatter is
 * process-wide state that can be replaced while other threads read it, and one test does this from
 * four threads.
 */
#include "Glanceboard/Shared/Foundation Types/Formatters.h"

#include <gtest/gtest.h>

#include <cmath>

#include <thread>
#include <vector>

#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using platform::format::DurationMeasurement;
using platform::format::UnitDuration;
using platform::format::UnitsStyle;
using test::Pinned;
using test::wall;

constexpr const char* kBerlin = "Europe/Berlin";
constexpr const char* kNewYork = "America/New_York";

DurationMeasurement minutes(double value) { return {value, UnitDuration::minutes()}; }
DurationMeasurement seconds(double value) { return {value, UnitDuration::seconds()}; }

TEST(IntervalStrings, ClockTimesInOrderInEveryLocale) {
  struct Case {
    const char* zone;
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {kBerlin, "en_US", "10:30\u202fPM\u2009–\u20096:45\u202fAM"},
      {kBerlin, "en_GB", "22:30–06:45"},
      {kNewYork, "de_DE", "22:30–06:45 Uhr"},
      {kNewYork, "ko_KR", "오후 10:30 ~ 오전 6:45"},
  };
  for (const Case& c : cases) {
    // The pin lives for one pass of the loop. The call below gets only two instants, so zone and
    // locale can reach it by no other way.
    Pinned pinned(c.zone, c.locale);
    // Across the spring-forward night of each zone: only the clock readings count.
    const Date from = wall(c.zone, 2026, 3, c.zone == std::string(kBerlin) ? 28 : 7, 22, 30);
    // Adding seconds moves the instant, not the clock. 7.25 hours after 22:30 would read 05:45,
    // but this night skips an hour, so the clock shows 06:45.
    const Date to = from + 7.25 * 3600;
    EXPECT_EQ(timeOnlyIntervalString(from, to).value_or("-"), c.expected) << c.locale;
  }
}

TEST(IntervalStrings, DatesKeepTheirYear) {
  Pinned pinned(kBerlin, "en_US");
  // Feb 29 exists only in a leap year such as 2028, so the year has to survive the formatting. The
  // end's clock time (07:00) is earlier than the start's (23:00), which must not affect the days
  // shown.
  EXPECT_EQ(dateOnlyIntervalString(wall(kBerlin, 2028, 2, 29, 23), wall(kBerlin, 2028, 3, 2, 7), "en_US"),
            "Feb 29\u2009–\u2009Mar 2");
  // The locale argument wins over the pinned en_US. Both days share a month, so German writes it
  // once.
  EXPECT_EQ(dateOnlyIntervalString(wall(kBerlin, 2026, 5, 3), wall(kBerlin, 2026, 5, 5), "de_DE"), "3.–5. Mai");
  // The template asks for the hour alone in 24-hour form, which holds even under en_US: two digits
  // and no AM or PM.
  EXPECT_EQ(timeOnlyIntervalString(wall(kBerlin, 2026, 5, 3, 7), wall(kBerlin, 2026, 5, 3, 9), DateTemplate{"H"}),
            "07\u2009–\u200909");
}

TEST(DurationTexts, MeasurementHelpersAcrossLocales) {
  struct Case {
    const char* locale;
    DurationMeasurement duration;
    std::optional<std::string> (*format)(const DurationMeasurement&);
    const char* expected;
  };
  // 450 minutes are 7 h 30 min. 539 minutes are 8 h 59 min, and the hours-only helper drops the 59
  // rather than rounding up to 9. NaN gives no text at all.
  const Case cases[] = {
      {"en_US", minutes(450), formattedAsDurationWithAbbreviatedHoursAndMinutes, "7h 30m"},
      {"en_US", minutes(450), formattedAsDurationWithFullHoursAndMinutes, "7 hours, 30 minutes"},
      {"en_US", minutes(539), formattedAsBriefDurationInHours, "8 hr"},  // truncated
      {"en_US", minutes(90), formattedAsDurationInMinutes, "90 min"},    // not split into hours
      {"en_GB", minutes(90), formattedAsFullDurationInMinutes, "90 minutes"},
      {"de_DE", minutes(450), formattedAsDurationWithAbbreviatedHoursAndMinutes, "7 Std., 30 Min."},
      {"de_DE", minutes(60), formattedAsDurationWithFullHoursAndMinutes, "1 Stunde"},
      {"ko_KR", minutes(450), formattedAsDurationWithBriefHoursAndMinutes, "7시간 30분"},
      {"en_US", seconds(std::nan("")), formattedAsDurationWithAbbreviatedHoursAndMinutes, "<none>"},
  };
  for (const Case& c : cases) {
    Pinned pinned(kBerlin, c.locale);
    EXPECT_EQ(c.format(c.duration).value_or("<none>"), c.expected) << c.locale << " " << c.duration.value;
  }
  EXPECT_EQ(hoursAndMinutes(seconds(0)), (HoursAndMinutes{0, 0}));
  // Leftover seconds are dropped, never rounded: 59 s is still 0 minutes and 3599 s stays at 0 h
  // 59 min until the 3600th second.
  EXPECT_EQ(hoursAndMinutes(seconds(59)), (HoursAndMinutes{0, 0}));
  EXPECT_EQ(hoursAndMinutes(seconds(3599)), (HoursAndMinutes{0, 59}));
  EXPECT_EQ(hoursAndMinutes(seconds(3600)), (HoursAndMinutes{1, 0}));
  EXPECT_EQ(hoursAndMinutes(minutes(465)), (HoursAndMinutes{7, 45}));
  // A length far beyond what an integer can hold comes back as zero hours and minutes.
  EXPECT_EQ(hoursAndMinutes(seconds(1e300)), (HoursAndMinutes{0, 0}));
  EXPECT_EQ(durationFrom(7, 45), minutes(465));
}

TEST(SecondsFormatter, OneLeadingZero) {
  Pinned pinned(kBerlin, "en_US");
  const TimeInterval sevenOFive = 7 * 3600 + 5 * 60;
  // With the last argument true the hour has one digit, so 25500 s reads 7:05. The pad behaviour
  // below gives 07:05 for the same value, and 300 s keeps its zero hour as 0:05.
  EXPECT_EQ(formatted(sevenOFive, UnitsStyle::positional, platform::format::unitHour | platform::format::unitMinute,
                      platform::format::ZeroFormattingBehavior::default_, true), "7:05");
  EXPECT_EQ(formatted(sevenOFive, UnitsStyle::positional, platform::format::unitHour | platform::format::unitMinute,
                      platform::format::ZeroFormattingBehavior::pad), "07:05");
  EXPECT_EQ(formatted(300, UnitsStyle::positional, platform::format::unitHour | platform::format::unitMinute,
                      platform::format::ZeroFormattingBehavior::default_, true), "0:05");
  EXPECT_EQ(formatted(sevenOFive), "7h 5m");
}

TEST(HourCycle, TwentyFourHourLocales) {
  EXPECT_FALSE(usesTwentyFourHourTime("en_US"));
  EXPECT_TRUE(usesTwentyFourHourTime("en_GB"));
  EXPECT_TRUE(usesTwentyFourHourTime("de_DE"));  // "HH 'Uhr'": no day period outside the quotes
  EXPECT_FALSE(usesTwentyFourHourTime("ko_KR"));
}

TEST(ImportFormatters, MachineFormatsIgnoreTheUsersCalendarAndAreSafeToReplace) {
  Pinned pinned(kBerlin, "th_TH");  // Buddhist calendar and Thai digits for the user
  const Date date = wall(kBerlin, 2026, 4, 5, 7, 8, 9);
  // The Buddhist year would be 2569 (2026 + 543). The machine pattern writes 2026 in ASCII digits
  // under the same pin.
  EXPECT_EQ(hkImportDateFormatter().string(date), "2026-04-05 07:08:09");
  EXPECT_EQ(hkImportDisplayDateFormatter().string(date), "05/04/2026");
  EXPECT_EQ(hkImportDateFormatter().date("2026-04-05 07:08:09"), date);
  // Parsing needs the whole pattern; a text with the date but no time is refused.
  EXPECT_FALSE(hkImportDateFormatter().date("2026-04-05"));

  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The loop counter is captured by value because it changes while the thread runs.
    threads.emplace_back([i, date] {
      for (int round = 0; round < 50; ++round) {
        // Even threads replace the formatter while odd ones read it. Either arm of the choice
        // gives the same pattern, so a reader expects one text whichever replacement it meets.
        if (i % 2 == 0) {
          setHkImportDateFormatter(DateFormatter::machine(round % 2 ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd HH:mm:ss"));
        } else {
          EXPECT_EQ(hkImportDateFormatter().string(date), "2026-04-05 07:08:09");
        }
      }
    });
  }
  // Destroying a thread that is still joinable ends the process, so each one is joined here, while
  // the pin is still in force.
  for (auto& thread : threads) thread.join();
}

TEST(WidgetStringFormatter, ReadyMadeFormatters) {
  Pinned pinned(kBerlin, "en_US");
  // This formatter takes a fraction and rounds 82.6 to 83. The next one takes a number that is
  // already a percentage, and the VO one takes a fraction again.
  EXPECT_EQ(WidgetStringFormatter::percentageFormatter().string(0.826), "83%");
  EXPECT_EQ(WidgetStringFormatter::percentageFormatterWithoutSymbol().string(82.4), "82");
  EXPECT_EQ(WidgetStringFormatter::percentageFormatterVOWithoutSymbol().string(0.82), "82");
  EXPECT_EQ(WidgetStringFormatter::durationFormatterWithMinutes().string(27000), "7h 30m");
  EXPECT_EQ(WidgetStringFormatter::durationFormatterVO().string(27000), "seven hours, thirty minutes");
  // 27000 s are 7.5 hours; the hours-only form drops the half.
  EXPECT_EQ(WidgetStringFormatter::durationFormatterOnlyHours().string(27000), "7h");
  EXPECT_EQ(WidgetStringFormatter::dayOfWeekFormatter().string(wall(kBerlin, 2026, 1, 5)), "M");
  EXPECT_EQ(WidgetStringFormatter::dayOfWeekFormatterVO().string(wall(kBerlin, 2026, 1, 5)), "Monday");
  EXPECT_EQ(WidgetStringFormatter::measurementFormatter().string(minutes(30)), "30m");
}

}  // namespace
}  // namespace glanceboard
