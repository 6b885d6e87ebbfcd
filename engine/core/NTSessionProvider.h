// How a manual session reports to its owner: the night's result, safe to wake, asleep, snooze.
//
// The facade implements it for the sessions it starts; a session holds its provider weakly, so a
// released owner silences the session without stopping it.
#pragma once

#include "engine/core/SessionModel.h"

namespace nocterra {

class NTSession;

class NTSessionProvider {
 public:
  virtual ~NTSessionProvider() = default;

  // The night as staged at the end of night, with the session's one verdict on its validity.
  virtual void nocterraSessionDidProvideSleepSession(NTSession& session,
                                                     const NocterraSleepSession& sleepSession,
                                                     bool isValid) = 0;
  // A smart-interval tick found the sleeper in light sleep or awake inside the wake-up window.
  virtual void nocterraSessionDidBecomeSafeToWake(NTSession& session, bool safeToWake) = 0;
  // The sleeper was seen asleep for the first time (the sleep aid may stop).
  virtual void nocterraSessionUpdatedSleepAid(NTSession& session, bool safeToStopSleepAid) = 0;
  // A decreasing snooze chose its length, in seconds.
  virtual void nocterraSessionDidUpdateSnoozeInterval(NTSession& session, double snoozeInterval) = 0;
};

}  // namespace nocterra
