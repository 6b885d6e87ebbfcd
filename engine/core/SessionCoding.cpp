/*
 * Turns a session into a JSON object and rebuilds one from it. The writer stores derived figures
 * such as stage times and quality along with the recorded facts, but not the audio clips or the
 * host's handle. The reader returns at once on a bad start or end, then gathers the optional
 * fields through a shared error slot that is checked once, and takes the stage entries last. The
 * caller has to recompute the derived figures afterwards, since the reader leaves them at zero.
 */
#include "engine/core/SessionCoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nocterra {
namespace {

namespace json = platform::json;

platform::json::Value entryJson(const NocterraSleepStageEntry& entry) {
  return {{"timestamp", entry.timestamp.timeIntervalSinceReferenceDate()},
          {"sleepStage", rawValue(entry.sleepStage)},
          {"soundLevel", entry.soundLevel}};
}

// Returns the fallback both for an absent field and for a failed read, so the result counts only
// while `error` stays empty. This lets decodeSession read several fields in a row and check once.
template <typename T>
T valueOr(const platform::Result<std::optional<T>>& result, T fallback, std::optional<platform::Error>& error) {
  if (!result) {
    // The earliest failure is kept, so the error names the first bad field in reading order.
    if (!error) error = result.error();
    return fallback;
  }
  return result.value().value_or(fallback);
}

}  // namespace

platform::json::Value encodeSession(const NocterraSleepSession& session) {
  platform::json::Value entries = platform::json::Value::array();
  if (session.sleepStageEntries) {
    for (const auto& entry : *session.sleepStageEntries) entries.push_back(entryJson(entry));
  }
  platform::json::Value json = {
      {"startTime", session.startTime.timeIntervalSinceReferenceDate()},
      {"endTime", session.endTime.timeIntervalSinceReferenceDate()},
      {"timezone", session.timezone.identifier()},
      {"grossMotionsInSession", session.grossMotionsInSession},
      {"sessionIsNap", session.sessionIsNap},
      {"numberOfAwakenings", session.numberOfAwakenings},
      {"timeAwake", session.timeAwake},
      {"timeInLightSleep", session.timeInLightSleep},
      {"timeInDeepSleep", session.timeInDeepSleep},
      {"timeInREMSleep", session.timeInREMSleep},
      {"timeAwakeUntilStopping", session.timeAwakeUntilStopping},
      {"timeToSleep", session.timeToSleep},
      {"usedAppleHealthData", session.usedAppleHealthData},
      {"automaticSession", session.automaticSession},
      {"quality", session.quality},
      {"usedAppleHealthNativeSleepAnalysis", session.usedAppleHealthNativeSleepAnalysis},
      {"nocterraVersionUsed", session.nocterraVersionUsed}};
  // Left out when there is no staging, while an empty list is written as an empty array, so
  // reading back keeps the two apart.
  if (session.sleepStageEntries) json["sleepStageEntries"] = entries;
  return json;
}

platform::Result<NocterraSleepSession> decodeSession(const json::Value& document) {
  if (!document.is_object()) {
    return platform::Error{"expected a JSON object", "(root)"};
  }
  auto start = json::field<platform::Date>(document, "startTime");
  if (!start) return start.error();
  auto end = json::field<platform::Date>(document, "endTime");
  if (!end) return end.error();

  std::optional<platform::Error> error;
  NocterraSleepSession session;
  session.startTime = start.value();
  session.endTime = end.value();
  // A zone of the wrong type also falls back to "GMT" here; its error waits in `error` for the
  // check below.
  const std::string zone = valueOr<std::string>(json::optionalField<std::string>(document, "timezone"), "GMT", error);
  auto timezone = platform::TimeZone::named(zone);
  if (!timezone) {
    return platform::Error{"unknown time zone \"" + zone + "\"", "timezone"};
  }
  session.timezone = *timezone;
  session.automaticSession = valueOr(json::optionalField<bool>(document, "automaticSession"), false, error);
  session.sessionIsNap = valueOr(json::optionalField<bool>(document, "sessionIsNap"), false, error);
  session.usedAppleHealthData = valueOr(json::optionalField<bool>(document, "usedAppleHealthData"), false, error);
  session.grossMotionsInSession =
      valueOr<std::int64_t>(json::optionalField<std::int64_t>(document, "grossMotionsInSession"), 0, error);
  session.nocterraVersionUsed =
      valueOr<std::string>(json::optionalField<std::string>(document, "nocterraVersionUsed"), "", error);
  if (error) return *error;

  // An explicit null counts as absent and leaves the entries unset.
  if (auto it = document.find("sleepStageEntries"); it != document.end() && !it->is_null()) {
    if (!it->is_array()) {
      return platform::Error{"type mismatch: expected an array", "sleepStageEntries"};
    }
    std::vector<NocterraSleepStageEntry> entries;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string path = "sleepStageEntries[" + std::to_string(i) + "]";
      const json::Value& item = (*it)[i];
      auto timestamp = json::field<platform::Date>(item, "timestamp", path);
      if (!timestamp) return timestamp.error();
      auto raw = json::field<std::int64_t>(item, "sleepStage", path);
      if (!raw) return raw.error();
      // Checked before the entry is built: a raw 4 in the third entry fails with the path
      // "sleepStageEntries[2].sleepStage".
      auto stage = sleepStageFromRawValue(raw.value());
      if (!stage) {
        return platform::Error{"data corrupted: a stage is 0 to 3", path + ".sleepStage"};
      }
      auto sound = json::optionalField<float>(item, "soundLevel", path);
      if (!sound) return sound.error();
      entries.emplace_back(timestamp.value(), *stage, sound.value().value_or(0.0f));
    }
    // Stored in document order; the stage arithmetic sorts a copy of its own.
    session.sleepStageEntries = std::move(entries);
  }
  // Quality is still 0 here, so an automatic session of acceptable length validates as
  // `zeroQuality` until its figures are recomputed.
  return session;
}

}  // namespace nocterra
