// Plausible sample nights for previews and demonstrations.
//
// A night is a fixed pattern of 25 stage blocks (8 h 5 min in all) laid from the start up to the
// end, cut at the end; past the pattern the last (light) block runs on to the end. The totals follow
// from the blocks, so they agree with each other and with the record: the time asleep is the time
// not awake, the time awake until stopping is a final awake stretch (none with this pattern unless
// the end cuts into an awake block), awakenings are the awake stretches between sleep, and quality
// lies on the record's 0 to 1 scale. An end at or before the start gives an empty night: no stage
// entries and zero durations.
//
// The clock, the random source and the time zone are injectable, so that tests are deterministic;
// the generator reads no locale.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

namespace dawnsheet {

struct UniversalSleepSession::MockParameters {
  std::int64_t averageHeartRate = 65;
  std::optional<Date> startTime;  // none: eight hours before now
  std::optional<Date> endTime;    // none: now
  std::optional<TimeInterval> timeAsleep;  // none: the time not awake
  std::optional<float> quality;            // none: drawn from 0.75 to 0.95
  std::optional<std::string> identifier;   // none: a new random UUID
  bool isAutomatic = true;
};

struct UniversalSleepSession::MockEnvironment {
  const platform::Clock* clock = nullptr;   // none: the process clock
  std::function<std::uint64_t()> random;    // uniform 64-bit values; none: the system's random device
  std::optional<platform::TimeZone> timeZone;  // none: the current zone
};

// The pattern, block by block.
struct SampleStageBlock {
  UniversalSleepSession::SleepStage stage;
  TimeInterval seconds;
};
extern const std::array<SampleStageBlock, 25> kSampleStagePattern;

}  // namespace dawnsheet
