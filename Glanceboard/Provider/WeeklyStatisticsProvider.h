// The timeline of the summary, rings, quality and duration widgets: one entry with the current
// week's statistics, the sleep goal and the current calendar, renewed after the next midnight.
// The gallery shows the store's sample week; a placeholder outside the gallery the empty week.
// The snapshot and the timeline each print one line on the console.
#pragma once

#include <functional>

#include "Glanceboard/Entry/WeeklyStatisticsEntry.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

class WeeklyStatisticsProvider {
 public:
  using Entry = WeeklyStatisticsEntry;

  WeeklyStatisticsProvider();
  explicit WeeklyStatisticsProvider(WidgetSharedStoreManager store) : store_(std::move(store)) {}

  WeeklyStatisticsEntry currentEntry() const;
  WeeklyStatisticsEntry placeholderEntry() const;
  // The empty week with a goal of the number 8 (not 8 hours in seconds).
  WeeklyStatisticsEntry emptyPlaceHolderEntry() const;

  WeeklyStatisticsEntry placeholder(const platform::widgets::TimelineProviderContext& context) const;
  void getSnapshot(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(WeeklyStatisticsEntry)>& completion) const;
  void getTimeline(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(platform::widgets::Timeline<WeeklyStatisticsEntry>)>& completion) const;

 private:
  Calendar calendar_ = Calendar::current();  // kept as the platform's provider keeps it; never read
  WidgetSharedStoreManager store_;
};

// The week-rings widget's own timeline: the same entry, but its gallery placeholder is the empty
// week in preview mode, its placeholder outside the gallery the stored week, its snapshot always
// the stored week, and it prints nothing.
class WeeklyRingsStatisticsProvider {
 public:
  using Entry = WeeklyStatisticsEntry;

  WeeklyRingsStatisticsProvider();
  explicit WeeklyRingsStatisticsProvider(WidgetSharedStoreManager store) : store_(std::move(store)) {}

  WeeklyStatisticsEntry emptyPlaceHolderEntry() const;
  WeeklyStatisticsEntry placeholderEntry() const;

  WeeklyStatisticsEntry placeholder(const platform::widgets::TimelineProviderContext& context) const;
  void getSnapshot(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(WeeklyStatisticsEntry)>& completion) const;
  void getTimeline(const platform::widgets::TimelineProviderContext& context,
                   const std::function<void(platform::widgets::Timeline<WeeklyStatisticsEntry>)>& completion) const;

 private:
  Calendar calendar_ = Calendar::current();  // never read
  WidgetSharedStoreManager store_;
};

}  // namespace glanceboard
