// Date operations the engine uses to place its query windows, public to the host as well.
//
// The session's own time operations (pin, trim, limit) are members of `NocterraSleepSession`. These
// work on bare dates in the user's current calendar and time zone (`platform::Calendar::current()`):
// the sampling anchors widen a health-store query to whole clock hours, and the end of day closes
// the automatic scan's window. A clock time that a day skips resolves to the first instant after
// the gap, one it repeats to its first occurrence.
#pragma once

#include "platform/calendar/Calendar.h"
#include "platform/time/Date.h"

#include <optional>

namespace nocterra {

// other − self, in seconds.
inline platform::TimeInterval distance(platform::Date self, platform::Date to) { return to - self; }
// self + x seconds.
inline platform::Date advanced(platform::Date self, platform::TimeInterval by) { return self + by; }

// The start of the clock hour that contains the date: its day at h:00:00.
platform::Date samplingStartAnchor(platform::Date self);
// The first moment of the next clock hour: h + 1 on the same day, or 00:00 of the next day after 23.
platform::Date samplingEndAnchor(platform::Date self);
// The date's day at the components' hour, minute and second; from noon to 23:59 that same day, for
// an earlier hour (or one outside the 24) the following day. Nullopt when a component is missing
// or the calendar cannot form the date.
std::optional<platform::Date> dateRepresentingEndOfDay(platform::Date self, const platform::DateComponents& components);

}  // namespace nocterra
