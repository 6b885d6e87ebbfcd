/*
 * Implements the sleep session and statistics day records and their JSON coding. Encoders nest: a
 * list encodes its records, and a session encodes its stage points, awake intervals and time zone.
 * Decoders follow the same tree and pass a key path down, so an error raised deep inside comes
 * back through GB_TRY with its full location. A stage point has a third outcome besides value and
 * error, which lets a session skip it and carry on. A day's identifier is generated when the day
 * is built in code and kept as stored when it is decoded.
 */
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"

#include <cmath>
#include <functional>

#include "Glanceboard/Shared/Foundation Types/CalendarSupport.h"
#include "Glanceboard/Shared/Foundation Types/Identifiers.h"
#include "Glanceboard/Shared/Sleep Data/CodingSupport.h"

namespace glanceboard {

namespace json = platform::json;
using platform::Error;
using platform::Result;

std::optional<std::string> CodableSleepStageDataPoint::dateString() const {
  if (!timeStamp) return std::nullopt;
  return DateFormatter::machine("yyyy-MM-dd HH:mm").string(*timeStamp);
}

// Without a time stamp the result follows the clock, so two calls on the same point can differ.
Date CodableSleepStageDataPoint::actualTimeStamp() const {
  return timeStamp ? *timeStamp : platform::currentClock().now();
}

// A start equal to the end is kept as an interval of length 0. With a start at 100 s and an end at
// 90 s the result starts at 100 s and lasts 1 s, so the duration is not negative.
DateInterval WidgetSleepSession::interval() const {
  if (startDate <= endDate) return DateInterval{startDate, endDate - startDate};
  return DateInterval{startDate, 1};
}

namespace {

// The shifts make the result depend on the order of the calls, so swapping two fields gives a
// different seed in general. The arithmetic is unsigned and may wrap.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }
std::size_t hashOf(double value) { return std::hash<double>{}(value); }

}  // namespace

// Follows the fields that `operator==` compares, so equal sessions get equal hashes. A field added
// to the record should be mixed in here too. Different sessions can still collide, so a matching
// hash does not prove equality.
std::size_t hashValue(const WidgetSleepSession& session) {
  std::size_t seed = std::hash<std::string>{}(session.identifier);
  combine(seed, hashOf(session.startDate.timeIntervalSinceReferenceDate()));
  combine(seed, hashOf(session.endDate.timeIntervalSinceReferenceDate()));
  for (const auto& interval : {session.startAwakeInterval, session.endAwakeInterval}) {
    // Presence is mixed in before the contents, so an interval at the start and none at the end is
    // told apart from the reverse.
    combine(seed, interval.has_value());
    if (interval) {
      combine(seed, hashOf(interval->start.timeIntervalSinceReferenceDate()));
      combine(seed, hashOf(interval->duration));
    }
  }
  for (double value : {session.timeInBed, session.timeAsleep, static_cast<double>(session.quality),
                       session.heartRateAverage, session.heartRateMax, session.heartRateMin}) {
    combine(seed, hashOf(value));
  }
  combine(seed, std::hash<std::int64_t>{}(session.audioRecordingsCount));
  for (const auto& point : session.sleepStageDataPoints) {
    combine(seed, static_cast<std::size_t>(point.stage));
    // A missing time stamp mixes in 0 instead of being skipped, so each point contributes the same
    // number of steps.
    combine(seed, point.timeStamp ? hashOf(point.timeStamp->timeIntervalSinceReferenceDate()) : 0);
    combine(seed, hashOf(static_cast<double>(point.soundLevel)));
  }
  // The bytes are mixed in one at a time, so the cost grows with the size of the diagram. An
  // absent diagram and an empty one both add nothing here, though `operator==` tells them apart.
  if (session.complicationDiagram) {
    for (std::uint8_t byte : *session.complicationDiagram) combine(seed, byte);
  }
  combine(seed, std::hash<std::string>{}(session.timezone.identifier));
  return seed;
}

// In the usual UUID layout, 10 characters are the first eight hex digits, the hyphen and one more
// digit, so nine digits carry the randomness.
std::string makeStatisticsDayIdentifier() { return makeUUIDString().substr(0, 10); }

// Since `id` takes part in `operator==`, two days built this way from the same date and statistics
// normally compare unequal. Use the three-argument form to keep an identifier.
WidgetStatisticsForDay::WidgetStatisticsForDay(Date day, std::optional<Statistics> stats)
    : WidgetStatisticsForDay(day, std::move(stats), makeStatisticsDayIdentifier()) {}

WidgetStatisticsForDay::WidgetStatisticsForDay(Date day, std::optional<Statistics> stats, std::string identifier)
    : date(day), statistics(std::move(stats)), id(std::move(identifier)) {}

namespace coding {

using detail::elementPath;
using detail::optionalRecord;
using detail::requiredRecord;

json::Value encode(const TimeZoneIdentifier& zone) {
  json::Value object = json::Value::object();
  json::set(object, "identifier", zone.identifier);
  return object;
}

// The identifier must name a zone known on this system. An unknown one is an error, which fails
// the session that carries it and the list around that session.
Result<TimeZoneIdentifier> decodeTimeZone(const json::Value& value, const std::string& path) {
  std::string identifier;
  GB_TRY(identifier, json::field<std::string>(value, "identifier", path));
  if (!isKnownTimeZone(identifier)) {
    return Error{"unknown time zone identifier \"" + identifier + "\"", json::memberPath(path, "identifier")};
  }
  return TimeZoneIdentifier{identifier};
}

json::Value encode(const CodableSleepStageDataPoint& point) {
  json::Value object = json::Value::object();
  json::set(object, "stage", rawValue(point.stage));
  // Unlike the optionals of a session, a missing time stamp is written as an explicit null, and so
  // is the text derived from it.
  object["timeStamp"] = point.timeStamp ? json::encode(*point.timeStamp) : json::Value(nullptr);
  const auto text = point.dateString();
  // The text is output only: decoding ignores "date" and takes the moment from "timeStamp".
  object["date"] = text ? json::Value(*text) : json::Value(nullptr);
  // Goes through the shortest decimal form, so a level of 0.84f is written as 0.84 and not with
  // the digits of its widened double.
  object["soundLevel"] = detail::encodeFloat(point.soundLevel);
  return object;
}

// Three outcomes: an error for a malformed point, nullopt for a point to drop, or the point
// itself. Callers must check the Result first and the optional inside it second.
Result<std::optional<CodableSleepStageDataPoint>> decodeDataPoint(const json::Value& value, const std::string& path) {
  CodableSleepStageDataPoint point;
  std::int64_t raw = 0;
  GB_TRY(raw, json::field<std::int64_t>(value, "stage", path));
  const auto stage = sleepStageFromRawValue(raw);
  if (!stage) return Error{"unknown sleep stage " + std::to_string(raw), json::memberPath(path, "stage")};
  point.stage = *stage;
  std::optional<Date> timeStamp;
  GB_TRY(timeStamp, json::optionalField<Date>(value, "timeStamp", path));
  GB_TRY(point.soundLevel, json::field<float>(value, "soundLevel", path));
  // Checked last on purpose of order: an unknown stage or a bad sound level is still an error,
  // even in a point that would be dropped for lacking a time stamp.
  if (!timeStamp) return std::optional<CodableSleepStageDataPoint>();
  point.timeStamp = timeStamp;
  return std::optional<CodableSleepStageDataPoint>(point);
}

json::Value encode(const WidgetSleepSession& session) {
  json::Value object = json::Value::object();
  json::set(object, "identifier", session.identifier);
  json::set(object, "startDate", session.startDate);
  json::set(object, "endDate", session.endDate);
  if (session.startAwakeInterval) object["startAwakeInterval"] = encode(*session.startAwakeInterval);
  if (session.endAwakeInterval) object["endAwakeInterval"] = encode(*session.endAwakeInterval);
  json::set(object, "timeInBed", session.timeInBed);
  json::set(object, "timeAsleep", session.timeAsleep);
  object["quality"] = detail::encodeFloat(session.quality);
  json::set(object, "heartRateAverage", session.heartRateAverage);
  json::set(object, "heartRateMax", session.heartRateMax);
  json::set(object, "heartRateMin", session.heartRateMin);
  json::set(object, "audioRecordingsCount", session.audioRecordingsCount);
  json::Value points = json::Value::array();
  // Points without a time stamp are written too but dropped on decoding, so a session holding one
  // does not come back equal.
  for (const auto& point : session.sleepStageDataPoints) points.push_back(encode(point));
  object["sleepStageDataPoints"] = std::move(points);
  json::setOptional(object, "complicationDiagram", session.complicationDiagram);
  object["timezone"] = encode(session.timezone);
  return object;
}


// Works through the keys in a fixed order, so when several are wrong the error names the first one
// read here. The partly filled session is then discarded.
Result<WidgetSleepSession> decodeSession(const json::Value& value, const std::string& path) {
  json::Value object;
  GB_TRY(object, detail::asObject(value, path));
  WidgetSleepSession session;
  GB_TRY(session.identifier, json::field<std::string>(object, "identifier", path));
  GB_TRY(session.startDate, json::field<Date>(object, "startDate", path));
  GB_TRY(session.endDate, json::field<Date>(object, "endDate", path));
  GB_TRY(session.startAwakeInterval, optionalRecord<DateInterval>(object, "startAwakeInterval", path, decodeDateInterval));
  GB_TRY(session.endAwakeInterval, optionalRecord<DateInterval>(object, "endAwakeInterval", path, decodeDateInterval));
  GB_TRY(session.timeInBed, json::field<double>(object, "timeInBed", path));
  GB_TRY(session.timeAsleep, json::field<double>(object, "timeAsleep", path));
  GB_TRY(session.quality, json::field<float>(object, "quality", path));
  GB_TRY(session.heartRateAverage, json::field<double>(object, "heartRateAverage", path));
  GB_TRY(session.heartRateMax, json::field<double>(object, "heartRateMax", path));
  GB_TRY(session.heartRateMin, json::field<double>(object, "heartRateMin", path));
  GB_TRY(session.audioRecordingsCount, json::field<std::int64_t>(object, "audioRecordingsCount", path));
  json::Value points;
  // The array is required but may be empty: a missing key or null is an error, while [] gives a
  // night without points.
  GB_TRY(points, requiredRecord<json::Value>(object, "sleepStageDataPoints", path, detail::asArray));
  const std::string pointsPath = json::memberPath(path, "sleepStageDataPoints");
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::optional<CodableSleepStageDataPoint> point;
    // The index counts positions in the JSON array, including dropped points, so "[3]" in an error
    // is the fourth stored element and not the fourth kept one.
    GB_TRY(point, decodeDataPoint(points[i], elementPath(pointsPath, i)));
    if (point) session.sleepStageDataPoints.push_back(*point);
  }
  GB_TRY(session.complicationDiagram, json::optionalField<json::Data>(object, "complicationDiagram", path));
  GB_TRY(session.timezone, requiredRecord<TimeZoneIdentifier>(object, "timezone", path, decodeTimeZone));
  return session;
}

json::Value encode(const WidgetStatisticsForDay& day) {
  json::Value object = json::Value::object();
  json::set(object, "date", day.date);
  // A day without statistics leaves the key out, and the decoder reads that back as nullopt.
  if (day.statistics) {
    json::Value stats = json::Value::object();
    json::set(stats, "sleepQuality", day.statistics->sleepQuality);
    json::set(stats, "timeAsleep", day.statistics->timeAsleep);
    json::set(stats, "timeInBed", day.statistics->timeInBed);
    object["statistics"] = std::move(stats);
  }
  json::set(object, "id", day.id);
  return object;
}

namespace {

Result<WidgetStatisticsForDay::Statistics> decodeDayStatistics(const json::Value& value, const std::string& path) {
  WidgetStatisticsForDay::Statistics stats;
  GB_TRY(stats.sleepQuality, json::field<double>(value, "sleepQuality", path));
  GB_TRY(stats.timeAsleep, json::field<double>(value, "timeAsleep", path));
  GB_TRY(stats.timeInBed, json::field<double>(value, "timeInBed", path));
  return stats;
}

}  // namespace

// The record has no default constructor, so the members are decoded into locals and the day is
// built at the end. Passing `id` on keeps the stored identifier; the two-argument constructor
// would generate a new one.
Result<WidgetStatisticsForDay> decodeStatisticsDay(const json::Value& value, const std::string& path) {
  json::Value object;
  GB_TRY(object, detail::asObject(value, path));
  Date date;
  GB_TRY(date, json::field<Date>(object, "date", path));
  std::optional<WidgetStatisticsForDay::Statistics> statistics;
  GB_TRY(statistics, optionalRecord<WidgetStatisticsForDay::Statistics>(object, "statistics", path, decodeDayStatistics));
  std::string id;
  GB_TRY(id, json::field<std::string>(object, "id", path));
  return WidgetStatisticsForDay(date, statistics, id);
}

json::Value encode(const std::vector<WidgetSleepSession>& sessions) {
  json::Value list = json::Value::array();
  for (const auto& session : sessions) list.push_back(encode(session));
  return list;
}

json::Value encode(const std::vector<WidgetStatisticsForDay>& days) {
  json::Value list = json::Value::array();
  for (const auto& day : days) list.push_back(encode(day));
  return list;
}

namespace {

// Shared by both list decoders. `T` is named by the caller because it cannot be deduced from the
// arguments. Elements are moved in one by one, so `T` needs no default constructor, which GB_TRY
// would require for its already declared target.
template <typename T, typename Decoder>
Result<std::vector<T>> decodeList(const json::Value& value, Decoder decoder) {
  if (!value.is_array()) return Error{"type mismatch: expected an array", "(root)"};
  std::vector<T> list;
  list.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The list is the root, so the path starts empty and the second element is reported as "[1]".
    auto element = decoder(value[i], elementPath("", i));
    if (!element) return element.error();
    list.push_back(std::move(element).value());
  }
  return list;
}

}  // namespace

// The decoders have distinct names, unlike the overloaded `encode`, so one can be passed as a
// plain function without a cast.
Result<std::vector<WidgetSleepSession>> decodeSessions(const json::Value& value) {
  return decodeList<WidgetSleepSession>(value, decodeSession);
}

// An empty array gives an empty list and not an error, so callers can tell a week without days
// from unreadable data.
Result<std::vector<WidgetStatisticsForDay>> decodeStatistics(const json::Value& value) {
  return decodeList<WidgetStatisticsForDay>(value, decodeStatisticsDay);
}

}  // namespace coding
}  // namespace glanceboard
