/*
 * Computes a session's figures from its stage entries and judges the result. The stage update
 * sorts a copy of the entries, sums time per stage, counts awakenings and then calls the quality
 * update, which subtracts penalty points from a full score. Validation reads the stored stage
 * times and quality, so it has to run after that update. The nap flag and the replacement of
 * entries by lock state feed the same arithmetic and therefore belong before it. The remaining
 * functions map enum values to and from their stored forms.
 */
#include "engine/core/SessionModel.h"

#include "Glanceboard/Shared/Foundation Types/TimeIntervalRounding.h"
#include "engine/core/NTConfiguration.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nocterra {
namespace {

using glanceboard::roundedToNearestMinute;

// The order compares timestamps alone, so the stable sort keeps entries of the same moment in
// their stored order. The sums and the awakening count depend on which entries are neighbours.
std::vector<NocterraSleepStageEntry> sortedByTimestamp(const std::vector<NocterraSleepStageEntry>& entries) {
  std::vector<NocterraSleepStageEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end());
  return sorted;
}

}  // namespace

// The range is checked on the 64-bit value, before the cast, so a large number cannot wrap into a
// valid stage.
std::optional<NocterraSleepStage> sleepStageFromRawValue(std::int64_t raw) {
  if (raw < 0 || raw > 3) {
    return std::nullopt;
  }
  return static_cast<NocterraSleepStage>(raw);
}

std::string_view caseName(NocterraSleepStage stage) {
  switch (stage) {
    case NocterraSleepStage::deep:
      return "deep";
    case NocterraSleepStage::light:
      return "light";
    case NocterraSleepStage::rem:
      return "rem";
    case NocterraSleepStage::awake:
      return "awake";
  }
  return "awake";
}

std::string_view caseName(NocterraSleepSessionValidationError error) {
  switch (error) {
    case NocterraSleepSessionValidationError::tooLongSession:
      return "tooLongSession";
    case NocterraSleepSessionValidationError::tooShortSession:
      return "tooShortSession";
    case NocterraSleepSessionValidationError::zeroQuality:
      return "zeroQuality";
    case NocterraSleepSessionValidationError::sleepTimeTooLow:
      return "sleepTimeTooLow";
    case NocterraSleepSessionValidationError::inBedRatioTooLow:
      return "inBedRatioTooLow";
  }
  return "";
}

std::string_view rawValue(NTVersion version) {
  switch (version) {
    case NTVersion::motionAnalysis:
      return "Mot-An_v15";
    case NTVersion::automaticDetection:
      return "Auto-D_v38-An_v38";
    case NTVersion::appleHealthAnalysis:
      return "Man-An_v7";
  }
  return "";
}

// Compares against rawValue itself, so the texts exist in one place only. A new version has to be
// added to this list too, or its tag will not be recognised.
std::optional<NTVersion> versionFromRawValue(std::string_view raw) {
  for (NTVersion version : {NTVersion::motionAnalysis, NTVersion::automaticDetection, NTVersion::appleHealthAnalysis}) {
    if (rawValue(version) == raw) {
      return version;
    }
  }
  return std::nullopt;
}

std::optional<SleepDetectionState> detectionStateFromRawValue(std::int64_t raw) {
  if (raw < 1 || raw > 4) {
    return std::nullopt;
  }
  return static_cast<SleepDetectionState>(raw);
}

// Stores the figures as given and computes nothing, so stage times and quality need not agree with
// the entries until an update runs.
NocterraSleepSession::NocterraSleepSession(Date start, Date end, platform::TimeZone zone,
                                           std::optional<std::vector<NocterraSleepStageEntry>> entries,
                                           std::int64_t grossMotions,
                                           std::optional<std::vector<NocterraSleepAudioEntry>> recordings, bool nap,
                                           std::int64_t awakenings, TimeInterval awake, TimeInterval light,
                                           TimeInterval deep, TimeInterval rem, TimeInterval awakeUntilStopping,
                                           TimeInterval toSleep, bool usedHealthData, bool automatic, float score,
                                           std::optional<std::string> handle, std::string version)
    : startTime(start),
      endTime(end),
      timezone(std::move(zone)),
      sleepStageEntries(std::move(entries)),
      grossMotionsInSession(grossMotions),
      audioRecordings(std::move(recordings)),
      sessionIsNap(nap),
      numberOfAwakenings(awakenings),
      timeAwake(awake),
      timeInLightSleep(light),
      timeInDeepSleep(deep),
      timeInREMSleep(rem),
      timeAwakeUntilStopping(awakeUntilStopping),
      timeToSleep(toSleep),
      usedAppleHealthData(usedHealthData),
      automaticSession(automatic),
      quality(score),
      persistenceID(std::move(handle)),
      nocterraVersionUsed(std::move(version)) {}

NocterraSleepSession NocterraSleepSession::empty() {
  NocterraSleepSession session;
  session.startTime = platform::currentClock().now();
  session.endTime = platform::currentClock().now();
  session.timezone = platform::TimeZone::current();
  return session;
}

TimeInterval NocterraSleepSession::duration() const { return roundedToNearestMinute(endTime - startTime); }

void NocterraSleepSession::updateNapStatus() {
  // The limit applies to the rounded duration: 2 h 59 min 40 s rounds to 10800 s and is not
  // marked.
  if (duration() < 10800) {
    sessionIsNap = true;
  }
}

void NocterraSleepSession::updateSleepStageDurationsAndQualityForSession() {
  updateSleepStageDurationsAndQualityForSession(NTConfiguration::age());
}

void NocterraSleepSession::updateSleepStageDurationsAndQualityForSession(double age) {
  timeAwake = 0;
  timeInREMSleep = 0;
  timeInLightSleep = 0;
  timeInDeepSleep = 0;
  numberOfAwakenings = 0;
  if (!sleepStageEntries || sleepStageEntries->empty()) {
    return;
  }
  const auto sorted = sortedByTimestamp(*sleepStageEntries);
  const auto isAsleep = [](const NocterraSleepStageEntry& e) { return e.sleepStage != NocterraSleepStage::awake; };
  const auto firstAsleep = std::find_if(sorted.begin(), sorted.end(), isAsleep);
  const auto lastAsleep = std::find_if(sorted.rbegin(), sorted.rend(), isAsleep);
  // Both margins are measured to a non-awake entry's own timestamp, and both are 0 when every
  // entry is awake.
  timeToSleep = firstAsleep == sorted.end() ? 0 : firstAsleep->timestamp - startTime;
  timeAwakeUntilStopping = lastAsleep == sorted.rend() ? 0 : endTime - lastAsleep->timestamp;

  // The first entry is compared with itself, so every run of equal stages gains one second per entry.
  std::array<TimeInterval, 4> sums{};
  std::int64_t awakenings = 0;
  const NocterraSleepStageEntry* previous = &sorted.front();
  for (const auto& entry : sorted) {
    // Only neighbours of the same stage add their gap; the step across a change of stage is
    // credited to neither. Light at 0, 60 and 120 s, then deep at 180 and 240 s, gives light 1 +
    // 61 + 61 = 123 s and deep 61 s, which round to 120 and 60.
    if (entry.sleepStage == previous->sleepStage) {
      sums[static_cast<std::size_t>(rawValue(entry.sleepStage))] += (entry.timestamp - previous->timestamp) + 1;
    }
    // Counts changes into awake, so a session that opens awake does not count its start. Awake,
    // light, awake, light, awake makes two, and one remains below once the final wake-up is taken
    // off.
    if (entry.sleepStage == NocterraSleepStage::awake && previous->sleepStage != NocterraSleepStage::awake) {
      ++awakenings;
    }
    previous = &entry;
  }
  const auto rounded = [](TimeInterval sum) { return std::trunc(roundedToNearestMinute(sum)); };
  timeAwake = rounded(sums[rawValue(NocterraSleepStage::awake)]);
  timeInLightSleep = rounded(sums[rawValue(NocterraSleepStage::light)]);
  timeInDeepSleep = rounded(sums[rawValue(NocterraSleepStage::deep)]);
  timeInREMSleep = rounded(sums[rawValue(NocterraSleepStage::rem)]);
  // The final wake-up is not an awakening.
  numberOfAwakenings = std::max<std::int64_t>(0, awakenings - (timeAwakeUntilStopping > 0 ? 1 : 0));
  // Has to come last, because the score reads the rounded stage times and the awakenings stored
  // just above.
  updateSleepQuality(age);
}

namespace quality {

// Penalty for the hours asleep, 0 to 24 points. A nap is cheapest from 1 h up to 2.5 h at 3
// points, while 3.5 h or more costs the full 24; a night costs nothing from 7.5 h on.
int totalSleepPenalty(double h, bool nap, double age) {
  if (nap) {
    if (h >= 0 && h < 0.25) return 15;
    if (h >= 0.25 && h < 0.5) return 10;
    if (h >= 0.5 && h < 1) return 5;
    if (h >= 1 && h < 2.5) return 3;
    if (h >= 2.5 && h < 3.5) return 4;
    return 24;
  }
  if (h < 0 || h >= 7.5) return 0;
  const int band = age < 50 ? 0 : (age < 65 ? 1 : 2);
  struct Row {
    double below;
    int points[3];
  };
  static constexpr Row rows[] = {
      {4, {24, 24, 24}}, {4.5, {20, 20, 20}}, {5, {16, 14, 12}}, {5.5, {12, 9, 7}},
      {6, {9, 5, 3}},    {6.5, {6, 3, 1}},    {7, {4, 2, 1}},    {7.5, {2, 1, 0}},
  };
  // Rows ascend, so the first bound above the hours decides: 6.2 h at age 55 stops at the 6.5 row
  // and costs 3 points.
  for (const auto& row : rows) {
    if (h < row.below) return row.points[band];
  }
  return 0;
}

// Each step of 0.05 below 0.95 adds 3 points, up to 21 below 0.65. Lower bounds are inclusive, so
// exactly 0.9 costs 3 and 0.87 costs 6.
int sleepEfficiencyPenalty(double e) {
  // Negative, infinite and undefined efficiencies score nothing.
  if (!(e >= 0) || e >= 0.95) return 0;
  if (e < 0.65) return 21;
  if (e < 0.7) return 18;
  if (e < 0.75) return 15;
  if (e < 0.8) return 12;
  if (e < 0.85) return 9;
  if (e < 0.9) return 6;
  return 3;
}

// Age matters for one or two awakenings only; from three on all ages pay the same, with 6 points
// as the ceiling from eight.
int awakeningsPenalty(std::int64_t n, double age) {
  if (n <= 0) return 0;
  if (n == 1) return age < 50 ? 1 : 0;
  if (n == 2) return age < 50 ? 2 : (age < 65 ? 1 : 0);
  if (n == 3) return 3;
  if (n == 4) return 4;
  if (n <= 7) return 5;
  return 6;
}

int stageSharePenalty(NocterraSleepStage stage, double share, bool nap, double age) {
  const int band = age < 50 ? 0 : (age < 65 ? 1 : 2);
  double low = 0.25;
  double high = 0.55;
  bool ageFactor = true;
  switch (stage) {
    case NocterraSleepStage::deep:
      low = nap ? 0.10 : (band == 0 ? 0.18 : band == 1 ? 0.15 : 0.12);
      high = nap ? 0.40 : 0.30;
      break;
    case NocterraSleepStage::rem:
      low = nap ? 0.05 : (band == 0 ? 0.18 : band == 1 ? 0.15 : 0.12);
      high = nap ? 0.15 : 0.30;
      break;
    case NocterraSleepStage::light:
    case NocterraSleepStage::awake:
      low = 0.25;
      // Only nights under age 50 get the narrower range for light sleep.
      high = !nap && band == 0 ? 0.45 : 0.55;
      ageFactor = false;
      break;
  }
  const double width = high - low;
  const double centre = low + width * 0.5;
  // The unit is a quarter of the range's width, so a share at either edge is two units from the
  // centre.
  const double base = std::round(std::fabs(share - centre) / (width * 0.25));
  double points = base;
  if (!(low <= share && share <= high)) {
    const double distance = share < low ? low - share : share - high;
    // Outside the range, each started 0.05 adds a point, four at most.
    points = base + std::min(std::ceil(distance / 0.05), 4.0);
  }
  if (ageFactor) {
    points = std::trunc(points * (band == 0 ? 1.0 : band == 1 ? 0.85 : 0.7));
  }
  return static_cast<int>(std::min(points, 10.0));
}

}  // namespace quality

void NocterraSleepSession::updateSleepQuality(double forAge) {
  const TimeInterval deep = timeInDeepSleep;
  const TimeInterval light = timeInLightSleep;
  const TimeInterval rem = timeInREMSleep;
  // Past this check at least one stage holds a minute or more, which keeps the total used as a
  // divisor below from being zero.
  if (deep < 60 && light < 60 && rem < 60) {
    quality = 0;
    return;
  }
  const TimeInterval total = deep + light + rem;
  // Measures sleep against the span between the first and last non-awake entries, not the whole
  // session. In an 8 h session with 1200 s to fall asleep, 600 s at the end and 25200 s asleep,
  // this is 25200 / 27000, about 0.93, which costs 3 points.
  const double efficiency = total / (duration() - timeAwakeUntilStopping - timeToSleep);
  const int sum = quality::totalSleepPenalty(total / 3600, sessionIsNap, forAge) +
                  quality::sleepEfficiencyPenalty(efficiency) +
                  quality::awakeningsPenalty(numberOfAwakenings, forAge) +
                  quality::stageSharePenalty(NocterraSleepStage::rem, rem / total, sessionIsNap, forAge) +
                  quality::stageSharePenalty(NocterraSleepStage::deep, deep / total, sessionIsNap, forAge) +
                  quality::stageSharePenalty(NocterraSleepStage::light, light / total, sessionIsNap, forAge);
  // 81 is the sum of the highest penalties: 24 for total sleep, 21 for efficiency, 6 for
  // awakenings and 10 for each of three stages. A sum of 10 leaves about 0.877, stored as 0.88.
  float q = 1.0f - static_cast<float>(sum) / 81.0f;
  if (q < 0) {
    q = 0;
  }
  const float rounded = std::round(q * 100.0f) / 100.0f;
  quality = q > 1 ? 1.0f : rounded;
}

void NocterraSleepSession::markAwakeIfDeviceUnlocked(
    const std::optional<std::vector<NocterraLockStateEntry>>& lockStateData) {
  if (!automaticSession || duration() >= 10800 || !lockStateData) {
    return;
  }
  // Counts entries, not separate unlocks, and includes those exactly at the start or end.
  const auto unlocked = std::count_if(lockStateData->begin(), lockStateData->end(), [&](const auto& entry) {
    return !entry.locked && startTime <= entry.timestamp && entry.timestamp <= endTime;
  });
  if (unlocked >= 3) {
    // Recomputing from these two entries gives no sleep time and a quality of 0, so validation
    // then rejects the session.
    sleepStageEntries = std::vector<NocterraSleepStageEntry>{{startTime, NocterraSleepStage::awake, 0},
                                                             {endTime, NocterraSleepStage::awake, 0}};
  }
}

std::optional<NocterraSleepSessionValidationError> NocterraSleepSession::validationError(
    bool skipDurationValidation) const {
  using Error = NocterraSleepSessionValidationError;
  const TimeInterval d = duration();
  if (!automaticSession) {
    // The skip flag matters for manual sessions only; automatic ones go through every check below
    // regardless.
    if (skipDurationValidation) {
      return std::nullopt;
    }
    return d < 900 ? std::optional(Error::tooShortSession) : std::nullopt;
  }
  const TimeInterval asleep = timeAsleep();
  // The first failed check is the one reported, so a short session without sleep reads as too
  // short, not as zero quality. It also guarantees a non-zero divisor for the ratios below.
  if (d < 1800) return Error::tooShortSession;
  if (d > 57600) return Error::tooLongSession;
  if (quality == 0) return Error::zeroQuality;
  if (asleep < 1800) return Error::sleepTimeTooLow;
  // Sessions of 2 h or more need 40 % asleep, shorter ones 70 %: 5400 s asleep in 3 h is 0.5 and
  // passes, while 3600 s in 90 minutes is 0.67 and fails.
  if (d >= 7200 && asleep / d < 0.4) return Error::inBedRatioTooLow;
  if (d < 7200 && asleep / d < 0.7) return Error::inBedRatioTooLow;
  return std::nullopt;
}

}  // namespace nocterra
