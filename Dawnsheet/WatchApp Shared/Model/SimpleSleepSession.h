// A compact summary of one session with the totals over a list of them, and one heart-rate reading.
//
// Both records code as the platform's default JSON coder does: keys equal the field names, every
// key required, dates in seconds since 2001-01-01 UTC, unknown keys ignored; a failure names the
// key path. The summary's `isDeleted` is stored, unlike the full record's, which is derived.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace dawnsheet {

using platform::Date;
using platform::TimeInterval;

// What a session summary offers: its bounds, time asleep, hidden flag and identifier.
template <typename T>
concept SleepSessionRepresentable = std::equality_comparable<T> && requires(const T& session) {
  { session.startTime } -> std::convertible_to<Date>;
  { session.endTime } -> std::convertible_to<Date>;
  { session.timeAsleep } -> std::convertible_to<TimeInterval>;
  { session.isDeleted } -> std::convertible_to<bool>;
  { session.identifier } -> std::convertible_to<std::string>;
  { std::hash<T>{}(session) } -> std::convertible_to<std::size_t>;
};

struct SimpleSleepSession {
  Date startTime;
  Date endTime;
  TimeInterval timeAsleep = 0;
  float quality = 0;
  bool isDeleted = false;
  std::string identifier;

  bool operator==(const SimpleSleepSession&) const = default;
};

std::size_t hashValue(const SimpleSleepSession& session);

// Weighted by time asleep, to two decimals; 0 for an empty list.
double averageQuality(std::span<const SimpleSleepSession> sessions);
TimeInterval totalTimeAsleep(std::span<const SimpleSleepSession> sessions);
// The time in bed (see `totalTimeInBed`).
TimeInterval totalDuration(std::span<const SimpleSleepSession> sessions);
// Sum of end minus start; a summary that ends before it starts adds nothing.
TimeInterval totalTimeInBed(std::span<const SimpleSleepSession> sessions);

// One heart-rate reading in beats per minute.
struct HeartRate {
  Date timestamp;
  std::int64_t value = 0;

  bool operator==(const HeartRate&) const = default;
};

namespace coding {

platform::json::Value encode(const SimpleSleepSession& session);
platform::Result<SimpleSleepSession> decodeSimpleSleepSession(const platform::json::Value& value,
                                                             const std::string& path = "");
platform::Result<SimpleSleepSession> parseSimpleSleepSession(std::string_view text);

platform::json::Value encode(const HeartRate& reading);
platform::Result<HeartRate> decodeHeartRate(const platform::json::Value& value, const std::string& path = "");

}  // namespace coding
}  // namespace dawnsheet

template <>
struct std::hash<dawnsheet::SimpleSleepSession> {
  std::size_t operator()(const dawnsheet::SimpleSleepSession& session) const { return dawnsheet::hashValue(session); }
};

static_assert(dawnsheet::SleepSessionRepresentable<dawnsheet::SimpleSleepSession>);
