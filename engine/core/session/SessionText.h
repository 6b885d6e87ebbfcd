// Texts and clock arithmetic of the manual session's log lines: numbers as the platform prints
// them, dates in the user's medium styles, the next occurrence of an alarm's clock time, and the
// console lines the session prints beside its log.
#pragma once

#include "platform/time/Date.h"

#include <optional>
#include <string>

namespace nocterra::sessiontext {

// A 64-bit float in its shortest round-trip form with at least one fractional digit ("600.0").
std::string numberText(double value);
// "true" or "false".
std::string boolText(bool value);
// The value truncated toward zero, as a whole number; non-finite or out-of-range values read "nan",
// "inf" or "-inf" and the clamped bound, never undefined behaviour.
std::string truncatedWholeNumberText(double value);
// Medium date style with medium (resp. short) time style, in the current locale and time zone.
std::string mediumDateMediumTime(platform::Date date);
std::string mediumDateShortTime(platform::Date date);
// The first moment after `after` whose hour and minute (current calendar and zone) are those of
// `clockTime`, seconds zero; a skipped clock time resolves forward, a repeated one to its first
// occurrence. Nothing when the calendar finds none.
std::optional<platform::Date> nextOccurrenceOfClockTime(platform::Date clockTime, platform::Date after);
// The date's default description: "2026-03-10 23:00:00 +0000" (UTC).
std::string defaultDateText(platform::Date date);
// Path of the scan report of the date's day in the Diagnostics folder (the file need not exist).
std::string scanReportPath(platform::Date date);
// One line on the engine's console sink (standard output by default).
void consoleLine(const std::string& line);

}  // namespace nocterra::sessiontext
