// Notifications as a content extension receives them: the content (texts, category, sound, user
// info), the request that carried it, the delivered notification, actions and categories, and the
// interface of a notification content extension.
//
// Stands in for the platform's notification values and its content-extension protocol. Values are
// plain copies; a content extension is driven on the main thread by whoever hosts it (the system,
// here `exthost notify` or a test): it is made, its view loaded, then `didReceive` is called once
// for each notification of its category. The controller that draws the notification is a view
// controller of the imperative view layer that also implements `NotificationContentExtension`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/UserInfo.h"
#include "platform/time/Date.h"

namespace platform::notifications {

struct NotificationContent {
  std::string title;
  std::string subtitle;
  std::string body;
  std::string categoryIdentifier;
  std::optional<std::string> soundName;
  UserInfoDictionary userInfo;
  bool operator==(const NotificationContent&) const = default;
};

struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
  bool operator==(const NotificationRequest&) const = default;
};

struct Notification {
  Date date;
  NotificationRequest request;
  bool operator==(const Notification&) const = default;
};

enum NotificationActionOptions : unsigned {
  kNotificationActionNone = 0,
  kNotificationActionAuthenticationRequired = 1,
  kNotificationActionDestructive = 2,
  kNotificationActionForeground = 4,
};

struct NotificationAction {
  std::string identifier;
  std::string title;
  unsigned options = kNotificationActionNone;
  bool operator==(const NotificationAction&) const = default;
};

struct NotificationCategory {
  std::string identifier;
  std::vector<NotificationAction> actions;
  bool operator==(const NotificationCategory&) const = default;
};

// A user's answer to a notification: the action chosen (or the default action).
struct NotificationResponse {
  Notification notification;
  std::string actionIdentifier;
};
inline constexpr const char* kDefaultActionIdentifier = "NotificationDefaultActionIdentifier";

// What the extension wants done with a response it was shown.
enum class ContentExtensionResponseOption : std::uint8_t { doNotDismiss, dismiss, dismissAndForwardAction };

class NotificationContentExtension {
 public:
  virtual ~NotificationContentExtension() = default;
  // Shows `notification`; called on the main thread, once per delivered notification.
  virtual void didReceive(const Notification& notification) = 0;
  // Most extensions leave answers to the host application.
  virtual ContentExtensionResponseOption didReceiveResponse(const NotificationResponse& response) {
    (void)response;
    return ContentExtensionResponseOption::dismissAndForwardAction;
  }
};

}  // namespace platform::notifications
