// What the host application, which posts the discover notifications, and this extension, which
// shows them, share: the kinds, the user-info keys, categories, thread, sound and action names, and
// the way a payload record is read out of and written into a user-info dictionary.
//
// User-info of a discover notification: "notificationType" → the kind's integer (1 to 4), "model" →
// the record's JSON document as raw data. Reading fails with "keyNotFound" when "model" is missing
// or not raw data, and with the decoder's description (key path included, payload never quoted)
// when the document does not decode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/json/Json.h"
#include "platform/notifications/UserInfo.h"

namespace leafcast {

enum class NotificationType : std::int64_t {
  discoverSleepTip = 1,
  discoverInsight = 2,
  discoverChallenge = 3,
  discoverReport = 4,
};

// None for 0, negatives and 5 upwards.
std::optional<NotificationType> notificationTypeFromRawValue(std::int64_t rawValue);

enum class DecodeError : std::uint8_t { keyNotFound };
inline std::string description(DecodeError) { return "keyNotFound"; }

struct NotificationConstants {
  NotificationConstants() = delete;
  static constexpr const char* notificationTypeKey = "notificationType";
  static constexpr const char* notificationUserInfoKey = "model";
  static constexpr const char* discoverNotificationIdentifier = "discoverIdentifier-sleepContent";
  static constexpr const char* discoverInsightNotificationIdentifier = "discoverIdentifier-insight";
  static constexpr const char* discoverChallengeNotificationIdentifier = "discoverIdentifier-challenge";
  static constexpr const char* discoverReportNotificationIdentifier = "discoverIdentifier-report";
  static constexpr const char* threadIdentifier = "sleepTipThread";
  static constexpr const char* notificationSoundName = "sleep-tip.aif";
  static constexpr const char* actionIdentifierMarkAsRead = "markAsRead";
  static constexpr const char* actionIdentifierLearnMore = "learnMore";
  static constexpr const char* actionIdentifierViewResult = "viewResult";
};

namespace rich_notification {

// The platform's wording of a decoding failure, with the key path; the payload is never quoted.
std::string decodingDescription(const platform::Error& error);

// The raw data under "model", or the keyNotFound failure.
platform::Result<platform::json::Value> modelDocument(const platform::notifications::StringKeyedUserInfo& dict);

// `Record` provides `static Result<Record> decode(const json::Value&)` and `json::Value encode() const`.
template <typename Record>
platform::Result<Record> fromDictionary(const platform::notifications::StringKeyedUserInfo& dict) {
  auto document = modelDocument(dict);
  if (!document) return document.error();
  auto record = Record::decode(document.value());
  if (!record) return platform::Error{decodingDescription(record.error()), record.error().where};
  return record;
}

std::optional<platform::notifications::StringKeyedUserInfo> dictionaryOf(const platform::json::Value& document);

}  // namespace rich_notification
}  // namespace leafcast
