// A session as a JSON document, on platform/json: what a recorded night is written as, what the
// scoring of a session reads back, and what a scan lists.
//
// Keys are the session's member names; dates are seconds since the reference date 2001-01-01 UTC,
// a stage is its raw value (0 deep, 1 light, 2 REM, 3 awake), the time zone its identifier. Reading
// needs "startTime" and "endTime"; every other key may be absent (the time zone then reads as GMT,
// flags as false, counts as 0, a stage entry's sound level as 0). Errors name the key path at
// fault ("sleepStageEntries[0].sleepStage: data corrupted: a stage is 0 to 3"). Reading takes the
// recorded facts only; the figures derived from them (durations, quality) are computed again.
#pragma once

#include "engine/core/SessionModel.h"
#include "platform/json/Json.h"

namespace nocterra {

platform::json::Value encodeSession(const NocterraSleepSession& session);
platform::Result<NocterraSleepSession> decodeSession(const platform::json::Value& document);

}  // namespace nocterra
