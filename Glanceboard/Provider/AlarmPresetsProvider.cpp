/*
 * Supplies the start-sleep widget with preset entries: a made-up one for placeholders and
 * previews, the stored one otherwise. All three provider calls go through placeholderEntry or
 * currentEntry, so a change to either reaches its callers.
 */
#include "Glanceboard/Provider/AlarmPresetsProvider.h"

#include "Glanceboard/Shared/Foundation Types/Localization.h"

namespace glanceboard {

AlarmPresetsProvider::AlarmPresetsProvider() = default;

Date AlarmPresetsProvider::alarmPlaceholderTime() {
  DateComponents components;
  components.hour = 8;
  components.minute = 30;
  if (auto date = Calendar::current().date(components)) return *date;
  // If the calendar cannot build the date, the placeholder shows the current time instead of
  // 08:30.
  return platform::currentClock().now();
}

AlarmPresetEntry AlarmPresetsProvider::placeholderEntry() const {
  AlarmPresetEntry entry;
  entry.date = platform::currentClock().now();
  entry.alarmTitle = localizedString("widget.startSleep.alarmPlaceholderTitle");
  entry.hasAlarm = true;
  entry.alarmType = 0;
  entry.alarmTime = alarmPlaceholderTime();
  entry.smartWakeUp = platform::format::DurationMeasurement{30, platform::format::UnitDuration::minutes()};
  entry.totalSnoozeDurationInSec = 0;
  entry.isSleepTrackingPaused = false;
  return entry;
}

AlarmPresetEntry AlarmPresetsProvider::currentEntry() const { return store_.checkAndGetAlarmPreset(); }

AlarmPresetEntry AlarmPresetsProvider::placeholder(const platform::widgets::TimelineProviderContext&) const {
  return placeholderEntry();
}

void AlarmPresetsProvider::getSnapshot(const platform::widgets::TimelineProviderContext& context,
                                       const std::function<void(AlarmPresetEntry)>& completion) const {
  // A preview does not read the stored preset. Otherwise the entry is passed on with the date it
  // was stored with, unlike in getTimeline.
  completion(context.isPreview ? placeholderEntry() : currentEntry());
}

void AlarmPresetsProvider::getTimeline(
    const platform::widgets::TimelineProviderContext&,
    const std::function<void(platform::widgets::Timeline<AlarmPresetEntry>)>& completion) const {
  AlarmPresetEntry entry = currentEntry();
  // The stored date may be old, so it is replaced by the present moment, from which this single
  // entry applies.
  entry.date = platform::currentClock().now();
  completion({{entry}, platform::widgets::TimelineReloadPolicy::never()});
}

}  // namespace glanceboard
