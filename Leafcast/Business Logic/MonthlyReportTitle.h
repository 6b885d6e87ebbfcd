// The monthly report's title: the month and the year of a date as two strings, year first (with
// its counter character) for Japanese, Chinese and Korean, month first otherwise; and the
// duration-formatter conveniences of the discover notifications.
//
// Month and year are read in the generator's time zone, the current one unless given: the monthly
// report passes the zone its report was made for, so a date near a month boundary keeps its month.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/format/Format.h"
#include "platform/time/Date.h"

namespace leafcast {

class DiscoverMonthlyReportTitleGenerator {
 public:
  // The current locale and time zone when not given.
  explicit DiscoverMonthlyReportTitleGenerator(std::optional<std::string> locale = std::nullopt,
                                               std::optional<std::string> timeZone = std::nullopt);

  const std::string& locale() const { return locale_; }
  // (first, second) in display order.
  std::pair<std::string, std::string> generateTitle(platform::Date date) const;
  bool shouldUseYearMonthFormat() const;
  std::string computeYearString(platform::Date date) const;
  std::string computeMonthString(platform::Date date) const;

 private:
  std::string languageCode() const;

  std::string locale_;
  std::string timeZone_;
};

namespace durations {
platform::format::DurationFormatter hourAndMinuteAbrreviatedFormatter();
platform::format::DurationFormatter hourAndMinuteVOFormatter();
// The abbreviated text of 11 h 11 min and 1 h 1 min with every digit replaced by "-".
std::string hoursAndMinutesTemplateString();
std::string singleDigitHourAndMinTemplateString();
}  // namespace durations

}  // namespace leafcast
