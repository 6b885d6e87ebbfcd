// The engine's session model: the public value records every analysis path produces or consumes.
//
// A `NocterraSleepSession` is the one result the host receives for a night or a nap, whichever
// path made it (a manual bedside night, automatic detection, the platform's own sleep analysis, a
// reanalysis). Around it: the hypnogram's stage entries, the audio clips, the lock-state trail the
// host passes in, the health-statistics bin of the detection, the analysis version tags and the
// detector's states. Every record is a plain value: copying copies every field.
//
// The session's arithmetic turns its stage entries into stage durations, awakenings, a quality
// score and a validity verdict; its time operations (SessionTimeOperations.h) move its bounds.
// Durations are seconds as 64-bit floats; "rounded" means `roundedToNearestMinute`.
#pragma once

#include "platform/calendar/Calendar.h"
#include "platform/time/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nocterra {

using platform::Date;
using platform::TimeInterval;

// The four stages; ordered by raw value (deep < light < rem < awake).
enum class NocterraSleepStage : int { deep = 0, light = 1, rem = 2, awake = 3 };

// The stage of a raw value 0 to 3; nullopt for any other.
std::optional<NocterraSleepStage> sleepStageFromRawValue(std::int64_t rawValue);
constexpr int rawValue(NocterraSleepStage stage) { return static_cast<int>(stage); }
// The case name: "deep", "light", "rem", "awake".
std::string_view caseName(NocterraSleepStage stage);

// One point of the hypnogram: the stage that holds from its timestamp. Entries order by timestamp
// alone; equality compares all three fields.
struct NocterraSleepStageEntry {
  Date timestamp;
  NocterraSleepStage sleepStage = NocterraSleepStage::awake;
  float soundLevel = 0;  // the engine's own boundary entries carry 0

  NocterraSleepStageEntry() = default;
  NocterraSleepStageEntry(Date timestamp_, NocterraSleepStage sleepStage_, float soundLevel_ = 0)
      : timestamp(timestamp_), sleepStage(sleepStage_), soundLevel(soundLevel_) {}

  bool operator==(const NocterraSleepStageEntry&) const = default;
  friend bool operator<(const NocterraSleepStageEntry& a, const NocterraSleepStageEntry& b) {
    return a.timestamp < b.timestamp;
  }
};

// Two entries bounding one interval.
struct NocterraSleepStageInterval {
  NocterraSleepStageEntry startEntry;
  NocterraSleepStageEntry endEntry;

  // Seconds from start to end, not rounded.
  TimeInterval duration() const { return endEntry.timestamp - startEntry.timestamp; }
  NocterraSleepStage sleepStage() const { return startEntry.sleepStage; }
};

// One sound clip recorded during a manual session. Ordered by start; equal when all fields are.
struct NocterraSleepAudioEntry {
  Date startTimestamp;
  TimeInterval duration = 0;
  std::string fileName;

  NocterraSleepAudioEntry() = default;
  NocterraSleepAudioEntry(Date startTimestamp_, TimeInterval duration_, std::string fileName_)
      : startTimestamp(startTimestamp_), duration(duration_), fileName(std::move(fileName_)) {}

  bool operator==(const NocterraSleepAudioEntry&) const = default;
  friend bool operator<(const NocterraSleepAudioEntry& a, const NocterraSleepAudioEntry& b) {
    return a.startTimestamp < b.startTimestamp;
  }
};

// One point of the device lock trail the host collects: locked (true) or unlocked at that moment.
struct NocterraLockStateEntry {
  bool locked = false;
  Date timestamp;

  NocterraLockStateEntry() = default;
  NocterraLockStateEntry(bool locked_, Date timestamp_) : locked(locked_), timestamp(timestamp_) {}
};

// One aggregated health-store bin. Ordered by value alone (so the maximum is the largest bin);
// equal when all fields are.
struct NocterraAppleHealthStatisticsEntry {
  Date startDate;
  Date endDate;
  double value = 0;

  NocterraAppleHealthStatisticsEntry() = default;
  NocterraAppleHealthStatisticsEntry(Date startDate_, Date endDate_, double value_)
      : startDate(startDate_), endDate(endDate_), value(value_) {}

  bool operator==(const NocterraAppleHealthStatisticsEntry&) const = default;
  friend bool operator<(const NocterraAppleHealthStatisticsEntry& a, const NocterraAppleHealthStatisticsEntry& b) {
    return a.value < b.value;
  }
};

// Why a session is not valid; a plain result, not an error.
enum class NocterraSleepSessionValidationError {
  tooLongSession,
  tooShortSession,
  zeroQuality,
  sleepTimeTooLow,
  inBedRatioTooLow,
};
std::string_view caseName(NocterraSleepSessionValidationError error);

// The analysis version tags stamped into sessions and reports.
enum class NTVersion { motionAnalysis, automaticDetection, appleHealthAnalysis };
// "Mot-An_v15", "Auto-D_v38-An_v38", "Man-An_v7".
std::string_view rawValue(NTVersion version);
// The version of exactly one of the three raw values; nullopt for any other text.
std::optional<NTVersion> versionFromRawValue(std::string_view rawValue);

// The automatic detector's state, also the label an edit gives a stretch of a session.
enum class SleepDetectionState : int { awake = 1, candidateAwake = 2, candidateAsleep = 3, asleep = 4 };
// The state of a raw value 1 to 4; nullopt for any other.
std::optional<SleepDetectionState> detectionStateFromRawValue(std::int64_t rawValue);

// The input of the detector's state machine.
enum class SleepDetectionStateTransition { sleep, awake };

// Offered to the host; the engine itself uses it nowhere.
enum class NocterraTrainingState { awake, asleep };

// One analysed night or nap. Fields in declared order, all public and mutable.
struct NocterraSleepSession {
  Date startTime;
  Date endTime;
  platform::TimeZone timezone = platform::TimeZone::gmt();
  std::optional<std::vector<NocterraSleepStageEntry>> sleepStageEntries;  // absent: no staging
  std::int64_t grossMotionsInSession = 0;
  std::optional<std::vector<NocterraSleepAudioEntry>> audioRecordings;
  bool sessionIsNap = false;
  std::int64_t numberOfAwakenings = 0;
  TimeInterval timeAwake = 0;
  TimeInterval timeInLightSleep = 0;
  TimeInterval timeInDeepSleep = 0;
  TimeInterval timeInREMSleep = 0;
  TimeInterval timeAwakeUntilStopping = 0;
  TimeInterval timeToSleep = 0;
  bool usedAppleHealthData = false;
  bool automaticSession = false;
  float quality = 0;
  // The host's handle of its stored copy, carried and never read by the engine.
  std::optional<std::string> persistenceID;
  bool usedAppleHealthNativeSleepAnalysis = false;
  std::string nocterraVersionUsed;  // one of the `NTVersion` raw values

  NocterraSleepSession() = default;
  // Stores the 19 given values; `usedAppleHealthNativeSleepAnalysis` starts false.
  NocterraSleepSession(Date startTime, Date endTime, platform::TimeZone timezone,
                       std::optional<std::vector<NocterraSleepStageEntry>> sleepStageEntries,
                       std::int64_t grossMotionsInSession,
                       std::optional<std::vector<NocterraSleepAudioEntry>> audioRecordings, bool sessionIsNap,
                       std::int64_t numberOfAwakenings, TimeInterval timeAwake, TimeInterval timeInLightSleep,
                       TimeInterval timeInDeepSleep, TimeInterval timeInREMSleep, TimeInterval timeAwakeUntilStopping,
                       TimeInterval timeToSleep, bool usedAppleHealthData, bool automaticSession, float quality,
                       std::optional<std::string> persistenceID, std::string nocterraVersionUsed);

  // Start and end both now (read one after the other from the current clock), the current time
  // zone, no lists, every count, time, flag and the quality zero, no handle, an empty version tag.
  static NocterraSleepSession empty();

  // endTime − startTime, rounded to the nearest minute.
  TimeInterval duration() const;
  // Deep + REM + light.
  TimeInterval timeAsleep() const { return timeInDeepSleep + timeInREMSleep + timeInLightSleep; }

  // Marks the session a nap when its rounded duration is under 3 h; never clears the flag.
  void updateNapStatus();
  // Recomputes timeToSleep, timeAwakeUntilStopping, the four stage times and the awakenings from
  // the entries (counted in timestamp order; the stored list keeps its order), then the quality
  // for the configured age (`NTConfiguration::age()`). Without entries the stage times and the
  // awakenings become 0 and everything else is left as it is.
  void updateSleepStageDurationsAndQualityForSession();
  // The same for an explicit age in years.
  void updateSleepStageDurationsAndQualityForSession(double age);
  // Recomputes the quality (0 to 1, two decimals) from the stored stage times, awakenings and nap flag.
  void updateSleepQuality(double forAge);
  // An automatic session under 3 h with 3 or more unlocked moments inside [start, end] becomes two
  // awake entries at its bounds; the stage times are left for the caller to recompute.
  void markAwakeIfDeviceUnlocked(const std::optional<std::vector<NocterraLockStateEntry>>& lockStateData);
  // Why the session is not valid, or nullopt when it is.
  std::optional<NocterraSleepSessionValidationError> validationError(bool skipDurationValidation) const;
  bool isValid(bool skipDurationValidation) const { return !validationError(skipDurationValidation).has_value(); }

  // Time operations (SessionTimeOperations.cpp).

  // Sets the bounds, keeps the entries inside them (both ends included) between boundary entries
  // at start and end, marks a short session a nap and recomputes the stage times.
  void pinSessionTimes(Date start, Date end);
  // Pins to the given bounds, or else to the first and the last non-awake entry (the session's own
  // bounds when there is none); always pins, even when nothing moves.
  void trimLeadingAndTrailingAwakeTimes(std::optional<std::pair<Date, Date>> bounds = std::nullopt);
  // Leaves at most 1800 s of awake time at each end; untouched when nothing needs to move.
  void limitLeadingAndTrailingAwakeTimes();
};

// The quality score's penalty points, exposed for tests and reports.
namespace quality {
int totalSleepPenalty(double hoursAsleep, bool nap, double age);
int sleepEfficiencyPenalty(double efficiency);
int awakeningsPenalty(std::int64_t awakenings, double age);
int stageSharePenalty(NocterraSleepStage stage, double share, bool nap, double age);
}  // namespace quality

}  // namespace nocterra
