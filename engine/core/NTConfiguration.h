// The engine's configuration: every tunable, the derived activity thresholds and the user's age.
//
// The host creates one `NTConfiguration` and hands it to the facade, which shares that same object
// (by `std::shared_ptr`) with everything it creates, so a field the host changes is seen at once by
// every later reader. Inside the engine only trimming and editing write fields (the tracking
// sensitivity and the "f6" and "f7" offsets), in place. Fields are plain: the host sets them from
// its own thread while no engine work reads them.
//
// The user's year of birth lives in the host's standard defaults under "wemcor.nocterra.yearOfBirth"
// (an integer); the age derived from it feeds the quality score. The detection constants are fixed.
#pragma once

#include "platform/calendar/Calendar.h"
#include "platform/time/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocterra {

// The microphone setting (the name is spelled as the host knows it).
enum class MicrphoneSensitivityOption : int { low = 0, medium = 1, high = 2, undefined = 3 };
// The option of a raw value 0 to 3; nullopt for any other.
std::optional<MicrphoneSensitivityOption> microphoneSensitivityOptionFromRawValue(std::int64_t rawValue);
// "low", "medium", "high", "undefined".
std::string_view caseName(MicrphoneSensitivityOption option);

// The fixed constants of the automatic detection; each is specified where the detection reads it.
struct NocterraDetectionParameters {
  double tenMinuteIntervalInSeconds = 600;
  std::int64_t bedTimeScanningIntervalInMinutes = 15;
  std::int64_t preliminaryBedTimesMergingThresholdInMinutes = 70;
  double candidateSleepTimeThresholdLongSessions = 0.6;
  double candidateSleepTimeThresoldShortSessions = 0.5;  // spelled so
  std::int64_t preliminarySleepDurationMergingThresholdInMinutes = 20;
  std::int64_t decreasedSensitivityLeadingTimeInMinutes = 120;
  double decreasedSensitivityCoefficient = 0.9;
  double maxAllowedTimeFromLastSampleToEndOfSessionInSeconds = 1800;
  std::int64_t activeEnergySampleCountForAwakeDetermination = 7;
  std::int64_t aePatternSubIntervalCount = 5;
  double aePatternUniformityThreshold = 0.6;
  std::int64_t aePatternMinSampleCount = 5;
  std::int64_t hrVariabilityMinSampleCount = 3;
  double hrVariabilityCVThreshold = 0.03;
  double appleCorroboratedAEAwakeThresholdMultiplier = 1.5;
  double appleStagedNightMaxGapInSeconds = 3600;
  double appleStagedNightMinAsleepDurationInSeconds = 10800;
  double appleAsleepCoverageToBypassSleepRatioGate = 0.6;
  double appleStagedNightMaxCandidateCoverageForRescue = 0.5;
  double appleRescueMinHeartRateCoverage = 0.5;
  double definiteAwakeAEMultiplier = 3.0;
  double definiteAwakeningMinSleepDurationInSeconds = 14400;
  std::int64_t definiteAwakeningWindowIntervals = 6;
  std::int64_t definiteAwakeningMinAwakeIntervals = 3;
  std::int64_t definiteAwakeningMinDefiniteIntervals = 2;
  double daytimeNapMaxDurationInSeconds = 14400;
  double daytimeNapMinMotionCoverage = 0.5;
  double motionCoverageBinInSeconds = 600;
  std::int64_t defaultDaytimeStartHour = 8;
  std::int64_t defaultDaytimeEndHour = 20;
  double daytimeStartOffsetFromBedtimeInSeconds = 36000;
  double daytimeEndOffsetBeforeBedtimeInSeconds = 7200;
};

class NTConfiguration {
 public:
  // The keys of `sensitivityOffsets`. Only f1, f2, f3, f5, f6 and f7 feed a threshold.
  struct SensitivityOffsetKey {
    static constexpr std::string_view f1 = "f1";
    static constexpr std::string_view f2 = "f2";
    static constexpr std::string_view f3 = "f3";
    static constexpr std::string_view f4 = "f4";
    static constexpr std::string_view f5 = "f5";
    static constexpr std::string_view f6 = "f6";
    static constexpr std::string_view f7 = "f7";
    // Starts as "f1" to "f7" in order; settable by the host.
    static std::vector<std::string>& allCases();
  };

  // The standard-defaults key of the year of birth.
  static constexpr std::string_view yearOfBirthKey = "wemcor.nocterra.yearOfBirth";

  // Every default; the microphone raw value 0, 1 or 2 gives low, medium or high, any other undefined.
  NTConfiguration(double trackingSensitivity, std::int64_t microphoneSensitivtySetting);

  // Public fields, in declared order.
  bool astExcludeTimeEnabled = false;
  std::int64_t astExcludeTimeHoursFrom = 0;
  std::int64_t astExcludeTimeMinutesFrom = 0;
  std::int64_t astExcludeTimeHoursTo = 0;
  std::int64_t astExcludeTimeMinutesTo = 0;
  bool astDetectTimeToSleep = false;
  std::optional<platform::Date> astUsualBedTime;
  platform::TimeZone astUsualBedTimeZone;  // the current zone when the configuration is made
  std::map<std::string, double> sensitivityOffsets;  // "f1" to "f7", each 0.0
  bool useWatchGeneratedSleepAnalysis = false;
  bool appleSleepCorroborationEnabled = true;
  bool definiteAwakeningEndsSession = true;
  bool daytimeNapsRequireMotionCoverage = true;
  double chirpVolumeCoefficient = 1.0;
  double trackingSensitivity = 0;
  MicrphoneSensitivityOption microphoneSensitivtySetting = MicrphoneSensitivityOption::undefined;  // spelled so
  bool shouldSkipDurationValidation = false;

  // Engine-internal: the absolute active-energy threshold (0.95) and the detection constants.
  double absoluteAEThreshold() const { return absoluteAEThreshold_; }
  const NocterraDetectionParameters& detectionParameters() const { return detectionParameters_; }

  // The microphone threshold in dB for the setting, with or without a watch.
  float microphoneSensitivity(bool appleWatchUsed) const;

  // The stored year of birth; 0 (never nullopt) when nothing is stored, as the integer read gives.
  static std::optional<std::int64_t> yearOfBirth();
  // Stores the year, or removes the key for nullopt.
  static void setYearOfBirth(std::optional<std::int64_t> year);
  // Hour 20, minute 0, second 0 in the current time zone; built once and shared.
  static const platform::DateComponents& hourMinuteComponentsRepresentingEndOfDay();
  // 1 January 00:00 of the year of birth in the current calendar; nullopt when it cannot be formed.
  static std::optional<platform::Date> dateOfBirth();
  // Years since the date of birth (365-day years); 0 without one or when it is not in the past.
  static double age();

  // Derived thresholds, with s = trackingSensitivity and a missing offset read as 0.
  double thresholdF1() const;  // 4s + 2.5 + f1
  double thresholdF2() const;  // 0.6s + 0.1 + f2
  double thresholdF3() const;  // 4s + 3 + f3
  double thresholdF5() const;  // 2s + 1 + f5
  // 0.3s + 0.15 + f6, raised to 0 (also when not a number).
  double activeEnergyChangeThreshold() const;
  // absoluteAEThreshold + s + f7, raised to at least 0.3 (0.3 when not a number).
  double activeEnergyAwakeThreshold() const;
  // The awake threshold, lowered by the decreased-sensitivity coefficient within 120 minutes of
  // the usual bed time's clock time (read in its own zone), the window wrapping over midnight.
  double activeEnergyAwakeThreshold(platform::Date at) const;

 private:
  double offset(std::string_view key) const;

  double absoluteAEThreshold_ = 0.95;
  NocterraDetectionParameters detectionParameters_;
};

}  // namespace nocterra
