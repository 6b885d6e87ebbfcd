/*
 * Delivers notifications to the view controller through an extension host and checks what remains
 * on screen afterwards. A good delivery replaces the hosted view and resizes the content; one
 * whose model can't be decoded leaves the previous view, size and model in place and prints a
 * line.
 */
#include "Wakeface/WakefaceViewController.h"

#include <gtest/gtest.h>

#include "platform/console/Console.h"
#include "platform/notifications/ContentExtensionHost.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace wakeface {
namespace {

namespace notifications = platform::notifications;
namespace imperative = platform::imperative;

notifications::Notification carrying(const WakefaceModel& model) {
  notifications::Notification notification;
  notification.request.content.categoryIdentifier = WakefaceModel::Constants::categoryIdentifier;
  // The dictionary is optional and is dereferenced unchecked, so the model passed in must be
  // encodable.
  notification.request.content.userInfo = notifications::fromStringKeyed(*model.dictionary());
  return notification;
}

WakefaceModel sample(std::string subtitle) {
  WakefaceModel model = WakefaceModel::make({platform::Date(788914800), 28800}, "s1", "Europe/Berlin");
  model.subtitle = std::move(subtitle);
  return model;
}

const notifications::ContentExtensionPrincipal kPrincipal{
    {"moodSelectionCategory"}, [] { return std::make_shared<WakefaceViewController>(); }};

TEST(WakefaceViewController, OneHostedViewPerDeliveryAndAHeightThatFollowsTheText) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost host(kPrincipal, 360, imperative::UserInterfaceStyle::light);
  ASSERT_TRUE(host.deliver(carrying(sample("11:30 PM – 7:15 AM"))).ok());
  // Kept as the baseline: the second delivery must exceed it by more than 30, since its text wraps
  // at width 360.
  const double shortHeight = host.contentSize().height;
  EXPECT_GT(shortHeight, 100);
  EXPECT_EQ(host.contentSize().width, 360);
  ASSERT_TRUE(host.deliver(carrying(sample("a very long time range that takes several lines at this width"))).ok());
  // Still one child after two deliveries, so the earlier hosted view was removed and not covered.
  EXPECT_EQ(host.controller().children().size(), 1u);
  EXPECT_EQ(host.controller().view()->subviews().size(), 1u);
  EXPECT_GT(host.contentSize().height, shortHeight + 30);
  // The subtitle is shown in capitals although it was sent in lower case.
  EXPECT_NE(host.window().dump().find("A VERY LONG TIME RANGE"), std::string::npos);
}

TEST(WakefaceViewController, ABadDeliveryPrintsOneLineAndChangesNothing) {
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  notifications::ContentExtensionHost host(kPrincipal, 360, imperative::UserInterfaceStyle::light);
  ASSERT_TRUE(host.deliver(carrying(sample("11:30 PM – 7:15 AM"))).ok());
  const auto size = host.contentSize();
  notifications::Notification bad;
  // The key is present but holds text where the model expects data, so decoding fails.
  bad.request.content.userInfo = {{"model", "not data"}};
  auto console = std::make_shared<platform::console::CapturingSink>();
  {
    // Capturing ends with this block, so only lines printed during the bad delivery are collected.
    platform::console::ScopedSink capture(console);
    // The delivery itself succeeds; the controller deals with the decoding error and doesn't pass
    // it to the host.
    ASSERT_TRUE(host.deliver(bad).ok());
  }
  EXPECT_EQ(console->lines(), std::vector<std::string>{"## Mood selection model parsing error: The operation couldn\u2019t "
                                                       "be completed. (Wakeface.WakefaceModel.DecodeError error 0.)"});
  EXPECT_EQ(host.contentSize(), size);
  EXPECT_EQ(host.controller().children().size(), 1u);
  auto& controller = dynamic_cast<WakefaceViewController&>(host.controller());
  EXPECT_EQ(controller.model()->subtitle, "11:30 PM – 7:15 AM");
}

}  // namespace
}  // namespace wakeface
