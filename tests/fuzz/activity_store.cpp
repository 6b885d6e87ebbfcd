// The live activities' state file, which one host run leaves for the next: attached, listed,
// presented, and rewritten by ending the first activity.
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "platform/activities/Activities.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace activities = platform::activities;
  static const auto attachment = [] {
    glanceboard::SleepTrackingLiveWidget::registerServices();
    return glanceboard::SleepTrackingLiveWidget::attachment();
  }();
  ntfuzz::InputFile file(data, size, "-activities.json");
  auto& center = activities::ActivityCenter::shared();
  if (center.attachStore(file.path())) {
    const auto listed = center.activities(attachment.activityType);
    for (const auto& snapshot : listed) {
      (void)attachment.present(snapshot.attributes, snapshot.content.state, platform::ui::PlatformRelease{18, 0});
    }
    if (!listed.empty()) (void)center.end(listed.front().id, std::nullopt);
  }
  center.detachStore();
  return 0;
}
