// The platform's JSON form of a date interval, {"start": seconds since 2001, "duration": seconds},
// shared by every record that carries one (the notification extensions compile it too).
#pragma once

#include <string>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "platform/json/Json.h"
#include "platform/time/Result.h"

namespace glanceboard::coding {

platform::json::Value encode(const DateInterval& interval);
// A negative duration is refused, as the platform refuses a reversed interval.
platform::Result<DateInterval> decodeDateInterval(const platform::json::Value& value, const std::string& path);

}  // namespace glanceboard::coding
