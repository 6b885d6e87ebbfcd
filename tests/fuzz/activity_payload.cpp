// An attributes or content-state file of `exthost activity`, decoded as the sleep-tracking
// activity's attributes and state and, when it decodes, presented on both releases.
#include "Glanceboard/Live Activity/SleepTrackingLiveWidget.h"
#include "platform/activities/Activities.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace activities = platform::activities;
  auto payload = activities::parsePayload(ntfuzz::text(data, size));
  if (!payload) return 0;
  (void)glanceboard::SleepTrackingAttributes::decode(payload.value());
  auto state = glanceboard::SleepTrackingAttributes::ContentState::decode(payload.value());
  if (state) (void)state.value().encode();
  static const auto attachment = glanceboard::SleepTrackingLiveWidget::attachment();
  for (auto release : {platform::ui::PlatformRelease{17, 0}, platform::ui::PlatformRelease{18, 0}}) {
    (void)attachment.present(payload.value(), payload.value(), release);
  }
  return 0;
}
