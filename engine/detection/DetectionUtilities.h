// Small pure helpers of the automatic detector: off-wrist flags of the heart-rate bins, a one-line
// summary of a session for the scan log, and whether a pinned session ends awake.
#pragma once

#include "engine/core/SessionModel.h"

#include <string>
#include <vector>

namespace nocterra {

// One flag per bin, in order: true for every bin of a run of 3 or more consecutive bins whose value
// is exactly 0 (a NaN is not 0 and splits a run). The bins' dates play no part.
std::vector<bool> offWristFlags(const std::vector<NocterraAppleHealthStatisticsEntry>& fromHeartRate);

// "start=HH:mm:ss end=HH:mm:ss entries=N lastAsleep=HH:mm:ss|n/a tail=[(HH:mm:ss, .stage), ...]" with
// the last five entries in time order; times of day in the current zone.
std::string sessionSummary(const NocterraSleepSession& session);

// True when the entries in time order end awake and at least one entry is not awake.
bool pinLandedInAwake(const NocterraSleepSession& session);

}  // namespace nocterra
