/*
 * Checks the links that the controls use to start sleep tracking or open the app, and that the
 * constants spell the same links. A preset identifier becomes the last path segment of the start
 * link.
 */
#include "Glanceboard/Control Center/ControlCenterLinks.h"

#include <gtest/gtest.h>

namespace glanceboard {
namespace {

TEST(ControlCenterLinks, EscapesThePresetAsOneSegmentAndFallsBackToOpeningTheApp) {
  EXPECT_EQ(startSleepTrackingLink("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
            "controlCenter://start-sleep-tracking/E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(startSleepTrackingLink("open-alarms"), "controlCenter://start-sleep-tracking/open-alarms");
  // The slash is escaped so that it can't begin another segment, and ? and # so that they don't
  // start a query or fragment. The é becomes its two UTF-8 bytes, C3 and A9.
  EXPECT_EQ(startSleepTrackingLink("../x?y=1#z é"),
            "controlCenter://start-sleep-tracking/..%2Fx%3Fy%3D1%23z%20%C3%A9");
  // Dots stay as they are inside a longer segment, but a segment of just two dots would mean the
  // parent path, so here they are escaped.
  EXPECT_EQ(startSleepTrackingLink(".."), "controlCenter://start-sleep-tracking/%2E%2E");
  EXPECT_EQ(startSleepTrackingLink(""), "controlCenter://open-tovrel");
}

}  // namespace
}  // namespace glanceboard

#include "Glanceboard/Shared/AppIntentLaunchSignal.h"

namespace glanceboard {
namespace {

TEST(ControlCenterLinks, ConstantsSpellTheLinks) {
  // The first part is made a string so that + joins text.
  EXPECT_EQ(std::string(ControlCenterConstants::urlType) + ControlCenterConstants::openTovrelButton, kOpenTovrelLink);
  EXPECT_EQ(std::string(ControlCenterConstants::urlType) + ControlCenterConstants::startSleepTrackingButton + "/",
            kStartSleepTrackingLinkPrefix);
  EXPECT_EQ(ControlCenterConstants::openAlarmsButton, std::string("open-alarms"));
  EXPECT_TRUE(AppIntentLaunchSignal::notificationName().ends_with(".appIntentLaunchSignal"));
}

}  // namespace
}  // namespace glanceboard
