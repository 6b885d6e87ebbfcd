/*
 * Builds the month and year texts of a monthly report title in the order the language expects,
 * along with hour-and-minute formatters and their dashed placeholders. The title generator fixes
 * its locale and time zone when constructed, while the duration functions read the current locale
 * at each call.
 */
#include "Leafcast/Business Logic/MonthlyReportTitle.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"

namespace leafcast {

namespace format = platform::format;

DiscoverMonthlyReportTitleGenerator::DiscoverMonthlyReportTitleGenerator(std::optional<std::string> locale,
                                                                         std::optional<std::string> timeZone) {
  const glanceboard::CalendarEnvironment environment = glanceboard::currentEnvironment();
  // Each value falls back on its own, so a caller may fix the locale and leave the time zone to
  // the environment.
  locale_ = locale.value_or(environment.locale);
  timeZone_ = timeZone.value_or(environment.timeZone);
}

std::string DiscoverMonthlyReportTitleGenerator::languageCode() const {
  // The language part of an ICU identifier: "ja" of "ja_JP", "zh" of "zh-Hant_TW"; none for "_JP".
  const std::size_t end = locale_.find_first_of("_-@");
  // Without a separator `end` is npos and substr takes the whole identifier.
  std::string code = locale_.substr(0, end);
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // "root" is ICU's name for the locale without a language, so it counts as none.
  return code == "root" ? "" : code;
}

bool DiscoverMonthlyReportTitleGenerator::shouldUseYearMonthFormat() const {
  const std::string code = languageCode();
  return code == "ja" || code == "zh" || code == "ko";
}

std::string DiscoverMonthlyReportTitleGenerator::computeMonthString(platform::Date date) const {
  glanceboard::DateFormatter formatter{.locale = locale_, .timeZone = timeZone_, .dateFormat = "MMMM"};
  return formatter.string(date);
}

std::string DiscoverMonthlyReportTitleGenerator::computeYearString(platform::Date date) const {
  const std::string code = languageCode();
  std::string pattern = "yyyy";
  if (code == "ja" || code == "zh") pattern = "yyyy\u5E74";
  if (code == "ko") pattern = "yyyy\uB144";
  glanceboard::DateFormatter formatter{.locale = locale_, .timeZone = timeZone_, .dateFormat = pattern};
  return formatter.string(date);
}

// The pair is in display order, not month then year: `first` is the year for "ja" and the month
// for "en".
std::pair<std::string, std::string> DiscoverMonthlyReportTitleGenerator::generateTitle(platform::Date date) const {
  std::string month = computeMonthString(date);
  std::string year = computeYearString(date);
  if (shouldUseYearMonthFormat()) return {std::move(year), std::move(month)};
  return {std::move(month), std::move(year)};
}

namespace durations {

namespace {

format::DurationFormatter hoursAndMinutes(format::UnitsStyle style) {
  format::DurationFormatter formatter;
  formatter.locale = glanceboard::currentEnvironment().locale;
  formatter.unitsStyle = style;
  formatter.allowedUnits = format::unitHour | format::unitMinute;
  return formatter;
}

// Formats n hours and n minutes, then turns each digit into a hyphen, which keeps the locale's own
// unit names and spacing. If English gives "11h 11m", the result is "--h --m".
std::string placeholder(std::int64_t n) {
  const auto text = hourAndMinuteAbrreviatedFormatter().string(format::DurationComponents{.hour = n, .minute = n});
  if (!text) return "";
  // Working on code points lets u_isdigit recognise digits of other scripts, which take several
  // bytes in UTF-8; each becomes one hyphen.
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(*text);
  icu::UnicodeString result;
  for (int32_t i = 0; i < unicode.length();) {
    const UChar32 c = unicode.char32At(i);
    if (u_isdigit(c)) {
      result.append(static_cast<UChar>(u'-'));
    } else {
      result.append(c);
    }
    // Advances two units past a surrogate pair, so it is read once.
    i += U16_LENGTH(c);
  }
  std::string out;
  result.toUTF8String(out);
  return out;
}

}  // namespace

format::DurationFormatter hourAndMinuteAbrreviatedFormatter() { return hoursAndMinutes(format::UnitsStyle::abbreviated); }
format::DurationFormatter hourAndMinuteVOFormatter() { return hoursAndMinutes(format::UnitsStyle::spellOut); }
// 11 puts two digits in both fields; the 1 used below puts one.
std::string hoursAndMinutesTemplateString() { return placeholder(11); }
std::string singleDigitHourAndMinTemplateString() { return placeholder(1); }

}  // namespace durations
}  // namespace leafcast
