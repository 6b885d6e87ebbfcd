/*
 * Turns numbers, flags and dates into text for a session, finds the next time a clock shows a
 * given hour and minute, and builds the path of a day's scan report. The functions are independent
 * of each other and keep no state; formatting, calendar rules and output come from the platform
 * layer.
 */
#include "engine/core/session/SessionText.h"

#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/files/Files.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace nocterra::sessiontext {

using platform::Calendar;
using platform::CalendarUnit;
using platform::Date;
using platform::DateFormatter;
using platform::DateStyle;

std::string numberText(double value) { return platform::text::describe(value); }

std::string boolText(bool value) { return platform::text::describe(value); }

std::string truncatedWholeNumberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // Casting a double outside the 64-bit range is undefined, so values from this limit outwards
  // become the largest or smallest integer. Between the limits the cast drops the fraction: 7.9
  // gives 7 and -7.9 gives -7.
  constexpr double kLimit = 9.2e18;  // inside the 64-bit range
  if (value >= kLimit) return std::to_string(std::numeric_limits<std::int64_t>::max());
  if (value <= -kLimit) return std::to_string(std::numeric_limits<std::int64_t>::min());
  return std::to_string(static_cast<std::int64_t>(value));
}

std::string mediumDateMediumTime(Date date) {
  return DateFormatter::withStyles(DateStyle::mediumStyle, DateStyle::mediumStyle).string(date);
}

std::string mediumDateShortTime(Date date) {
  return DateFormatter::withStyles(DateStyle::mediumStyle, DateStyle::shortStyle).string(date);
}

// Uses only the hour and minute of clockTime and sets the seconds to 0. For 07:00 asked at 22:30,
// today's candidate has passed, so the next day's is returned. A candidate equal to after is
// passed over as well.
std::optional<Date> nextOccurrenceOfClockTime(Date clockTime, Date after) {
  const Calendar calendar = Calendar::current();
  const int hour = calendar.component(CalendarUnit::hour, clockTime);
  const int minute = calendar.component(CalendarUnit::minute, clockTime);
  // Today's occurrence when it is still ahead, else the next day's (a day or two covers any gap).
  for (int days = 0; days <= 2; ++days) {
    auto day = days == 0 ? std::optional<Date>(after) : calendar.dateByAdding(CalendarUnit::day, days, after);
    if (!day) return std::nullopt;
    auto candidate = calendar.dateBySettingHour(hour, minute, 0, *day);
    if (candidate && *candidate > after) return candidate;
  }
  return std::nullopt;
}

std::string defaultDateText(Date date) { return date.description(); }

std::string scanReportPath(Date date) {
  auto temporary = platform::files::temporaryDirectory();
  const std::string base = temporary ? temporary.value() : std::string();
  return base + "/Diagnostics/SleepScanningReport_" + DateFormatter::withFormat("yyyy-MM-dd").string(date) + ".csv";
}

void consoleLine(const std::string& line) { platform::console::printLine(line); }

}  // namespace nocterra::sessiontext
