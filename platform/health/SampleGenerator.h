// A deterministic, realistic sample of health data for a span of days.
//
// Writes what a watch and a phone would have recorded: heart rate (every few minutes, lower at
// night), active energy, stand time in the waking hours, a few mindful sessions, the watch's staged
// sleep analysis (core, deep, REM and short awakenings in cycles) and the phone's in-bed samples,
// plus the phone's lock-state trail and its motion-activity history (stationary, walking, a commute by
// car on weekdays). Every day's data depends only on the seed and the day itself, not on the span, so
// a longer span contains a shorter one. Local times are read in the process's time zone (TZ).
// Some nights the watch is off the wrist: no staged sleep and no heart rate until the morning.
#pragma once

#include "platform/health/HealthTypes.h"
#include "platform/health/LockStateTrail.h"
#include "platform/motion/MotionActivity.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::health {

struct CivilDate {
  int year = 2001;
  int month = 1;
  int day = 1;
};

struct GenerationOptions {
  int days = 7;
  CivilDate end;               // the last day generated, whole (up to its local midnight)
  std::uint64_t seed = 20260101;
};

struct GeneratedTrails {
  std::vector<LockStateRecord> lockTrail;
  std::vector<motion::MotionActivity> motionActivities;
};

// The local time `hour:minute:second` on the civil date (days may overflow into the next month).
Date localDate(CivilDate date, int hour = 0, int minute = 0, int second = 0);
// Today's civil date in the local zone of `now`.
CivilDate localCivilDate(Date now);
// "YYYY-MM-DD"; absent when the text is not a real date.
std::optional<CivilDate> parseCivilDate(const std::string& text);

// The sources the sample's samples come from.
Source generatedWatchSource();
Source generatedPhoneSource();

// Hands every sample to `sink` (in no particular order) and returns the two trails, time-ordered.
// Stops at the first failure the sink reports. `days` below 1 generates nothing.
Result<GeneratedTrails> generateSample(const GenerationOptions& options,
                                             const std::function<Status(const Sample&)>& sink);

}  // namespace platform::health
