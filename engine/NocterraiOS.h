// NocterraiOS, the sleep-analysis engine: everything a host includes to use it.
//
// The results of the engine are `NocterraSleepSession` values; its failures are
// `NocterraInternalError` values.
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/SessionModel.h"
#include "engine/core/SessionTimeOperations.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "platform/time/Date.h"
