// The embedded notifications `exthost notify` delivers when no payload file is given: for the
// sleep report a full night, a night without heart rate, and a bad payload after a good one; for
// the mood prompt the same night built in two time zones. Dated relative to "now", in the zone and
// locale the host applied.
#pragma once

#include <string>
#include <vector>

#include "platform/notifications/Notifications.h"

namespace exthost {

struct NotificationFixture {
  std::string name;
  // Delivered in order to one controller.
  std::vector<platform::notifications::Notification> deliveries;
};

// The fixtures of the extension module named `module` ("Dawnsheet", "Wakeface"); none for others.
std::vector<NotificationFixture> notificationFixtures(const std::string& module);

}  // namespace exthost
