// Test support: a night's sleep report as the host application sends it, and its delivery.
#pragma once

#include "Dawnsheet/CodableSleepReport.h"
#include "platform/notifications/Notifications.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace dawnsheet::test {

// 23:00 to 07:00 in Berlin, 7 h asleep, quality 0.83, heart rate 48 / 71 / 56, no image.
inline CodableSleepReport sampleReport() {
  CodableSleepReport report;
  report.startTime = glanceboard::test::wall("Europe/Berlin", 2026, 1, 1, 23, 0);
  report.endTime = report.startTime + 28800;
  report.timeAsleep = 25200;
  report.sleepQuality = 0.83f;
  report.watchReport.hrMin = 48;
  report.watchReport.hrMax = 71;
  report.watchReport.hrAvg = 56;
  return report;
}

// A two-pixel PNG as payload text.
inline std::string sampleImage() {
  return platform::json::base64Encode(platform::imaging::encodePNG({2, 1, {0, 0, 0, 255, 255, 255, 255, 255}}).value());
}

inline platform::notifications::Notification delivering(const CodableSleepReport& report) {
  platform::notifications::Notification notification;
  notification.request.content.userInfo = platform::notifications::fromStringKeyed(*report.dictionary());
  return notification;
}

}  // namespace dawnsheet::test
