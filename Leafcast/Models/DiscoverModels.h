// The four payload records of the discover notifications (sleep tip, insight, challenge, monthly
// report) with their JSON form, the sender's constructors and actions, and the derived values the
// views read.
//
// JSON keys are the field names; required fields must be present with the right type, optional
// ones may be absent or null and are left out when encoding. Dates are seconds since 2001-01-01
// UTC, raw data Base64, a URL its absolute string, a styled body the coded form of `AttributedText`.
//
// The monthly report covers a calendar month as the host application reckons it, in UTC: its month
// (title and picture) is read in UTC whatever the device's zone, and its picture is named with the
// calendar's month number, never with the locale's digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Leafcast/Business Logic/AttributedText.h"
#include "Leafcast/Business Logic/DiscoverInsight.h"
#include "Leafcast/Models/NotificationConstants.h"
#include "platform/notifications/Notifications.h"

namespace leafcast {

struct DiscoverTipNotificationModel {
  std::string title;
  std::string body;
  std::string header;
  std::string footer;
  std::string uniqueIdentifier;
  std::optional<platform::json::Data> image;
  std::optional<std::string> imageURL;

  static DiscoverTipNotificationModel make(std::string title, std::string body, std::string header, std::string footer,
                                           std::string uniqueIdentifier);
  static std::vector<platform::notifications::NotificationAction> actions();

  static platform::Result<DiscoverTipNotificationModel> decode(const platform::json::Value& value);
  platform::json::Value encode() const;
  bool operator==(const DiscoverTipNotificationModel&) const = default;
};

struct DiscoverInsightNotificationModel {
  std::optional<std::string> payload;
  std::string header;
  std::string footer;
  std::optional<std::string> title;
  std::string badgeTitle;
  std::int64_t insightId = 0;
  std::optional<std::vector<std::string>> bodyStrings;
  std::optional<AttributedText> classicBody;
  std::optional<AttributedText> darkBody;

  // The sender's constructor: footer, title and both bodies from the insight kind.
  static DiscoverInsightNotificationModel make(std::optional<std::string> payload, std::string header,
                                               std::string badgeTitle, std::int64_t insightId);
  static std::vector<platform::notifications::NotificationAction> actions();

  std::optional<DiscoverInsight> insight() const { return insight::fromRawValue(insightId); }
  bool isOptimalBedtimeInsight() const { return insightId == 29; }
  bool isSleepDurationTrendInsight() const { return insightId == 27; }
  bool isNoteInsight() const { return insightId == 3 || insightId == 28; }
  std::optional<std::string> optimalBedtimeData() const;
  std::optional<SignificantSleepDurationTrendData> significantSleepDurationData() const;
  DiscoverNoteDetail noteDetails() const { return DiscoverNoteDetail(payload, insightId == 3); }

  static platform::Result<DiscoverInsightNotificationModel> decode(const platform::json::Value& value);
  platform::json::Value encode() const;
  bool operator==(const DiscoverInsightNotificationModel&) const = default;
};

struct DiscoverChallengeNotificationModel {
  std::string header;
  std::string badgeTitle;
  std::string title;
  std::string viewResultText;
  std::string description;
  bool isCompleted = false;

  static std::vector<platform::notifications::NotificationAction> actions();
  static std::vector<platform::notifications::NotificationAction> challengeCompletedAction();

  static platform::Result<DiscoverChallengeNotificationModel> decode(const platform::json::Value& value);
  platform::json::Value encode() const;
  bool operator==(const DiscoverChallengeNotificationModel&) const = default;
};

struct DiscoverReportNotificationModel {
  // The zone in which a report's month is reckoned.
  static constexpr const char* reportTimeZone = "UTC";

  std::string header;
  std::string badgeTitle;
  platform::Date reportDate;
  std::string body;
  std::string watchTitle;

  static std::vector<platform::notifications::NotificationAction> actions();

  // Month and year in display order for the current locale.
  std::pair<std::string, std::string> title() const;
  // "report_background1" to "report_background12".
  std::string backgroundImageName() const;

  static platform::Result<DiscoverReportNotificationModel> decode(const platform::json::Value& value);
  platform::json::Value encode() const;
  bool operator==(const DiscoverReportNotificationModel&) const = default;
};

// {"model": the record's JSON document}; none when encoding fails.
template <typename Record>
std::optional<platform::notifications::StringKeyedUserInfo> dictionary(const Record& record) {
  return rich_notification::dictionaryOf(record.encode());
}

}  // namespace leafcast
