// The embedded notifications `exthost notify` delivers when no payload file is given: for the
// sleep report a full night, a night without heart rate, and a bad payload after a good one; for
// the mood prompt the same night built in two time zones; for the discover content every kind (five insights, a
// challenge completed and not, a tip, a monthly report in three languages, a trend across New Year)
// and a bad delivery after a good one. Dated relative to "now", in the zone and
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
  // Delivered in this locale instead of the host's (the monthly report in three languages).
  std::string locale = {};
};

// The fixtures of the extension module named `module` ("Dawnsheet", "Wakeface", "Leafcast"); none for others.
std::vector<NotificationFixture> notificationFixtures(const std::string& module);

}  // namespace exthost
