/*
 * Derives the report's figures from the entry's reported session and prints the entry as JSON. The
 * figure accessors share one guard: without a reported session, or in preview mode, they return
 * nothing, and entryJSON then writes null for them. Heart rates also go through whole(), which
 * drops the fraction. The diagram is drawn from a session passed in, so it does not depend on the
 * entry's state.
 */
#include "Glanceboard/Entry/SleepReportEntry.h"

#include <cmath>
#include <limits>

namespace glanceboard {

namespace {

// The figure without its fraction; absent when it is not a number an Int holds.
std::optional<int> whole(double value) {
  // Tested before the cast, because converting NaN or an out-of-range double to int is undefined
  // behaviour. Both limits count as out of range: 61.9 gives 61, while 2147483647.0 gives nothing.
  if (!std::isfinite(value) || value >= static_cast<double>(std::numeric_limits<int>::max()) ||
      value <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> SleepReportEntry::sessionHeartRateAvg() const {
  if (!mostRecentSession || previewMode) return std::nullopt;
  return whole(mostRecentSession->heartRateAverage);
}

std::optional<int> SleepReportEntry::sessionHeartRateMin() const {
  if (!mostRecentSession || previewMode) return std::nullopt;
  return whole(mostRecentSession->heartRateMin);
}

std::optional<int> SleepReportEntry::sessionHeartRateMax() const {
  if (!mostRecentSession || previewMode) return std::nullopt;
  return whole(mostRecentSession->heartRateMax);
}

std::optional<std::int64_t> SleepReportEntry::numberOfAudioRecordingsInSession() const {
  if (!mostRecentSession || previewMode) return std::nullopt;
  return mostRecentSession->audioRecordingsCount;
}

std::optional<float> SleepReportEntry::sessionQuality() const {
  if (!mostRecentSession || previewMode) return std::nullopt;
  return mostRecentSession->quality;
}

std::optional<DiagramImage> SleepReportEntry::computeSessionDiagramImage(const WidgetSleepSession& session,
                                                                        platform::ui::Size size) {
  // The comparisons are negated so that a NaN width or height is rejected too. Equal start and end
  // dates also give no picture.
  if (!(session.endDate > session.startDate) || !(size.width >= 1) || !(size.height >= 1)) return std::nullopt;
  return SleepSessionDiagramGenerator::makePreviewSleepDiagramImage(
      session, {size.width, size.height}, false, SleepSessionDiagramGenerator::PreviewType::phoneApp);
}

platform::json::Value sessionSummaryJSON(const WidgetSleepSession& session) {
  platform::json::Value value = coding::encode(session);
  // The points are removed from the encoded copy; the count below is read from the session, which
  // still holds them.
  value.erase("sleepStageDataPoints");
  value.erase("complicationDiagram");
  value["stagePointCount"] = session.sleepStageDataPoints.size();
  value["endDateText"] = session.endDate.description();
  return value;
}

platform::json::Value entryJSON(const SleepReportEntry& entry) {
  using platform::json::Value;
  Value value = Value::object();
  Value sessions = Value::array();
  for (const auto& session : entry.sleepSessions) sessions.push_back(sessionSummaryJSON(session));
  value["sleepSessions"] = sessions;
  value["sleepGoal"] = entry.sleepGoal;
  value["previewMode"] = entry.previewMode;
  // The session is written in preview mode as well; it is the derived figures below that turn to
  // null then.
  value["mostRecentSession"] = entry.mostRecentSession ? sessionSummaryJSON(*entry.mostRecentSession) : Value(nullptr);
  auto optional = [](const auto& figure) { return figure ? Value(*figure) : Value(nullptr); };
  value["sessionHeartRateAvg"] = optional(entry.sessionHeartRateAvg());
  value["sessionHeartRateMax"] = optional(entry.sessionHeartRateMax());
  value["sessionHeartRateMin"] = optional(entry.sessionHeartRateMin());
  value["numberOfAudioRecordingsInSession"] = optional(entry.numberOfAudioRecordingsInSession());
  value["sessionQuality"] = optional(entry.sessionQuality());
  return value;
}

}  // namespace glanceboard
