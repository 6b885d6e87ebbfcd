/*
 * Drives the widget timeline providers against a temporary settings suite, with zone, locale and
 * current time pinned so that dates and relevance come out as exact values. The tests write
 * through a shared store manager, then read the data back through a provider's placeholder,
 * snapshot or timeline. Two helpers turn the callback calls into plain return values. The last
 * test puts the widget service in between, where a stored change stays invisible until a reload is
 * requested for its kind or for all kinds.
 */
#include <gtest/gtest.h>

#include <set>

#include "Glanceboard/Provider/AlarmPresetsProvider.h"
#include "Glanceboard/Provider/WeeklyStatisticsProvider.h"
#include "Glanceboard/Widgets/WidgetsBundle.h"
#include "platform/console/Console.h"
#include "platform/extension/Extension.h"
#include "tests/Glanceboard/Provider/ProviderSupport.h"

namespace glanceboard {
namespace {

using namespace test;
using platform::widgets::Timeline;
using platform::widgets::TimelineEntryRelevance;
using platform::widgets::TimelineProviderContext;
using platform::widgets::TimelineReloadPolicy;

TimelineProviderContext preview(bool isPreview) {
  TimelineProviderContext context;
  context.isPreview = isPreview;
  return context;
}

// Turns the callback call into a return value. The lambda writes to a local by reference, so it
// only works with a provider that calls back before getSnapshot returns.
template <class Provider>
typename Provider::Entry snapshotOf(const Provider& provider, bool isPreview) {
  std::optional<typename Provider::Entry> delivered;
  provider.getSnapshot(preview(isPreview), [&](typename Provider::Entry entry) { delivered = std::move(entry); });
  EXPECT_TRUE(delivered);  // answered before returning
  return *delivered;
}

template <class Provider>
Timeline<typename Provider::Entry> timelineOf(const Provider& provider) {
  std::optional<Timeline<typename Provider::Entry>> delivered;
  provider.getTimeline(TimelineProviderContext{}, [&](Timeline<typename Provider::Entry> t) { delivered = std::move(t); });
  EXPECT_TRUE(delivered);
  return *delivered;
}

// True as soon as one day carries a record. An empty week still has its seven days, each without
// statistics, so testing the size of the list would not tell the two apart.
bool hasStatistics(const WeeklyStatisticsEntry& entry) {
  for (const auto& day : entry.statistics) {
    if (day.statistics) return true;
  }
  return false;
}

class WeeklyProvidersTest : public ::testing::Test {
 protected:
  // Fills each day of the pinned current week with a different sleep time, 1000 seconds more per
  // day from 25000, so a test can tell from the value which day was picked. The days come from the
  // store, which makes the week follow the pinned date; the fixture's members are built before
  // this runs.
  void SetUp() override {
    WidgetSharedStoreManager store(AppGroupUtils::sharedUserDefaults());
    std::vector<WidgetStatisticsForDay> week;
    double asleep = 25000;
    for (Date day : store.daysOfTheWeek()) {
      week.emplace_back(day, WidgetStatisticsForDay::Statistics{0.8, asleep, asleep + 600});
      asleep += 1000;
    }
    store.setWeeklyStatistics(week);
    store.setSleepGoal(27000);
  }

  TemporarySuite suite;
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 8, 30)};
};

// The gallery placeholder carries data and the ordinary one is empty with a goal of 8.0. Snapshots
// take previewMode from the context as well.
TEST_F(WeeklyProvidersTest, WeeklyStatisticsProviderPreviewRules) {
  WeeklyStatisticsProvider provider;
  const auto gallery = provider.placeholder(preview(true));
  EXPECT_TRUE(gallery.previewMode);
  EXPECT_EQ(gallery.sleepGoal, 27000);
  EXPECT_TRUE(hasStatistics(gallery));  // the store's sample week
  const auto empty = provider.placeholder(preview(false));
  EXPECT_FALSE(empty.previewMode);
  EXPECT_EQ(empty.sleepGoal, 8.0);
  EXPECT_FALSE(hasStatistics(empty));

  // Installed after the placeholder calls, so the lines compared below come from the two snapshots
  // and the one timeline.
  auto sink = std::make_shared<platform::console::CapturingSink>();
  platform::console::ScopedSink scope(sink);
  EXPECT_TRUE(snapshotOf(provider, true).previewMode);
  const auto live = snapshotOf(provider, false);
  EXPECT_FALSE(live.previewMode);
  // Five days into the week the stored value is 25000 + 4 * 1000 = 29000.
  EXPECT_EQ(live.currentStatistics().statistics->timeAsleep, 29000);  // Thursday, the fifth day
  const auto timeline = timelineOf(provider);
  ASSERT_EQ(timeline.entries.size(), 1u);
  // At 8:30 the score is 2 and lasts 2.5 hours, which ends at 11:00. The reload is due at
  // midnight, when another day becomes the current one.
  EXPECT_EQ(timeline.entries[0].relevance, (TimelineEntryRelevance{2, 2.5 * 3600}));
  EXPECT_EQ(timeline.policy, TimelineReloadPolicy::after(wall(kBerlin, 2027, 1, 1)));
  // Exact comparison, so order and wording both count. The timeline message reports 7 although the
  // timeline holds a single entry.
  EXPECT_EQ(sink->lines(), (std::vector<std::string>{
                               "[COMPLICATIONS] \u231A\uFE0F\u23F3 - WatchOS requested snapshot. isPreview == true",
                               "[COMPLICATIONS] \u231A\uFE0F\u23F3 - WatchOS requested snapshot. isPreview == false",
                               "[COMPLICATIONS] \u231A\uFE0F\u23F3 - WatchOS requested timeline. Entries count: 7"}));

  // 11:00 already belongs to the later period: the score drops to 1 and the duration covers the 13
  // hours left until midnight.
  pinned.setNow(wall(kBerlin, 2026, 12, 31, 11));
  EXPECT_EQ(timelineOf(provider).entries[0].relevance, (TimelineEntryRelevance{1, 13 * 3600}));
}

// The placeholder rules are the reverse of the other weekly provider's: here the preview is empty
// and the ordinary placeholder shows the stored week.
TEST_F(WeeklyProvidersTest, WeekRingsProviderShowsTheEmptyWeekInTheGalleryAndIgnoresItInSnapshots) {
  WeeklyRingsStatisticsProvider provider;
  const auto gallery = provider.placeholder(preview(true));
  EXPECT_TRUE(gallery.previewMode);
  EXPECT_EQ(gallery.sleepGoal, 8.0);
  EXPECT_FALSE(hasStatistics(gallery));
  const auto stored = provider.placeholder(preview(false));
  EXPECT_FALSE(stored.previewMode);
  EXPECT_TRUE(hasStatistics(stored));
  // Both contexts must give the same kind of answer: stored data with previewMode off, even when
  // the context asks for a preview.
  for (bool isPreview : {true, false}) {
    const auto snapshot = snapshotOf(provider, isPreview);
    EXPECT_FALSE(snapshot.previewMode);
    EXPECT_TRUE(hasStatistics(snapshot));
  }
  const auto timeline = timelineOf(provider);
  EXPECT_EQ(timeline.entries.at(0).relevance, (TimelineEntryRelevance{2, 2.5 * 3600}));
  EXPECT_EQ(timeline.policy, TimelineReloadPolicy::after(wall(kBerlin, 2027, 1, 1)));
}

// SetUp stored the week around 31 December. Three weeks later none of those days belong to the
// current week, so the timeline has to offer seven blank days instead of old numbers.
TEST_F(WeeklyProvidersTest, AStaleWeekGivesTheEmptyCurrentWeek) {
  pinned.setNow(wall(kBerlin, 2027, 1, 20, 9));
  const auto entry = timelineOf(WeeklyStatisticsProvider()).entries.at(0);
  EXPECT_EQ(entry.statistics.size(), 7u);
  EXPECT_FALSE(hasStatistics(entry));
  EXPECT_FALSE(entry.maxTimeAsleep());
}

// Builds the entry by hand, without a store, to pin down how days are looked up and how the
// maximum treats missing values.
TEST(WeeklyStatisticsEntryTest, DayMatchingAndTheLongestNight) {
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 15)};
  using Stats = WidgetStatisticsForDay::Statistics;
  WeeklyStatisticsEntry entry(wall(kBerlin, 2026, 12, 31, 15),
                              {WidgetStatisticsForDay(wall(kBerlin, 2026, 12, 30), Stats{0.5, 0, 0}, "first"),
                               WidgetStatisticsForDay(wall(kBerlin, 2026, 12, 30, 12), Stats{0.5, 20000, 0}, "second"),
                               WidgetStatisticsForDay(wall(kBerlin, 2026, 12, 29), std::nullopt, "empty"),
                               WidgetStatisticsForDay(wall(kBerlin, 2026, 12, 28), Stats{0.9, 20000, 0}, "tie")},
                              27000);
  // Matching goes by calendar day, not by instant: 23:00 finds the record dated 00:00. Two records
  // share that day, and the earlier one in the list wins.
  EXPECT_EQ(entry.statisticsFor(wall(kBerlin, 2026, 12, 30, 23)).id, "first");
  EXPECT_EQ(entry.maxTimeAsleep(), 20000);
  // No record exists for 31 December, so a blank one is made up for the start of that day. Its
  // ten-character id is new on each call, which means two lookups of the same missing day do not
  // compare equal by id.
  const auto missing = entry.currentStatistics();
  EXPECT_EQ(missing.date, wall(kBerlin, 2026, 12, 31));
  EXPECT_FALSE(missing.statistics);
  EXPECT_EQ(missing.id.size(), 10u);
  EXPECT_NE(missing.id, entry.currentStatistics().id);
  entry.statistics = {WidgetStatisticsForDay(wall(kBerlin, 2026, 12, 30), Stats{0.5, 0, 0}, "zero")};
  EXPECT_EQ(entry.maxTimeAsleep(), 0);  // a present 0 counts
  entry.statistics.clear();
  EXPECT_FALSE(entry.maxTimeAsleep());
}

// Covers three sources for an entry: the fixed sample for the gallery, a blank entry when nothing
// is stored, and the stored preset.
TEST(AlarmPresetsProviderTest, GalleryPlaceholderStoredAndMissingPresets) {
  TemporarySuite suite;
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 20)};
  AlarmPresetsProvider provider;
  const auto gallery = snapshotOf(provider, true);
  EXPECT_EQ(gallery.alarmType, 0);
  EXPECT_EQ(gallery.hasAlarm, true);
  ASSERT_TRUE(gallery.alarmTime);
  EXPECT_EQ(Calendar::current().components(*gallery.alarmTime).hour, 8);
  EXPECT_EQ(Calendar::current().components(*gallery.alarmTime).minute, 30);
  EXPECT_EQ(gallery.smartWakeUp->value, 30);
  EXPECT_EQ(gallery, provider.placeholder(preview(false)));

  // With nothing stored the provider still delivers one entry, blank and dated now. The policy is
  // never, so a later change needs an explicit reload to show up.
  auto timeline = timelineOf(provider);
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_TRUE(timeline.entries[0].isEmpty());
  EXPECT_EQ(timeline.entries[0].date, wall(kBerlin, 2026, 12, 31, 20));
  EXPECT_EQ(timeline.policy, TimelineReloadPolicy::never());

  AlarmPresetEntry stored;
  stored.id = "weekday";
  stored.date = wall(kBerlin, 2026, 12, 1);
  stored.alarmTime = wall(kBerlin, 2026, 12, 1, 6, 45);
  WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()).setAlarmPresetEntry(stored);
  // A snapshot keeps the date the preset was stored with, while the timeline below replaces it
  // with the current time and leaves the id alone.
  EXPECT_EQ(snapshotOf(provider, false).date, stored.date);
  timeline = timelineOf(provider);
  EXPECT_EQ(timeline.entries[0].id, "weekday");
  EXPECT_EQ(timeline.entries[0].date, wall(kBerlin, 2026, 12, 31, 20));
}

TEST(WidgetServiceTest, AWriteShowsAfterItsKindIsReloaded) {
  TemporarySuite suite;
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 20)};
  platform::widgets::WidgetCenter center;
  platform::widgets::WidgetService service(&WidgetsBundle18::body, center);
  // The same instant is passed to each request, so no change in the answers can come from time
  // passing.
  const Date now = wall(kBerlin, 2026, 12, 31, 20);
  auto current = [&](const char* kind) {
    auto answer = service.currentTimeline(kind, TimelineProviderContext{}, now);
    EXPECT_TRUE(answer.ok());
    return answer.value();
  };
  // Entries come out of the service type-erased and must be read back as the type this kind's
  // provider produces. The id is optional and absent until a preset is stored.
  auto presetId = [&] { return current("Start_Sleep_Widget").entries.at(0).as<AlarmPresetEntry>().id; };
  EXPECT_FALSE(presetId());

  AlarmPresetEntry stored;
  stored.id = "nap";
  stored.date = now;
  WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()).setAlarmPresetEntry(stored);
  EXPECT_FALSE(presetId());  // the kept timeline: its policy is never
  center.reloadTimelines("Week_Rings_Widget");
  EXPECT_FALSE(presetId());  // another kind's reload
  center.reloadTimelines("Start_Sleep_Widget");
  EXPECT_EQ(presetId(), "nap");
  // Both reloads are recorded, including the one for the other kind, in the order they were made.
  EXPECT_EQ(center.requests().size(), 2u);
  EXPECT_EQ(center.requests()[1].kind, "Start_Sleep_Widget");

  stored.id = "weekday";
  WidgetSharedStoreManager(AppGroupUtils::sharedUserDefaults()).setAlarmPresetEntry(stored);
  center.reloadAllTimelines();
  EXPECT_EQ(presetId(), "weekday");
  // A reload of everything is recorded without a kind, which is how it differs from a request for
  // one widget.
  EXPECT_FALSE(center.requests().back().kind);
  EXPECT_EQ(service.lateCompletions(), 0u);
}

}  // namespace
}  // namespace glanceboard
