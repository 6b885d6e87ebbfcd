/*
 * Builds entries with a week's statistics for two providers and wraps a single entry in a timeline
 * that reloads at the next midnight. Everything is synchronous: completions are called before
 * getSnapshot or getTimeline returns. The two classes share the helpers but choose their
 * placeholders the opposite way round: in preview the first shows the sample week and the second
 * the empty one.
 */
#include "Glanceboard/Provider/WeeklyStatisticsProvider.h"

#include "Glanceboard/Provider/SleepReportProvider.h"
#include "platform/console/Console.h"

namespace glanceboard {

namespace {

Date now() { return platform::currentClock().now(); }

// The start of the day after now in the current calendar.
Date nextMidnight() {
  const Calendar calendar = Calendar::current();
  // The clock is read once, so both ways of finding the next day start from the same moment.
  const Date moment = now();
  if (auto tomorrow = calendar.dateByAdding(CalendarUnit::day, 1, moment)) return calendar.startOfDay(*tomorrow);
  return moment + 86400;
}

platform::widgets::Timeline<WeeklyStatisticsEntry> oneEntryTimeline(WeeklyStatisticsEntry entry) {
  const Date reload = nextMidnight();
  // The entry builders leave the relevance unset, so it is filled in here, before the entry is
  // moved away. It is that of the present moment and there is no later entry to change it: at
  // 08:00 the score is high for 10800 seconds.
  entry.relevance = SleepReportProvider::currentRelevanceForEntry(entry);
  return {{std::move(entry)}, platform::widgets::TimelineReloadPolicy::after(reload)};
}

}  // namespace

WeeklyStatisticsProvider::WeeklyStatisticsProvider() = default;

WeeklyStatisticsEntry WeeklyStatisticsProvider::currentEntry() const {
  return {now(), store_.checkAndGetWeeklyStatistics(), store_.sleepGoal(), false};
}

WeeklyStatisticsEntry WeeklyStatisticsProvider::placeholderEntry() const {
  return {now(), store_.statisticsForPlaceholders(), store_.sleepGoal(), true};
}

// The goal is fixed and not read from the store. The last flag is false here but true in the rings
// provider's method of the same name.
WeeklyStatisticsEntry WeeklyStatisticsProvider::emptyPlaceHolderEntry() const {
  return {now(), store_.statisticsForEmptyData(), 8.0, false};
}

WeeklyStatisticsEntry WeeklyStatisticsProvider::placeholder(
    const platform::widgets::TimelineProviderContext& context) const {
  return context.isPreview ? placeholderEntry() : emptyPlaceHolderEntry();
}

void WeeklyStatisticsProvider::getSnapshot(const platform::widgets::TimelineProviderContext& context,
                                           const std::function<void(WeeklyStatisticsEntry)>& completion) const {
  platform::console::printLine(std::string("[COMPLICATIONS] \u231A\uFE0F\u23F3 - WatchOS requested snapshot. isPreview == ") +
                               (context.isPreview ? "true" : "false"));
  // Outside the preview a snapshot shows the stored week, whereas `placeholder` shows the empty
  // one.
  completion(context.isPreview ? placeholderEntry() : currentEntry());
}

void WeeklyStatisticsProvider::getTimeline(
    const platform::widgets::TimelineProviderContext&,
    const std::function<void(platform::widgets::Timeline<WeeklyStatisticsEntry>)>& completion) const {
  // Built before the log line, which reads its first entry; `front()` is valid because
  // oneEntryTimeline puts in exactly one. The number printed is the length of that entry's
  // statistics.
  auto timeline = oneEntryTimeline(currentEntry());
  platform::console::printLine("[COMPLICATIONS] \u231A\uFE0F\u23F3 - WatchOS requested timeline. Entries count: " +
                               std::to_string(timeline.entries.front().statistics.size()));
  completion(std::move(timeline));
}

WeeklyRingsStatisticsProvider::WeeklyRingsStatisticsProvider() = default;

WeeklyStatisticsEntry WeeklyRingsStatisticsProvider::emptyPlaceHolderEntry() const {
  return {now(), store_.statisticsForEmptyData(), 8.0, true};
}

// Despite its name this is the real stored week, and the snapshot and the timeline are built from
// it too.
WeeklyStatisticsEntry WeeklyRingsStatisticsProvider::placeholderEntry() const {
  return {now(), store_.checkAndGetWeeklyStatistics(), store_.sleepGoal(), false};
}

WeeklyStatisticsEntry WeeklyRingsStatisticsProvider::placeholder(
    const platform::widgets::TimelineProviderContext& context) const {
  return context.isPreview ? emptyPlaceHolderEntry() : placeholderEntry();
}

void WeeklyRingsStatisticsProvider::getSnapshot(const platform::widgets::TimelineProviderContext&,
                                                const std::function<void(WeeklyStatisticsEntry)>& completion) const {
  completion(placeholderEntry());
}

void WeeklyRingsStatisticsProvider::getTimeline(
    const platform::widgets::TimelineProviderContext&,
    const std::function<void(platform::widgets::Timeline<WeeklyStatisticsEntry>)>& completion) const {
  completion(oneEntryTimeline(placeholderEntry()));
}

}  // namespace glanceboard
