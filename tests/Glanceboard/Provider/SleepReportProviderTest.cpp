/*
 * Follows the sleep report from stored sessions and heart-rate samples to the timeline, snapshot
 * and placeholder entries. The provider picks the session that ended latest today, asks for its
 * heart rate, and completes with entries that carry a relevance and a reload at midnight.
 * Timelines and snapshots wait for the health store up to a timeout, while placeholders return at
 * once from the cache. Sessions and cached figures live in the shared suite, so each test fills it
 * before it asks a provider.
 */
#include "Glanceboard/Provider/SleepReportProvider.h"

#include <gtest/gtest.h>

#include "tests/Glanceboard/Provider/ProviderSupport.h"

namespace glanceboard {
namespace {

using namespace test;
using platform::widgets::Timeline;
using platform::widgets::TimelineEntryRelevance;
using platform::widgets::TimelineProviderContext;
using platform::widgets::TimelineReloadPolicy;

TEST(RelevanceTest, HighFromSixUntilElevenElseLowUntilMidnight) {
  struct Case {
    int y, m, d, h, mi, s;
    double score;
    double duration;
  };
  // From 06:00 up to 11:00 the score is 2 and lasts until 11:00; at other times it is 1 and lasts
  // until midnight. At 05:59 that means 18 hours and one minute, straight past the 06:00 boundary.
  // Durations are elapsed time: at 01:00 the short day has 22 hours left and the long one 24.
  const Case cases[] = {
      {2026, 12, 31, 5, 59, 0, 1, 18 * 3600 + 60},
      {2026, 12, 31, 6, 0, 0, 2, 5 * 3600},
      {2026, 12, 31, 10, 30, 0, 2, 1800},  // the morning's relevance no longer ends at 10:00
      {2026, 12, 31, 10, 59, 59, 2, 1},
      {2026, 12, 31, 11, 0, 0, 1, 13 * 3600},
      {2026, 12, 31, 23, 59, 0, 1, 60},
      // Spring forward (02:00 -> 03:00): the day has 23 hours; the morning is untouched.
      {2026, 3, 29, 1, 0, 0, 1, 22 * 3600},
      {2026, 3, 29, 6, 0, 0, 2, 5 * 3600},
      // Fall back (03:00 -> 02:00): 25 hours.
      {2026, 10, 25, 1, 0, 0, 1, 24 * 3600},
      {2026, 10, 25, 8, 0, 0, 2, 3 * 3600},
  };
  for (const auto& c : cases) {
    Pinned pinned(kBerlin, "en_US", wall(kBerlin, c.y, c.m, c.d, c.h, c.mi, c.s));
    const auto relevance = SleepReportProvider::currentRelevanceForEntry(0);
    EXPECT_EQ(relevance, (TimelineEntryRelevance{c.score, c.duration})) << c.m << "-" << c.d << " " << c.h << ":" << c.mi;
  }
}

class SleepReportProviderTest : public ::testing::Test {
 protected:
  // Moves only the time; the day stays 31 December, the one on which last night and the nap ended.
  void setNow(int h, int mi = 0) { pinned.setNow(wall(kBerlin, 2026, 12, 31, h, mi)); }
  // Creates a new store on each call. What it writes is still found later because it lands in the
  // shared suite.
  WidgetSharedStoreManager store() const { return WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()); }
  // Each provider gets its own heart-rate provider on the fixture's health store, so faults set on
  // that store reach all of them. The timeout is a parameter so that a test need not wait the full
  // default.
  SleepReportProvider provider(TimeInterval timeout = SleepReportProvider::kQueryTimeout) const {
    return SleepReportProvider(store(), std::make_shared<HeartRateProvider>(health), timeout);
  }
  Timeline<SleepReportEntry> timeline(const SleepReportProvider& p) {
    Delivered<Timeline<SleepReportEntry>> delivered;
    p.getTimeline(TimelineProviderContext{}, delivered.completion());
    EXPECT_TRUE(delivered.waitFor(1));
    return delivered.first();
  }
  SleepReportEntry snapshot(const SleepReportProvider& p) {
    Delivered<SleepReportEntry> delivered;
    p.getSnapshot(TimelineProviderContext{}, delivered.completion());
    EXPECT_TRUE(delivered.waitFor(1));
    return delivered.first();
  }

  TemporarySuite suite;
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 12)};
  std::shared_ptr<platform::health::HealthStore> health = memoryStore();
  // Last night and the nap both ended on the pinned day, at 07:00 and 03:00. The older night ended
  // the day before and must not be reported.
  const WidgetSleepSession lastNight = night("last-night", wall(kBerlin, 2026, 12, 30, 23), wall(kBerlin, 2026, 12, 31, 7));
  const WidgetSleepSession nap = night("nap", wall(kBerlin, 2026, 12, 31, 1), wall(kBerlin, 2026, 12, 31, 3));
  const WidgetSleepSession older = night("older", wall(kBerlin, 2026, 12, 29, 23), wall(kBerlin, 2026, 12, 30, 7));
  const Date midnight = wall(kBerlin, 2027, 1, 1);
};

TEST_F(SleepReportProviderTest, WithoutSessionsOneEmptyEntryUntilMidnight) {
  // An empty suite and a list with nothing from today must look the same to the widget.
  for (bool stored : {false, true}) {
    if (stored) store().setWidgetSleepSessions(std::vector{older});  // none ended today: the store gives none
    const auto answer = timeline(provider());
    ASSERT_EQ(answer.entries.size(), 1u);
    EXPECT_TRUE(answer.entries[0].sleepSessions.empty());
    EXPECT_FALSE(answer.entries[0].mostRecentSession);
    EXPECT_FALSE(answer.entries[0].relevance);
    EXPECT_EQ(answer.policy, TimelineReloadPolicy::after(midnight));
    EXPECT_FALSE(snapshot(provider()).mostRecentSession);
  }
}

TEST_F(SleepReportProviderTest, ReportsTheLatestSessionThatEndedTodayWhateverItsPlaceInTheList) {
  // The list ends with an older night; the report is last night's, for its figures, texts and link.
  store().setWidgetSleepSessions(std::vector{nap, lastNight, older});
  // The figures come from last night's two samples: 56.5 floored to 56, 62.5 to 62 and 50.5 to 50.
  // Had the older night's sample counted, the maximum would be 90.
  ASSERT_TRUE(health->save({heartRate(lastNight.startDate + 1200, 50.5), heartRate(lastNight.startDate + 7200, 62.5),
                            heartRate(older.startDate + 1200, 90)})
                  .ok());
  const auto answer = timeline(provider());
  ASSERT_EQ(answer.entries.size(), 1u);
  const auto& entry = answer.entries[0];
  ASSERT_TRUE(entry.mostRecentSession);
  // Chosen by the latest end among today's sessions: 07:00 beats the nap's 03:00, and the older
  // night is last in the list but did not end today.
  EXPECT_EQ(entry.mostRecentSession->identifier, "last-night");
  EXPECT_EQ(entry.sessionHeartRateAvg(), 56);
  EXPECT_EQ(entry.sessionHeartRateMax(), 62);
  EXPECT_EQ(entry.sessionHeartRateMin(), 50);
  EXPECT_EQ(entry.sleepSessions.size(), 3u);
  // The queried figures go into the entry's separate most recent session, so the same night in the
  // list still has its stored 55.
  EXPECT_EQ(entry.sleepSessions[1].heartRateAverage, 55);  // the list stays as read
  EXPECT_EQ(entry.relevance, (TimelineEntryRelevance{1, 12 * 3600}));
  EXPECT_EQ(answer.policy, TimelineReloadPolicy::after(midnight));
  EXPECT_EQ(snapshot(provider()).mostRecentSession->identifier, "last-night");
}

TEST_F(SleepReportProviderTest, AZeroAverageKeepsTheStoredFigures) {
  store().setWidgetSleepSessions(std::vector{lastNight});
  // With no samples and no cache the heart-rate provider answers zeros. A zero average means no
  // data, so the session's own figures remain.
  const auto entry = timeline(provider()).entries.at(0);
  EXPECT_EQ(entry.sessionHeartRateAvg(), 55);
  EXPECT_EQ(entry.sessionHeartRateMax(), 70);
  EXPECT_EQ(entry.sessionHeartRateMin(), 45);
}

TEST_F(SleepReportProviderTest, EarlyTimelinesCarryEntriesAtTheRelevanceBoundaries) {
  setNow(7, 30);
  // The nap ended at 03:00, so there is a session to report at both times used here.
  store().setWidgetSleepSessions(std::vector{nap});
  auto answer = timeline(provider());
  // One entry for now and one for each boundary still ahead. At 07:30 only 11:00 is left, 3.5
  // hours away.
  ASSERT_EQ(answer.entries.size(), 2u);
  EXPECT_EQ(answer.entries[0].date, wall(kBerlin, 2026, 12, 31, 7, 30));
  EXPECT_EQ(answer.entries[0].relevance, (TimelineEntryRelevance{2, 3.5 * 3600}));
  EXPECT_EQ(answer.entries[1].date, wall(kBerlin, 2026, 12, 31, 11));
  EXPECT_EQ(answer.entries[1].relevance, (TimelineEntryRelevance{1, 13 * 3600}));

  setNow(3, 30);
  answer = timeline(provider());
  // At 03:30 both boundaries are ahead, so the entries are for now, 06:00 and 11:00, each with the
  // relevance that holds from its own date.
  ASSERT_EQ(answer.entries.size(), 3u);
  EXPECT_EQ(answer.entries[1].date, wall(kBerlin, 2026, 12, 31, 6));
  EXPECT_EQ(answer.entries[1].relevance, (TimelineEntryRelevance{2, 5 * 3600}));
  for (const auto& entry : answer.entries) EXPECT_EQ(entry.mostRecentSession->identifier, "nap");
  EXPECT_EQ(answer.policy, TimelineReloadPolicy::after(midnight));
}

TEST_F(SleepReportProviderTest, TheHealthStoreAnswersOnItsOwnThread) {
  store().setWidgetSleepSessions(std::vector{lastNight});
  Delivered<Timeline<SleepReportEntry>> delivered;
  // The provider is a temporary that is gone after this statement, so the pending answer must not
  // depend on it.
  provider().getTimeline(TimelineProviderContext{}, delivered.completion());
  ASSERT_TRUE(delivered.waitFor(1));
  EXPECT_NE(delivered.firstThread(), std::this_thread::get_id());
}

TEST_F(SleepReportProviderTest, AStoreThatNeverAnswersTimesOutOnceWithTheCachedFigures) {
  EXPECT_EQ(SleepReportProvider::kQueryTimeout, 10);
  store().setWidgetSleepSessions(std::vector{lastNight});
  // The cache matches only the exact period, so the test takes it from the same function instead
  // of assuming the session's start and end.
  const auto [start, end] = SleepReportProvider::heartRatePeriod(lastNight);
  // A value of 99 would stand out if a held answer got into a result.
  ASSERT_TRUE(health->save({heartRate(start + 60, 99)}).ok());
  platform::health::HealthStoreFaults faults;
  faults.holdAnswers = true;
  health->setFaults(faults);

  for (bool cached : {false, true}) {
    // The arguments are maximum, minimum, average, so 51 is the expected average. Writing at the
    // start of the second pass also replaces whatever the first pass's late answers left in the
    // cache.
    if (cached) HeartRateCache().update(start, end, 66, 44, 51);
    Delivered<Timeline<SleepReportEntry>> timelines;
    Delivered<SleepReportEntry> snapshots;
    // A fifth of a second instead of the default 10 keeps the waits short.
    auto p = provider(0.2);
    p.getTimeline(TimelineProviderContext{}, timelines.completion());
    p.getSnapshot(TimelineProviderContext{}, snapshots.completion());
    ASSERT_TRUE(timelines.waitFor(1));
    ASSERT_TRUE(snapshots.waitFor(1));
    const auto expectedAverage = cached ? 51 : 55;  // the cache, else the host's own figures
    EXPECT_EQ(timelines.first().entries.at(0).sessionHeartRateAvg(), expectedAverage);
    EXPECT_EQ(snapshots.first().sessionHeartRateAvg(), expectedAverage);
    // The late answer never completes a second time.
    ASSERT_TRUE(health->waitForHeldAnswers(2, 5));
    // Index 0 is released twice because the second held answer moves to the front once the first
    // is gone.
    health->releaseHeldAnswer(0);
    health->releaseHeldAnswer(0);
    // The counts mean something only after the store has finished; checked earlier, they could
    // miss a second completion still on its way.
    health->waitUntilIdle();
    EXPECT_EQ(timelines.count(), 1u);
    EXPECT_EQ(snapshots.count(), 1u);
  }
}

TEST_F(SleepReportProviderTest, PlaceholdersReadTheCacheOnlyAndNeverWriteZerosOverFigures) {
  TimelineProviderContext gallery;
  gallery.isPreview = true;
  // In the gallery the entry is a sample marked as preview, with no sessions in it.
  const auto sample = provider().placeholder(gallery);
  EXPECT_TRUE(sample.previewMode);
  EXPECT_EQ(sample.sleepGoal, 8);
  EXPECT_TRUE(sample.sleepSessions.empty());

  store().setWidgetSleepSessions(std::vector{lastNight});
  const auto [start, end] = SleepReportProvider::heartRatePeriod(lastNight);
  // A cached average of zero is treated like no cache, so the session keeps its own 55.
  HeartRateCache().update(start, end, 0, 0, 0);
  // The placeholder is returned directly, without a completion, so only figures already cached can
  // appear in it.
  auto entry = provider().placeholder(TimelineProviderContext{});
  EXPECT_FALSE(entry.previewMode);
  EXPECT_EQ(entry.sessionHeartRateAvg(), 55);
  HeartRateCache().update(start, end, 71, 41, 57);
  entry = provider().placeholder(TimelineProviderContext{});
  // The cached figures now win over the session's 55 and 45, while quality still comes from the
  // session.
  EXPECT_EQ(entry.sessionHeartRateAvg(), 57);
  EXPECT_EQ(entry.sessionHeartRateMin(), 41);
  EXPECT_EQ(entry.sessionQuality(), 0.8f);
  EXPECT_EQ(entry.numberOfAudioRecordingsInSession(), 0);
}

}  // namespace
}  // namespace glanceboard
