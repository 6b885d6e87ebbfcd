#include "Wakeface/WakefaceViewController.h"

#include "Wakeface/StringTables.h"
#include "Wakeface/WakefaceView.h"
#include "platform/console/Console.h"

namespace wakeface {

namespace imperative = platform::imperative;
namespace ui = platform::ui;

WakefaceViewController::WakefaceViewController() { registerWakefaceStringTables(); }

void WakefaceViewController::didReceive(const platform::notifications::Notification& notification) {
  const auto userInfo = platform::notifications::stringKeyed(notification.request.content.userInfo);
  if (!userInfo) return;
  auto decoded = WakefaceModel::fromDictionary(*userInfo);
  if (!decoded) {
    platform::console::printLine("## Mood selection model parsing error: " + decoded.error().message);
    return;
  }
  model_ = std::move(decoded).value();

  // The previous delivery's controller goes with its view.
  for (const auto& child : std::vector<std::shared_ptr<ViewController>>(children())) child->removeFromParent();
  for (const auto& subview : std::vector<std::shared_ptr<imperative::View>>(view()->subviews())) {
    subview->removeFromSuperview();
  }

  auto hosting = std::make_shared<imperative::HostingController>(WakefaceView{*model_}.body());
  addChild(hosting);
  view()->addSubview(hosting->view());
  hosting->didMove(this);

  const ui::Rect bounds = view()->bounds();
  const ui::Size fitted = hosting->view()->systemLayoutSizeFitting(
      {bounds.size.width, imperative::kLayoutFittingCompressedSize.height}, imperative::kLayoutPriorityRequired,
      imperative::kLayoutPriorityFittingSizeLevel);
  hosting->view()->setFrame(ui::Rect(bounds.origin, fitted));
  preferredContentSize = fitted;
  view()->setNeedsLayout();
  view()->layoutIfNeeded();
}

}  // namespace wakeface
