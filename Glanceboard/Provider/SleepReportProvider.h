// The report widget's timeline: the latest session that ended today, its heart-rate figures from
// the health store or the heart-rate cache, a relevance that is high in the morning, and a reload
// at the next midnight.
//
// Relevance: high (score 2) from 06:00 until 11:00, lasting until 11:00; low (score 1) otherwise,
// lasting until the next midnight. The report timeline carries an entry now and one at each of
// those boundaries still ahead today, so the morning's relevance changes without an outside reload;
// the weekly providers use the same rule for their one entry.
//
// The health query is given `queryTimeout` seconds (10): a store that never answers does not hold
// the widget; the entry then carries the cached figures of the period, else the session's own.
// Whichever comes first, the answer or the time-out, completes; the other is dropped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Glanceboard/Entry/SleepReportEntry.h"
#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Provider/HeartRateProvider.h"
#include "platform/widgets/Widgets.h"

namespace glanceboard {

class SleepReportProvider {
 public:
  using Entry = SleepReportEntry;
  using Relevance = platform::widgets::TimelineEntryRelevance;

  enum class RelevanceScore { low = 1, high = 2 };
  struct Constants {
    // Hours 6 to 10: the high score runs from 06:00:00 up to 11:00:00.
    static constexpr int highRelevanceFirstHour = 6;
    static constexpr int highRelevanceEndHour = 11;
  };
  static constexpr TimeInterval kQueryTimeout = 10;

  // A new store and a heart-rate provider on the process's health store.
  SleepReportProvider();
  SleepReportProvider(WidgetSharedStoreManager store, std::shared_ptr<HeartRateProvider> hrProvider,
                      TimeInterval queryTimeout = kQueryTimeout);

  // The relevance for the present moment (the entry is not read).
  template <class AnyEntry>
  static Relevance currentRelevanceForEntry(const AnyEntry&) {
    return relevance(platform::currentClock().now());
  }
  // The relevance an entry dated `at` carries.
  static Relevance relevance(Date at);

  // The period whose heart rate counts: from the end of the first awake interval (else the start)
  // to the start of the last awake interval (else the end).
  static std::pair<Date, Date> heartRatePeriod(const WidgetSleepSession& session);
  // The latest-ending session of the list that ended today (the later one of equals), if any.
  static std::optional<WidgetSleepSession> mostRecentSessionOfToday(const std::vector<WidgetSleepSession>& sessions);

  SleepReportEntry emptyPlaceHolderEntry() const;
  SleepReportEntry placeholderEntry() const;

  SleepReportEntry placeholder(const platform::widgets::TimelineProviderContext& context) const;
  void getSnapshot(const platform::widgets::TimelineProviderContext& context,
                   std::function<void(SleepReportEntry)> completion) const;
  void getTimeline(const platform::widgets::TimelineProviderContext& context,
                   std::function<void(platform::widgets::Timeline<SleepReportEntry>)> completion) const;

  const std::shared_ptr<HeartRateProvider>& hrProvider() const { return hrProvider_; }

 private:
  static TimeInterval durationForRelevanceScore(RelevanceScore score, Date at);
  // Asks for the session's figures and calls `completion` once with the session, its figures
  // replaced when the answer's average is not 0, or as cached / stored after the time-out.
  void fillHeartRate(WidgetSleepSession session, std::function<void(WidgetSleepSession)> completion) const;

  WidgetSharedStoreManager store_;
  std::shared_ptr<HeartRateProvider> hrProvider_;
  TimeInterval queryTimeout_;
};

}  // namespace glanceboard
