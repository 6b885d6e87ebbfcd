/*
 * Turns each delivered notification into a hosted view, in the order decode, store, clear, embed,
 * so that a failed decode returns before anything on screen is touched.
 */
#include "Wakeface/WakefaceViewController.h"

#include "Wakeface/StringTables.h"
#include "Wakeface/WakefaceView.h"
#include "platform/console/Console.h"

namespace wakeface {

namespace imperative = platform::imperative;
namespace ui = platform::ui;

WakefaceViewController::WakefaceViewController() { registerWakefaceStringTables(); }

void WakefaceViewController::didReceive(const platform::notifications::Notification& notification) {
  // User info that is not string-keyed ends here silently; only a failed decode prints.
  const auto userInfo = platform::notifications::stringKeyed(notification.request.content.userInfo);
  if (!userInfo) return;
  auto decoded = WakefaceModel::fromDictionary(*userInfo);
  if (!decoded) {
    platform::console::printLine("## Mood selection model parsing error: " + decoded.error().message);
    return;
  }
  model_ = std::move(decoded).value();

  // The previous delivery's controller goes with its view.
  removeAllChildrenAndSubviews();
  // The view holds its own copy of the record.
  preferredContentSize = embedFittingWidth(std::make_shared<imperative::HostingController>(WakefaceView{*model_}.body()));
}

}  // namespace wakeface
