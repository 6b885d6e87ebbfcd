/*
 * Checks calendar arithmetic, time zones and date formatting against known instants, above all
 * around changes to and from summer time. Most tests set the process-wide current zone or locale,
 * then ask for a calendar or formatter and compare its answer with a fixed instant or text. A
 * calendar obtained as the current one is asked for after the zone is set, while formatters
 * without a zone of their own look it up when they are used. The fixture puts the current settings
 * back after a test.
 */
#include "platform/calendar/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

// Pins the current zone and locale for one test and restores the machine's afterwards.
class CalendarTest : public ::testing::Test {
 protected:
  // These settings hold for the whole process, so one left behind would change later tests. The
  // test framework also calls this after a failed assertion has ended the test early.
  void TearDown() override {
    TimeZone::setCurrent(std::nullopt);
    Locale::setCurrent(std::nullopt);
    Calendar::setCurrent(std::nullopt);
  }
  // Seconds count from 2001-01-01 00:00 UTC. 791596800, used below, is 9162 days: 25 years with 6
  // leap days make 9131, and 31 more lead to 2026-02-01.
  static Date utc(double sinceReference) { return Date(sinceReference); }
};

TEST_F(CalendarTest, ClockTimesInGapsAndRepeatsResolveLikeThePlatform) {
  struct Case {
    const char* zone;
    Date day;  // any moment of the local day
    int hour, minute;
    Date expected;
    const char* why;
  } cases[] = {
      {"Europe/Berlin", utc(796471200), 2, 30, utc(796438800), "spring gap: 02:30 becomes 03:00 CEST"},
      {"Europe/Berlin", utc(796471200), 1, 15, utc(796436100), "just before the gap, still CET"},
      {"America/New_York", utc(794638800), 2, 30, utc(794646000), "spring gap: 02:30 becomes 03:00 EDT"},
      {"Europe/Berlin", utc(814581000), 2, 30, utc(814581000), "autumn repeat: first occurrence, CEST"},
      {"America/New_York", utc(815203800), 1, 30, utc(815203800), "autumn repeat: first occurrence, EDT"},
  };
  for (const auto& c : cases) {
    // The zone is set before the calendar is fetched in the next statement, so each case gets a
    // calendar for its own zone.
    TimeZone::setCurrent(TimeZone::named(c.zone));
    // A time that falls in the gap moves to the first moment after it, so 02:30 gives 03:00 and
    // not 03:30. A time that occurs twice gives the earlier instant: 02:30 in Berlin is 00:30 UTC
    // here, not 01:30.
    auto date = Calendar::current().dateBySettingHour(c.hour, c.minute, 0, c.day);
    ASSERT_TRUE(date) << c.why;
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), c.expected.timeIntervalSinceReferenceDate()) << c.why;
  }
  // Hour 24 is refused and not taken as the next midnight, unlike the lenient component dates
  // tested below.
  EXPECT_FALSE(Calendar::current().dateBySettingHour(24, 0, 0, utc(0)));
}

TEST_F(CalendarTest, ComponentsDaysAndZones) {
  TimeZone::setCurrent(TimeZone::named("Europe/Berlin"));
  const Calendar calendar = Calendar::current();
  const Date saturdayNoon = utc(796388400);  // 2026-03-28 12:00 CET
  const auto parts = calendar.components(saturdayNoon);
  EXPECT_EQ(parts.year, 2026);
  EXPECT_EQ(parts.month, 3);
  EXPECT_EQ(parts.day, 28);
  EXPECT_EQ(parts.hour, 12);
  // Weekdays count from Sunday as 1, so Saturday is 7.
  EXPECT_EQ(parts.weekday, 7);
  EXPECT_EQ(parts.timeZone, TimeZone::named("Europe/Berlin"));

  // A day keeps its clock time across the change: 12:00 CET to 12:00 CEST is 23 hours.
  auto nextDay = calendar.dateByAdding(CalendarUnit::day, 1, saturdayNoon);
  ASSERT_TRUE(nextDay);
  EXPECT_EQ(*nextDay - saturdayNoon, 23 * 3600.0);
  EXPECT_TRUE(calendar.isDate(calendar.startOfDay(saturdayNoon), saturdayNoon));
  EXPECT_EQ(calendar.startOfDay(saturdayNoon), utc(796345200));  // 2026-03-27 23:00 UTC

  // Lenient fields roll over; a fixed zone on the components wins over the calendar's.
  DateComponents rolled;
  rolled.year = 2026;
  rolled.month = 1;
  rolled.day = 32;
  rolled.timeZone = TimeZone::gmt();
  // January 32 becomes February 1, and the hour, which was not set, counts as midnight. Berlin's
  // zone would have given 23:00 UTC on the day before.
  EXPECT_EQ(calendar.date(rolled), utc(791596800));  // 2026-02-01 00:00 UTC

  // This instant is the change itself, 01:00 UTC, and already has summer time's offset of two
  // hours.
  EXPECT_EQ(TimeZone::named("Europe/Berlin")->secondsFromGMT(utc(796438800)), 7200);
  EXPECT_TRUE(TimeZone::named("Europe/Berlin")->isDaylightSavingTime(utc(796438800)));
  EXPECT_FALSE(TimeZone::named("Nowhere/Special"));
  // Offsets need not be whole hours: -18000 - 1800 = -19800, five and a half hours behind.
  EXPECT_EQ(TimeZone::forSecondsFromGMT(-5 * 3600 - 1800).secondsFromGMT(utc(0)), -19800);
}

TEST_F(CalendarTest, FirstWeekdayFollowsTheLocaleUnlessSet) {
  EXPECT_EQ(Calendar(Calendar::Identifier::gregorian, TimeZone::gmt(), Locale("en_US")).firstWeekday(), 1);
  EXPECT_EQ(Calendar(Calendar::Identifier::gregorian, TimeZone::gmt(), Locale("de_DE")).firstWeekday(), 2);
  // The ISO calendar starts its week on Monday even with a locale whose week starts on Sunday.
  EXPECT_EQ(Calendar(Calendar::Identifier::iso8601, TimeZone::gmt(), Locale("en_US")).firstWeekday(), 2);
  Locale::setCurrent(Locale("fr_FR"));
  Calendar calendar = Calendar::current();
  EXPECT_EQ(calendar.firstWeekday(), 2);
  // A day set by hand wins over the one that came from the locale.
  calendar.setFirstWeekday(7);
  EXPECT_EQ(calendar.firstWeekday(), 7);
}

TEST_F(CalendarTest, DifferencesCountWholeUnits) {
  TimeZone::setCurrent(TimeZone::named("Europe/Berlin"));
  const Calendar calendar = Calendar::current();
  const Date saturdayNoon = utc(796388400);  // 2026-03-28 12:00 CET, the day before the change
  const Date sundayNoon = utc(796471200);    // 2026-03-29 12:00 CEST: 23 hours later
  // The two noons are 23 hours apart yet one day apart, so days follow the calendar and hours the
  // elapsed time. Truncation makes -119 s one minute back, not two. For the year case, 30 times
  // 365 days before 2001 is 1971-01-09, as 8 leap days are not counted; its 55th anniversary falls
  // in January 2026, before the end date.
  struct Case {
    CalendarUnit unit;
    Date from, to;
    long long expected;
    const char* why;
  } cases[] = {
      {CalendarUnit::day, saturdayNoon, sundayNoon, 1, "a calendar day of 23 hours"},
      {CalendarUnit::hour, saturdayNoon, sundayNoon, 23, "hours are elapsed time"},
      {CalendarUnit::second, saturdayNoon, saturdayNoon + 59.9, 59, "truncated toward zero"},
      {CalendarUnit::minute, saturdayNoon, saturdayNoon - 119, -1, "negative when earlier"},
      {CalendarUnit::year, utc(-31536000 * 30.0), saturdayNoon, 55, "an age in years"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendar.difference(c.unit, c.from, c.to), c.expected) << c.why;
  }
  // An instant that is not a number has no difference, and the result is empty.
  EXPECT_FALSE(calendar.difference(CalendarUnit::day, utc(0), Date(std::nan(""))));
}

TEST_F(CalendarTest, FixedPatternsIgnoreTheUsersLocaleAndCalendar) {
  TimeZone::setCurrent(TimeZone::named("Europe/Berlin"));
  const auto formatter = DateFormatter::withFormat("yyyy-MM-dd-HH-mm");
  // These locales bring other digits or other year counts, such as the Buddhist calendar in
  // Thailand and the Japanese eras. The formatter was made before them and is reused throughout.
  for (const char* locale : {"en_US", "ar_EG", "th_TH", "ja_JP@calendar=japanese"}) {
    Locale::setCurrent(Locale(locale));
    EXPECT_EQ(formatter.string(utc(796438800)), "2026-03-29-03-00") << locale;
  }
  // Reading is tested with the last locale of the loop, the Japanese calendar, still in force.
  EXPECT_EQ(formatter.date("2026-03-29-03-00"), utc(796438800));
  // Text that ends before the pattern does is refused; missing hours and minutes are not filled
  // in.
  EXPECT_FALSE(formatter.date("2026-03-29"));
  EXPECT_FALSE(formatter.date("not a date"));
  // A formatter without its own zone follows the current one at each call.
  TimeZone::setCurrent(TimeZone::gmt());
  EXPECT_EQ(formatter.string(utc(796438800)), "2026-03-29-01-00");
  // A zone given to the formatter wins over the current one: 01:00 UTC is 21:00 of the evening
  // before in New York.
  EXPECT_EQ(DateFormatter::withFormat("HH:mm", TimeZone::named("America/New_York")).string(utc(796438800)), "21:00");
}

// Clock-only patterns take a shortcut past the ICU calendar; the same pattern with its
// punctuation quoted goes through ICU, so the two must agree to the character.
TEST_F(CalendarTest, ClockPatternsAgreeWithTheCalendar) {
  // The first of each pair is the plain pattern and the second the same with its punctuation
  // quoted; both must print the same text.
  const char* patterns[][2] = {
      {"HH:mm:ss.S", "HH':'mm':'ss'.'S"}, {"H:m:s", "H':'m':'s"}, {"HH-mm-ss.SSS", "HH'-'mm'-'ss'.'SSS"},
      {"mm:ss.SS", "mm':'ss'.'SS"},
  };
  // The list includes offsets that are not whole hours, such as 5:45 in Kathmandu, and Lord Howe,
  // whose clocks change by half an hour.
  const char* zones[] = {"GMT", "Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Lord_Howe",
                         "GMT+02:30"};
  // Values just below a whole second show up a fraction that is rounded where it should be cut,
  // and negative ones a division that goes towards zero. 796438799.95 and 796438800 lie on either
  // side of Berlin's change to summer time.
  std::vector<double> instants = {0, -0.04, -0.05, -1, 0.05, 0.95, 0.99999999, 796438799.95, 796438800,
                                  814581000.5, -978307200.25, -2000000000.1, 3000000000.75, 1e10 + 0.3};
  std::uint64_t state = 0x9E3779B97F4A7C15u;  // a fixed spread of instants around now, with fractions
  for (int i = 0; i < 2000; ++i) {
    // The product wraps at 64 bits by definition, so the sequence is the same in each run. The
    // next statement uses the upper 31 bits, as the low bits of such a generator repeat after
    // short periods.
    state = state * 6364136223846793005u + 1442695040888963407u;
    instants.push_back(static_cast<double>(state >> 33) / 4.0 - 1e9 + static_cast<double>(i % 7) / 10.0);
  }
  for (const char* zone : zones) {
    for (const auto& pattern : patterns) {
      const auto fast = DateFormatter::withFormat(pattern[0], TimeZone::named(zone));
      const auto reference = DateFormatter::withFormat(pattern[1], TimeZone::named(zone));
      for (double instant : instants) {
        // With 6 zones, 4 patterns and 2014 instants there are 48 336 comparisons, so the test
        // ends at the first mismatch and does not print thousands.
        ASSERT_EQ(fast.string(utc(instant)), reference.string(utc(instant))) << zone << " " << pattern[0] << " "
                                                                             << std::to_string(instant);
      }
    }
  }
  // The current zone is still read at each call, also when the instant repeats.
  const auto following = DateFormatter::withFormat("HH:mm");
  TimeZone::setCurrent(TimeZone::gmt());
  EXPECT_EQ(following.string(utc(796438800)), "01:00");
  TimeZone::setCurrent(TimeZone::named("Asia/Kathmandu"));
  // 01:00 UTC plus 5:45. A result remembered for this instant from the call before would still
  // read 01:00.
  EXPECT_EQ(following.string(utc(796438800)), "06:45");
}

TEST_F(CalendarTest, StylesFollowTheLocale) {
  TimeZone::setCurrent(TimeZone::gmt());
  const Date date = utc(789345000);  // 2026-01-05 22:30 UTC
  const std::string english = DateFormatter::withStyles(DateStyle::mediumStyle, DateStyle::shortStyle, Locale("en_US")).string(date);
  // Parts of the text are looked for, not the whole, so the joining words and the spacing that ICU
  // puts between date and time may vary.
  EXPECT_NE(english.find("Jan 5, 2026"), std::string::npos) << english;
  EXPECT_NE(english.find("10:30"), std::string::npos) << english;
  const std::string german = DateFormatter::withStyles(DateStyle::mediumStyle, DateStyle::shortStyle, Locale("de_DE")).string(date);
  EXPECT_NE(german.find("05.01.2026"), std::string::npos) << german;
  EXPECT_NE(german.find("22:30"), std::string::npos) << german;
  // With neither a date nor a time style there is nothing to print, and the result is an empty
  // text.
  EXPECT_EQ(DateFormatter::withStyles(DateStyle::none, DateStyle::none).string(date), "");
  // A template names the fields wanted and leaves their order and punctuation to the locale,
  // unlike a fixed pattern.
  EXPECT_EQ(DateFormatter::withTemplate("MMMd", Locale("en_US")).string(date), "Jan 5");
}

// An identifier ICU cannot read formats as the root locale (it used to crash inside ICU).
TEST_F(CalendarTest, AnUnreadableLocaleFormatsAsTheRootLocale) {
  TimeZone::setCurrent(TimeZone::gmt());
  const Date date = utc(789345000);
  const Locale unreadable("en***********_US");
  // Comparing with the root locale's own output avoids spelling out a text that belongs to ICU.
  EXPECT_EQ(DateFormatter::withStyles(DateStyle::none, DateStyle::shortStyle, unreadable).string(date),
            DateFormatter::withStyles(DateStyle::none, DateStyle::shortStyle, Locale("root")).string(date));
  // In a template, j stands for the hour in the form the locale prefers. Here it is enough that
  // some text comes out.
  EXPECT_FALSE(DateFormatter::withTemplate("jmm", unreadable).string(date).empty());
}

}  // namespace
}  // namespace platform
