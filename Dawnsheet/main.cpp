// The process entry of the sleep-report extension: hands its arguments to the extension main,
// which registers the report's controller for its category.
#include "Dawnsheet/CodableSleepReport.h"
#include "Dawnsheet/NotificationViewController.h"
#include "platform/extension/Extension.h"
#include "platform/notifications/ContentExtensionHost.h"

namespace {

int principal() {
  platform::extension::ExtensionContext::current().provide<platform::notifications::ContentExtensionRegistration>(
      {{dawnsheet::CodableSleepReport::Constants::notificationIdentifier},
       [] { return std::make_shared<dawnsheet::NotificationViewController>(); }});
  return 0;
}

}  // namespace

NT_EXTENSION_MAIN(principal)
