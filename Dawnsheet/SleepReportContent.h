// What the sleep-report notification shows for one delivery, worked out apart from the views: the
// label texts, whether the heart-rate part shows, the content height and the stage diagram.
//
// A payload that does not decode gives the empty state (texts blank, heart-rate part hidden,
// diagram cleared, the height without heart rate), so a bad notification never leaves the previous
// night on screen. A diagram that is absent or does not decode clears the previous one. A missing
// or non-finite lowest, highest or average heart rate reads "–". Numbers, the percentage and the
// duration follow the current locale.
#pragma once

#include <optional>
#include <string>

#include "Dawnsheet/CodableSleepReport.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/notifications/Notifications.h"

namespace dawnsheet {

inline constexpr double kSleepReportContentHeight = 145;
inline constexpr double kSleepReportHeightWithoutHeartRate = 128.5;
// Shown for a heart-rate figure the report does not have.
inline constexpr const char* kMissingFigure = "\u2013";

struct SleepReportContent {
  std::optional<std::string> sessionBounds;
  std::string timeAsleep;
  std::string sleepQualityValue;
  std::string averageHeartRate;
  std::string maxHeartRate;
  std::string minHeartRate;
  bool heartRateHidden = true;
  double height = kSleepReportHeightWithoutHeartRate;
  std::optional<platform::imaging::Bitmap> diagram;  // none: no diagram

  static SleepReportContent empty() { return {}; }
  static SleepReportContent of(const CodableSleepReport& report);
};

// The content for a delivered notification: its user info read as a report, else the empty state.
SleepReportContent sleepReportContent(const platform::notifications::Notification& notification);

}  // namespace dawnsheet
