// A realistic week of what the host application leaves for the widgets, dated relative to a
// moment: the sessions of the last two nights (the last one ended today), the week's statistics
// (the week that holds today, filled up to today), the sleep goal, the time zone and two alarm
// presets, and a health store with the week's heart rate (every five minutes, lower at night).
// `exthost`, `defaults-dump` and the tests use it, so the widgets show data on a fresh clone.
#pragma once

#include <memory>
#include <vector>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "platform/health/HealthStore.h"
#include "platform/time/Date.h"

namespace glanceboard::fixture {

// The fixture's nights as of `now` (in the current calendar), oldest first.
std::vector<WidgetSleepSession> sampleSessions(Date now);
// Writes the sessions, the week, the goal, the zone and the presets through `store`.
void writeSampleSuite(WidgetSharedStoreManager& store, Date now);
// Heart-rate samples from the start of the fixture's week (or `days` days back) up to `now`.
std::vector<platform::health::Sample> sampleHeartRate(Date now, int days = 8);
// Saves `sampleHeartRate(now, days)` into the store.
platform::Status writeSampleHeartRate(platform::health::HealthStore& store, Date now, int days = 8);

}  // namespace glanceboard::fixture
