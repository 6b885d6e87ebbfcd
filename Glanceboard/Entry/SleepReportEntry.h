// The report widget's timeline entry: the sessions the store returned, the sleep goal, and the
// session the widget reports (the latest one that ended today) with its heart-rate figures filled
// in. The derived figures are absent in the gallery's sample entry and without a reported session.
#pragma once

#include <optional>
#include <vector>

#include "Glanceboard/Shared/Business logic/SleepSessionDiagramGenerator.h"
#include "Glanceboard/Shared/Sleep Data/WidgetRecords.h"
#include "platform/ui/Geometry.h"
#include "platform/json/Json.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

struct SleepReportEntry {
  Date date;
  std::vector<WidgetSleepSession> sleepSessions;
  double sleepGoal = 0;
  bool previewMode = false;
  std::optional<platform::widgets::TimelineEntryRelevance> relevance;
  std::optional<WidgetSleepSession> mostRecentSession;

  std::optional<int> sessionHeartRateAvg() const;
  std::optional<int> sessionHeartRateMin() const;
  std::optional<int> sessionHeartRateMax() const;
  std::optional<std::int64_t> numberOfAudioRecordingsInSession() const;
  std::optional<float> sessionQuality() const;

  // The night's stage diagram at `size` points and the screen's scale; absent for a night without
  // stage runs, a reversed night, or a size without pixels. The gallery's sample picture is the
  // views' own ("SessionSample").
  static std::optional<DiagramImage> computeSessionDiagramImage(const WidgetSleepSession& session,
                                                                platform::ui::Size size);
};

// A session as a timeline prints it: its fields, with the stage points counted instead of listed.
platform::json::Value sessionSummaryJSON(const WidgetSleepSession& session);
platform::json::Value entryJSON(const SleepReportEntry& entry);

}  // namespace glanceboard
