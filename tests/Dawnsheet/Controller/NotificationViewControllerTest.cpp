#include "Dawnsheet/NotificationViewController.h"

#include <gtest/gtest.h>

#include "platform/notifications/ContentExtensionHost.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
namespace imperative = platform::imperative;

CodableSleepReport sampleReport() {
  CodableSleepReport report;
  report.startTime = glanceboard::test::wall("Europe/Berlin", 2026, 1, 1, 23, 0);
  report.endTime = report.startTime + 28800;
  report.timeAsleep = 25200;
  report.sleepQuality = 0.83f;
  report.watchReport.hrMin = 48;
  report.watchReport.hrMax = 71;
  report.watchReport.hrAvg = 56;
  report.img = json::base64Encode(platform::imaging::encodePNG({2, 1, {0, 0, 0, 255, 255, 255, 255, 255}}).value());
  return report;
}

notifications::Notification delivering(const CodableSleepReport& report) {
  notifications::Notification notification;
  notification.request.content.userInfo = notifications::fromStringKeyed(*report.dictionary());
  return notification;
}

const notifications::ContentExtensionPrincipal kPrincipal{
    {"sleepReportReminderCategory"}, [] { return std::make_shared<NotificationViewController>(); }};

NotificationViewController& controllerOf(notifications::ContentExtensionHost& host) {
  return dynamic_cast<NotificationViewController&>(host.controller());
}

TEST(NotificationViewController, HeightsAndABadPayloadAfterAGoodOne) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  NotificationViewController& c = controllerOf(host);
  EXPECT_EQ(c.sleepQualityLabel->text(), "Sleep quality");
  ASSERT_TRUE(host.deliver(delivering(sampleReport())).ok());
  EXPECT_EQ(host.contentSize().height, 145);
  EXPECT_EQ(c.averageHeartRateValueLabel->text(), "56");
  EXPECT_EQ(c.sleepQualityValueLabel->text(), "83%");
  EXPECT_TRUE(c.sleepDiagramImageView->image());
  EXPECT_FALSE(c.hrViews.front()->isHidden());

  CodableSleepReport noHeartRate = sampleReport();
  noHeartRate.watchReport.hrAvg.reset();
  noHeartRate.img.reset();
  ASSERT_TRUE(host.deliver(delivering(noHeartRate)).ok());
  EXPECT_EQ(host.contentSize().height, 128.5);
  EXPECT_TRUE(c.hrViews.back()->isHidden());
  EXPECT_FALSE(c.sleepDiagramImageView->image());  // an absent image clears the diagram

  notifications::Notification bad = delivering(sampleReport());
  bad.request.content.userInfo.push_back({"stray", platform::Date(3)});
  ASSERT_TRUE(host.deliver(delivering(sampleReport())).ok());
  ASSERT_TRUE(host.deliver(bad).ok());
  EXPECT_EQ(c.averageHeartRateValueLabel->text(), "");
  EXPECT_EQ(c.timeAsleepLabel->text(), "");
  EXPECT_FALSE(c.sessionBoundsLabel->text());
  EXPECT_FALSE(c.sleepDiagramImageView->image());
  EXPECT_TRUE(c.hrViews.front()->isHidden());
  EXPECT_EQ(host.contentSize().height, 128.5);
}

TEST(NotificationViewController, DarkStyleIsReadAtLoad) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost dark(kPrincipal, 359, imperative::UserInterfaceStyle::dark);
  EXPECT_TRUE(controllerOf(dark).view()->backgroundColor);
  notifications::ContentExtensionHost light(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  EXPECT_FALSE(controllerOf(light).view()->backgroundColor);
}

}  // namespace
}  // namespace dawnsheet
