/*
 * Turns one tracking sensitivity and a table of per-key offsets into activity thresholds, and
 * works out the user's age from a birth year kept in the standard defaults. No threshold is
 * cached: each is computed from the fields on every call, so a changed sensitivity or offset
 * counts from the next read. The birth year path is static and independent of any configuration
 * object, running from the stored integer through a calendar date to the age.
 */
#include "engine/core/NTConfiguration.h"

#include "platform/defaults/Defaults.h"

#include <cmath>

namespace nocterra {

std::optional<MicrphoneSensitivityOption> microphoneSensitivityOptionFromRawValue(std::int64_t rawValue) {
  // The range is checked before the cast because an unlisted integer would become an enum value
  // that matches no case label.
  if (rawValue < 0 || rawValue > 3) {
    return std::nullopt;
  }
  return static_cast<MicrphoneSensitivityOption>(rawValue);
}

std::string_view caseName(MicrphoneSensitivityOption option) {
  switch (option) {
    case MicrphoneSensitivityOption::low:
      return "low";
    case MicrphoneSensitivityOption::medium:
      return "medium";
    case MicrphoneSensitivityOption::high:
      return "high";
    case MicrphoneSensitivityOption::undefined:
      return "undefined";
  }
  return "undefined";
}

std::vector<std::string>& NTConfiguration::SensitivityOffsetKey::allCases() {
  static std::vector<std::string> cases{"f1", "f2", "f3", "f4", "f5", "f6", "f7"};
  return cases;
}

NTConfiguration::NTConfiguration(double trackingSensitivity_, std::int64_t microphoneSensitivtySetting_)
    : astUsualBedTimeZone(platform::TimeZone::current()),
      sensitivityOffsets{{"f1", 0.0}, {"f2", 0.0}, {"f3", 0.0}, {"f4", 0.0}, {"f5", 0.0}, {"f6", 0.0}, {"f7", 0.0}},
      trackingSensitivity(trackingSensitivity_) {
  // Only 0, 1 and 2 name a setting; 3 and anything else is undefined.
  const auto option = microphoneSensitivityOptionFromRawValue(microphoneSensitivtySetting_);
  microphoneSensitivtySetting =
      option && *option != MicrphoneSensitivityOption::undefined ? *option : MicrphoneSensitivityOption::undefined;
}

// Undefined shares the medium values. A watch lowers medium and high, for example high from -35 to
// -45, while low stays at -20 either way.
float NTConfiguration::microphoneSensitivity(bool appleWatchUsed) const {
  switch (microphoneSensitivtySetting) {
    case MicrphoneSensitivityOption::low:
      return -20;
    case MicrphoneSensitivityOption::medium:
    case MicrphoneSensitivityOption::undefined:
      return appleWatchUsed ? -30 : -27;
    case MicrphoneSensitivityOption::high:
      return appleWatchUsed ? -45 : -35;
  }
  return appleWatchUsed ? -30 : -27;
}

std::optional<std::int64_t> NTConfiguration::yearOfBirth() {
  return platform::UserDefaults::standard().integer(std::string(yearOfBirthKey));
}

void NTConfiguration::setYearOfBirth(std::optional<std::int64_t> year) {
  auto& defaults = platform::UserDefaults::standard();
  // A failed write of the host's preference leaves the stored value as it was; nothing to report to.
  if (year) {
    (void)defaults.set(std::string(yearOfBirthKey), *year);
  } else {
    (void)defaults.removeObject(std::string(yearOfBirthKey));
  }
}

const platform::DateComponents& NTConfiguration::hourMinuteComponentsRepresentingEndOfDay() {
  static const platform::DateComponents components = [] {
    platform::DateComponents c;
    c.hour = 20;
    c.minute = 0;
    c.second = 0;
    c.timeZone = platform::TimeZone::current();
    return c;
  }();
  return components;
}

std::optional<platform::Date> NTConfiguration::dateOfBirth() {
  const auto year = yearOfBirth().value_or(0);
  // The bound also keeps the narrowing to int below lossless.
  if (year < -1000000 || year > 1000000) {
    return std::nullopt;  // beyond what the calendar forms
  }
  platform::DateComponents c;
  c.year = static_cast<int>(year);
  c.month = 1;
  c.day = 1;
  c.hour = 0;
  c.minute = 0;
  c.second = 0;
  return platform::Calendar::current().date(c);
}

double NTConfiguration::age() {
  const auto birth = dateOfBirth();
  const platform::Date now = platform::currentClock().now();
  if (!birth || !(*birth < now)) {
    return 0;
  }
  // Leap days are not taken out, so 30 calendar years with 7 leap days are 10957 days and give
  // about 30.02.
  return (now - *birth) / (24.0 * 3600.0 * 365.0);
}

double NTConfiguration::offset(std::string_view key) const {
  auto it = sensitivityOffsets.find(std::string(key));
  return it == sensitivityOffsets.end() ? 0.0 : it->second;
}

// These four are not clamped, so a large negative offset can take them below zero. With a
// sensitivity of 0.5 and zero offsets they are 4.5, 0.4, 5 and 2.
double NTConfiguration::thresholdF1() const { return 4 * trackingSensitivity + 2.5 + offset("f1"); }
double NTConfiguration::thresholdF2() const { return 0.6 * trackingSensitivity + 0.1 + offset("f2"); }
double NTConfiguration::thresholdF3() const { return 4 * trackingSensitivity + 3 + offset("f3"); }
double NTConfiguration::thresholdF5() const { return 2 * trackingSensitivity + 1 + offset("f5"); }

double NTConfiguration::activeEnergyChangeThreshold() const {
  const double value = 0.3 * trackingSensitivity + 0.15 + offset("f6");
  // NaN needs its own test because NaN < 0 is false and would otherwise pass through.
  return std::isnan(value) || value < 0 ? 0 : value;
}

double NTConfiguration::activeEnergyAwakeThreshold() const {
  const double value = absoluteAEThreshold_ + trackingSensitivity + offset("f7");
  return std::isnan(value) || value < 0.3 ? 0.3 : value;
}

double NTConfiguration::activeEnergyAwakeThreshold(platform::Date at) const {
  const double threshold = activeEnergyAwakeThreshold();
  if (!astUsualBedTime) {
    return threshold;
  }
  const auto calendar = platform::Calendar::current();
  const auto moment = calendar.components(at);
  const auto bed = calendar.components(*astUsualBedTime, astUsualBedTimeZone);
  const std::int64_t b = moment.hour.value_or(0) * 60 + moment.minute.value_or(0);
  const std::int64_t i = bed.hour.value_or(0) * 60 + bed.minute.value_or(0);
  const std::int64_t lead = detectionParameters_.decreasedSensitivityLeadingTimeInMinutes;
  // All values are minutes of the day, and the last two clauses catch the part of the window
  // beyond midnight. A 23:00 bed time gives i = 1380 and a window of 1260 to 1500, so the third
  // clause adds 0 to 60 and the window is 21:00 to 01:00. A 01:00 bed time gives -60 to 180, so
  // the second clause adds 1380 onwards, which is 23:00 to 03:00.
  const bool inside = (i - lead <= b && b <= i + lead) || (i - lead < 0 && 1440 + (i - lead) <= b && b <= 1440) ||
                      (i + lead >= 1440 && 0 <= b && b <= i + lead - 1440);
  // The 0.3 floor is applied before the coefficient, so the result can reach 0.27 inside the
  // window.
  return inside ? threshold * detectionParameters_.decreasedSensitivityCoefficient : threshold;
}

}  // namespace nocterra
