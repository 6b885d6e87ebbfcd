/*
 * Checks the stop and snooze intent of a scheduled alarm from its parameters to the effect on the
 * alarm manager. The small tests cover the metadata record and the action names. The fixture
 * schedules one alarm on a virtual clock and registers the intent, and its tests then run the
 * intent by identifier with JSON parameters. A request either changes that alarm or comes back as
 * an error naming the parameter at fault.
 */
#include "Glanceboard/Shared/Scheduled Alarm/RecurringAlarm.h"

#include <gtest/gtest.h>

namespace glanceboard {
namespace {

using platform::alarms::AlarmManager;
using platform::alarms::AlarmMode;
namespace json = platform::json;

constexpr const char* kAlarm = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
// Has to be a well-formed UUID, because decoding the metadata refuses other text.
constexpr const char* kPreset = "0B7E5D4C-1A2B-4C3D-8E9F-001122334455";

// Encoding and decoding must agree on the single key. A missing key, text that is not a UUID and a
// number are each refused, and the missing key is reported by name.
TEST(RecurringAlarmMetadata, RoundTripsAndRefusesBadRecords) {
  RecurringAlarmMetadata metadata{kPreset};
  EXPECT_EQ(metadata.encode().dump(), std::string("{\"presetID\":\"") + kPreset + "\"}");
  auto back = RecurringAlarmMetadata::decode(metadata.encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value(), metadata);

  auto missing = RecurringAlarmMetadata::decode(json::Value::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "key not found");
  EXPECT_EQ(missing.error().where, "presetID");
  EXPECT_FALSE(RecurringAlarmMetadata::decode(json::Value{{"presetID", "not-a-uuid"}}));
  EXPECT_FALSE(RecurringAlarmMetadata::decode(json::Value{{"presetID", 7}}));
}

// The match is exact: a capital letter or a trailing space is enough to get no action.
TEST(RecurringAlarmAction, AcceptsExactlyStopAndSnooze) {
  EXPECT_EQ(recurringAlarmAction("stop"), RecurringAlarmAction::stop);
  EXPECT_EQ(recurringAlarmAction("snooze"), RecurringAlarmAction::snooze);
  for (const char* other : {"", "Stop", "dismiss", "snooze "}) EXPECT_FALSE(recurringAlarmAction(other)) << other;
  EXPECT_STREQ(displayTitle(RecurringAlarmAction::snooze), "Snooze");
}

class RecurringAlarmIntentTest : public ::testing::Test {
 protected:
  // Schedules first, so the intent has an alarm to act on. The 600 seconds given here are the span
  // a snooze adds later.
  void SetUp() override {
    ASSERT_TRUE(manager.schedule(kAlarm, RecurringAlarmMetadata{kPreset}.encode(), AlarmMode::alert, 600));
    registerRecurringAlarmActionIntent(registry, manager);
  }
  // Goes through the registry rather than calling the intent directly, so parameter parsing and
  // the host's error wrapping are part of what is tested.
  platform::Result<platform::intents::IntentResult> run(const json::Value& parameters) {
    return registry.performAndWait(RecurringAlarmActionIntent::identifier, parameters);
  }
  // Declared before the manager, which keeps a pointer to it; members are destroyed in reverse
  // order, so the clock outlives its user.
  platform::VirtualClock clock{platform::Date(5000)};
  AlarmManager manager{&clock};
  platform::intents::IntentRegistry registry;
};

TEST_F(RecurringAlarmIntentTest, SnoozesThenStopsThisApplicationsAlarm) {
  auto description = registry.description(RecurringAlarmActionIntent::identifier);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->title, "Scheduled Alarm Action");
  EXPECT_FALSE(description->isDiscoverable);

  // The live activity hands the identifier over in upper case; lower case parses too.
  ASSERT_TRUE(run({{"alarmID", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}, {"action", "snooze"}}));
  auto snoozed = manager.alarm(kAlarm);
  ASSERT_TRUE(snoozed);
  EXPECT_EQ(snoozed->state.mode, AlarmMode::countdown);
  // The clock stands at 5000 and the alarm was scheduled with 600 seconds, so the next ring is due
  // at 5600.
  EXPECT_EQ(snoozed->state.fireDate, platform::Date(5600));
  ASSERT_TRUE(run({{"alarmID", kAlarm}, {"action", "stop"}}));
  // Stopping removes the alarm from the manager altogether instead of leaving it in another mode.
  EXPECT_FALSE(manager.alarm(kAlarm));
}

// The foreign alarm has a well-formed identifier that was not scheduled here, so it passes parsing
// and must be refused by the lookup.
TEST_F(RecurringAlarmIntentTest, RefusesWhatItCannotActOnWithAnInvalidParameterError) {
  struct Case {
    const char* name;
    json::Value parameters;
    const char* where;
  };
  const Case cases[] = {
      {"empty identifier", {{"alarmID", ""}, {"action", "stop"}}, "alarmID"},
      {"garbled identifier", {{"alarmID", "E621E1F8-nope"}, {"action", "stop"}}, "alarmID"},
      {"foreign alarm", {{"alarmID", "00000000-0000-0000-0000-000000000001"}, {"action", "stop"}}, "alarmID"},
      {"no identifier", {{"action", "snooze"}}, "alarmID"},
      {"unknown action", {{"alarmID", kAlarm}, {"action", "dismiss"}}, "action"},
      {"no action", {{"alarmID", kAlarm}}, "action"},
  };
  // The cases share one manager, so a refusal that changed the alarm would show in the mode check
  // after the loop.
  for (const auto& c : cases) {
    auto outcome = run(c.parameters);
    ASSERT_FALSE(outcome) << c.name;
    // Refused parameters come back from the host as "parameter: invalid parameter: why".
    const std::string described = outcome.error().describe();
    EXPECT_NE(described.find(std::string(c.where) + ": invalid parameter"), std::string::npos) << c.name << ": " << described;
  }
  auto alarm = manager.alarm(kAlarm);
  ASSERT_TRUE(alarm);
  EXPECT_EQ(alarm->state.mode, AlarmMode::alert);  // untouched by every refusal
}

}  // namespace
}  // namespace glanceboard
