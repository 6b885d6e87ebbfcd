/*
 * Checks the full sleep session record: decoding, encoding, construction defaults, equality and
 * hashing, and the values derived from its fields. The coding tests start from one complete JSON
 * document; they remove or damage keys in a fresh copy and compare either the decoded record or
 * the path named by the error. The derived values are tested on sessions built in code, where the
 * number of stage entries decides which flags apply. Clock texts are read under a pinned time zone
 * and locale, so they don't depend on the machine.
 */
#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

#include "tests/Glanceboard/support/Pinned.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;
using Session = UniversalSleepSession;
using Stage = Session::SleepStage;

// Every field present; 788918400 is 2026-01-01 00:00 UTC.
const char* kFull = R"({
  "startTime": 788918400, "endTime": 788947200, "duration": 28800,
  "timezone": {"identifier": "Europe/Berlin"},
  "sleepStageEntries": [
    {"timestamp": 788918400, "sleepStage": 0, "soundLevel": 0.5},
    {"timestamp": 788920200, "sleepStage": 3, "soundLevel": 0.25}],
  "grossMotionsInSession": 31, "sessionIsNap": false, "numberOfAwakenings": 2,
  "timeAwake": 1800, "timeInLightSleep": 14400, "timeInDeepSleep": 7200, "timeInREMSleep": 5400,
  "timeAwakeUntilStopping": 600, "timeToSleep": 1200, "timeAsleep": 27000,
  "usedAppleHealthData": true, "automaticSession": false, "quality": 0.82,
  "nocterraVersionUsed": "Man-An_v7", "producedByAppleWatch": false, "averageHeartRate": 58,
  "identifier": "night-1", "sourceId": "source-1", "analysisAlgorithm": 1,
  "hasMoodOrNotes": true, "isStartEndTimeEdited": false, "complicationDiagram": "AAEC", "placement": 2})";

// Keys a document may lack and still decode. The same list serves to remove them before decoding
// and to check that encoding doesn't bring them back, so a new optional field belongs here as well
// as in the full document.
const char* kOptionalKeys[] = {"sleepStageEntries", "producedByAppleWatch", "sourceId", "analysisAlgorithm",
                               "hasMoodOrNotes", "isStartEndTimeEdited", "complicationDiagram", "placement"};

// Parses anew on each call, so a caller may edit the result without touching another test's
// document.
json::Value full() { return json::parse(kFull).value(); }

// The numbers in the document agree with each other: 14400 + 7200 + 5400 = 27000 s asleep, and
// 1800 s awake on top make the duration of 28800 s.
TEST(UniversalSleepSession, DecodesEveryField) {
  auto decoded = coding::decodeUniversalSleepSession(full());
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  const Session& s = decoded.value();
  EXPECT_EQ(s.timezone.identifier(), "Europe/Berlin");
  ASSERT_TRUE(s.sleepStageEntries);
  ASSERT_EQ(s.sleepStageEntries->size(), 2u);
  // Stored integers are this record's stages: 0 is awake, not deep sleep.
  EXPECT_EQ((*s.sleepStageEntries)[0].sleepStage, Stage::awake);
  EXPECT_EQ((*s.sleepStageEntries)[1].sleepStage, Stage::deep);
  // The entry keeps this record's own stage, and stage() translates it to the widget's
  // enumeration, where the raw values run the other way.
  EXPECT_EQ((*s.sleepStageEntries)[1].stage(), glanceboard::SleepStage::deepSleep);
  EXPECT_EQ(s.analysisAlgorithm, AnalysisAlgorithm::appleHealth);
  EXPECT_EQ(s.placement, DevicePlacement::mattress);
  // The Base64 text AAEC holds the three bytes 0, 1 and 2.
  EXPECT_EQ(s.complicationDiagram, (json::Data{0, 1, 2}));
  EXPECT_FLOAT_EQ(s.quality, 0.82f);
  // Compared with true rather than tested for presence, since an optional holding false would also
  // count as present.
  EXPECT_EQ(s.hasMoodOrNotes, true);
}

// One edit per case is applied to a complete document, so a failure can come from that edit alone.
// The expected error is a path: a key, a dotted key for a nested object, or an index in brackets
// for a list entry, as in sleepStageEntries[1].sleepStage.
TEST(UniversalSleepSession, DecodingTable) {
  using Edit = std::function<void(json::Value&)>;
  struct Case {
    const char* name;
    Edit edit;
    const char* errorAt;  // empty: decodes
  };
  // Out-of-range cases sit next to the valid range where possible: stages -1 and 4 around 0 to 3,
  // placements 0 and 3 around 1 to 2. The value 1e19 is whole but above the largest signed 64-bit
  // integer, about 9.22e18.
  const Case cases[] = {
      {"unknown keys are ignored", [](json::Value& v) { v["somethingNew"] = 1; }, ""},
      {"null optional", [](json::Value& v) { v["sourceId"] = nullptr; v["placement"] = nullptr; }, ""},
      {"whole float for an integer", [](json::Value& v) { v["averageHeartRate"] = 58.0; }, ""},
      // The construction defaults are not the decoder's.
      {"no identifier", [](json::Value& v) { v.erase("identifier"); }, "identifier"},
      {"no engine version", [](json::Value& v) { v.erase("nocterraVersionUsed"); }, "nocterraVersionUsed"},
      {"no heart rate", [](json::Value& v) { v.erase("averageHeartRate"); }, "averageHeartRate"},
      {"null required", [](json::Value& v) { v["quality"] = nullptr; }, "quality"},
      {"fractional integer", [](json::Value& v) { v["numberOfAwakenings"] = 1.5; }, "numberOfAwakenings"},
      {"integer out of range", [](json::Value& v) { v["grossMotionsInSession"] = 1e19; }, "grossMotionsInSession"},
      {"1 for a Boolean", [](json::Value& v) { v["sessionIsNap"] = 1; }, "sessionIsNap"},
      {"0 for an optional Boolean", [](json::Value& v) { v["hasMoodOrNotes"] = 0; }, "hasMoodOrNotes"},
      {"stage 4", [](json::Value& v) { v["sleepStageEntries"][1]["sleepStage"] = 4; }, "sleepStageEntries[1].sleepStage"},
      {"stage -1", [](json::Value& v) { v["sleepStageEntries"][0]["sleepStage"] = -1; }, "sleepStageEntries[0].sleepStage"},
      {"entry without sound", [](json::Value& v) { v["sleepStageEntries"][0].erase("soundLevel"); }, "sleepStageEntries[0].soundLevel"},
      {"entries not a list", [](json::Value& v) { v["sleepStageEntries"] = "none"; }, "sleepStageEntries"},
      {"algorithm 2", [](json::Value& v) { v["analysisAlgorithm"] = 2; }, "analysisAlgorithm"},
      {"placement 0", [](json::Value& v) { v["placement"] = 0; }, "placement"},
      {"placement 3", [](json::Value& v) { v["placement"] = 3; }, "placement"},
      // The keyed form of a zone, never a bare identifier.
      {"bare zone identifier", [](json::Value& v) { v["timezone"] = "Europe/Berlin"; }, "timezone"},
      {"unknown zone", [](json::Value& v) { v["timezone"]["identifier"] = "Mars/Olympus"; }, "timezone.identifier"},
      {"date as text", [](json::Value& v) { v["startTime"] = "2026-01-01"; }, "startTime"},
      {"diagram not Base64", [](json::Value& v) { v["complicationDiagram"] = "!!"; }, "complicationDiagram"},
  };
  for (const Case& c : cases) {
    json::Value value = full();
    c.edit(value);
    auto decoded = coding::decodeUniversalSleepSession(value);
    // An empty path stands for success, so both outcomes are checked by one comparison, and the
    // path is read only when there is an error.
    EXPECT_EQ(decoded.ok(), *c.errorAt == '\0') << c.name;
    if (!decoded.ok()) {
      EXPECT_EQ(decoded.error().where, c.errorAt) << c.name;
    }
  }
}

// An absent optional has to stay distinct from a present false or empty value, in both directions.
TEST(UniversalSleepSession, AbsentOptionalsStayAbsentBothWays) {
  json::Value value = full();
  for (const char* key : kOptionalKeys) value.erase(key);
  auto decoded = coding::decodeUniversalSleepSession(value);
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  const Session& s = decoded.value();
  // On an optional this asks whether a value is present, so a stored false would fail the check.
  EXPECT_FALSE(s.sleepStageEntries);
  EXPECT_FALSE(s.producedByAppleWatch);
  EXPECT_FALSE(s.sourceId);
  EXPECT_FALSE(s.analysisAlgorithm);
  // The decoder leaves these absent; only construction defaults them to false.
  EXPECT_FALSE(s.hasMoodOrNotes);
  EXPECT_FALSE(s.isStartEndTimeEdited);
  EXPECT_FALSE(s.complicationDiagram);
  EXPECT_FALSE(s.placement);
  const json::Value encoded = coding::encode(s);
  for (const char* key : kOptionalKeys) EXPECT_FALSE(encoded.contains(key)) << key;
  // Absent fields are left out of the output and not written as null, although the decoder would
  // accept null for an optional.
  for (const auto& [key, item] : encoded.items()) EXPECT_FALSE(item.is_null()) << key;
}

// Key order is compared as two lists because equality of the values alone need not reveal a
// changed order. The full document lists its keys in the order the encoder must write them, so
// moving a field means moving it there too.
TEST(UniversalSleepSession, EncodesInDeclarationOrderAndRoundTrips) {
  const Session s = coding::decodeUniversalSleepSession(full()).value();
  const json::Value encoded = coding::encode(s);
  std::vector<std::string> keys;
  for (const auto& [key, item] : encoded.items()) keys.push_back(key);
  std::vector<std::string> expected;
  // Held in a named value so that the document lives through the whole loop over its items.
  const json::Value original = full();
  for (const auto& [key, item] : original.items()) expected.push_back(key);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(encoded["timezone"], json::parse(R"({"identifier": "Europe/Berlin"})").value());
  // The quality is a float. Widened to double, 0.82f reads 0.81999999..., so the encoder has to
  // write the short decimal form that belongs to the float.
  EXPECT_EQ(json::serialize(encoded["quality"]).value(), "0.82");

  auto again = coding::parseUniversalSleepSession(json::serialize(encoded).value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), s);
  // Equal records must have equal hashes, or a hash set would hold the same session twice.
  EXPECT_EQ(hashValue(again.value()), hashValue(s));
  // Text that breaks off yields a failed result.
  EXPECT_FALSE(coding::parseUniversalSleepSession("{\"startTime\": ").ok());
}

TEST(UniversalSleepSession, ConstructionDefaultsAndEquality) {
  // Fields not named here take the defaults from the type. These defaults belong to construction;
  // a decoded document that lacks a required field fails instead of receiving them.
  const Session a{.startTime = Date(0), .endTime = Date(3600), .duration = 3600};
  const Session b{.startTime = Date(0), .endTime = Date(3600), .duration = 3600};
  EXPECT_EQ(a.nocterraVersionUsed, "Unknown");
  EXPECT_EQ(a.averageHeartRate, 0);
  EXPECT_EQ(a.hasMoodOrNotes, false);
  EXPECT_EQ(a.isStartEndTimeEdited, false);
  // 36 characters is the length of a UUID in text form: 32 digits and 4 hyphens.
  EXPECT_EQ(a.identifier.size(), 36u);
  EXPECT_EQ(a.identifier, [&] { std::string upper = a.identifier; for (char& c : upper) c = static_cast<char>(std::toupper(c)); return upper; }());
  // The identifier is made anew for each construction, so two sessions with the same times still
  // differ in it.
  EXPECT_NE(a.identifier, b.identifier);

  // A copy keeps the identifier. Building a second session instead would bring a new one and spoil
  // the comparison below.
  Session c = a;
  c.sleepStageEntries = std::vector<Session::SleepStageEntry>{{Date(0), Stage::light, 0.5f}};
  Session d = c;
  EXPECT_EQ(c, d);
  EXPECT_EQ(std::hash<Session>{}(c), std::hash<Session>{}(d));
  (*d.sleepStageEntries)[0].soundLevel = 0.25f;
  // Equality reaches into the stage entries: a change in one sound level is enough to tell the
  // sessions apart.
  EXPECT_NE(c, d);
  std::unordered_set<Session> set{c, d, c};
  // The repeated c is dropped as a duplicate, while d stays because its entry differs.
  EXPECT_EQ(set.size(), 2u);
}

TEST(UniversalSleepSession, EnumerationsByRawValue) {
  for (std::int64_t raw = 0; raw < 4; ++raw) {
    const auto stage = Session::sleepStageFromRawValue(raw);
    ASSERT_TRUE(stage);
    // The round trip through the raw value shows that the four stages cover 0 to 3 without a gap.
    EXPECT_EQ(rawValue(*stage), raw);
    // By case, the widget stage's raw value is 3 minus this one.
    EXPECT_EQ(glanceboard::rawValue(Session::toWidgetStage(*stage)), 3 - raw);
    // The two mappings must be inverses, so a stage added to one needs its counterpart in the
    // other.
    EXPECT_EQ(Session::fromWidgetStage(Session::toWidgetStage(*stage)), *stage);
  }
  EXPECT_FALSE(Session::sleepStageFromRawValue(4));
  EXPECT_FALSE(analysisAlgorithmFromRawValue(2));
  EXPECT_FALSE(sessionSourceTypeFromRawValue(4));
  EXPECT_FALSE(sessionSourceTypeFromRawValue(-1));
  EXPECT_EQ(name(SessionSourceType::tovrelManual), "Tovrel");
  EXPECT_EQ(name(SessionSourceType::systemAutoAH), "Apple");
  EXPECT_EQ(iconName(SessionSourceType::tovrelAutoAH), "icon-source-tovrel-auto-ah");
  EXPECT_EQ(iconName(SessionSourceType::tovrelManualAH), "icon-source-tovrel-manual-ah");
  // This name has no "auto" part, unlike the other automatic source above, so it can't be put
  // together from the same pattern.
  EXPECT_EQ(iconName(SessionSourceType::systemAutoAH), "icon-source-system-ah");
}

// Builds an eight-hour session with the given number of light-sleep entries, 30 s apart. SIZE_MAX
// leaves the list absent, which is a different state from the empty list that 0 gives.
Session withEntries(std::size_t count) {
  Session s{.startTime = Date(1000), .endTime = Date(1000 + 28800), .duration = 28800};
  if (count != SIZE_MAX) {
    std::vector<Session::SleepStageEntry> entries;
    for (std::size_t i = 0; i < count; ++i) entries.push_back({Date(1000.0 + 30.0 * static_cast<double>(i)), Stage::light, 0});
    s.sleepStageEntries = entries;
  }
  return s;
}

// The entry count selects exactly one of three states: none or no list is pending, one is
// insufficient, two or more can be displayed.
TEST(UniversalSleepSession, DerivedFlags) {
  struct Case {
    const char* name;
    std::size_t entries;  // SIZE_MAX: no list
    bool pending, insufficient, display;
  };
  const Case cases[] = {
      {"no list", SIZE_MAX, true, false, false},
      {"empty list", 0, true, false, false},
      {"one entry", 1, false, true, false},
      {"two entries", 2, false, false, true},
  };
  for (const Case& c : cases) {
    Session s = withEntries(c.entries);
    // Some time asleep keeps the session from counting as awake only, so the first three flags are
    // seen without that influence.
    s.timeInLightSleep = 3600;
    EXPECT_EQ(s.pendingSleepInformation(), c.pending) << c.name;
    EXPECT_EQ(s.hasInsufficientDataForSleepAnalysis(), c.insufficient) << c.name;
    EXPECT_EQ(s.shouldDisplayMetricsInUI(), c.display) << c.name;
    EXPECT_FALSE(s.isOnlyAwake()) << c.name;
    // With no time in any sleep stage the session is awake only, provided it has entries. Even a
    // single entry is enough, although it is too little for the analysis.
    s.timeInLightSleep = 0;
    // Only awake needs stage data.
    EXPECT_EQ(s.isOnlyAwake(), !c.pending) << c.name;
  }
  Session hidden = withEntries(2);
  // Deletion is recorded as a special motion count, not in a field of its own. The count for
  // corrupted sessions is a different mark and must not read as deleted.
  hidden.grossMotionsInSession = Session::hiddenSessionGrossMotionsCount;
  EXPECT_TRUE(hidden.isDeleted());
  hidden.grossMotionsInSession = Session::corruptedSessionGrossMotionsCount;
  EXPECT_FALSE(hidden.isDeleted());
}

TEST(UniversalSleepSession, AwakeIntervalsAndInterval) {
  Session s = withEntries(3);
  // Without time in a sleep stage the session would count as awake only, and both intervals would
  // be absent from the start.
  s.timeInDeepSleep = 3600;
  s.timeToSleep = 0;
  s.timeAwakeUntilStopping = 600;
  // Falling asleep at once leaves no interval at the start, rather than one of length zero.
  EXPECT_FALSE(s.startAwakeInterval());
  // Counted back from the end: the session ends at 29800, so the interval runs from 29200 for 600
  // s.
  EXPECT_EQ(s.endAwakeInterval(), (DateInterval{s.endTime - 600, 600}));
  s.timeToSleep = 900;
  EXPECT_EQ(s.startAwakeInterval(), (DateInterval{s.startTime, 900}));
  // Only awake: neither interval, whatever the fields hold.
  s.timeInDeepSleep = 0;
  EXPECT_FALSE(s.startAwakeInterval());
  EXPECT_FALSE(s.endAwakeInterval());

  EXPECT_EQ(s.interval(), (DateInterval{Date(1000), 28800}));
  // An end before the start would give -500 s. The interval keeps its start and gets a length of
  // one second instead.
  s.endTime = Date(500);
  EXPECT_EQ(s.interval(), (DateInterval{Date(1000), 1}));
}

TEST(UniversalSleepSession, IntervalInfoInTheCurrentZoneAndLocale) {
  // Declared first so that the zone and locale are in force when the texts are made. The sessions
  // below set no zone of their own.
  glanceboard::test::Pinned pinned("Europe/Berlin", "de_DE");
  // 22:10 to 06:02 UTC read in Berlin (UTC+1 in January).
  const Session a{.startTime = Date(788918400 - 6600), .endTime = Date(788918400 + 21720)};
  EXPECT_EQ(a.intervalInfo(), "(23:10 - 07:02)");
  // 12:00 to 12:30 UTC, which is 13:00 to 13:30 in Berlin.
  const Session b{.startTime = Date(788918400 + 43200), .endTime = Date(788918400 + 45000)};
  const std::vector<Session> both{a, b};
  EXPECT_EQ(intervalsInfo(both), "[(23:10 - 07:02), (13:00 - 13:30)]");
  // An empty list still gets its brackets.
  EXPECT_EQ(intervalsInfo(std::vector<Session>{}), "[]");
}

}  // namespace
}  // namespace dawnsheet
