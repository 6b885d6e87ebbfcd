/*
 * Sends a session through JSON and back, then feeds the decoder documents it must refuse. The
 * first test fills fields with values unlike their defaults, so that a field lost on the way shows
 * up. The second checks that the error text leads to the key at fault, including the index within
 * a list.
 */
#include "engine/core/SessionCoding.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

TEST(SessionCoding, TheRecordedFactsComeBack) {
  NocterraSleepSession session;
  session.startTime = Date(789739200);
  session.endTime = Date(789744600);
  session.timezone = *platform::TimeZone::named("Europe/Berlin");
  session.sessionIsNap = true;
  session.automaticSession = true;
  session.usedAppleHealthData = true;
  session.grossMotionsInSession = 7;
  session.nocterraVersionUsed = "Mot-An_v15";
  // 0.25 has an exact binary form, so the list can be compared with plain equality after the trip
  // through JSON.
  session.sleepStageEntries = std::vector<NocterraSleepStageEntry>{
      {Date(789739200), NocterraSleepStage::awake, 0.25f}, {Date(789739800), NocterraSleepStage::deep, 0}};

  const platform::json::Value document = encodeSession(session);
  // The stage is stored as its raw number, so renumbering the stages would change the meaning of
  // documents already written.
  EXPECT_EQ(document["sleepStageEntries"][0]["sleepStage"], rawValue(NocterraSleepStage::awake));
  auto decoded = decodeSession(document);
  ASSERT_TRUE(decoded.ok()) << decoded.error().describe();
  const NocterraSleepSession& back = decoded.value();
  EXPECT_EQ(back.startTime, session.startTime);
  EXPECT_EQ(back.endTime, session.endTime);
  EXPECT_EQ(back.timezone, session.timezone);
  EXPECT_EQ(back.sessionIsNap, session.sessionIsNap);
  EXPECT_EQ(back.automaticSession, session.automaticSession);
  EXPECT_EQ(back.usedAppleHealthData, session.usedAppleHealthData);
  EXPECT_EQ(back.grossMotionsInSession, session.grossMotionsInSession);
  EXPECT_EQ(back.nocterraVersionUsed, session.nocterraVersionUsed);
  EXPECT_EQ(back.sleepStageEntries, session.sleepStageEntries);
}

// The cases cover a wrong root, a missing key, an unknown zone, an object in place of a list,
// stage 4, which is one past the last stage, and a number in place of a boolean.
TEST(SessionCoding, RefusalsNameTheKeyAtFault) {
  struct Case {
    const char* text;
    const char* describe;
  } cases[] = {
      {R"([1])", "(root): expected a JSON object"},
      {R"({"endTime": 1})", "startTime"},
      {R"({"startTime": 0, "endTime": 1, "timezone": "Nowhere/City"})", "timezone: unknown time zone \"Nowhere/City\""},
      {R"({"startTime": 0, "endTime": 1, "sleepStageEntries": {}})", "sleepStageEntries: type mismatch"},
      {R"({"startTime": 0, "endTime": 1, "sleepStageEntries": [{"timestamp": 0, "sleepStage": 4}]})",
       "sleepStageEntries[0].sleepStage: data corrupted"},
      {R"({"startTime": 0, "endTime": 1, "sessionIsNap": 1})", "sessionIsNap"},
  };
  for (const Case& c : cases) {
    auto document = platform::json::parse(c.text);
    // The texts are well-formed JSON, so a refusal can come only from decodeSession.
    ASSERT_TRUE(document.ok()) << c.text;
    auto decoded = decodeSession(document.value());
    ASSERT_FALSE(decoded.ok()) << c.text;
    // Looks for a part of the text, which leaves the wording around the key free to change.
    EXPECT_NE(decoded.error().describe().find(c.describe), std::string::npos) << decoded.error().describe();
  }
}

}  // namespace
}  // namespace nocterra
