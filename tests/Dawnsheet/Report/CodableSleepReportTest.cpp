/*
 * Checks how a notification payload becomes a sleep report and back, and what the report derives
 * from its fields. A JSON text is parsed, turned into string-keyed user info and handed to the
 * decoder; the table tests edit that JSON first and compare the path named by the error. Later
 * tests cover the error details kept for a payload that is not valid JSON, the localized texts,
 * the row vocabulary and the decoding of the embedded image. Tests that compare localized texts
 * pin zone and locale and register the string tables beforehand.
 */
#include "Dawnsheet/CodableSleepReport.h"

#include <gtest/gtest.h>

#include <functional>

#include "Dawnsheet/StringTables.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
using Row = WatchSleepReportModel::RowItemType;

const char* kReport = R"({
  "kSleepReportSessionStartTime": 788914800, "kSleepReportSessionEndTime": 788943600,
  "kSleepReportTimeAsleep": 25200, "kSleepReportSleepQuality": 0.83,
  "kWatchReport": {
    "headerModel": {"title": "SLEEP REPORT", "subtitle": "23:00 - 07:00", "qualityTitle": "QUALITY",
                    "quality": "83%", "qualityColorName": "greenMoss"},
    "title": "TODAY", "imageString": "AAAA", "startTime": "11:00 PM", "endTime": "7:00 AM",
    "rowModels": [{"type": "timeAsleep", "value": "7h 0m", "hasData": true},
                  {"type": "hrMin", "value": "48", "description": "bpm", "hasData": true}],
    "hrMin": 48, "hrMax": 71, "hrAvg": 56}})";

// Parses afresh on each call, so an edit made by one table case can't leak into the next.
json::Value report() { return json::parse(kReport).value(); }

// Expects a JSON object: both steps are dereferenced unchecked, so an array or a plain number must
// not be passed in.
notifications::StringKeyedUserInfo userInfo(const json::Value& value) {
  return *notifications::stringKeyed(*notifications::fromJSON(value).as<notifications::UserInfoDictionary>());
}

TEST(CodableSleepReport, DecodesAndRoundTrips) {
  auto decoded = CodableSleepReport::fromDictionary(userInfo(report()));
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  const CodableSleepReport& r = decoded.value();
  EXPECT_FLOAT_EQ(r.sleepQuality, 0.83f);
  EXPECT_FALSE(r.img);
  EXPECT_EQ(r.watchReport.imageString, "AAAA");  // no "kSleepReportImg": the watch report keeps its own
  ASSERT_EQ(r.watchReport.rowModels.size(), 2u);
  EXPECT_EQ(r.watchReport.rowModels[1].description, "bpm");
  EXPECT_EQ(r.avgHeartRate(), 56);
  const auto again = r.dictionary();
  ASSERT_TRUE(again);
  auto back = CodableSleepReport::fromDictionary(*again);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), r);
  // Equal reports must hash alike, or hashed containers would lose them after a round trip.
  EXPECT_EQ(hashValue(back.value()), hashValue(r));
}

TEST(CodableSleepReport, DecodingTable) {
  using Edit = std::function<void(json::Value&)>;
  struct Case {
    const char* name;
    Edit edit;
    // Otherwise the full path from the payload's root, with list positions counted from zero, as
    // in "kWatchReport.rowModels[1].type".
    const char* errorAt;  // empty: decodes
  };
  // Unknown keys are ignored and the three heart rates may be missing, with null counting as
  // missing. The image is optional too, but once present it must be text. Row kinds match by exact
  // case, so "TimeAsleep" is refused where "timeAsleep" passes.
  const Case cases[] = {
      {"unknown key", [](json::Value& v) { v["other"] = 1; }, ""},
      {"no start", [](json::Value& v) { v.erase("kSleepReportSessionStartTime"); }, "kSleepReportSessionStartTime"},
      {"quality as text", [](json::Value& v) { v["kSleepReportSleepQuality"] = "83%"; }, "kSleepReportSleepQuality"},
      {"no watch report", [](json::Value& v) { v.erase("kWatchReport"); }, "kWatchReport"},
      {"no header", [](json::Value& v) { v["kWatchReport"].erase("headerModel"); }, "kWatchReport.headerModel"},
      {"no quality colour", [](json::Value& v) { v["kWatchReport"]["headerModel"].erase("qualityColorName"); },
       "kWatchReport.headerModel.qualityColorName"},
      {"row kind in other case", [](json::Value& v) { v["kWatchReport"]["rowModels"][0]["type"] = "TimeAsleep"; },
       "kWatchReport.rowModels[0].type"},
      {"unknown row kind", [](json::Value& v) { v["kWatchReport"]["rowModels"][1]["type"] = "steps"; },
       "kWatchReport.rowModels[1].type"},
      {"row without hasData", [](json::Value& v) { v["kWatchReport"]["rowModels"][0].erase("hasData"); },
       "kWatchReport.rowModels[0].hasData"},
      {"no heart rate", [](json::Value& v) { for (auto k : {"hrMin", "hrMax", "hrAvg"}) v["kWatchReport"].erase(k); }, ""},
      {"null average", [](json::Value& v) { v["kWatchReport"]["hrAvg"] = nullptr; }, ""},
      {"image not text", [](json::Value& v) { v["kSleepReportImg"] = 3; }, "kSleepReportImg"},
  };
  for (const Case& c : cases) {
    json::Value value = report();
    c.edit(value);
    auto decoded = CodableSleepReport::fromDictionary(userInfo(value));
    // The first character decides: an empty errorAt starts with the terminator, so the case
    // expects success, and any path expects failure.
    EXPECT_EQ(decoded.ok(), *c.errorAt == '\0') << c.name;
    if (!decoded.ok()) {
      EXPECT_EQ(decoded.error().where, c.errorAt) << c.name;
    }
  }
}

TEST(CodableSleepReport, ImageEntryReplacesTheWatchReportsOwn) {
  json::Value value = report();
  // The sample's watch report already carries "AAAA", so an empty entry shows that presence of the
  // key, not its content, triggers the replacement.
  value["kSleepReportImg"] = "";
  auto decoded = CodableSleepReport::fromDictionary(userInfo(value));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value().img, "");
  EXPECT_EQ(decoded.value().watchReport.imageString, "");  // replaced, even by the empty text
}

TEST(CodableSleepReport, InvalidJSONObjectFlags) {
  struct Case {
    const char* name;
    std::optional<notifications::UserInfoValue> image;
    // isNil holds just for a missing entry, while isEmpty holds for everything except non-empty
    // text. A number therefore gives false, false, true: present, not a string, and with no text
    // to show.
    bool isString, isNil, isEmpty;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, true, true},
      {"empty text", notifications::UserInfoValue(""), true, false, true},
      {"text", notifications::UserInfoValue("AAAA"), true, false, false},
      {"number", notifications::UserInfoValue(4), false, false, true},
      {"data", notifications::UserInfoValue(json::Data{1}), false, false, true},
  };
  for (const Case& c : cases) {
    notifications::StringKeyedUserInfo info = userInfo(report());
    // Makes each case fail the JSON check whatever its image is; without it the "missing" and
    // "text" cases would decode and leave no error to inspect.
    info["kSleepReportSessionEndTime"] = platform::Date(788943600);  // a date object: no JSON value
    if (c.image) info["kSleepReportImg"] = *c.image;
    CodableSleepReport::SerializationError error;
    auto decoded = CodableSleepReport::fromDictionary(info, &error);
    ASSERT_FALSE(decoded.ok()) << c.name;
    EXPECT_EQ(decoded.error().message, "Corrupted sleep report JSON");
    EXPECT_EQ(error.errorCode, 0);
    // The image itself is taken out of the copied payload, and the three flags stand in for it.
    EXPECT_FALSE(error.errorUserInfo.count("kSleepReportImg")) << c.name;
    EXPECT_EQ(error.errorUserInfo.at("imageIsString"), notifications::UserInfoValue(c.isString)) << c.name;
    EXPECT_EQ(error.errorUserInfo.at("imageStringIsNil"), notifications::UserInfoValue(c.isNil)) << c.name;
    EXPECT_EQ(error.errorUserInfo.at("imageStringIsEmpty"), notifications::UserInfoValue(c.isEmpty)) << c.name;
    // The copy of the payload stays in the error; its description names none of it.
    EXPECT_TRUE(error.errorUserInfo.count("kWatchReport"));
    // "23:00" occurs in the header's subtitle, so finding it would mean that payload content had
    // reached the description.
    EXPECT_EQ(decoded.error().describe().find("23:00"), std::string::npos);
  }
  // Raw data anywhere, nested too, fails the check.
  notifications::StringKeyedUserInfo nested = userInfo(report());
  nested["extra"] = notifications::UserInfoList{json::Data{1, 2}};
  EXPECT_FALSE(CodableSleepReport::fromDictionary(nested).ok());
}

TEST(CodableSleepReport, DerivedTexts) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  registerDawnsheetStringTables();
  CodableSleepReport r = CodableSleepReport::fromDictionary(userInfo(report())).value();
  EXPECT_EQ(r.body(), "23:00 - 07:00\nQuality: 83%\nOpen the app to see the whole night.");
  EXPECT_EQ(r.subtitle(), "23:00 - 07:00");
  EXPECT_EQ(r.title(), "Your sleep report");
  // Word joiners (U+2060) on both sides of the space keep "11:00" and "PM" on one line. A 24-hour
  // text such as "23:00" has no space and gets none, which the first nine characters checked below
  // confirm.
  EXPECT_EQ(r.watchReport.subtitle(), "11:00\u2060 \u2060PM to 7:00\u2060 \u2060AM");
  r.watchReport.startTime = "23:00";
  EXPECT_EQ(r.watchReport.subtitle().substr(0, 9), "23:00 to ");

  // 788943600 - 788914800 = 28800 seconds, the eight hours of the night.
  EXPECT_EQ(r.sessionInterval(), (glanceboard::DateInterval{Date(788914800), 28800}));
  // An end before the start yields a one-second interval from the start rather than a negative
  // duration. An end equal to the start is no reversal and keeps its duration of 0.
  r.endTime = r.startTime - 60;
  EXPECT_EQ(r.sessionInterval(), (glanceboard::DateInterval{r.startTime, 1}));
  r.endTime = r.startTime;
  EXPECT_EQ(r.sessionInterval().duration, 0);
  // A missing average reads as 0 here, so callers of avgHeartRate() can't tell it from a recorded
  // zero.
  r.watchReport.hrAvg.reset();
  EXPECT_EQ(r.avgHeartRate(), 0);
}

TEST(RowItemType, Vocabulary) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "de_DE");
  registerDawnsheetStringTables();
  EXPECT_EQ(WatchSleepReportModel::allRowItemTypes.size(), 16u);
  for (Row row : WatchSleepReportModel::allRowItemTypes) {
    // The lookup must invert rawValue for each kind, because payload rows name their kind by this
    // text. A new kind also has to join allRowItemTypes to be covered, and the count above must
    // then change.
    EXPECT_EQ(rowItemTypeFromRawValue(rawValue(row)), row);
    EXPECT_EQ(iconName(row), "watch-report-" + rawValue(row));
  }
  // The lookup respects case: the raw value is "hrAVG", which also differs from the payload field
  // "hrAvg".
  EXPECT_FALSE(rowItemTypeFromRawValue("hravg"));
  EXPECT_EQ(rawValue(Row::hrAVG), "hrAVG");
  EXPECT_EQ(colorName(Row::awakeTime), "brightOrange");
  EXPECT_EQ(colorName(Row::o2Level), "lightBlue");
  // Every title upper-cased by the locale's rules, the stage titles included.
  EXPECT_EQ(title(Row::deepSleepTime), "TIEFSCHLAF");
  EXPECT_EQ(title(Row::remTime), "REM-SCHLAF");
  EXPECT_EQ(title(Row::hrMax), "HÖCHSTER");
  EXPECT_EQ(title(Row::timeAsleep), "SCHLAFDAUER");
  const WatchSleepReportModel::RowItemModel model{Row::hrMin, "48", std::nullopt, true};
  // The id is the raw value of the row's kind, so two rows of one kind would share an id.
  EXPECT_EQ(model.id(), "hrMin");
  EXPECT_EQ(model.titleColorName(), "brightPink");
}

TEST(PayloadImage, StrictBase64AndCaps) {
  // A 1 × 1 PNG.
  const json::Data png = platform::imaging::encodePNG({1, 1, {255, 0, 0, 255}}).value();
  const std::string text = json::base64Encode(png);
  ASSERT_TRUE(decodePayloadImage(text).ok());
  WatchSleepReportModel model;
  // A fresh model has no image text, so image() reports an error until attachStagesImage supplies
  // one.
  EXPECT_FALSE(model.image().ok());
  model.attachStagesImage(text);
  EXPECT_TRUE(model.image().ok());
  // A line break inside the text is refused, as the platform's decoder without options does.
  EXPECT_FALSE(decodePayloadImage(text.substr(0, 8) + "\n" + text.substr(8)).ok());
  EXPECT_FALSE(decodePayloadImage("not base64").ok());
  // This text is well-formed Base64, but its bytes are just a GIF signature, so the refusal comes
  // from the image step and not from the text decoder.
  EXPECT_FALSE(decodePayloadImage(json::base64Encode({'G', 'I', 'F', '8', '9', 'a'})).ok());
  // Over 8 MiB of data is refused from the text's length alone.
  const std::string huge((8u << 20) / 3 * 4 + 8, 'A');
  // 8 MiB is 8388608 bytes; divided by 3, times 4, plus 8 gives 11184816 characters, which would
  // decode to 8388612 bytes, four over the cap. The text is otherwise valid Base64, so the length
  // is what fails, and the message check tells this error from a decoding one.
  auto refused = decodePayloadImage(huge);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("refused"), std::string::npos);
}

}  // namespace
}  // namespace dawnsheet
