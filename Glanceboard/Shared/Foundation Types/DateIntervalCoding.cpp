#include "Glanceboard/Shared/Foundation Types/DateIntervalCoding.h"

#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace glanceboard::coding {

namespace json = platform::json;
using platform::Date;
using platform::Error;
using platform::Result;

json::Value encode(const DateInterval& interval) {
  json::Value object = json::Value::object();
  json::set(object, "start", interval.start);
  json::set(object, "duration", interval.duration);
  return object;
}

Result<DateInterval> decodeDateInterval(const json::Value& value, const std::string& path) {
  DateInterval interval;
  GB_TRY(interval.start, json::field<Date>(value, "start", path));
  GB_TRY(interval.duration, json::field<double>(value, "duration", path));
  // The platform refuses a reversed interval; here it is bad data, not a crash.
  if (interval.duration < 0) return Error{"negative duration", json::memberPath(path, "duration")};
  return interval;
}

}  // namespace glanceboard::coding
