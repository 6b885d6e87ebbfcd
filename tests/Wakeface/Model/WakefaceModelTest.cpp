/*
 * Checks the model in both directions: decoding it from a notification's user info, and building
 * it from a session interval and zone. The decoding tests edit one valid JSON document and look at
 * success or at the exact error text. The building tests pin the device's zone and locale first,
 * because the texts depend on both.
 */
#include "Wakeface/WakefaceModel.h"

#include <gtest/gtest.h>

#include <functional>

#include "Wakeface/StringTables.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace wakeface {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
using glanceboard::test::wall;
using platform::Date;

const char* kModel = R"({"nativeTitle": "T", "nativeBody": "B", "notificationBody": "B \nL",
  "sessionInterval": {"start": 788914800, "duration": 28800}, "sessionIdentifier": "s1",
  "sessionTimeZoneId": "Europe/Berlin", "title": "Sleep session", "subtitle": "23:00 – 07:00",
  "body": "1 January 2026"})";

// The document goes in as raw bytes under "model"; the same JSON stored as a string is rejected.
notifications::StringKeyedUserInfo carrying(const std::string& document) {
  return {{"model", notifications::UserInfoValue(json::Data(document.begin(), document.end()))}};
}

TEST(WakefaceModel, DecodingTable) {
  using Edit = std::function<void(json::Value&)>;
  struct Case {
    const char* name;
    Edit edit;
    bool decodes;
  };
  const Case cases[] = {
      {"as sent", [](json::Value&) {}, true},
      {"unknown key", [](json::Value& v) { v["mood"] = 3; }, true},
      {"no session identifier", [](json::Value& v) { v.erase("sessionIdentifier"); }, false},
      {"body not text", [](json::Value& v) { v["body"] = 1; }, false},
      {"negative duration", [](json::Value& v) { v["sessionInterval"]["duration"] = -1; }, false},
      {"zero duration", [](json::Value& v) { v["sessionInterval"]["duration"] = 0; }, true},
      {"interval without start", [](json::Value& v) { v["sessionInterval"].erase("start"); }, false},
  };
  for (const Case& c : cases) {
    // Parsed anew for each case, so one case's edit can't leak into the next.
    json::Value value = json::parse(kModel).value();
    c.edit(value);
    EXPECT_EQ(WakefaceModel::fromDictionary(carrying(json::serialize(value).value())).ok(), c.decodes) << c.name;
  }
  auto decoded = WakefaceModel::fromDictionary(carrying(kModel));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().bottomText(), "B");
  const auto again = decoded.value().dictionary();
  ASSERT_TRUE(again);
  // Encoding and decoding again must give an equal model, so no compared field is lost on the way.
  EXPECT_EQ(WakefaceModel::fromDictionary(*again).value(), decoded.value());
}

TEST(WakefaceModel, ErrorDescriptionsQuoteNoPayload) {
  const std::string keyNotFound = "The operation couldn\u2019t be completed. (Wakeface.WakefaceModel.DecodeError error 0.)";
  // The JSON as text, not data, is no model at all.
  const notifications::StringKeyedUserInfo asText{{"model", notifications::UserInfoValue(std::string(kModel))}};
  EXPECT_EQ(WakefaceModel::fromDictionary(asText).error().message, keyNotFound);
  // A missing entry and one of the wrong type give the same error.
  EXPECT_EQ(WakefaceModel::fromDictionary({}).error().message, keyNotFound);
  EXPECT_EQ(localizedDescription(WakefaceModel::DecodeError::keyNotFound), keyNotFound);

  // Cut off after the first pair, so parsing fails while a recognisable value is already in the
  // input.
  const std::string secret = R"({"nativeTitle": "my secret mood text", )";
  const auto broken = WakefaceModel::fromDictionary(carrying(secret));
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().message, "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
  EXPECT_EQ(broken.error().describe().find("secret"), std::string::npos);
  json::Value missing = json::parse(kModel).value();
  // The JSON is valid here but lacks a required key, which gives a different message from broken
  // JSON.
  missing.erase("title");
  EXPECT_EQ(WakefaceModel::fromDictionary(carrying(json::serialize(missing).value())).error().message,
            "The data couldn\u2019t be read because it is missing.");
}

TEST(WakefaceModel, BuilderFollowsTheSessionsZone) {
  // The device is set to another zone than the session, so Berlin times in the result can only
  // come from the session's zone.
  glanceboard::test::Pinned pinned("America/New_York", "en_US");
  registerWakefaceStringTables();
  // 23:30 to 07:15 in Berlin, across midnight and two days apart.
  const Date start = wall("Europe/Berlin", 2026, 3, 1, 23, 30);
  const Date end = wall("Europe/Berlin", 2026, 3, 3, 7, 15);
  const WakefaceModel berlin = WakefaceModel::make({start, end - start}, "s1", "Europe/Berlin");
  // Only clock times appear, although the session spans more than a day. The escapes are a narrow
  // no-break space before AM and PM and thin spaces around the en dash.
  EXPECT_EQ(berlin.subtitle, "11:30\u202fPM\u2009\u2013\u20097:15\u202fAM");
  // The body is the day on which the session ends, not the day it starts.
  EXPECT_EQ(berlin.body, "March 3, 2026");
  EXPECT_EQ(berlin.nativeTitle, "\u2600\uFE0F Wake-up mood");
  EXPECT_EQ(berlin.notificationBody, "How do you feel this morning? \n\u2299 Tap or long-press to reply");
  EXPECT_EQ(berlin.title, "Sleep session");
  EXPECT_EQ(berlin.sessionIdentifier, "s1");

  // An unknown zone falls back to the device's (New York: six hours earlier).
  const WakefaceModel unknown = WakefaceModel::make({start, end - start}, "s1", "Mars/Olympus");
  // 23:30 and 07:15 in Berlin are 17:30 and 01:15 in New York. The end is still on 3 March there,
  // so the date alone wouldn't show the fallback.
  EXPECT_EQ(unknown.subtitle, "5:30\u202fPM\u2009\u2013\u20091:15\u202fAM");
  EXPECT_EQ(unknown.body, "March 3, 2026");
  // This session ends at 03:00 in Berlin, which is 21:00 on 2 March in New York, so here the
  // fallback changes the date too.
  const WakefaceModel early = WakefaceModel::make({wall("Europe/Berlin", 2026, 3, 3, 2, 0), 3600}, "s", "");
  EXPECT_EQ(early.body, "March 2, 2026");
}

TEST(WakefaceModel, BuilderInGerman) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "de_DE");
  registerWakefaceStringTables();
  const Date start = wall("Europe/Berlin", 2026, 3, 1, 23, 30);
  // 27900 seconds are 7 hours 45 minutes, so 23:30 on 1 March ends at 07:15 on 2 March.
  const WakefaceModel model = WakefaceModel::make({start, 27900}, "s1", "Europe/Berlin");
  // The German pattern uses the 24-hour clock, no spaces around the dash and a single "Uhr" at the
  // end.
  EXPECT_EQ(model.subtitle, "23:30\u201307:15 Uhr");
  EXPECT_EQ(model.body, "2. März 2026");
}

}  // namespace
}  // namespace wakeface
