// NocterraiOS, the sleep-analysis engine: everything a host includes to use it.
//
// The host builds an `NTConfiguration`, creates the facade `Nocterra` with it and sets a
// `NocterraDelegate`; it then runs manual nights (start, pause, resume, snooze, move the alarm,
// `requestSessionData`) or asks for the analyses after the fact (the automatic scan of a day,
// reanalysis, trim and edit of a stored session, the raw-data export, the diagnostic paths). The
// results are `NocterraSleepSession` values; failures are `NocterraInternalError` values.
//
// The engine runs on the platform layer's dispatch: in a host the main run loop drives the night's
// timers; a `platform::dispatch::SimulatedDispatch` replays a night in virtual time.
#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Logger.h"
#include "engine/core/NTAnalysisServices.h"
#include "engine/core/NTConfiguration.h"
#include "engine/core/NTSessionProvider.h"
#include "engine/core/Nocterra.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTSession.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "engine/core/session/SessionEditing.h"
#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/files/Files.h"
#include "platform/time/Date.h"
