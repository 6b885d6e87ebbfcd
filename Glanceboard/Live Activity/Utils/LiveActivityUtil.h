// The sleep-tracking activity as the sleep-aid intent reads and writes it.
//
// Updates change only what the sleep aid owns (playing flag, remaining track time, its start), the
// locale and the "now" of the state, by compare and set on the state the host last wrote: a change
// the host made meanwhile is read again and kept. They are posted to the main queue and return at
// once; each applies the values computed when it was asked for.
#pragma once

#include <optional>

#include "Glanceboard/Live Activity/Utils/SleepTrackingAttributes.h"

namespace glanceboard::LiveActivityUtil {

// The first running (not ended) sleep-tracking activity, in the order the service lists them.
std::optional<SleepTrackingActivity> getLiveActivity();
std::optional<SleepTrackingAttributes::ContentState> getCurrentStateData();

// The sleep-aid fields after a tap: `isSleepAidPlaying`, the track time left after `elapsedTime`
// (never below 0), the start moved to `now` while playing; locale and current date as given.
SleepTrackingAttributes::ContentState applySleepAidTap(SleepTrackingAttributes::ContentState state,
                                                       bool isSleepAidPlaying, std::optional<double> elapsedTime,
                                                       Date now, const std::string& locale);

void updateLiveActivity(bool isSleepAidPlaying, std::optional<double> elipsedTime);
// For the owner of the playback manager: the sleep-aid fields of `state` (its playing flag, title,
// track and lengths), the time left from the manager's player; locale and current date stay.
void updateLiveActivity(const SleepTrackingAttributes::ContentState& state);

}  // namespace glanceboard::LiveActivityUtil
