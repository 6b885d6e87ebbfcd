/*
 * Checks the JSON form of the records that widgets read: a night's session, its stage points and
 * the statistics for a day. A valid session text serves as the base; tests parse it, change a
 * field or two and look at the result or at the key path of the error. Further tests send records
 * through encode and decode and compare them for equality. Strictness differs by level: a bad
 * session field fails the session, while a stage point without a time stamp is only left out.
 */
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

namespace json = platform::json;
using test::Pinned;

json::Value parse(const char* text) { return json::parse(text).value(); }

// The numbers agree with each other: end minus start is 28800, the same as timeInBed, and the
// second awake interval starts 1200 seconds before the end. The edits below rely on these key
// names and on there being two stage points.
const char* kSession = R"({
  "identifier": "night-1", "startDate": 788918400, "endDate": 788947200,
  "startAwakeInterval": {"start": 788918400, "duration": 600},
  "endAwakeInterval": {"start": 788946000, "duration": 1200},
  "timeInBed": 28800, "timeAsleep": 25200, "quality": 0.82,
  "heartRateAverage": 58, "heartRateMax": 71, "heartRateMin": 49, "audioRecordingsCount": 3,
  "sleepStageDataPoints": [
    {"stage": 3, "timeStamp": 788918400, "date": "2026-01-01 00:00", "soundLevel": 0.5},
    {"stage": 0, "timeStamp": 788920000, "date": "2026-01-01 00:26", "soundLevel": 0.25}],
  "complicationDiagram": "AAEC",
  "timezone": {"identifier": "Europe/Berlin"}})";

TEST(WidgetSleepSession, DecodingTable) {
  using Edit = std::function<void(json::Value&)>;
  struct Case {
    const char* name;
    Edit edit;
    bool decodes;
    // Nested keys are joined by dots and list positions stand in brackets, as in
    // sleepStageDataPoints[1].stage. The path starts at the field because decoding is called with
    // an empty prefix.
    const char* errorAt;  // the key path of the failure
  };
  // Null counts as missing: it fails a required field and passes for an optional one. An optional
  // field that is present must still be valid, so a negative duration or broken base64 fails the
  // session.
  const Case cases[] = {
      {"as written", [](json::Value&) {}, true, ""},
      {"missing identifier", [](json::Value& v) { v.erase("identifier"); }, false, "identifier"},
      {"missing timezone", [](json::Value& v) { v.erase("timezone"); }, false, "timezone"},
      {"missing heart rate", [](json::Value& v) { v.erase("heartRateMin"); }, false, "heartRateMin"},
      {"null required", [](json::Value& v) { v["endDate"] = nullptr; }, false, "endDate"},
      {"missing optional", [](json::Value& v) { v.erase("startAwakeInterval"); v.erase("complicationDiagram"); }, true, ""},
      {"null optional", [](json::Value& v) { v["endAwakeInterval"] = nullptr; }, true, ""},
      {"date as string", [](json::Value& v) { v["startDate"] = "2026-01-01"; }, false, "startDate"},
      {"count not whole", [](json::Value& v) { v["audioRecordingsCount"] = 2.5; }, false, "audioRecordingsCount"},
      {"points not a list", [](json::Value& v) { v["sleepStageDataPoints"] = json::Value::object(); }, false, "sleepStageDataPoints"},
      {"unknown stage", [](json::Value& v) { v["sleepStageDataPoints"][1]["stage"] = 4; }, false, "sleepStageDataPoints[1].stage"},
      {"missing sound level", [](json::Value& v) { v["sleepStageDataPoints"][0].erase("soundLevel"); }, false, "sleepStageDataPoints[0].soundLevel"},
      {"unknown zone", [](json::Value& v) { v["timezone"]["identifier"] = "Mars/Olympus"; }, false, "timezone.identifier"},
      {"reversed awake interval", [](json::Value& v) { v["startAwakeInterval"]["duration"] = -5; }, false, "startAwakeInterval.duration"},
      {"bad base64", [](json::Value& v) { v["complicationDiagram"] = "!!"; }, false, "complicationDiagram"},
  };
  for (const Case& c : cases) {
    // The edit changes the value in place, so each case parses its own copy.
    json::Value value = parse(kSession);
    c.edit(value);
    auto decoded = coding::decodeSession(value, "");
    EXPECT_EQ(decoded.ok(), c.decodes) << c.name;
    // The error is read only after a failure, since a successful result has none to offer.
    if (!decoded.ok()) {
      EXPECT_EQ(decoded.error().where, c.errorAt) << c.name;
    }
  }
}

TEST(WidgetSleepSession, RoundTripAndDerivedValues) {
  Pinned pinned("Europe/Berlin", "en_US");
  auto decoded = coding::decodeSession(parse(kSession), "");
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  const WidgetSleepSession& session = decoded.value();
  EXPECT_FLOAT_EQ(session.quality, 0.82f);
  EXPECT_EQ(session.complicationDiagram, (json::Data{0, 1, 2}));
  EXPECT_EQ(session.sleepStageDataPoints.size(), 2u);
  EXPECT_EQ(session.interval(), (DateInterval{Date(788918400), 28800}));

  // The trip goes through serialized text and not just the value tree, so the writing and reading
  // of numbers is covered too.
  auto again = coding::decodeSession(json::parse(json::serialize(coding::encode(session)).value()).value(), "");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), session);
  // Equal sessions must have equal hashes, or lookups in hashed containers would miss them.
  EXPECT_EQ(hashValue(again.value()), hashValue(session));
  // Single-precision numbers are written in their shortest form, as the platform writes them.
  EXPECT_NE(json::serialize(coding::encode(session)).value().find("\"quality\":0.82,"), std::string::npos);

  WidgetSleepSession reversed = session;
  // An end 100 seconds before the start gives an interval of one second from the start, never a
  // negative length.
  reversed.endDate = reversed.startDate - 100;
  EXPECT_EQ(reversed.interval(), (DateInterval{session.startDate, 1}));

  WidgetSleepSession bare;
  bare.timezone = {"UTC"};
  const json::Value written = coding::encode(bare);
  // Empty optional fields of a session leave no key behind, unlike the stage point further down,
  // which writes null.
  EXPECT_FALSE(written.contains("startAwakeInterval"));
  EXPECT_FALSE(written.contains("complicationDiagram"));
  EXPECT_EQ(written["timezone"], parse(R"({"identifier":"UTC"})"));
}

TEST(CodableSleepStageDataPoint, APointWithoutTimeStampIsDroppedNotTheNight) {
  // The third argument pins the present moment to Date(1000), which is what actualTimeStamp()
  // returns when a point has no stamp of its own.
  Pinned pinned("Europe/Berlin", "de_DE", Date(1000));
  const CodableSleepStageDataPoint stampless{SleepStage::rem, std::nullopt, 0.5f};
  const json::Value written = coding::encode(stampless);
  EXPECT_EQ(written.dump(), R"({"stage":2,"timeStamp":null,"date":null,"soundLevel":0.5})");
  EXPECT_EQ(stampless.actualTimeStamp(), Date(1000));

  json::Value session = parse(kSession);
  session["sleepStageDataPoints"].push_back(written);
  // Now the first of three points lacks the key and the last has a null stamp. Both are dropped,
  // which leaves only the deep sleep point from the middle.
  session["sleepStageDataPoints"][0].erase("timeStamp");
  auto decoded = coding::decodeSession(session, "");
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  ASSERT_EQ(decoded.value().sleepStageDataPoints.size(), 1u);
  EXPECT_EQ(decoded.value().sleepStageDataPoints[0].stage, SleepStage::deepSleep);

  // The "date" text is a machine format: Gregorian digits whatever the user's calendar.
  const CodableSleepStageDataPoint stamped{SleepStage::awake, test::wall("Europe/Berlin", 2026, 3, 29, 3, 5), 0};
  EXPECT_EQ(stamped.dateString(), "2026-03-29 03:05");
  Pinned thai("Asia/Bangkok", "th_TH");
  // The instant is the same but the text follows the current zone: 03:05 in Berlin's summer time
  // is 01:05 UTC, and Bangkok is seven hours ahead of that.
  EXPECT_EQ(stamped.dateString(), "2026-03-29 08:05");
}

TEST(WidgetStatisticsForDay, DecodingAndIdentifiers) {
  auto days = coding::decodeStatistics(parse(R"([
    {"date": 788918400, "statistics": {"sleepQuality": 0.8, "timeAsleep": 25000, "timeInBed": 27000}, "id": "A1B2C3D4-E"},
    {"date": 789004800, "statistics": null, "id": "F"}])"));
  ASSERT_TRUE(days.ok()) << days.error().describe();
  EXPECT_EQ(days.value()[0].statistics->timeAsleep, 25000);
  // A day with null statistics is kept as a day without figures.
  EXPECT_FALSE(days.value()[1].statistics);
  EXPECT_EQ(days.value()[1].id, "F");

  // A list is taken whole or not at all: an entry without an id fails it, and so do statistics
  // with only one of their three figures. A lone object in place of a list is refused as well.
  EXPECT_FALSE(coding::decodeStatistics(parse(R"([{"date": 1, "id": "x"}, {"date": 2}])")).ok());
  EXPECT_FALSE(coding::decodeStatistics(parse(R"([{"date": 1, "statistics": {"sleepQuality": 1}, "id": "x"}])")).ok());
  EXPECT_FALSE(coding::decodeStatistics(parse(R"({"date": 1, "id": "x"})")).ok());

  std::set<std::string> ids;
  for (int i = 0; i < 50; ++i) {
    const WidgetStatisticsForDay day(Date(0), std::nullopt);
    // This must stop the test on failure, because the next check reads the character at index 8.
    ASSERT_EQ(day.id.size(), 10u);
    EXPECT_EQ(day.id[8], '-');
    EXPECT_EQ(day.id.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
    ids.insert(day.id);
  }
  // A set swallows duplicates, so 50 entries mean that no generated id came up twice.
  EXPECT_EQ(ids.size(), 50u);
  const std::vector<WidgetStatisticsForDay> week = {WidgetStatisticsForDay(Date(5), WidgetStatisticsForDay::Statistics{0.5, 1, 2})};
  // The generated id is written and read back like the other fields; otherwise the two weeks would
  // not be equal.
  EXPECT_EQ(coding::decodeStatistics(coding::encode(week)).value(), week);
}

}  // namespace
}  // namespace glanceboard
