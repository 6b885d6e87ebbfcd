/*
 * Sends hand-built notification payloads through a ContentExtensionHost to the discover controller
 * and checks what can be observed afterwards: the number of hosted views and the console lines. A
 * payload starts as a string-keyed dictionary, is wrapped into a notification by delivering(), and
 * goes through deliver(), which captures the console for that one delivery. An unknown kind leaves
 * both counts at zero, while a known kind with an undecodable model hosts nothing and writes one
 * line. The last test reuses one host, because it is about what a delivery does to the views of
 * the one before.
 */
#include "Leafcast/DiscoverNotificationViewController.h"

#include <gtest/gtest.h>

#include "Leafcast/Models/DiscoverModels.h"
#include "platform/console/Console.h"
#include "platform/notifications/ContentExtensionHost.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

namespace notifications = platform::notifications;
namespace imperative = platform::imperative;
namespace json = platform::json;

// The factory makes a new controller on each call, so hosts built from this shared constant do not
// share a controller through it.
const notifications::ContentExtensionPrincipal kPrincipal{
    {NotificationConstants::discoverNotificationIdentifier},
    [] { return std::make_shared<DiscoverNotificationViewController>(); }};

notifications::Notification delivering(notifications::StringKeyedUserInfo userInfo) {
  notifications::Notification notification;
  // The content's userInfo has values rather than strings as keys, which is what lets KindTable
  // append an integer key later.
  notification.request.content.userInfo = notifications::fromStringKeyed(userInfo);
  return notification;
}

notifications::StringKeyedUserInfo tip(const std::string& title = "Keep your bedroom cool") {
  auto userInfo = *dictionary(DiscoverTipNotificationModel::make(title, "Body", "Sleep tip", "Footer", "t1"));
  // dictionary() supplies the model but not the kind, so the kind is added here; 1 selects the
  // sleep tip.
  userInfo["notificationType"] = std::int64_t{1};
  return userInfo;
}

// What one delivery left behind: the console lines written during it, and the subviews of the
// controller's view once it ended.
struct Delivered {
  std::vector<std::string> lines;
  std::size_t hostedViews = 0;
};

Delivered deliver(notifications::ContentExtensionHost& host, const notifications::Notification& notification) {
  // A new sink for each call keeps the line count per delivery, even when a test delivers several
  // times to one host.
  auto console = std::make_shared<platform::console::CapturingSink>();
  {
    platform::console::ScopedSink capture(console);
    // The delivery itself is expected to succeed for rejected payloads too, so a rejection shows
    // up in the counts and not in this status.
    EXPECT_TRUE(host.deliver(notification).ok());
  }
  return {console->lines(), host.controller().view()->subviews().size()};
}

TEST(DiscoverNotificationViewController, KindTable) {
  glanceboard::test::Pinned pinned("UTC", "en_US");
  const std::string bytes = "x";
  struct Case {
    const char* name;
    // An empty kind means the key is left out of the payload altogether.
    std::optional<notifications::UserInfoValue> kind;
    std::size_t hosted;
    std::size_t lines;
  };
  const Case cases[] = {
      {"absent", std::nullopt, 0, 0},
      {"0", notifications::UserInfoValue(std::int64_t{0}), 0, 0},
      {"5", notifications::UserInfoValue(std::int64_t{5}), 0, 0},
      {"-1", notifications::UserInfoValue(std::int64_t{-1}), 0, 0},
      {"a string", notifications::UserInfoValue("1"), 0, 0},
      {"a Bool", notifications::UserInfoValue(true), 0, 0},
      {"1", notifications::UserInfoValue(std::int64_t{1}), 1, 0},
  };
  for (const Case& c : cases) {
    notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
    auto userInfo = tip();
    // tip() has already set the kind to 1; without the erase, the "absent" row would deliver a
    // valid tip and host a view.
    userInfo.erase("notificationType");
    if (c.kind) userInfo["notificationType"] = *c.kind;
    const Delivered result = deliver(host, delivering(userInfo));
    EXPECT_EQ(result.hostedViews, c.hosted) << c.name;
    EXPECT_EQ(result.lines.size(), c.lines) << c.name;
  }
  // A key that is not text stops the delivery too.
  notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  // The rest of this payload is a valid tip, so the integer key 7 is what makes the count zero.
  notifications::Notification oddKey = delivering(tip());
  oddKey.request.content.userInfo.emplace_back(notifications::UserInfoValue(std::int64_t{7}), notifications::UserInfoValue("x"));
  EXPECT_EQ(deliver(host, oddKey).hostedViews, 0u);
}

TEST(DiscoverNotificationViewController, TheFourConsolePrefixes) {
  glanceboard::test::Pinned pinned("UTC", "en_US");
  const char* prefixes[] = {"Error: Failed to initialize sleep tip notification model: ",
                            "Error: Failed to initialize discover insight notification model: ",
                            "Error: Failed to initialize discover challenge notification model ",
                            "Error: Failed to initialize discover report notification model "};
  for (std::int64_t kind = 1; kind <= 4; ++kind) {
    notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
    // The model is text where data is expected, so each kind gets as far as its own decoder and
    // fails there with the same error. Kind 3, for example, must log prefixes[2] followed by
    // "keyNotFound".
    const Delivered result = deliver(host, delivering({{"notificationType", kind}, {"model", "not data"}}));
    ASSERT_EQ(result.lines.size(), 1u) << kind;
    EXPECT_EQ(result.lines[0], std::string(prefixes[kind - 1]) + "keyNotFound");
    EXPECT_EQ(result.hostedViews, 0u);
  }
  // A challenge without "isCompleted": the decoder's description after the prefix, naming the key.
  notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  const std::string document = R"({"header": "H", "badgeTitle": "B", "title": "T", "viewResultText": "V", "description": "D"})";
  const Delivered result = deliver(
      host, delivering({{"notificationType", std::int64_t{3}}, {"model", json::Data(document.begin(), document.end())}}));
  ASSERT_EQ(result.lines.size(), 1u);
  // rfind with position 0 matches at the start or not at all, so this is a "starts with" check.
  EXPECT_EQ(result.lines[0].rfind(prefixes[2], 0), 0u);
  EXPECT_NE(result.lines[0].find("isCompleted"), std::string::npos);
}

TEST(DiscoverNotificationViewController, RepeatDeliveryHostsOneViewAndABadOneClearsIt) {
  glanceboard::test::Pinned pinned("UTC", "en_US");
  notifications::ContentExtensionHost host(kPrincipal, 359, imperative::UserInterfaceStyle::light);
  ASSERT_EQ(deliver(host, delivering(tip())).hostedViews, 1u);
  const double shortHeight = host.contentSize().height;
  ASSERT_EQ(deliver(host, delivering(tip("A much longer title that needs several lines at this notification width"))).hostedViews, 1u);
  // One child controller after two deliveries: the second must take the first one's child out, not
  // add to it.
  EXPECT_EQ(host.controller().children().size(), 1u);
  EXPECT_GT(host.contentSize().height, shortHeight + 30);

  auto bad = tip();
  // Text in place of data makes the decoder fail while the kind stays valid, so the controller has
  // to remove the view already on screen as well as log.
  bad["model"] = std::string("{}");
  const Delivered result = deliver(host, delivering(bad));
  EXPECT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(result.hostedViews, 0u);
  EXPECT_EQ(host.controller().children().size(), 0u);
  EXPECT_EQ(host.window().dump().find("Keep your bedroom"), std::string::npos);
}

}  // namespace
}  // namespace leafcast
