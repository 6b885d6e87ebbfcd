/*
 * Checks how the four kinds of discover notification are carried in a user-info dictionary, where
 * the model is JSON stored as data under "model". Most tests decode, either from handwritten JSON
 * passed through carrying() or from what dictionary() made of a model, and then compare the fields
 * or the error text. Missing optional fields are accepted, whereas a missing required field or a
 * wrong type is an error. The last two tests follow a decoded or assigned report date into its
 * title and picture name.
 */
#include "Leafcast/Models/DiscoverModels.h"

#include <gtest/gtest.h>

#include "Leafcast/StringTables.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
using glanceboard::test::Pinned;
using glanceboard::test::wall;

// Puts the document in as raw data without going through an encoder, so a test can leave out or
// mistype a field that a real model would write correctly.
notifications::StringKeyedUserInfo carrying(const std::string& document) {
  return {{"model", notifications::UserInfoValue(json::Data(document.begin(), document.end()))}};
}

TEST(NotificationType, OnlyOneToFour) {
  for (std::int64_t raw : {0, 5, -1, 100}) EXPECT_FALSE(notificationTypeFromRawValue(raw)) << raw;
  EXPECT_EQ(notificationTypeFromRawValue(1), NotificationType::discoverSleepTip);
  EXPECT_EQ(notificationTypeFromRawValue(4), NotificationType::discoverReport);
}

TEST(DiscoverModels, ModelThatIsNotDataIsKeyNotFound) {
  // The text is valid JSON, but a string is not data, so it counts as if the key were absent.
  const notifications::StringKeyedUserInfo asText{{"model", notifications::UserInfoValue(std::string("{}"))}};
  EXPECT_EQ(rich_notification::fromDictionary<DiscoverTipNotificationModel>(asText).error().message, "keyNotFound");
  EXPECT_EQ(rich_notification::fromDictionary<DiscoverTipNotificationModel>({}).error().message, "keyNotFound");
}

TEST(DiscoverModels, TipWithoutImageRoundTripsWithoutImageKeys) {
  Pinned pinned("UTC", "en_US");
  const auto tip = DiscoverTipNotificationModel::make("T", "B", "H", "F", "tip-1");
  const auto dict = dictionary(tip);
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->size(), 1u);  // only "model": the sender adds the kind
  const json::Value encoded = tip.encode();
  // An unset image leaves its keys out entirely; they are not written as null.
  EXPECT_FALSE(encoded.contains("image"));
  EXPECT_FALSE(encoded.contains("imageURL"));
  auto extra = *dict;
  // Keys beside "model" are ignored, so the full dictionary of a delivered notification can be
  // decoded as it is.
  extra.emplace("notificationType", notifications::UserInfoValue(1));
  extra.emplace("somethingElse", notifications::UserInfoValue("x"));
  EXPECT_EQ(rich_notification::fromDictionary<DiscoverTipNotificationModel>(extra).value(), tip);
  EXPECT_EQ(DiscoverTipNotificationModel::actions().front().identifier, "markAsRead");
}

TEST(DiscoverModels, MinimalInsightAndFlagsById) {
  auto minimal = rich_notification::fromDictionary<DiscoverInsightNotificationModel>(
      carrying(R"({"header": "H", "footer": "F", "badgeTitle": "New", "insightId": 42})"));
  ASSERT_TRUE(minimal.ok()) << minimal.error().message;
  EXPECT_FALSE(minimal.value().payload);
  EXPECT_FALSE(minimal.value().title);
  EXPECT_FALSE(minimal.value().bodyStrings);
  EXPECT_FALSE(minimal.value().classicBody);
  EXPECT_FALSE(minimal.value().darkBody);
  EXPECT_FALSE(minimal.value().insight());

  struct Flags {
    std::int64_t id;
    bool note, trend, bedtime;
  };
  // Ids 3 and 28 are the two note kinds, 27 is the trend and 29 the bedtime; id 1, the calories
  // insight, sets none of the flags.
  for (const Flags& f : {Flags{1, false, false, false}, Flags{3, true, false, false}, Flags{27, false, true, false},
                         Flags{28, true, false, false}, Flags{29, false, false, true}}) {
    DiscoverInsightNotificationModel model;
    model.insightId = f.id;
    EXPECT_EQ(model.isNoteInsight(), f.note) << f.id;
    EXPECT_EQ(model.isSleepDurationTrendInsight(), f.trend) << f.id;
    EXPECT_EQ(model.isOptimalBedtimeInsight(), f.bedtime) << f.id;
  }
  DiscoverInsightNotificationModel bedtime;
  bedtime.insightId = 29;
  // The id alone marks the kind but provides no bedtime, so the data stays empty.
  EXPECT_FALSE(bedtime.optimalBedtimeData());
}

TEST(DiscoverModels, WrongTypesFailWithTheKeyPath) {
  const auto badId = rich_notification::fromDictionary<DiscoverInsightNotificationModel>(
      carrying(R"({"header": "H", "footer": "F", "badgeTitle": "New", "insightId": "3"})"));
  ASSERT_FALSE(badId.ok());
  EXPECT_NE(badId.error().message.find("insightId"), std::string::npos);
  EXPECT_FALSE(rich_notification::fromDictionary<DiscoverReportNotificationModel>(
                   carrying(R"({"header": "H", "badgeTitle": "B", "reportDate": "0", "body": "b", "watchTitle": "w"})"))
                   .ok());
  const auto noCompletion = rich_notification::fromDictionary<DiscoverChallengeNotificationModel>(
      carrying(R"({"header": "H", "badgeTitle": "B", "title": "T", "viewResultText": "V", "description": "D"})"));
  ASSERT_FALSE(noCompletion.ok());
  // A missing field starts with the same word as a missing model, and the details follow it.
  EXPECT_EQ(noCompletion.error().message.rfind("keyNotFound", 0), 0u);
  EXPECT_FALSE(rich_notification::fromDictionary<DiscoverTipNotificationModel>(carrying("not json")).ok());
}

TEST(DiscoverModels, InsightSenderFillsBodiesThatRoundTrip) {
  Pinned pinned("UTC", "en_US");
  registerLeafcastStringTables();
  // Neither the footer nor the bodies are passed in: the sender builds them from the registered
  // string tables, one body for each appearance, so the receiver can choose between them.
  const auto model = DiscoverInsightNotificationModel::make("2100-87", "Insight", "New", 1);
  ASSERT_TRUE(model.classicBody);
  ASSERT_TRUE(model.darkBody);
  EXPECT_EQ(model.footer, "Open the app to see all your insights");
  const auto decoded = rich_notification::fromDictionary<DiscoverInsightNotificationModel>(*dictionary(model));
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  // Equality covers the styled bodies too, so their colours and fonts must survive the coding.
  EXPECT_EQ(decoded.value(), model);
}

TEST(DiscoverModels, ReportDateZeroAndTheMonthOfItsPicture) {
  // Los Angeles is behind UTC, so a month taken from the local time zone would give December 2000.
  Pinned pinned("America/Los_Angeles", "en_US");
  const auto report = rich_notification::fromDictionary<DiscoverReportNotificationModel>(
      carrying(R"({"header": "H", "badgeTitle": "B", "reportDate": 0, "body": "b", "watchTitle": "w"})"));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.value().reportDate, platform::Date(0));
  // 1 January 2001 00:00 UTC is still December in Los Angeles; the report's month is January.
  EXPECT_EQ(report.value().backgroundImageName(), "report_background1");
  EXPECT_EQ(report.value().title().first, "January");
  EXPECT_EQ(report.value().title().second, "2001");
}

// The month becomes part of an asset name, so it must be written as a plain 3 even where the
// locale formats numbers with other digits. It must also be the Gregorian month: in the Persian
// calendar this date falls in month 12.
TEST(DiscoverModels, PictureNameUsesTheCalendarMonthNotLocaleDigits) {
  DiscoverReportNotificationModel report;
  report.reportDate = wall("UTC", 2025, 3, 15, 12);
  for (const char* locale : {"en_US", "ar_EG", "fa_IR", "hi_IN@numbers=deva"}) {
    Pinned pinned("Asia/Tehran", locale);
    EXPECT_EQ(report.backgroundImageName(), "report_background3") << locale;
  }
  // The title does follow the locale, and Japanese puts the year first.
  Pinned pinned("UTC", "ja_JP");
  EXPECT_EQ(report.title().first, "2025\u5E74");
}

}  // namespace
}  // namespace leafcast
