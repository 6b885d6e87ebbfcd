// The discover notifications' expanded content: reads the kind and its record from the user-info
// and hosts that kind's view, sized to its content at the view's width.
//
// A user-info with a key that is not text, an empty one, or a missing, non-integer or unknown
// "notificationType" shows nothing and writes nothing. A record that does not decode writes one line
// (the kind's prefix and the error's description) through the console and shows nothing. Every
// delivery first clears what the previous one showed, so a bad delivery after a good one never
// leaves stale content, and the previous hosting controller goes with its view. Main thread only.
#pragma once

#include "platform/imperative/ViewController.h"
#include "platform/notifications/Notifications.h"

namespace leafcast {

class DiscoverNotificationViewController : public platform::imperative::ViewController,
                                           public platform::notifications::NotificationContentExtension {
 public:
  DiscoverNotificationViewController();
  void didReceive(const platform::notifications::Notification& notification) override;

 private:
  void clear();
  void addView(std::shared_ptr<platform::imperative::HostingController> controller);
};

}  // namespace leafcast
