/*
 * Drives the notification's view controller through a simulated content extension host, the way
 * the platform would: the host builds the controller from the principal's factory, delivers
 * notifications and reports the resulting content height. The tests then read labels, image view
 * and heart rate views straight from the controller. One host serves several deliveries in a row,
 * so state left over from an earlier payload would show up as a failure.
 */
#include "Dawnsheet/NotificationViewController.h"

#include <gtest/gtest.h>

#include "platform/notifications/ContentExtensionHost.h"
#include "tests/Dawnsheet/support/SampleReport.h"

namespace dawnsheet {
namespace {

namespace json = platform::json;
namespace notifications = platform::notifications;
namespace imperative = platform::imperative;
using test::delivering;
using test::sampleImage;
using test::sampleReport;


const notifications::ContentExtensionPrincipal kPrincipal{
    {"sleepReportReminderCategory"}, [] { return std::make_shared<NotificationViewController>(); }};

NotificationViewController& controllerOf(notifications::ContentExtensionHost& host) {
  // The cast is to a reference, so a host holding another controller type throws std::bad_cast
  // instead of handing back null.
  return dynamic_cast<NotificationViewController&>(host.controller());
}

TEST(NotificationViewController, HeightsAndABadPayloadAfterAGoodOne) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  NotificationViewController& c = controllerOf(host);
  EXPECT_EQ(c.sleepQualityLabel->text(), "Sleep quality");
  CodableSleepReport withImage = sampleReport();
  withImage.img = sampleImage();
  ASSERT_TRUE(host.deliver(delivering(withImage)).ok());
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

  // A date object is no JSON value, so this payload fails to decode. The good report goes first:
  // the empty texts below then prove that old values were cleared, not merely never set. Delivery
  // itself still succeeds.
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

// The style is fixed when each host is built, so comparing the two needs two hosts.
TEST(NotificationViewController, DarkStyleIsReadAtLoad) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost dark(kPrincipal, 359, imperative::UserInterfaceStyle::dark);
  EXPECT_TRUE(controllerOf(dark).view()->backgroundColor);
  notifications::ContentExtensionHost light(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  EXPECT_FALSE(controllerOf(light).view()->backgroundColor);
}

}  // namespace
}  // namespace dawnsheet
