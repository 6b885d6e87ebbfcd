/*
 * Checks how the sleep tracking attributes and content state are read from and written to JSON,
 * and which texts, ranges and progress values they derive. Two valid JSON documents serve as the
 * base: tests decode them, change a field or two and look at the outcome. Derived values depend on
 * the zone, locale, clock and stored sleep goal, so the tests that need them pin these first and
 * register the string tables before comparing texts. The state measures time against its own
 * currentDate, which tests move to reach points before and after the alarm.
 */
#include "Glanceboard/Live Activity/Utils/SleepTrackingAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Glanceboard/Shared/Foundation Types/Localization.h"
#include "tests/Glanceboard/support/Pinned.h"
#include "tests/Glanceboard/support/TemporarySuite.h"

namespace glanceboard {
namespace {

namespace json = platform::json;
using State = SleepTrackingAttributes::ContentState;
using test::wall;

const char* kZone = "Europe/Berlin";

// The keys stand in the order in which encode() writes them; the round-trip test compares the
// sequence, so a new key must go in its proper place.
json::Value attributesJSON() {
  return json::parse(R"({"type":0,"hasAlarm":true,"alarmTitle":"Weekday","smartAlarmDurationInMin":30,
    "isSnoozeEnabled":true,"isMicPermissionGranted":false,"stopSessionUrl":"liveActivity://stop",
    "resumeTrackingUrl":"liveActivity://resume","sleepAidUrl":"liveActivity://sleep-aid-playback",
    "selectSleepAidTrackUrl":"liveActivity://select-sleep-aid","sleepSessionDurationInSec":28800})").value();
}

// The numbers fit together: the alarm ends 28800 s (8 h) after the start, currentDate is 2 h in,
// and the smart alarm starts 1800 s before the end. The duration of 480 min times the coefficient
// 60 gives the same 28800 s. The locale is an object in JSON but a plain string in the state.
json::Value stateJSON() {
  return json::parse(R"({"alarmHasGoneOff":false,"isSleepAidDisabled":false,"isSleepAidPlaying":true,
    "sleepAidTrackDuration":1200,"sleepAidStartTime":800000000,"originalSleepAidTrackDuration":1800,
    "sleepAidTitle":"Rain","sleepAidHasPlayback":true,"isTrackExternal":false,"alarmEndTime":800028800,
    "alarmStartTime":800000000,"locale":{"identifier":"en_US"},"currentDate":800007200,
    "smartAlarmStart":800027000,"isSleepTrackingPaused":false,
    "alarmDuration":{"value":480,"unit":{"symbol":"min","converter":{"coefficient":60,"constant":0}}}})").value();
}

// Keeps the object's own order, which the round-trip test relies on.
std::vector<std::string> keys(const json::Value& object) {
  std::vector<std::string> list;
  for (const auto& [key, value] : object.items()) list.push_back(key);
  return list;
}

TEST(SleepTrackingAttributesCoding, RoundTripsInDeclarationOrder) {
  auto attributes = SleepTrackingAttributes::decode(attributesJSON());
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes.value().encode(), attributesJSON());
  // Compares the sequence of keys in addition to the content.
  EXPECT_EQ(keys(attributes.value().encode()), keys(attributesJSON()));
  auto state = State::decode(stateJSON());
  ASSERT_TRUE(state) << state.error().describe();
  EXPECT_EQ(state.value().encode(), stateJSON());
  EXPECT_EQ(keys(state.value().encode()), keys(stateJSON()));
  EXPECT_EQ(state.value().locale, "en_US");
  EXPECT_EQ(state.value().alarmDuration->inSeconds(), 28800);
}

// Each row makes one kind of change to a valid document, so a failed decode can be traced to it.
// Wrong types are rejected and not converted, as with a number for hasAlarm, while missing
// optionals are accepted.
TEST(SleepTrackingAttributesCoding, DecodeTable) {
  struct Case {
    const char* what;
    bool attributes;  // else the state
    std::function<void(json::Value&)> change;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"attributes: hasAlarm missing", true, [](json::Value& v) { v.erase("hasAlarm"); }, false},
      {"attributes: isSnoozeEnabled missing", true, [](json::Value& v) { v.erase("isSnoozeEnabled"); }, false},
      {"attributes: isMicPermissionGranted missing", true, [](json::Value& v) { v.erase("isMicPermissionGranted"); }, false},
      {"attributes: sleepSessionDurationInSec missing", true, [](json::Value& v) { v.erase("sleepSessionDurationInSec"); }, false},
      {"attributes: type 2", true, [](json::Value& v) { v["type"] = 2; }, false},
      {"attributes: type a string", true, [](json::Value& v) { v["type"] = "time"; }, false},
      {"attributes: hasAlarm a number", true, [](json::Value& v) { v["hasAlarm"] = 1; }, false},
      {"attributes: a URL not a URL", true, [](json::Value& v) { v["stopSessionUrl"] = "stop"; }, false},
      {"attributes: optionals missing", true,
       [](json::Value& v) {
         for (auto k : {"type", "alarmTitle", "smartAlarmDurationInMin", "stopSessionUrl", "resumeTrackingUrl",
                        "sleepAidUrl", "selectSleepAidTrackUrl"}) v.erase(k);
       },
       true},
      {"state: locale a string", false, [](json::Value& v) { v["locale"] = "en_US"; }, false},
      {"state: currentDate a string", false, [](json::Value& v) { v["currentDate"] = "now"; }, false},
      {"state: sleepAidTitle a number", false, [](json::Value& v) { v["sleepAidTitle"] = 3; }, false},
      {"state: alarmDuration malformed", false, [](json::Value& v) { v["alarmDuration"] = 480; }, false},
      {"state: optionals missing", false,
       [](json::Value& v) {
         for (auto k : {"sleepAidTrackDuration", "sleepAidStartTime", "originalSleepAidTrackDuration", "isTrackExternal",
                        "alarmEndTime", "smartAlarmStart", "alarmDuration"}) v.erase(k);
       },
       true},
  };
  for (const auto& c : cases) {
    // Built anew for each row, as the change edits the document in place.
    json::Value v = c.attributes ? attributesJSON() : stateJSON();
    c.change(v);
    const bool ok = c.attributes ? SleepTrackingAttributes::decode(v).ok() : State::decode(v).ok();
    EXPECT_EQ(ok, c.decodes) << c.what;
  }
  // The required keys of the state. Beyond failing, decode must name the missing key in the
  // error's `where`.
  for (auto key : {"alarmHasGoneOff", "isSleepAidDisabled", "isSleepAidPlaying", "sleepAidTitle", "sleepAidHasPlayback",
                   "alarmStartTime", "locale", "currentDate", "isSleepTrackingPaused"}) {
    json::Value v = stateJSON();
    v.erase(key);
    auto decoded = State::decode(v);
    ASSERT_FALSE(decoded) << key;
    EXPECT_EQ(decoded.error().where, key);
  }
  // A missing URL key gives no URL; built in place the default link is there.
  json::Value v = attributesJSON();
  v.erase("stopSessionUrl");
  EXPECT_FALSE(SleepTrackingAttributes::decode(v).value().stopSessionUrl);
  auto made = SleepTrackingAttributes::make(std::nullopt, true, std::nullopt, std::nullopt, false, false, 0);
  EXPECT_EQ(made.stopSessionUrl, "liveActivity://stop");
  EXPECT_EQ(made.selectSleepAidTrackUrl, "liveActivity://select-sleep-aid");
  auto optionalsOut = State::decode(stateJSON()).value();
  optionalsOut.alarmDuration.reset();
  optionalsOut.isTrackExternal.reset();
  // An empty optional is left out of the JSON altogether, not written as null.
  EXPECT_FALSE(optionalsOut.encode().contains("alarmDuration"));
  EXPECT_FALSE(optionalsOut.encode().contains("isTrackExternal"));
}

// Runs each test once per locale, with the parameter used both for the pinned environment and for
// the state's own locale.
class DerivedValues : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The fixture's members are constructed before SetUp runs, so the temporary suite already
    // exists when the 8 h goal is stored in it.
    registerGlanceboardStringTables();
    (void)suite.suite()->set("kTRWSleepGoal", 28800.0);
  }
  test::TemporarySuite suite;
  // Pinned to 01:00 on 2 March, 2 h after the start below and equal to the currentDate with which
  // the table begins.
  test::Pinned pinned{kZone, GetParam(), wall(kZone, 2026, 3, 2, 1, 0)};
  Date start = wall(kZone, 2026, 3, 1, 23, 0);

  // Clears the smart alarm, so the end time reads as a single time until a test sets a range; a
  // null `end` gives a night without an alarm.
  State night(std::optional<Date> end, Date now) {
    State s = State::decode(stateJSON()).value();
    s.alarmStartTime = start;
    s.alarmEndTime = end;
    s.smartAlarmStart.reset();
    s.currentDate = now;
    s.locale = GetParam();
    return s;
  }
};

// Walks one state through a night from 23:00 to 07:00. The steps build on each other: changes to
// currentDate, the pause flag and the smart alarm stay in force for the checks after them.
TEST_P(DerivedValues, TableOfANight) {
  const bool german = std::string(GetParam()) == "de_DE";
  const Date end = start + 8 * 3600;
  State s = night(end, start + 2 * 3600);
  // 8 h minus the 2 h gone is 21600 s, and 7200 / 28800 gives the progress of 0.25.
  EXPECT_EQ(s.remainingTimeToAlarmInSec(), 21600);
  EXPECT_DOUBLE_EQ(s.alarmProgress(), 0.25);
  EXPECT_EQ(s.sleepSessionDurationInSec(), 28800);
  EXPECT_EQ(s.remainingTimeToAlarm(), german ? "6 Std." : "6h") << s.remainingTimeToAlarm();
  // English times have a narrow no-break space (U+202F) before PM, escaped here because it looks
  // like a normal space.
  EXPECT_EQ(s.alarmStartTimeString(), german ? "23:00" : "11:00\u202fPM");
  EXPECT_EQ(s.sleepSessionTotal(), german ? "8 Std., 1 Min." : "8h 1m");  // counted from a minute before

  s.currentDate = end - 3599;  // 59:59 left: minutes and seconds
  EXPECT_EQ(s.remainingTimeToAlarmCompactString(), "59:59");
  s.currentDate = end - 3600;
  // From 3600 s up the format switches to hours and minutes, so this "01:00" means one hour, not
  // one minute.
  EXPECT_EQ(s.remainingTimeToAlarmCompactString(), "01:00");
  // A pause replaces the spoken and the long text, but the compact string goes on showing the time
  // left.
  s.isSleepTrackingPaused = true;
  EXPECT_EQ(s.remainingTimeToAlarm(), german ? "Pausiert" : "Paused");
  EXPECT_EQ(s.remainingTimeToAlarmVOLabel(), s.remainingTimeToAlarm());
  EXPECT_EQ(s.remainingTimeToAlarmCompactString(), "01:00");

  s.alarmEndTime = end + 30;  // 07:00:30 rounds up to 07:01
  EXPECT_EQ(s.alarmEndTimeString(), german ? "07:01" : "7:01\u202fAM");
  s.alarmEndTime = end;
  EXPECT_EQ(s.alarmEndTimeString(), german ? "07:00" : "7:00\u202fAM");
  s.smartAlarmStart = end - 1800;
  // The range runs from the smart alarm's start to the alarm. English puts thin spaces (U+2009)
  // around the dash and names AM once; German has no spaces and ends in "Uhr".
  EXPECT_EQ(s.alarmEndTimeString(), german ? "06:30–07:00 Uhr" : "6:30\u2009–\u20097:00\u202fAM") << s.alarmEndTimeString();

  // Past the alarm: the state has ended; the context only with an alarm.
  s.currentDate = end + 1;
  // Progress isn't capped at 1: one second past the alarm it is 28801 / 28800.
  EXPECT_GT(s.alarmProgress(), 1);
  EXPECT_TRUE(s.sessionDidEnd());
  SleepTrackingContext context{SleepTrackingAttributes::decode(attributesJSON()).value(), s, "ID", false};
  EXPECT_TRUE(sessionDidEnd(context));
  context.attributes.hasAlarm = false;
  EXPECT_FALSE(sessionDidEnd(context));
  // Back at the start of the night the clock alone no longer ends the session, so the result now
  // hangs on alarmHasGoneOff, and that too counts only with an alarm.
  context.state.currentDate = start;
  context.state.alarmHasGoneOff = true;
  EXPECT_FALSE(sessionDidEnd(context));
  context.attributes.hasAlarm = true;
  EXPECT_TRUE(sessionDidEnd(context));
  EXPECT_EQ(alarmEndTimeVoLabel(context),
            (german ? "Smarter Wecker zwischen " : "Smart alarm between ") + s.alarmEndTimeString());
}

// Without an end time the stored goal of 8 h takes its place: 4 h in, progress is 0.5 and 14400 s
// are left. The session total stays empty, as it needs a real alarm.
TEST_P(DerivedValues, ANightWithoutAnAlarmCountsTowardsTheGoal) {
  State s = night(std::nullopt, start + 4 * 3600);
  EXPECT_DOUBLE_EQ(s.alarmProgress(), 0.5);
  EXPECT_EQ(s.remainingTimeToAlarmInSec(), 14400);
  EXPECT_EQ(s.timerInterval().end(), start + 8 * 3600);
  EXPECT_EQ(s.sleepSessionTotal(), "");
  SleepTrackingContext context{SleepTrackingAttributes::decode(attributesJSON()).value(), s, "ID", false};
  context.attributes.hasAlarm = false;
  const bool german = std::string(GetParam()) == "de_DE";
  // The spoken label writes the number out as a word, in the language of the locale.
  EXPECT_EQ(alarmEndTimeVoLabel(context), german ? "Schlafziel acht Stunden" : "Sleep goal eight hours")
      << alarmEndTimeVoLabel(context);
}

INSTANTIATE_TEST_SUITE_P(Locales, DerivedValues, ::testing::Values("en_US", "de_DE"));

TEST(SleepTrackingDerivedValues, SleepAidRangeAndPauseTime) {
  State s = State::decode(stateJSON()).value();
  ASSERT_TRUE(s.sleepAidTimerInterval());
  EXPECT_EQ(s.sleepAidTimerInterval()->end(), Date(800000000 + 1200));
  EXPECT_FALSE(s.pauseTime());  // playing: the countdown runs
  s.isSleepAidPlaying = false;
  // Paused at the range's start, where the countdown shows the 1200 s left (not at its end, 0 left).
  EXPECT_EQ(s.pauseTime(), Date(800000000));
  // A negative duration gives an empty range, whereas a missing one, below, gives no range and
  // hence no pause time.
  s.sleepAidTrackDuration = -50;
  EXPECT_EQ(s.sleepAidTimerInterval()->duration, 0);
  s.sleepAidTrackDuration.reset();
  EXPECT_FALSE(s.sleepAidTimerInterval());
  EXPECT_FALSE(s.pauseTime());
}

TEST(SleepTrackingDerivedValues, InvalidRangesAndGoalsNeitherTrapNorDivideByZero) {
  test::TemporarySuite suite;
  test::Pinned pinned(kZone, "en_US", Date(800000000));
  State s = State::decode(stateJSON()).value();
  s.alarmEndTime = s.alarmStartTime;  // equal
  EXPECT_EQ(s.alarmProgress(), 0);
  // currentDate lies 2 h past this alarm, yet the session hasn't ended: a night of zero length has
  // progress 0 and never counts as over.
  EXPECT_FALSE(s.sessionDidEnd());
  EXPECT_EQ(s.timerInterval().duration, 0);
  s.alarmEndTime = s.alarmStartTime - 3600;  // before the start: collapsed
  EXPECT_EQ(s.alarmProgress(), 0);
  // The range keeps the start and shrinks to zero length; its end doesn't move before its start.
  EXPECT_EQ(s.timerInterval().start, s.alarmStartTime);
  EXPECT_EQ(s.timerInterval().duration, 0);
  s.alarmEndTime.reset();
  // Negative, infinite, NaN, huge and zero goals all fall back to 28800 s, which keeps the
  // division behind alarmProgress() finite.
  for (double goal : {-5.0, std::numeric_limits<double>::infinity(), std::nan(""), 1e20, 0.0}) {
    (void)suite.suite()->set("kTRWSleepGoal", goal);
    EXPECT_EQ(liveActivitySleepGoal(), 28800) << goal;
    EXPECT_EQ(s.timerInterval().end(), s.alarmStartTime + 28800) << goal;
    EXPECT_TRUE(std::isfinite(s.alarmProgress()));
  }
  (void)suite.suite()->set("kTRWSleepGoal", 3600.0);
  // A usable goal is taken as it is, and the same state picks it up, so the goal is read anew and
  // not kept from the earlier calls.
  EXPECT_EQ(s.timerInterval().end(), s.alarmStartTime + 3600);
}

TEST(SleepTrackingAttributesValues, TitleSnoozeAndSmartAlarm) {
  registerGlanceboardStringTables();
  test::Pinned pinned(kZone, "en_US", Date(800000000));
  auto a = SleepTrackingAttributes::decode(attributesJSON()).value();
  EXPECT_EQ(a.snoozeSessionUrl(), "liveActivity://snooze");
  // The snooze link doesn't derive from the stop link: changing that one has no effect, and only
  // isSnoozeEnabled decides whether there is a snooze link.
  a.stopSessionUrl = "https://elsewhere.example";
  EXPECT_EQ(a.snoozeSessionUrl(), "liveActivity://snooze");
  a.isSnoozeEnabled = false;
  EXPECT_FALSE(a.snoozeSessionUrl());
  // 30 min times 60.
  EXPECT_EQ(a.smartAlarmDurationInSec(), 1800);
  EXPECT_EQ(a.alarmTitleString(), "Weekday");
  // An empty title counts as none and gives the generic text from the string table.
  a.alarmTitle = "";
  EXPECT_EQ(a.alarmTitleString(), "Sleep tracking");
  EXPECT_FALSE(a.isDurationBased());
  a.type = AlarmPresetEntry::Kind::duration;
  EXPECT_TRUE(a.isDurationBased());
  // The duration kind alone isn't enough; without an alarm nothing is duration based.
  a.hasAlarm = false;
  EXPECT_FALSE(a.isDurationBased());
}

}  // namespace
}  // namespace glanceboard
