/*
 * Pins the exact text that durations, numbers, measurements, date intervals and dates are given in
 * several locales. A formatter is a plain object whose fields are set before string is called, and
 * the result is an optional that is empty when the input or the settings cannot be formatted. The
 * text helper turns that optional into a plain string for comparison. Expected strings include the
 * special spaces and dashes of each locale, so a look-alike character counts as a mismatch.
 */
#include "platform/format/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::format {
namespace {

// Gives a refusal a visible placeholder, so a comparison fails with a readable message instead of
// throwing on an empty optional.
std::string text(const std::optional<std::string>& value) { return value.value_or("<none>"); }

TEST(DurationFormatter, StylesAcrossLocales) {
  struct Case {
    const char* locale;
    UnitsStyle style;
    TimeInterval seconds;
    const char* expected;
  };
  // Only hours and minutes are allowed below, and the rest is cut, not rounded: 3599 seconds are
  // 59 minutes and 59 seconds and give 59m. A negative duration carries one sign in front of the
  // first unit. The same style can differ between locales, as 7 hr in en_US and 2 hrs in en_GB
  // show.
  const Case cases[] = {
      {"en_US", UnitsStyle::positional, 7 * 3600 + 5 * 60, "7:05"},
      {"en_US", UnitsStyle::abbreviated, 7 * 3600 + 5 * 60, "7h 5m"},
      {"en_US", UnitsStyle::short_, 7 * 3600 + 5 * 60, "7 hr, 5 min"},
      {"en_US", UnitsStyle::full, 7 * 3600 + 5 * 60, "7 hours, 5 minutes"},
      {"en_US", UnitsStyle::spellOut, 7 * 3600 + 5 * 60, "seven hours, five minutes"},
      {"en_US", UnitsStyle::brief, 7 * 3600 + 5 * 60, "7 hr 5 min"},
      {"en_US", UnitsStyle::abbreviated, 7 * 3600, "7h"},    // zero units drop by default
      {"en_US", UnitsStyle::abbreviated, 59, "0m"},          // below the smallest unit: truncated
      {"en_US", UnitsStyle::abbreviated, 3599, "59m"},
      {"en_US", UnitsStyle::abbreviated, -5400, "-1h 30m"},
      {"en_US", UnitsStyle::positional, 300, "0:05"},        // a time keeps two fields
      {"en_GB", UnitsStyle::short_, 2 * 3600 + 60, "2 hrs, 1 min"},
      {"de_DE", UnitsStyle::abbreviated, 7 * 3600 + 5 * 60, "7 Std., 5 Min."},
      {"de_DE", UnitsStyle::full, 3600 + 60, "1 Stunde, 1 Minute"},
      {"de_DE", UnitsStyle::spellOut, 2 * 3600, "zwei Stunden"},
      {"ko_KR", UnitsStyle::abbreviated, 7 * 3600 + 5 * 60, "7시간 5분"},
  };
  for (const Case& c : cases) {
    DurationFormatter formatter;
    formatter.locale = c.locale;
    formatter.unitsStyle = c.style;
    formatter.allowedUnits = unitHour | unitMinute;
    EXPECT_EQ(text(formatter.string(c.seconds)), c.expected) << c.locale << " " << c.seconds;
  }
}

// One formatter is reused and changed step by step, so each expectation depends on the settings
// made above it.
TEST(DurationFormatter, ZeroFormattingAndRefusals) {
  DurationFormatter formatter;
  formatter.allowedUnits = unitHour | unitMinute;
  formatter.unitsStyle = UnitsStyle::positional;
  formatter.zeroFormattingBehavior = ZeroFormattingBehavior::pad;
  // Padding adds the leading zero; the default gives 7:05 for the same duration.
  EXPECT_EQ(text(formatter.string(7 * 3600 + 5 * 60)), "07:05");
  formatter.unitsStyle = UnitsStyle::abbreviated;
  EXPECT_EQ(text(formatter.string(7 * 3600)), "7h 0m");
  formatter.zeroFormattingBehavior = ZeroFormattingBehavior::none;
  // With none no zero unit is dropped, so 300 seconds keep their empty hour in front.
  EXPECT_EQ(text(formatter.string(300)), "0h 5m");

  EXPECT_FALSE(formatter.string(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(formatter.string(std::nan("")));
  // Finite, but far past what a 64-bit count of seconds can hold.
  EXPECT_FALSE(formatter.string(1e300));
  formatter.allowedUnits = 0;
  EXPECT_FALSE(formatter.string(60));
}

// Components are not carried over into larger units: 90 minutes stay 90 min and do not become 1
// hr, 30 min. A zero that was given still falls under the default zero behavior, which leaves 7h.
TEST(DurationFormatter, ComponentsAreShownAsGiven) {
  DurationFormatter formatter;
  formatter.unitsStyle = UnitsStyle::short_;
  EXPECT_EQ(text(formatter.string(DurationComponents{.minute = 90})), "90 min");
  formatter.unitsStyle = UnitsStyle::abbreviated;
  EXPECT_EQ(text(formatter.string(DurationComponents{.hour = 7, .minute = 0})), "7h");
  // With no component set the result is empty, not a zero duration.
  EXPECT_FALSE(formatter.string(DurationComponents{}));
}

TEST(NumberFormatter, PercentAndPlainStyles) {
  NumberFormatter percent;
  percent.numberStyle = NumberStyle::percent;
  percent.maximumFractionDigits = 0;
  percent.locale = "en_US";
  EXPECT_EQ(text(percent.string(0.825)), "82%");  // half-even
  // 83.5 lies halfway and goes to the even 84, just as 82.5 went down to 82.
  EXPECT_EQ(text(percent.string(0.835)), "84%");
  percent.locale = "de_DE";
  // German puts a no-break space before the sign, which a plain space would not match.
  EXPECT_EQ(text(percent.string(0.5)), "50\u00a0%");

  NumberFormatter plain;
  // The scale works apart from the percent style: 0.82 * 100 gives 82, and the empty symbol adds
  // nothing.
  plain.multiplier = 100;
  plain.percentSymbol = "";
  EXPECT_EQ(text(plain.string(0.82)), "82");
  EXPECT_FALSE(plain.string(std::nan("")));
  EXPECT_EQ(text(localizedDecimal(0, "de_DE")), "0");
  EXPECT_EQ(text(localizedDecimal(1234.5, "de_DE")), "1.234,5");
}

TEST(MeasurementFormatter, KeepsTheMeasurementsOwnUnit) {
  MeasurementFormatter formatter;
  formatter.unitStyle = UnitStyle::medium;
  EXPECT_EQ(text(formatter.string({30, UnitDuration::minutes()})), "30 min");
  // Not turned into 30 minutes; the number only gains a grouping comma.
  EXPECT_EQ(text(formatter.string({1800, UnitDuration::seconds()})), "1,800 sec");
  EXPECT_FALSE(formatter.string({1, UnitDuration{"fortnight", 1209600, 0}}));
}

TEST(DateIntervalFormatter, TimesKeepTheirOrderAndDatesCollapse) {
  // Both times fall on the same day in UTC, so the interval ends before it starts. They are still
  // written in the order given.
  const Date evening = Date::fromUnix(22 * 3600 + 30 * 60);
  const Date morning = Date::fromUnix(6 * 3600 + 45 * 60);
  struct Case {
    const char* locale;
    const char* expected;
  };
  const Case cases[] = {
      {"en_US", "10:30\u202fPM\u2009–\u20096:45\u202fAM"},
      {"en_GB", "22:30–06:45"},
      {"de_DE", "22:30–06:45 Uhr"},
      {"ko_KR", "오후 10:30 ~ 오전 6:45"},
  };
  for (const Case& c : cases) {
    DateIntervalFormatter formatter;
    formatter.locale = c.locale;
    formatter.timeStyle = DateStyle::short_;
    EXPECT_EQ(text(formatter.string(evening, morning)), c.expected) << c.locale;
  }
  DateIntervalFormatter days;
  days.dateTemplate = "MMM d";
  // Days 59 and 62 after the epoch are March 1 and March 4, since January and February 1970 have
  // 31 + 28 = 59 days. The shared month is written once.
  EXPECT_EQ(text(days.string(Date::fromUnix(86400 * 59), Date::fromUnix(86400 * 62))), "Mar 1\u2009–\u20094");
  EXPECT_FALSE(DateIntervalFormatter{}.string(evening, morning));  // no style, no template
}

TEST(FormattedDate, StylesInTheZoneGiven) {
  const Date morning = Date::fromUnix(6 * 3600 + 45 * 60);
  EXPECT_EQ(text(formattedDate(morning, DateStyle::none, DateStyle::short_, "en_US", "UTC")), "6:45\u202fAM");
  // Berlin was an hour ahead of UTC in January 1970, so 06:45 reads as 07:45.
  EXPECT_EQ(text(formattedDate(morning, DateStyle::none, DateStyle::short_, "de_DE", "Europe/Berlin")), "07:45");
  // The same locale and styles in another zone: a kept format is not reused across zones.
  EXPECT_EQ(text(formattedDate(morning, DateStyle::none, DateStyle::short_, "de_DE", "UTC")), "06:45");
  EXPECT_EQ(text(formattedDate(morning, DateStyle::short_, DateStyle::none, "en_GB", "UTC")), "01/01/1970");
  EXPECT_FALSE(formattedDate(morning, DateStyle::none, DateStyle::none, "en_US", "UTC"));
}

// The template letter j asks for the hour form the locale prefers: 12 hours with a day period in
// en_US, 24 hours in en_GB, and in de_DE a quoted literal word after the hour.
TEST(Patterns, HourCycleTemplateAndDayPeriodSymbols) {
  EXPECT_EQ(text(dateFormatFromTemplate("j", "en_US")), "h\u202fa");
  EXPECT_EQ(text(dateFormatFromTemplate("j", "de_DE")), "HH 'Uhr'");
  EXPECT_EQ(text(dateFormatFromTemplate("j", "en_GB")), "HH");
  EXPECT_EQ(amSymbol("en_US"), "AM");
  EXPECT_EQ(pmSymbol("ko_KR"), "오후");
  EXPECT_EQ(patternForStyles(DateStyle::none, DateStyle::short_, "en_GB"), "HH:mm");
}

// A locale identifier ICU cannot read (as a stored activity state may hold) formats as the root
// locale; it used to crash inside ICU's date format.
TEST(Patterns, AnUnreadableLocaleFormatsAsTheRootLocale) {
  for (const char* locale : {"en***********_US"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(patternForStyles(DateStyle::none, DateStyle::short_, locale),
              patternForStyles(DateStyle::none, DateStyle::short_, "root"));
    DateIntervalFormatter times;
    times.locale = locale;
    times.timeStyle = DateStyle::short_;
    // These calls only have to give some text, and the two cast to void only have to return.
    EXPECT_TRUE(times.string(Date::fromUnix(0), Date::fromUnix(3600)));
    EXPECT_TRUE(formattedDate(Date::fromUnix(0), DateStyle::none, DateStyle::short_, locale, "UTC"));
    (void)amSymbol(locale);
    (void)dateFormatFromTemplate("j", locale);
  }
}

}  // namespace
}  // namespace platform::format
