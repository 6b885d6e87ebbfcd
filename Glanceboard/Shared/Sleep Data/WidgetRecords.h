// The records the host application leaves in the shared defaults for the widgets: finished nights
// (`WidgetSleepSession`), the days of the current week (`WidgetStatisticsForDay`) and the points of
// a night's stage curve (`CodableSleepStageDataPoint`), with their JSON coding.
//
// The JSON is what the platform's default encoder writes: keys equal the field names, dates are
// seconds since 2001-01-01 UTC, raw data is Base64, a time zone is {"identifier": "..."}, a date
// interval {"start": ..., "duration": ...}, a stage its raw value. Decoding is strict per record
// (a missing required key or a wrong type fails it, and with it the list that holds it), with one
// exception: a stage point without a time stamp is dropped from its night and the other points
// are kept. Errors name the key path that failed. Records are plain values, safe to copy anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "Glanceboard/Shared/Foundation Types/DateIntervalCoding.h"
#include "Glanceboard/Shared/Sleep Data/SleepStage.h"
#include "platform/json/Json.h"
#include "platform/time/Result.h"

namespace glanceboard {

using platform::Date;
using platform::TimeInterval;

// A time zone as the records carry it: its identifier.
struct TimeZoneIdentifier {
  std::string identifier;
  bool operator==(const TimeZoneIdentifier&) const = default;
};

// One point of a night's stage curve: the stage from `timeStamp` on.
struct CodableSleepStageDataPoint {
  SleepStage stage = SleepStage::awake;
  std::optional<Date> timeStamp;
  float soundLevel = 0;

  // `timeStamp` as "yyyy-MM-dd HH:mm" in the current zone (a machine format: en_US_POSIX, Gregorian).
  std::optional<std::string> dateString() const;
  // `timeStamp`, or the present moment when it has none.
  Date actualTimeStamp() const;

  bool operator==(const CodableSleepStageDataPoint&) const = default;
};

// One finished sleep session.
struct WidgetSleepSession {
  std::string identifier;
  Date startDate;
  Date endDate;
  std::optional<DateInterval> startAwakeInterval;
  std::optional<DateInterval> endAwakeInterval;
  double timeInBed = 0;
  double timeAsleep = 0;
  float quality = 0;
  double heartRateAverage = 0;
  double heartRateMax = 0;
  double heartRateMin = 0;
  std::int64_t audioRecordingsCount = 0;
  std::vector<CodableSleepStageDataPoint> sleepStageDataPoints;
  std::optional<platform::json::Data> complicationDiagram;
  TimeZoneIdentifier timezone;

  // From start to end; 1 second from the start when the start lies after the end.
  DateInterval interval() const;

  bool operator==(const WidgetSleepSession&) const = default;
};

// A hash over every stored field, as the store logs it.
std::size_t hashValue(const WidgetSleepSession& session);

// The statistics of one calendar day of the current week.
struct WidgetStatisticsForDay {
  struct Statistics {
    double sleepQuality = 0;
    double timeAsleep = 0;
    double timeInBed = 0;
    bool operator==(const Statistics&) const = default;
  };

  Date date;
  std::optional<Statistics> statistics;
  std::string id;

  // A day built in code gets a new `id`: the first 10 characters of a random upper-case UUID.
  WidgetStatisticsForDay(Date day, std::optional<Statistics> stats);
  WidgetStatisticsForDay(Date day, std::optional<Statistics> stats, std::string identifier);

  bool operator==(const WidgetStatisticsForDay&) const = default;
};

// A new 10-character identifier for a statistics day.
std::string makeStatisticsDayIdentifier();

// ---- JSON coding -------------------------------------------------------------------------------

namespace coding {

platform::json::Value encode(const TimeZoneIdentifier& zone);
platform::Result<TimeZoneIdentifier> decodeTimeZone(const platform::json::Value& value, const std::string& path);

platform::json::Value encode(const CodableSleepStageDataPoint& point);
// A point without a time stamp (missing or null) decodes as nullopt: a point to drop.
platform::Result<std::optional<CodableSleepStageDataPoint>> decodeDataPoint(const platform::json::Value& value,
                                                                            const std::string& path);

platform::json::Value encode(const WidgetSleepSession& session);
platform::Result<WidgetSleepSession> decodeSession(const platform::json::Value& value, const std::string& path);

platform::json::Value encode(const WidgetStatisticsForDay& day);
platform::Result<WidgetStatisticsForDay> decodeStatisticsDay(const platform::json::Value& value,
                                                             const std::string& path);

// Lists as the store keeps them: one failing element fails the list.
platform::json::Value encode(const std::vector<WidgetSleepSession>& sessions);
platform::Result<std::vector<WidgetSleepSession>> decodeSessions(const platform::json::Value& value);
platform::json::Value encode(const std::vector<WidgetStatisticsForDay>& days);
platform::Result<std::vector<WidgetStatisticsForDay>> decodeStatistics(const platform::json::Value& value);

}  // namespace coding
}  // namespace glanceboard
