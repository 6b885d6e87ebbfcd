// The process entry of the wake-up mood extension: hands its arguments to the extension main,
// which registers the mood controller for its category.
#include "Wakeface/WakefaceViewController.h"
#include "platform/extension/Extension.h"
#include "platform/notifications/ContentExtensionHost.h"

namespace {

int principal() {
  platform::extension::ExtensionContext::current().provide<platform::notifications::ContentExtensionRegistration>(
      {{wakeface::WakefaceModel::Constants::categoryIdentifier},
       [] { return std::make_shared<wakeface::WakefaceViewController>(); }});
  return 0;
}

}  // namespace

NT_EXTENSION_MAIN(principal)
