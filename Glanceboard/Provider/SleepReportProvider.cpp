/*
 * Turns the stored sleep sessions into widget entries: it picks the session that ended latest
 * today, works out the period whose heart rate counts, and puts the figures on a copy of that
 * session. Placeholders are built at once and read the cache at most. Snapshots and timelines with
 * a session of today go through fillHeartRate, where the health query races a timer and a shared
 * flag lets just the first one complete. Their completion can therefore run on another thread
 * after the call has returned, so the closures hold copies and never the provider object itself.
 */
#include "Glanceboard/Provider/SleepReportProvider.h"

#include <atomic>

#include "platform/dispatch/Dispatch.h"

namespace glanceboard {

namespace {

// Callers check that the average is not 0 first, because 0, 0, 0 is how the heart-rate provider
// reports that it has no figures.
void applyFigures(WidgetSleepSession& session, const HeartRateFigures& figures) {
  session.heartRateAverage = figures.avg;
  session.heartRateMax = figures.max;
  session.heartRateMin = figures.min;
}

// The day is added by the calendar before the start of day is taken, so days of 23 or 25 hours
// come out right: 15:30 on the 4th becomes 15:30 on the 5th, then 00:00 on the 5th.
Date nextMidnight(Date now) {
  const Calendar calendar = Calendar::current();
  if (auto tomorrow = calendar.dateByAdding(CalendarUnit::day, 1, now)) return calendar.startOfDay(*tomorrow);
  // The Gregorian calendar always forms the next day; a day later is the safe guess otherwise.
  return now + 86400;
}

}  // namespace

SleepReportProvider::SleepReportProvider()
    : SleepReportProvider(WidgetSharedStoreManager(),
                          std::make_shared<HeartRateProvider>(platform::health::defaultStore())) {}

SleepReportProvider::SleepReportProvider(WidgetSharedStoreManager store, std::shared_ptr<HeartRateProvider> hrProvider,
                                         TimeInterval queryTimeout)
    : store_(std::move(store)), hrProvider_(std::move(hrProvider)), queryTimeout_(queryTimeout) {}

// Seconds the score stays valid, counted from `at`: high at 09:30 gives 5400, low at 20:00 gives
// 14400 on an ordinary day.
TimeInterval SleepReportProvider::durationForRelevanceScore(RelevanceScore score, Date at) {
  const Calendar calendar = Calendar::current();
  if (score == RelevanceScore::high) {
    auto end = calendar.dateBySettingHour(Constants::highRelevanceEndHour, 0, 0, at);
    // Zero when the end hour cannot be formed or is already past, so the duration is never
    // negative.
    if (!end || *end < at) return 0;
    return *end - at;
  }
  return nextMidnight(at) - at;
}

SleepReportProvider::Relevance SleepReportProvider::relevance(Date at) {
  const int hour = Calendar::current().components(at).hour.value_or(0);
  const auto score = hour >= Constants::highRelevanceFirstHour && hour < Constants::highRelevanceEndHour
                         ? RelevanceScore::high
                         : RelevanceScore::low;
  // The enum's own value is the score handed to the system, so renumbering RelevanceScore changes
  // the ranking.
  return {static_cast<double>(static_cast<int>(score)), durationForRelevanceScore(score, at)};
}

// A session from 23:00 to 07:00 whose first awake interval ends at 23:20 and whose last starts at
// 06:45 gives 23:20 to 06:45. Query and cache lookup must both take their dates from here, as the
// cache answers for exactly equal dates only.
std::pair<Date, Date> SleepReportProvider::heartRatePeriod(const WidgetSleepSession& session) {
  const Date start = session.startAwakeInterval ? session.startAwakeInterval->end() : session.startDate;
  const Date end = session.endAwakeInterval ? session.endAwakeInterval->start : session.endDate;
  return {start, end};
}

std::optional<WidgetSleepSession> SleepReportProvider::mostRecentSessionOfToday(
    const std::vector<WidgetSleepSession>& sessions) {
  const Calendar calendar = Calendar::current();
  const Date now = platform::currentClock().now();
  const WidgetSleepSession* latest = nullptr;
  for (const auto& session : sessions) {
    // The end decides the day: a night from 23:00 yesterday to 07:00 today counts, one that ended
    // at 23:50 yesterday does not.
    if (!calendar.isDate(session.endDate, now)) continue;
    if (!latest || session.endDate >= latest->endDate) latest = &session;
  }
  if (!latest) return std::nullopt;
  return *latest;
}

SleepReportEntry SleepReportProvider::emptyPlaceHolderEntry() const {
  return SleepReportEntry{platform::currentClock().now(), {}, 8, true, std::nullopt, std::nullopt};
}

SleepReportEntry SleepReportProvider::placeholderEntry() const {
  SleepReportEntry entry{platform::currentClock().now(), store_.checkAndGetWidgetSleepSessions(), store_.sleepGoal(),
                         false, std::nullopt, std::nullopt};
  if (auto session = mostRecentSessionOfToday(entry.sleepSessions)) {
    const auto [start, end] = heartRatePeriod(*session);
    // The placeholder reads the cache only, and like the timeline never writes zeros over figures.
    if (auto cached = hrProvider_ ? hrProvider_->cachedData(start, end) : std::nullopt; cached && cached->avg != 0) {
      applyFigures(*session, *cached);
    }
    // The figures are on this copy alone; the same session inside entry.sleepSessions keeps its
    // stored ones.
    entry.mostRecentSession = std::move(session);
  }
  return entry;
}

SleepReportEntry SleepReportProvider::placeholder(const platform::widgets::TimelineProviderContext& context) const {
  return context.isPreview ? emptyPlaceHolderEntry() : placeholderEntry();
}

void SleepReportProvider::fillHeartRate(WidgetSleepSession session,
                                        std::function<void(WidgetSleepSession)> completion) const {
  const auto [start, end] = heartRatePeriod(session);
  // Flag and completion live on the heap, shared by both closures, because they are needed after
  // this call has returned.
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto finish = std::make_shared<std::function<void(WidgetSleepSession)>>(std::move(completion));
  if (!hrProvider_) {
    (*finish)(std::move(session));
    return;
  }
  auto provider = hrProvider_;
  // The timer is set before the query starts, so the time-out is already pending however long the
  // query call takes. Its closure holds the provider, which keeps the cache readable until the
  // timer fires.
  platform::dispatch::DispatchQueue::global(platform::dispatch::QualityOfService::userInitiated)
      ->asyncAfter(queryTimeout_, [done, finish, provider, session, start = start, end = end]() mutable {
        // The exchange tests and sets in one step: the first caller sees false and goes on, the
        // second sees true and leaves. A separate read and write could let both complete.
        if (done->exchange(true)) return;
        if (auto cached = provider->cachedData(start, end); cached && cached->avg != 0) applyFigures(session, *cached);
        (*finish)(std::move(session));
      });
  provider->heartRateAggregatesForPeriod(start, end,
                                         [done, finish, session](double avg, double max, double min) mutable {
                                           if (done->exchange(true)) return;
                                           // The callback brings average, maximum, minimum, while
                                           // the struct takes minimum, maximum, average: (58, 90,
                                           // 47) becomes {47, 90, 58}. With an average of 0 the
                                           // session keeps its own figures.
                                           if (avg != 0) applyFigures(session, {min, max, avg});
                                           (*finish)(std::move(session));
                                         });
}

void SleepReportProvider::getSnapshot(const platform::widgets::TimelineProviderContext&,
                                      std::function<void(SleepReportEntry)> completion) const {
  SleepReportEntry entry{platform::currentClock().now(), store_.checkAndGetWidgetSleepSessions(), store_.sleepGoal(),
                         false, std::nullopt, std::nullopt};
  auto session = mostRecentSessionOfToday(entry.sleepSessions);
  if (!session) {
    completion(std::move(entry));
    return;
  }
  // The entry is captured by value since the answer may come after this function has returned.
  fillHeartRate(std::move(*session), [entry, completion](WidgetSleepSession filled) mutable {
    entry.mostRecentSession = std::move(filled);
    completion(std::move(entry));
  });
}

void SleepReportProvider::getTimeline(
    const platform::widgets::TimelineProviderContext&,
    std::function<void(platform::widgets::Timeline<SleepReportEntry>)> completion) const {
  using platform::widgets::TimelineReloadPolicy;
  const Date now = platform::currentClock().now();
  const Date reload = nextMidnight(now);
  auto sessions = store_.checkAndGetWidgetSleepSessions();
  // With no sessions at all the single entry carries no relevance; sessions without one from today
  // still go through `build` and get it.
  if (sessions.empty()) {
    completion({{SleepReportEntry{now, {}, store_.sleepGoal(), false, std::nullopt, std::nullopt}},
                TimelineReloadPolicy::after(reload)});
    return;
  }
  // Entries now and at the relevance boundaries still ahead before the reload.
  std::vector<Date> dates{now};
  const Calendar calendar = Calendar::current();
  for (int hour : {Constants::highRelevanceFirstHour, Constants::highRelevanceEndHour}) {
    // Strict comparison keeps a boundary equal to now from being entered twice. At 05:00 the dates
    // are 05:00, 06:00 and 11:00; at 09:00 they are 09:00 and 11:00; at 11:00 just now.
    if (auto boundary = calendar.dateBySettingHour(hour, 0, 0, now); boundary && *boundary > now && *boundary < reload) {
      dates.push_back(*boundary);
    }
  }
  // Holds its own copy of the store because it may run after the provider is gone. The sleep goal
  // is read when it runs, not when it is made.
  auto build = [store = store_, sessions, dates, reload](std::optional<WidgetSleepSession> reported) {
    platform::widgets::Timeline<SleepReportEntry> timeline;
    timeline.policy = TimelineReloadPolicy::after(reload);
    const double goal = store.sleepGoal();
    for (Date date : dates) {
      // Relevance is worked out for the entry's own date, not the present: the 06:00 entry gets
      // the high score for 18000 seconds.
      timeline.entries.push_back(SleepReportEntry{date, sessions, goal, false, relevance(date), reported});
    }
    return timeline;
  };
  auto session = mostRecentSessionOfToday(sessions);
  if (!session) {
    completion(build(std::nullopt));
    return;
  }
  fillHeartRate(std::move(*session), [build, completion](WidgetSleepSession filled) { completion(build(filled)); });
}

}  // namespace glanceboard
