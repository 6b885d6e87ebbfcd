// The start-sleep widget's timeline: the preset the host application marked as current, in one
// entry that is never reloaded by itself (the host reloads the widget's kind when it changes).
// The gallery and the placeholder show a made-up preset with an alarm at 08:30 and a 30-minute
// smart wake-up window.
#pragma once

#include <functional>

#include "Glanceboard/Entry/AlarmPresetTimelineEntry.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

class AlarmPresetsProvider {
 public:
  using Entry = AlarmPresetEntry;

  AlarmPresetsProvider();
  explicit AlarmPresetsProvider(WidgetSharedStoreManager store) : store_(std::move(store)) {}

  // 08:30 in the current zone on the calendar's reference day (only the clock time is used).
  static Date alarmPlaceholderTime();
  AlarmPresetEntry placeholderEntry() const;
  // The stored current preset, or the empty preset.
  AlarmPresetEntry currentEntry() const;

  AlarmPresetEntry placeholder(const platform::widgets::TimelineProviderContext& context) const;
  void getSnapshot(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(AlarmPresetEntry)>& completion) const;
  void getTimeline(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(platform::widgets::Timeline<AlarmPresetEntry>)>& completion) const;

 private:
  WidgetSharedStoreManager store_;
};

}  // namespace glanceboard
