// What the user's corrections of a stored night do: the sensitivity changes of a trim and of an
// edit, and the rewrite of the night's stage entries around an edited interval.
//
// Plain functions on values and on the shared configuration; the facade's `trim` and `edit` call
// them on the right threads. Sensitivity steps are 0.001 per hour of the corrected duration.
#pragma once

#include "engine/core/NTConfiguration.h"
#include "engine/core/SessionModel.h"
#include "platform/time/Date.h"

#include <optional>
#include <vector>

namespace nocterra {

// A span of time from `start` to `end` (end not before start).
struct DateInterval {
  platform::Date start;
  platform::Date end;
  double duration() const { return end - start; }
};

// The parts of a night the user cut away at its start and at its end.
struct TrimmedParts {
  std::optional<DateInterval> start;
  std::optional<DateInterval> end;
};

}  // namespace nocterra

namespace nocterra::editing {

// Sensitivity step of a corrected duration `seconds`.
double sensitivityStep(double seconds);

// Lowers the sensitivity for cuts at the start and end of a night (each counts only above 1200 s);
// a night built from the platform's own sleep analysis changes nothing.
void applyTrim(NTConfiguration& configuration, const NocterraSleepSession& session, const TrimmedParts& parts);

// The interval was awake: the entries inside it give way to awake entries at both ends,
// with one-second transitions to the stages around it. A session without entries keeps none.
NocterraSleepSession markedAwake(NocterraSleepSession session, const DateInterval& interval);
void applyAwakeEditSensitivity(NTConfiguration& configuration, double intervalSeconds);

// The interval was asleep and staged as `staged`: the entries inside it (both ends
// included) are replaced by `staged`, with one-second transitions to the stages around it. When
// every staged entry is awake (or there is none) the interval becomes light sleep.
struct AsleepEdit {
  NocterraSleepSession session;
  bool changesConfiguration = false;  // the staging found some sleep
};
AsleepEdit markedAsleep(NocterraSleepSession session, const DateInterval& interval,
                        std::vector<NocterraSleepStageEntry> staged);
void applyAsleepEditSensitivity(NTConfiguration& configuration, double intervalSeconds);

}  // namespace nocterra::editing
