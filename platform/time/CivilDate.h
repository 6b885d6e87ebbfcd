// Proleptic Gregorian dates as days since 1970-01-01 and back: plain integer arithmetic for the
// readers and writers of fixed UTC formats, with no time zone, locale or calendar system behind it
// (those are platform/calendar's).
#pragma once

#include <cstdint>

namespace platform {

struct CivilDay {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
};

// Days from 1970-01-01 to the date (negative before it); months and days are taken as given.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);
// The date `days` after 1970-01-01.
CivilDay civilFromDays(std::int64_t days);
// The number of days of the month (1 to 12) in that year: the test of a date that must exist.
unsigned daysInMonth(std::int64_t year, unsigned month);

}  // namespace platform
