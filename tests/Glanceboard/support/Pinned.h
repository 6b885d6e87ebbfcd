// Test support: pins the clock, time zone and locale that the widget helpers read, and builds
// moments from wall-clock readings.
#pragma once

#include <memory>
#include <string>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "platform/time/Date.h"

namespace glanceboard::test {

// The moment that reads y-m-d h:mi:s in `zone` (first pass of a repeated hour).
inline Date wall(const std::string& zone, int y, int m, int d, int h = 0, int mi = 0, double s = 0) {
  const Calendar calendar = gregorianCalendar(zone, "en_US");
  const int whole = static_cast<int>(s);
  Date date = *calendar.date(DateComponents{.year = y, .month = m, .day = d, .hour = h, .minute = mi, .second = whole});
  return date + (s - whole);
}

// Pins zone, locale and "now" for the lifetime of the object.
class Pinned {
 public:
  Pinned(std::string zone, std::string locale, Date now = Date(0))
      : clock_(std::make_shared<platform::VirtualClock>(now)) {
    setCurrentEnvironment({std::move(zone), std::move(locale)});
    platform::installClock(clock_);
  }
  ~Pinned() {
    platform::installClock(nullptr);
    resetCurrentEnvironment();
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;

  platform::VirtualClock& clock() { return *clock_; }
  void setNow(Date date) {
    clock_ = std::make_shared<platform::VirtualClock>(date);
    platform::installClock(clock_);
  }

 private:
  std::shared_ptr<platform::VirtualClock> clock_;
};

}  // namespace glanceboard::test
