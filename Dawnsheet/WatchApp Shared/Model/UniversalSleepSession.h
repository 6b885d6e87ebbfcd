// The host application's full record of one tracked night or nap, with its JSON form, what it
// says about itself, and how two sessions or a list of sessions relate.
//
// The record is shared in source with the host application; this extension carries it without
// using it on its notification path. It is a plain value. Its JSON is what the platform's default
// encoder writes: keys equal the field names, written in declaration order, absent optionals left
// out; dates are seconds since 2001-01-01 UTC, the time zone is the keyed form {"identifier": ...},
// the complication diagram Base64, enumerations their raw values. Decoding is as strict as the
// platform's decoder: every required key must be there (the construction defaults below are never
// applied by the decoder), integers must be whole and in range, Booleans only true or false,
// enumerations only their cases; a failure names the key path and yields nothing partly decoded.
//
// Two stage enumerations live side by side: this record's `SleepStage` (awake 0, rem 1, light 2,
// deep 3) and the widgets' four-stage `glanceboard::SleepStage` (deep 0 ... awake 3). Stored integers
// are read with the enumeration that wrote them; conversion is by case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Dawnsheet/01. Onboarding wizard/DevicePlacement.h"
#include "Glanceboard/Shared/Foundation Types/DateInterval.h"
#include "Glanceboard/Shared/Foundation Types/Identifiers.h"
#include "Glanceboard/Shared/Sleep Data/SleepStage.h"
#include "platform/calendar/Calendar.h"
#include "platform/json/Json.h"
#include "platform/time/Date.h"
#include "platform/base/Result.h"

namespace dawnsheet {

using glanceboard::DateInterval;
using platform::Date;
using platform::TimeInterval;

// Which analysis produced a session's stages.
enum class AnalysisAlgorithm : std::int64_t {
  tovrel = 0,       // the product's own analysis of the recording
  appleHealth = 1,  // the health store's own sleep analysis
};
std::optional<AnalysisAlgorithm> analysisAlgorithmFromRawValue(std::int64_t raw);

// Where a session came from, with the source's display name (not localised) and icon asset.
enum class SessionSourceType : std::int64_t { tovrelAutoAH = 0, tovrelManualAH = 1, tovrelManual = 2, systemAutoAH = 3 };
inline constexpr std::array<SessionSourceType, 4> allSessionSourceTypes = {
    SessionSourceType::tovrelAutoAH, SessionSourceType::tovrelManualAH, SessionSourceType::tovrelManual,
    SessionSourceType::systemAutoAH};
std::optional<SessionSourceType> sessionSourceTypeFromRawValue(std::int64_t raw);
std::string name(SessionSourceType source);
std::string iconName(SessionSourceType source);

struct UniversalSleepSession {
  enum class SleepStage : std::int64_t { awake = 0, rem = 1, light = 2, deep = 3 };
  static constexpr std::array<SleepStage, 4> allSleepStages = {SleepStage::awake, SleepStage::rem, SleepStage::light,
                                                               SleepStage::deep};
  static std::optional<SleepStage> sleepStageFromRawValue(std::int64_t raw);
  // By case: awake to awake, rem to rem, light to light sleep, deep to deep sleep.
  static glanceboard::SleepStage toWidgetStage(SleepStage stage);
  static SleepStage fromWidgetStage(glanceboard::SleepStage stage);

  // One stage sample.
  struct SleepStageEntry {
    Date timestamp;
    SleepStage sleepStage = SleepStage::awake;
    float soundLevel = 0;

    // The sample as a stage point of the health export (always time-stamped).
    std::optional<Date> timeStamp() const { return timestamp; }
    glanceboard::SleepStage stage() const { return toWidgetStage(sleepStage); }

    bool operator==(const SleepStageEntry&) const = default;
  };

  struct Constants {
    // How far an automatic session must reach beyond a manual one, before its start or after its
    // end, for the manual session to be extended with it.
    static constexpr TimeInterval manualExtendingMinInterval = 1800;
  };

  // Values of `grossMotionsInSession` that mark a session hidden (deleted by the user) or corrupted.
  static constexpr std::int64_t hiddenSessionGrossMotionsCount = -1;
  static constexpr std::int64_t corruptedSessionGrossMotionsCount = -1001;

  // The 28 fields in their order; where a construction default differs from "required", it is the
  // one given here (the decoder never uses them).
  Date startTime;
  Date endTime;
  TimeInterval duration = 0;
  platform::TimeZone timezone = platform::TimeZone::gmt();
  std::optional<std::vector<SleepStageEntry>> sleepStageEntries = std::nullopt;
  std::int64_t grossMotionsInSession = 0;
  bool sessionIsNap = false;
  std::int64_t numberOfAwakenings = 0;
  TimeInterval timeAwake = 0;
  TimeInterval timeInLightSleep = 0;
  TimeInterval timeInDeepSleep = 0;
  TimeInterval timeInREMSleep = 0;
  TimeInterval timeAwakeUntilStopping = 0;
  TimeInterval timeToSleep = 0;
  TimeInterval timeAsleep = 0;
  bool usedAppleHealthData = false;
  bool automaticSession = false;
  float quality = 0;
  std::string nocterraVersionUsed = "Unknown";
  std::optional<bool> producedByAppleWatch = std::nullopt;
  std::int64_t averageHeartRate = 0;
  std::string identifier = glanceboard::makeUUIDString();
  std::optional<std::string> sourceId = std::nullopt;
  std::optional<AnalysisAlgorithm> analysisAlgorithm = std::nullopt;
  std::optional<bool> hasMoodOrNotes = false;
  std::optional<bool> isStartEndTimeEdited = false;
  std::optional<platform::json::Data> complicationDiagram = std::nullopt;
  std::optional<DevicePlacement> placement = std::nullopt;

  bool operator==(const UniversalSleepSession&) const = default;

  // ---- What one session says about itself -------------------------------------------------------

  bool isDeleted() const { return grossMotionsInSession == hiddenSessionGrossMotionsCount; }
  // No stage data yet (no list, or an empty one).
  bool pendingSleepInformation() const { return !hasStageData(); }
  bool hasInsufficientDataForSleepAnalysis() const { return sleepStageEntries && sleepStageEntries->size() == 1; }
  // Stage data, and not a second of light, deep or REM sleep in the totals.
  bool isOnlyAwake() const;
  bool shouldDisplayMetricsInUI() const { return sleepStageEntries && sleepStageEntries->size() > 1; }
  // The first `timeToSleep` seconds, when positive and the session is not only awake.
  std::optional<DateInterval> startAwakeInterval() const;
  // The last `timeAwakeUntilStopping` seconds, when positive and the session is not only awake.
  std::optional<DateInterval> endAwakeInterval() const;
  // From start to end; the one second from the start when the end lies before it.
  DateInterval interval() const;
  // "(23:10 - 07:02)": the bounds as short times in the current zone and locale.
  std::string intervalInfo() const;

  bool hasStageData() const { return sleepStageEntries && !sleepStageEntries->empty(); }
  bool isAutomatic() const { return automaticSession; }
  bool isEdited() const { return isStartEndTimeEdited.value_or(false); }

  // ---- How this session relates to another ------------------------------------------------------

  // Exactly the same start and end.
  bool isMatchingDates(const UniversalSleepSession& other) const;
  // The closed spans share an instant (sessions that only touch overlap); a reversed session stands
  // for its `interval()`.
  bool overlaps(const UniversalSleepSession& other) const;
  // Both automatic, this one starting within `session` (at or after its start, before its end) and
  // ending after it, with compatible analyses unless `ignoreAnalysisAlgorithm`.
  bool isExtending(const UniversalSleepSession& session, bool ignoreAnalysisAlgorithm) const;
  // Two manual copies of one recording: starts at most 60 s apart, exactly one with stage data.
  bool isClone(const UniversalSleepSession& other) const;
  // Folds `other` into this session. When `other` has stage data, its quality, gross motions, stage
  // totals, awakenings, time to sleep, time awake until stopping, nap flag and analysis are taken
  // and `timeAsleep` becomes the light, deep and REM totals summed. The stage lists are always
  // joined: this session's entries first, then the other's, an entry equal in every field to one
  // already taken counted once, then stably sorted by time stamp, so entries of one instant keep
  // that order. The result is always a present list, empty when neither had entries.
  void merged(const UniversalSleepSession& other);
  // This manual, unedited session with stage data may take in the unedited automatic `other`,
  // which reaches at least `manualExtendingMinInterval` before its start or after its end.
  bool manualSessionCanBeExtended(const UniversalSleepSession& other) const;
  // As above, except that this session already covers `other` (bounds included).
  bool manualSessionAlreadyExtended(const UniversalSleepSession& other) const;

  // ---- Sample sessions ----------------------------------------------------------------------------

  struct MockParameters;
  struct MockEnvironment;
  // A plausible night for previews (SampleSessionGenerator.h).
  static UniversalSleepSession mock(const MockParameters& parameters, const MockEnvironment& environment);
};

inline constexpr std::int64_t rawValue(UniversalSleepSession::SleepStage stage) {
  return static_cast<std::int64_t>(stage);
}

// A hash over every field, in declaration order.
std::size_t hashValue(const UniversalSleepSession::SleepStageEntry& entry);
std::size_t hashValue(const UniversalSleepSession& session);

// ---- Lists of sessions -------------------------------------------------------------------------

// Duration-weighted mean quality, to two decimals; 0 for an empty list.
double averageQuality(std::span<const UniversalSleepSession> sessions);
TimeInterval totalDuration(std::span<const UniversalSleepSession> sessions);
TimeInterval totalTimeAsleep(std::span<const UniversalSleepSession> sessions);
// By start time; equal starts keep their order.
std::vector<UniversalSleepSession> sorted(std::span<const UniversalSleepSession> sessions);
// All but the hidden ones (corrupted sessions stay), in order.
std::vector<UniversalSleepSession> visibleSessions(std::span<const UniversalSleepSession> sessions);
// Whether a visible session still waits for its stage data.
bool includesSessionsPendingInformation(std::span<const UniversalSleepSession> sessions);
// "[(23:10 - 07:02), (13:00 - 13:30)]"; "[]" for none.
std::string intervalsInfo(std::span<const UniversalSleepSession> sessions);

// ---- JSON coding -------------------------------------------------------------------------------

namespace coding {

platform::json::Value encode(const platform::TimeZone& zone);
platform::Result<platform::TimeZone> decodeTimeZone(const platform::json::Value& value, const std::string& path);

platform::json::Value encode(const UniversalSleepSession::SleepStageEntry& entry);
platform::Result<UniversalSleepSession::SleepStageEntry> decodeSleepStageEntry(const platform::json::Value& value,
                                                                              const std::string& path);

platform::json::Value encode(const UniversalSleepSession& session);
platform::Result<UniversalSleepSession> decodeUniversalSleepSession(const platform::json::Value& value,
                                                                   const std::string& path = "");
// From a whole document: malformed text is an error like any other.
platform::Result<UniversalSleepSession> parseUniversalSleepSession(std::string_view text);

}  // namespace coding
}  // namespace dawnsheet

template <>
struct std::hash<dawnsheet::UniversalSleepSession> {
  std::size_t operator()(const dawnsheet::UniversalSleepSession& session) const {
    return dawnsheet::hashValue(session);
  }
};
template <>
struct std::hash<dawnsheet::UniversalSleepSession::SleepStageEntry> {
  std::size_t operator()(const dawnsheet::UniversalSleepSession::SleepStageEntry& entry) const {
    return dawnsheet::hashValue(entry);
  }
};
