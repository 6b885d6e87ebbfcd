// Text formatting of clock times, time intervals, durations, percentages and weekdays for the
// widgets and the notification extensions.
//
// Every helper builds the formatter it uses for that call, in the current environment
// (`CalendarSupport.h`), except the two shared import formatters, which are created once and may
// be read and replaced from any thread. Text results are absent where formatting gives nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "platform/format/Format.h"

namespace glanceboard {

using platform::format::DurationMeasurement;

// ---- Date-formatter helpers --------------------------------------------------------------------

// The localised placeholder shown where a time is not yet known.
std::string timePlaceholder();
// Whether the locale's hour-cycle template ("j") carries no day period; yes when there is none.
bool usesTwentyFourHourTime();
bool usesTwentyFourHourTime(const std::string& locale);

// The shared import formatters ("yyyy-MM-dd HH:mm:ss" and "dd/MM/yyyy", machine formats in
// en_US_POSIX and the Gregorian calendar). Reads return a copy, so a replacement never changes a
// formatter a reader already holds.
DateFormatter hkImportDateFormatter();
void setHkImportDateFormatter(DateFormatter formatter);
DateFormatter hkImportDisplayDateFormatter();
void setHkImportDisplayDateFormatter(DateFormatter formatter);

// ---- Date-interval helpers ---------------------------------------------------------------------

// The clock times of `from` and `to` only, in that order ("10:30 PM – 6:45 AM").
std::optional<std::string> timeOnlyIntervalString(Date from, Date to,
                                                  platform::format::DateStyle timeStyle = platform::format::DateStyle::short_);
std::optional<std::string> timeOnlyIntervalString(Date from, Date to, platform::format::DateStyle timeStyle,
                                                  const std::string& locale);
// The same with a date template; the formatter keeps its default (the current) locale.
struct DateTemplate {
  std::string value;
};
std::optional<std::string> timeOnlyIntervalString(Date from, Date to, const DateTemplate& dateTemplate);
// Day and month of each moment ("Feb 28 – Mar 2"); the year is kept, so 29 February stays itself.
std::optional<std::string> dateOnlyIntervalString(Date from, Date to, const std::string& locale);

// ---- Duration-measurement helpers --------------------------------------------------------------

struct HoursAndMinutes {
  long long hours = 0;
  long long minutes = 0;
  bool operator==(const HoursAndMinutes&) const = default;
};
// Whole hours and the whole minutes left over; (0, 0) for a duration that is not finite or beyond
// the integer range.
HoursAndMinutes hoursAndMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsDurationWithAbbreviatedHoursAndMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsDurationWithBriefHoursAndMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsDurationWithFullHoursAndMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsDurationInMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsBriefDurationInMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsFullDurationInMinutes(const DurationMeasurement& duration);
std::optional<std::string> formattedAsBriefDurationInHours(const DurationMeasurement& duration);
// hours × 60 + minutes, in minutes.
DurationMeasurement durationFrom(long long hours, long long minutes);

// ---- Seconds formatter -------------------------------------------------------------------------

// A span of seconds by the date-components formatter; with `allowsOneLeadingZero` the text is padded
// and then loses one leading zero ("7:05" rather than "07:05", while "0:05" keeps its zero).
std::optional<std::string> formatted(
    TimeInterval seconds,
    platform::format::UnitsStyle style = platform::format::UnitsStyle::abbreviated,
    unsigned allowedUnits = platform::format::unitHour | platform::format::unitMinute,
    platform::format::ZeroFormattingBehavior zeroFormattingBehavior = platform::format::ZeroFormattingBehavior::default_,
    bool allowsOneLeadingZero = false);

// ---- Ready-made formatters of the widget views -------------------------------------------------

// Each member returns a new formatter in the current environment.
namespace WidgetStringFormatter {
platform::format::NumberFormatter percentageFormatter();
platform::format::NumberFormatter percentageFormatterVO();
platform::format::NumberFormatter percentageFormatterWithoutSymbol();
platform::format::NumberFormatter percentageFormatterVOWithoutSymbol();
platform::format::DurationFormatter durationFormatterWithMinutes();
platform::format::DurationFormatter durationFormatterWithMinutesShort();
platform::format::DurationFormatter durationFormatterVO();
platform::format::DurationFormatter durationFormatterOnlyHours();
DateFormatter dayOfWeekFormatter();
DateFormatter dayOfWeekFormatterVO();
platform::format::MeasurementFormatter measurementFormatter();
}  // namespace WidgetStringFormatter

}  // namespace glanceboard
