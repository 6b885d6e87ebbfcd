/*
 * Hashes sessions, sums up lists of them and converts sessions and heart-rate readings to and from
 * JSON. The list functions read the span they are given and return 0 for an empty one. Each
 * encoder and its decoder share their key names, so a changed key has to change on both sides.
 * parseSimpleSleepSession goes from text to a JSON value and leaves the fields to
 * decodeSimpleSleepSession.
 */
#include "Dawnsheet/WatchApp Shared/Model/SimpleSleepSession.h"

#include <functional>

#include "Dawnsheet/WatchApp Shared/Model/QualityAverage.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace dawnsheet {

namespace json = platform::json;
using platform::Result;

// The fields mixed in here must all take part in equality too; otherwise two equal sessions could
// get different hashes and be missed in a hashed container.
std::size_t hashValue(const SimpleSleepSession& s) {
  std::size_t seed = std::hash<double>{}(s.startTime.timeIntervalSinceReferenceDate());
  // The shifted seed makes the position of a value matter, so the same values in another order
  // generally hash differently.
  const auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
  combine(std::hash<double>{}(s.endTime.timeIntervalSinceReferenceDate()));
  combine(std::hash<double>{}(s.timeAsleep));
  combine(std::hash<float>{}(s.quality));
  combine(s.isDeleted);
  combine(std::hash<std::string>{}(s.identifier));
  return seed;
}

// Longer nights count for more: 8 hours asleep at 0.9 and 4 hours at 0.6 give 0.6 + 0.2 = 0.8,
// where a plain mean would give 0.75.
double averageQuality(std::span<const SimpleSleepSession> sessions) {
  return detail::weightedAverageQuality(sessions, [](const SimpleSleepSession& session) { return session.timeAsleep; });
}

// isDeleted is not looked at here or in the other list functions; a caller that wants such
// sessions left out filters them first.
TimeInterval totalTimeAsleep(std::span<const SimpleSleepSession> sessions) {
  TimeInterval total = 0;
  for (const auto& session : sessions) total += session.timeAsleep;
  return total;
}

// Duration means the time in bed, not the time asleep.
TimeInterval totalDuration(std::span<const SimpleSleepSession> sessions) { return totalTimeInBed(sessions); }

TimeInterval totalTimeInBed(std::span<const SimpleSleepSession> sessions) {
  TimeInterval total = 0;
  for (const auto& session : sessions) {
    const TimeInterval inBed = session.endTime - session.startTime;
    // A session that ends before it starts adds nothing instead of reducing the sum: 8 hours and
    // -1 hour give 8, not 7.
    if (inBed > 0) total += inBed;
  }
  return total;
}

namespace coding {

json::Value encode(const SimpleSleepSession& s) {
  json::Value object = json::Value::object();
  json::set(object, "startTime", s.startTime);
  json::set(object, "endTime", s.endTime);
  json::set(object, "timeAsleep", s.timeAsleep);
  object["quality"] = glanceboard::coding::detail::encodeFloat(s.quality);
  json::set(object, "isDeleted", s.isDeleted);
  json::set(object, "identifier", s.identifier);
  return object;
}

// No field has a fallback here: all six keys are asked for, isDeleted included.
Result<SimpleSleepSession> decodeSimpleSleepSession(const json::Value& value, const std::string& path) {
  SimpleSleepSession s;
  GB_TRY(s.startTime, json::field<Date>(value, "startTime", path));
  GB_TRY(s.endTime, json::field<Date>(value, "endTime", path));
  GB_TRY(s.timeAsleep, json::field<double>(value, "timeAsleep", path));
  GB_TRY(s.quality, json::field<float>(value, "quality", path));
  GB_TRY(s.isDeleted, json::field<bool>(value, "isDeleted", path));
  GB_TRY(s.identifier, json::field<std::string>(value, "identifier", path));
  return s;
}

Result<SimpleSleepSession> parseSimpleSleepSession(std::string_view text) {
  json::Value document;
  GB_TRY(document, json::parse(text));
  return decodeSimpleSleepSession(document, "");
}

json::Value encode(const HeartRate& reading) {
  json::Value object = json::Value::object();
  json::set(object, "timestamp", reading.timestamp);
  json::set(object, "value", reading.value);
  return object;
}

// Reads the two keys that the encoder above writes, the value as a 64-bit whole number.
Result<HeartRate> decodeHeartRate(const json::Value& value, const std::string& path) {
  HeartRate reading;
  GB_TRY(reading.timestamp, json::field<Date>(value, "timestamp", path));
  GB_TRY(reading.value, json::field<std::int64_t>(value, "value", path));
  return reading;
}

}  // namespace coding
}  // namespace dawnsheet
