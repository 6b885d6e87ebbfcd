/*
 * Takes a delivered notification through a chain of early exits: clear, key conversion, kind
 * lookup, record decoding, then hosting of the finished view. Each branch of the switch hands
 * build a record type, a console prefix and a closure that makes the view, so the decoding and
 * error path is written once. An empty optional from build ends the delivery with nothing hosted.
 */
#include "Leafcast/DiscoverNotificationViewController.h"

#include "Leafcast/StringTables.h"
#include "Leafcast/Views/DiscoverViews.h"
#include "platform/console/Console.h"

namespace leafcast {

namespace imperative = platform::imperative;
namespace notifications = platform::notifications;
namespace ui = platform::ui;

namespace {

// Record has to be named by the caller, while MakeView is deduced from the closure. The closure
// runs only after a successful decode and receives the record by move.
template <typename Record, typename MakeView>
std::optional<ui::View> build(const notifications::StringKeyedUserInfo& dict, const char* prefix, MakeView makeView) {
  auto record = rich_notification::fromDictionary<Record>(dict);
  if (!record) {
    platform::console::printLine(std::string(prefix) + record.error().message);
    return std::nullopt;
  }
  return makeView(std::move(record).value());
}

}  // namespace

// Registering here puts the string tables in place before didReceive can run on this object.
DiscoverNotificationViewController::DiscoverNotificationViewController() { registerLeafcastStringTables(); }

void DiscoverNotificationViewController::clear() { removeAllChildrenAndSubviews(); }

void DiscoverNotificationViewController::didReceive(const notifications::Notification& notification) {
  clear();
  // The height is set to zero before the early returns, so a delivery that stops at one of them
  // does not keep the previous content's height.
  preferredContentSize = {view()->bounds().size.width, 0};
  const auto dict = notifications::stringKeyed(notification.request.content.userInfo);
  if (!dict || dict->empty()) return;
  const auto kindEntry = dict->find(NotificationConstants::notificationTypeKey);
  if (kindEntry == dict->end()) return;
  // A value of another type gives a null pointer here, so it must be tested before it is
  // dereferenced.
  const std::int64_t* raw = kindEntry->second.as<std::int64_t>();
  if (!raw) return;
  const auto kind = notificationTypeFromRawValue(*raw);
  if (!kind) return;

  const double width = view()->bounds().size.width;
  std::optional<ui::View> content;
  // There is no default branch: a kind without a case leaves content empty, and nothing is shown.
  // A new kind therefore needs its own case here as well as acceptance in
  // notificationTypeFromRawValue.
  switch (*kind) {
    case NotificationType::discoverSleepTip:
      content = build<DiscoverTipNotificationModel>(
          *dict, "Error: Failed to initialize sleep tip notification model: ",
          [width](DiscoverTipNotificationModel model) { return DiscoverTipNotificationView{std::nullopt, std::move(model), width}.body(); });
      break;
    case NotificationType::discoverInsight:
      content = build<DiscoverInsightNotificationModel>(
          *dict, "Error: Failed to initialize discover insight notification model: ",
          [width](DiscoverInsightNotificationModel model) { return DiscoverInsightNotificationView{std::move(model), width, std::nullopt}.body(); });
      break;
    case NotificationType::discoverChallenge:
      content = build<DiscoverChallengeNotificationModel>(
          *dict, "Error: Failed to initialize discover challenge notification model ",
          [width](DiscoverChallengeNotificationModel model) { return DiscoverChallengeNotificationView{std::move(model), width, std::nullopt}.body(); });
      break;
    case NotificationType::discoverReport:
      content = build<DiscoverReportNotificationModel>(
          *dict, "Error: Failed to initialize discover report notification model ",
          [width](DiscoverReportNotificationModel model) { return DiscoverReportNotificationView{std::move(model), width, std::nullopt}.body(); });
      break;
  }
  if (!content) return;
  addView(std::make_shared<imperative::HostingController>(*content));
}

void DiscoverNotificationViewController::addView(std::shared_ptr<imperative::HostingController> hosting) {
  // The fitted size replaces the zero height that didReceive set at the start.
  preferredContentSize = embedFittingWidth(std::move(hosting));
}

}  // namespace leafcast
