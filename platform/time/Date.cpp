/*
 * Converts between day counts and calendar dates with integer arithmetic, writes dates as UTC
 * text, and tells the time. Date::description splits the seconds since 1970 into a day and a time
 * of day, then has civilFromDays name the day. The virtual clock moves forward by atomic compare
 * and exchange, without a lock; the process-wide clock is a shared pointer behind a mutex, with a
 * static system clock used while it is null.
 */
#include "platform/time/Date.h"

#include "platform/time/CivilDate.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years run from March, so a leap day falls at the end of its year. For 1970-01-01 the year
  // becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  // Rounds down for negative years, so yoe stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

CivilDay civilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  CivilDay civil;
  civil.day = doy - (153 * mp + 2) / 5 + 1;
  civil.month = mp < 10 ? mp + 3 : mp - 9;
  civil.year = static_cast<std::int64_t>(yoe) + era * 400 + (civil.month <= 2 ? 1 : 0);
  return civil;
}

std::string Date::description() const {
  const double seconds = timeIntervalSince1970();
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) {
    return "nan";
  }
  const auto whole = static_cast<std::int64_t>(std::floor(seconds));
  std::int64_t days = whole / 86400;
  std::int64_t rest = whole % 86400;
  // Division truncates toward zero: 1.5 seconds before 1970 floors to -2, giving rest 86398 and
  // day -1, so 1969-12-31 23:59:58.
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  const CivilDay civil = civilFromDays(days);
  if (civil.year < 0 || civil.year > 9999) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld:%02lld +0000",
                  static_cast<long long>(civil.year), civil.month, civil.day, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest % 3600 / 60), static_cast<long long>(rest % 60));
    return buffer;
  }
  // Four-digit years, all a night's logs name, without the cost of a formatted print: the same text.
  std::string text = "0000-00-00 00:00:00 +0000";
  const auto digits = [&text](std::size_t at, std::size_t width, std::int64_t value) {
    for (std::size_t i = width; i-- > 0; value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
  };
  digits(0, 4, civil.year);
  digits(5, 2, civil.month);
  digits(8, 2, civil.day);
  digits(11, 2, rest / 3600);
  digits(14, 2, rest % 3600 / 60);
  digits(17, 2, rest % 60);
  return text;
}

Date SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return Date::fromUnix(std::chrono::duration<double>(since).count());
}

void VirtualClock::advance(TimeInterval interval) {
  if (interval <= 0) {
    return;
  }
  double current = now_.load();
  // A failed exchange reloads current, so the sum is taken afresh and no concurrent step is lost.
  while (!now_.compare_exchange_weak(current, current + interval)) {
  }
}

void VirtualClock::setNow(Date date) {
  double current = now_.load();
  const double target = date.timeIntervalSinceReferenceDate();
  // Stops as soon as another thread has moved the clock to the target or beyond.
  while (target > current && !now_.compare_exchange_weak(current, target)) {
  }
}

namespace {
std::mutex& clockMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<Clock>& installedClock() {
  static std::shared_ptr<Clock> clock;
  return clock;
}
}  // namespace

Clock& currentClock() {
  static SystemClock systemClock;
  std::lock_guard lock(clockMutex());
  auto& installed = installedClock();
  return installed ? *installed : systemClock;
}

std::shared_ptr<Clock> installClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(clockMutex());
  // After the swap the parameter holds the earlier clock, which passes to the caller.
  std::swap(installedClock(), clock);
  return clock;
}

}  // namespace platform
