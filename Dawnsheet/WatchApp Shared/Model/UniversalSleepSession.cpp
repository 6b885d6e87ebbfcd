/*
 * Implements the behaviour of the session record apart from its JSON: raw-value conversions, facts
 * about one session, relations between two, hashing, and totals over a list. Everything is
 * computed from the stored fields on each call; nothing is cached, and `merged` is the one
 * function that changes a session. The pair tests are independent questions that call no merge
 * themselves, so a caller asks them first and then decides whether to fold. Merging relies on the
 * hash functions further down, because it removes duplicate samples through a hash set. The list
 * functions read a span and return new values, leaving their input untouched.
 */
#include "Dawnsheet/WatchApp Shared/Model/UniversalSleepSession.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "Dawnsheet/WatchApp Shared/Model/QualityAverage.h"
#include "Glanceboard/Shared/Foundation Types/DateHelpers.h"

namespace dawnsheet {

using Session = UniversalSleepSession;

std::optional<AnalysisAlgorithm> analysisAlgorithmFromRawValue(std::int64_t raw) {
  if (raw == 0) return AnalysisAlgorithm::tovrel;
  if (raw == 1) return AnalysisAlgorithm::appleHealth;
  return std::nullopt;
}

std::optional<SessionSourceType> sessionSourceTypeFromRawValue(std::int64_t raw) {
  // The range check is what makes the cast valid, and it works because the cases run from 0 to 3
  // without a gap. A fifth case needs a new upper bound here and an entry in
  // `allSessionSourceTypes`.
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<SessionSourceType>(raw);
}

// Only the system source is singled out; the other three, and a case added later, come out as
// "Tovrel".
std::string name(SessionSourceType source) { return source == SessionSourceType::systemAutoAH ? "Apple" : "Tovrel"; }

std::string iconName(SessionSourceType source) {
  switch (source) {
    case SessionSourceType::tovrelAutoAH:
      return "icon-source-tovrel-auto-ah";
    case SessionSourceType::tovrelManualAH:
      return "icon-source-tovrel-manual-ah";
    case SessionSourceType::tovrelManual:
      return "icon-source-tovrel-manual";
    case SessionSourceType::systemAutoAH:
      return "icon-source-system-ah";
  }
  // Reached only by a value outside the four cases. There is no default label, so compilers that
  // check switches can point out a newly added case.
  return "";
}

std::optional<Session::SleepStage> Session::sleepStageFromRawValue(std::int64_t raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<SleepStage>(raw);
}

// The two enumerations run opposite ways: by case, the raw values sum to 3.
glanceboard::SleepStage Session::toWidgetStage(SleepStage stage) {
  // Light is 2 here and becomes 3 - 2 = 1 there. A plain cast would turn deep (3) into the
  // widgets' awake (3).
  return static_cast<glanceboard::SleepStage>(3 - rawValue(stage));
}

Session::SleepStage Session::fromWidgetStage(glanceboard::SleepStage stage) {
  return static_cast<SleepStage>(3 - glanceboard::rawValue(stage));
}

// ---- One session -----------------------------------------------------------------------------

bool Session::isOnlyAwake() const {
  // The totals decide, not the samples: the stages inside the entries are not looked at. A session
  // with zero totals and no entries is pending, not awake, hence the second test.
  return timeInDeepSleep + timeInREMSleep + timeInLightSleep == 0 && hasStageData();
}

std::optional<DateInterval> Session::startAwakeInterval() const {
  // The negated comparison also turns away a NaN, which `timeToSleep <= 0` would let through.
  if (isOnlyAwake() || !(timeToSleep > 0)) return std::nullopt;
  return DateInterval{startTime, timeToSleep};
}

std::optional<DateInterval> Session::endAwakeInterval() const {
  if (isOnlyAwake() || !(timeAwakeUntilStopping > 0)) return std::nullopt;
  // Counted back from the end: with an end of 07:00 and 600 seconds, the interval runs from 06:50
  // to 07:00.
  return DateInterval{endTime - timeAwakeUntilStopping, timeAwakeUntilStopping};
}

DateInterval Session::interval() const {
  if (startTime <= endTime) return DateInterval{startTime, endTime - startTime};
  return DateInterval{startTime, 1};
}

std::string Session::intervalInfo() const {
  // Prints the stored bounds, not `interval()`, so a reversed session shows its real end.
  return "(" + glanceboard::formatAsTime(startTime) + " - " + glanceboard::formatAsTime(endTime) + ")";
}

// ---- Two sessions ----------------------------------------------------------------------------

bool Session::isMatchingDates(const Session& other) const {
  return startTime == other.startTime && endTime == other.endTime;
}

bool Session::overlaps(const Session& other) const {
  const DateInterval mine = interval();
  const DateInterval theirs = other.interval();
  return mine.start <= theirs.end() && theirs.start <= mine.end();
}

bool Session::isExtending(const Session& session, bool ignoreAnalysisAlgorithm) const {
  if (!isAutomatic() || !session.isAutomatic()) return false;
  // The start test is half-open, unlike `overlaps`. Against a session from 23:00 to 03:00, one
  // from 01:00 to 07:00 extends it, while one starting at exactly 03:00 only overlaps it.
  if (startTime < session.startTime) return false;
  if (!(startTime < session.endTime)) return false;
  if (!(endTime > session.endTime)) return false;
  // An analysis missing on either side counts as compatible; only two known and different ones
  // block the extension.
  return ignoreAnalysisAlgorithm || !analysisAlgorithm || !session.analysisAlgorithm ||
         *analysisAlgorithm == *session.analysisAlgorithm;
}

bool Session::isClone(const Session& other) const {
  if (isAutomatic() || other.isAutomatic()) return false;
  if (!glanceboard::isEqual(startTime, other.startTime, 60)) return false;
  // On two Booleans, inequality means exactly one is true. Two copies that both have stages, or
  // both lack them, are not clones.
  return hasStageData() != other.hasStageData();
}

void Session::merged(const Session& other) {
  // Without stage data the other's totals say nothing about its stages, so this session keeps its
  // own. Start, end, duration and identifier are left alone in either case.
  if (other.hasStageData()) {
    quality = other.quality;
    grossMotionsInSession = other.grossMotionsInSession;
    timeAwake = other.timeAwake;
    timeInLightSleep = other.timeInLightSleep;
    timeInDeepSleep = other.timeInDeepSleep;
    timeInREMSleep = other.timeInREMSleep;
    numberOfAwakenings = other.numberOfAwakenings;
    timeToSleep = other.timeToSleep;
    timeAwakeUntilStopping = other.timeAwakeUntilStopping;
    sessionIsNap = other.sessionIsNap;
    analysisAlgorithm = other.analysisAlgorithm;
    // The totals just changed; time asleep follows them.
    timeAsleep = timeInLightSleep + timeInDeepSleep + timeInREMSleep;
  }

  std::vector<SleepStageEntry> joined;
  std::unordered_set<SleepStageEntry> taken;
  using EntryList = std::optional<std::vector<SleepStageEntry>>;
  // The order of the two lists matters: this session's entries are taken first, and the stable
  // sort below keeps them ahead at equal time stamps. Two samples of one instant that differ in
  // stage or sound level both stay.
  for (const EntryList* list : {static_cast<const EntryList*>(&sleepStageEntries), &other.sleepStageEntries}) {
    if (!*list) continue;
    for (const SleepStageEntry& entry : **list) {
      if (taken.insert(entry).second) joined.push_back(entry);
    }
  }
  std::stable_sort(joined.begin(), joined.end(),
                   [](const SleepStageEntry& a, const SleepStageEntry& b) { return a.timestamp < b.timestamp; });
  // Assigned only after both lists have been read, since the loop walks this very field.
  sleepStageEntries = std::move(joined);
}

bool Session::manualSessionCanBeExtended(const Session& other) const {
  if (isAutomatic() || isEdited() || !hasStageData()) return false;
  if (!other.isAutomatic() || other.isEdited()) return false;
  // Reaching out on one side is enough. For a manual session from 23:00 to 07:00, an automatic one
  // starting at 22:30 gives exactly 1800 seconds and qualifies; one from 22:31 to 07:29 gives 1740
  // on both sides and does not.
  return startTime - other.startTime >= Constants::manualExtendingMinInterval ||
         other.endTime - endTime >= Constants::manualExtendingMinInterval;
}

bool Session::manualSessionAlreadyExtended(const Session& other) const {
  if (isAutomatic() || isEdited() || !hasStageData()) return false;
  if (!other.isAutomatic() || other.isEdited()) return false;
  return startTime <= other.startTime && other.endTime <= endTime;
}

// ---- Hashing ---------------------------------------------------------------------------------

namespace {

// The result depends on the order of the calls, so the same values mixed in another order
// generally give another hash.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

// Equal values hash alike: +0 and -0 compare equal, so both hash as 0.
std::size_t hashOf(double value) { return value == 0 ? 0 : std::hash<double>{}(value); }
std::size_t hashOf(Date date) { return hashOf(date.timeIntervalSinceReferenceDate()); }

template <typename T>
std::size_t hashOf(const std::optional<T>& value) {
  // The `* 31 + 1` keeps a present value that hashes to 0 apart from an absent one, which yields
  // 0.
  return value ? std::hash<T>{}(*value) * 31 + 1 : 0;
}

}  // namespace

std::size_t hashValue(const Session::SleepStageEntry& entry) {
  std::size_t seed = hashOf(entry.timestamp);
  combine(seed, static_cast<std::size_t>(entry.sleepStage));
  combine(seed, hashOf(static_cast<double>(entry.soundLevel)));
  return seed;
}

std::size_t hashValue(const Session& s) {
  std::size_t seed = hashOf(s.startTime);
  combine(seed, hashOf(s.endTime));
  combine(seed, hashOf(s.duration));
  combine(seed, std::hash<std::string>{}(s.timezone.identifier()));
  // Presence is mixed in before the contents, so an absent list and an empty one, which compare
  // unequal, feed different values.
  combine(seed, s.sleepStageEntries.has_value());
  if (s.sleepStageEntries) {
    for (const auto& entry : *s.sleepStageEntries) combine(seed, hashValue(entry));
  }
  combine(seed, std::hash<std::int64_t>{}(s.grossMotionsInSession));
  combine(seed, s.sessionIsNap);
  combine(seed, std::hash<std::int64_t>{}(s.numberOfAwakenings));
  for (double value : {s.timeAwake, s.timeInLightSleep, s.timeInDeepSleep, s.timeInREMSleep, s.timeAwakeUntilStopping,
                       s.timeToSleep, s.timeAsleep}) {
    combine(seed, hashOf(value));
  }
  combine(seed, s.usedAppleHealthData);
  combine(seed, s.automaticSession);
  combine(seed, hashOf(static_cast<double>(s.quality)));
  combine(seed, std::hash<std::string>{}(s.nocterraVersionUsed));
  combine(seed, hashOf(s.producedByAppleWatch));
  combine(seed, std::hash<std::int64_t>{}(s.averageHeartRate));
  combine(seed, std::hash<std::string>{}(s.identifier));
  combine(seed, hashOf(s.sourceId));
  combine(seed, hashOf(s.analysisAlgorithm));
  combine(seed, hashOf(s.hasMoodOrNotes));
  combine(seed, hashOf(s.isStartEndTimeEdited));
  combine(seed, s.complicationDiagram.has_value());
  if (s.complicationDiagram) {
    for (std::uint8_t byte : *s.complicationDiagram) combine(seed, byte);
  }
  combine(seed, hashOf(s.placement));
  return seed;
}

// ---- Lists -----------------------------------------------------------------------------------

double averageQuality(std::span<const Session> sessions) {
  // The weight is the stored `duration`: quality 0.8 over 8 hours and 0.5 over 2 hours give (6.4 +
  // 1.0) / 10 = 0.74.
  return detail::weightedAverageQuality(sessions, [](const Session& session) { return session.duration; });
}

TimeInterval totalDuration(std::span<const Session> sessions) {
  TimeInterval total = 0;
  // Adds the stored field rather than end minus start, so the total need not match the sum of the
  // intervals.
  for (const auto& session : sessions) total += session.duration;
  return total;
}

TimeInterval totalTimeAsleep(std::span<const Session> sessions) {
  TimeInterval total = 0;
  for (const auto& session : sessions) total += session.timeAsleep;
  return total;
}

std::vector<Session> sorted(std::span<const Session> sessions) {
  std::vector<Session> result(sessions.begin(), sessions.end());
  std::stable_sort(result.begin(), result.end(),
                   [](const Session& a, const Session& b) { return a.startTime < b.startTime; });
  return result;
}

std::vector<Session> visibleSessions(std::span<const Session> sessions) {
  std::vector<Session> result;
  for (const auto& session : sessions) {
    if (!session.isDeleted()) result.push_back(session);
  }
  return result;
}

bool includesSessionsPendingInformation(std::span<const Session> sessions) {
  // A hidden session never counts as waiting, even without stage data. An empty list gives false.
  return std::any_of(sessions.begin(), sessions.end(),
                     [](const Session& session) { return !session.isDeleted() && session.pendingSleepInformation(); });
}

std::string intervalsInfo(std::span<const Session> sessions) {
  std::string text = "[";
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (i > 0) text += ", ";
    text += sessions[i].intervalInfo();
  }
  return text + "]";
}

}  // namespace dawnsheet
