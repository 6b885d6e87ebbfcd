// The process entry of the discover extension: registers its controller for the four discover
// categories and hands over to the extension main.
#include "Leafcast/DiscoverNotificationViewController.h"
#include "Leafcast/Models/NotificationConstants.h"
#include "platform/extension/Extension.h"
#include "platform/notifications/ContentExtensionHost.h"

namespace {

int principal() {
  using leafcast::NotificationConstants;
  platform::extension::ExtensionContext::current().provide<platform::notifications::ContentExtensionRegistration>(
      {{NotificationConstants::discoverNotificationIdentifier, NotificationConstants::discoverInsightNotificationIdentifier,
        NotificationConstants::discoverChallengeNotificationIdentifier,
        NotificationConstants::discoverReportNotificationIdentifier},
       [] { return std::make_shared<leafcast::DiscoverNotificationViewController>(); }});
  return 0;
}

}  // namespace

NT_EXTENSION_MAIN(principal)
