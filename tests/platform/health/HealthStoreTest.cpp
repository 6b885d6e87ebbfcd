/*
 * Drives the health store through saving, sample and statistics queries, bulk writing,
 * authorization and injected faults. Queries answer through a callback, so the query and
 * statistics helpers put the answer into a promise and block on it, which lets most tests read as
 * straight-line code. Most tests work on an in-memory store of their own; the two about files
 * build a path from the process id. Fault settings can also hold answers back, which gives a test
 * control over when and in which order callbacks run.
 */
#include "platform/health/HealthStore.h"

#include <gtest/gtest.h>

#include <future>
#include <unistd.h>

namespace platform::health {
namespace {

const Source kWatch{"Watch", "com.apple.health.watch"};
const Source kPhone{"Phone", "com.apple.health.phone"};

// Device and product type are fixed, so two samples built from the same arguments compare equal.
// The reopening test relies on that when it compares a stored sample with a newly built one.
Sample sample(SampleType type, double start, double end, double value, Source source = kWatch,
              bool userEntered = false) {
  Sample s;
  s.type = type;
  s.startDate = Date(start);
  s.endDate = Date(end);
  s.value = value;
  s.sourceRevision.source = std::move(source);
  s.sourceRevision.productType = "Watch6,2";
  s.device = Device{"Watch", std::nullopt};
  s.wasUserEntered = userEntered;
  return s;
}

// Each call gives a separate store that starts empty. EXPECT is used because ASSERT returns
// without a value and cannot stand in a function that has a result.
std::shared_ptr<HealthStore> memoryStore() {
  auto store = HealthStore::open(":memory:");
  EXPECT_TRUE(store.ok());
  return store.value();
}

// Runs a sample query and waits for its one answer.
std::pair<std::optional<std::vector<Sample>>, std::optional<Error>> query(
    HealthStore& store, SampleType type, SamplePredicate predicate, SortOrder sort = SortOrder::startDateAscending,
    std::size_t limit = 0) {
  // The callback may hold this local by reference because the function does not return until the
  // callback has set the value.
  std::promise<std::pair<std::optional<std::vector<Sample>>, std::optional<Error>>> promise;
  store.executeSampleQuery(type, std::move(predicate), limit, sort, [&](auto samples, auto error) {
    promise.set_value({std::move(samples), std::move(error)});
  });
  return promise.get_future().get();
}

// A missing list gives an empty vector, so a failed query and one without matches look alike here;
// the error has to be checked where the difference matters.
std::vector<double> values(const std::optional<std::vector<Sample>>& samples) {
  std::vector<double> out;
  for (const Sample& s : samples.value_or(std::vector<Sample>{})) out.push_back(s.value);
  return out;
}

TEST(HealthStore, WindowPredicates) {
  auto store = memoryStore();
  // Window [100, 200]. The value names each sample.
  ASSERT_TRUE(store
                  ->save({sample(SampleType::heartRate, 50, 90, 1),     // wholly before
                          sample(SampleType::heartRate, 80, 120, 2),    // across the start
                          sample(SampleType::heartRate, 100, 100, 3),   // point at the start
                          sample(SampleType::heartRate, 150, 160, 4),   // inside
                          sample(SampleType::heartRate, 190, 230, 5),   // across the end
                          sample(SampleType::heartRate, 200, 200, 6),   // point at the end
                          sample(SampleType::heartRate, 250, 260, 7),   // after
                          sample(SampleType::heartRate, 20, 400, 8),    // around the window
                          sample(SampleType::heartRate, 60, 100, 9)})   // ends at the start
                  .ok());
  struct Case {
    unsigned options;
    std::vector<double> expected;
  };
  // With no option an overlap is enough, so 2 and 8 are in although they start before 100. Sample
  // 9 only touches the start and 6 only touches the end, so both are out. A strict start drops 2
  // and 8. A strict end lets 2 in, as it ends at 120, and drops 5, which ends at 230. With both
  // flags the point at 200 is in, though a strict start alone leaves it out.
  const Case cases[] = {
      {kQueryOptionNone, {8, 2, 3, 4, 5}},
      {kQueryOptionStrictStartDate, {3, 4, 5}},
      {kQueryOptionStrictEndDate, {2, 3, 4, 6}},  // ends in (start, end], or a point at the start
      {kQueryOptionStrictStartDate | kQueryOptionStrictEndDate, {3, 4, 6}},
  };
  for (const Case& c : cases) {
    auto [samples, error] = query(*store, SampleType::heartRate, SamplePredicate::forSamples(Date(100), Date(200), c.options));
    ASSERT_FALSE(error) << c.options;
    auto got = values(samples);
    // Only membership matters here, so both sides are sorted; the expected values are copied first
    // because the case table is const.
    std::sort(got.begin(), got.end());
    auto expected = c.expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "options " << c.options;
  }
}

TEST(HealthStore, SourcesUserEnteredSortAndLimit) {
  auto store = memoryStore();
  ASSERT_TRUE(store
                  ->save({sample(SampleType::heartRate, 30, 30, 3, kPhone), sample(SampleType::heartRate, 10, 10, 1),
                          sample(SampleType::heartRate, 20, 20, 2, kWatch, true),
                          sample(SampleType::activeEnergyBurned, 10, 20, 9)})
                  .ok());
  // Builds a new predicate for each query, so a filter added for one does not carry over to the
  // next.
  auto window = [] { return SamplePredicate::forSamples(Date(0), Date(100), kQueryOptionStrictStartDate); };
  // The energy sample with value 9 lies in the same window and stays out because a query covers
  // one type.
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window()).first), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window(), SortOrder::none).first),
            (std::vector<double>{3, 1, 2}));  // insertion order
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window().fromSources({kWatch})).first),
            (std::vector<double>{1, 2}));
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window().notUserEntered()).first),
            (std::vector<double>{1, 3}));
  // A source that was never saved matches nothing; it does not switch the filter off.
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window().fromSources({Source{"Nobody", "x"}})).first),
            std::vector<double>{});
  // The limit applies after sorting: the first two by start are 1 and 2, while the first two saved
  // are 3 and 1.
  EXPECT_EQ(values(query(*store, SampleType::heartRate, window(), SortOrder::startDateAscending, 2).first),
            (std::vector<double>{1, 2}));
}

TEST(HealthStore, OutsideTextNeverChangesTheQuery) {
  auto store = memoryStore();
  // The quotes and comment marks would end a literal if they were pasted into the text of a query.
  // Here both fields are saved, matched and returned unchanged, and the second sample is still
  // counted at the end.
  const Source hostile{"x'); DROP TABLE samples; --", "\" OR 1=1 --"};
  ASSERT_TRUE(store->save({sample(SampleType::heartRate, 10, 10, 1, hostile), sample(SampleType::heartRate, 11, 11, 2)}).ok());
  auto [samples, error] =
      query(*store, SampleType::heartRate, SamplePredicate::forSamples(Date(0), Date(100), 1).fromSources({hostile}));
  ASSERT_FALSE(error);
  ASSERT_EQ(samples->size(), 1u);
  EXPECT_EQ(samples->front().sourceRevision.source, hostile);
  EXPECT_EQ(store->sampleCount().value(), 2u);
}

TEST(HealthStore, RefusedSaveKeepsWhatWasStored) {
  auto store = memoryStore();
  ASSERT_TRUE(store->save({sample(SampleType::heartRate, 10, 10, 1)}).ok());
  // The first sample is valid, but it shares the save with one that starts at 40 and ends at 30.
  // The batch is refused as a whole, so the count stays at 1.
  auto status = store->save({sample(SampleType::heartRate, 20, 20, 2, Source{"New", "new"}),
                             sample(SampleType::heartRate, 40, 30, 3)});  // ends before it starts
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(store->sampleCount().value(), 1u);
  // New was first seen in the refused batch. Its name must come back now, which needs the source
  // to be stored again and not assumed to be there already.
  ASSERT_TRUE(store->save({sample(SampleType::heartRate, 20, 20, 2, Source{"New", "new"})}).ok());
  auto [samples, error] = query(*store, SampleType::heartRate, SamplePredicate{});
  ASSERT_EQ(samples->size(), 2u);
  EXPECT_EQ(samples->back().sourceRevision.source.name, "New");
}

// A writer dropped unfinished rolls back the sources it saved; later samples keep their own source.
TEST(HealthStore, ADroppedWriterForgetsTheSourcesItSaved) {
  auto store = memoryStore();
  {
    auto writer = store->makeWriter(100, HealthStore::Duplicates::skip);
    ASSERT_TRUE(writer->add(sample(SampleType::heartRate, 10, 10, 1, Source{"Gone", "gone"})).ok());
  }
  // Other is stored after Gone was rolled back. If the store still remembered where Gone had been,
  // the next sample from Gone could end up under Other, so both names are checked at the end.
  ASSERT_TRUE(store->save({sample(SampleType::heartRate, 20, 20, 2, Source{"Other", "other"})}).ok());
  auto writer = store->makeWriter(100, HealthStore::Duplicates::skip);
  ASSERT_TRUE(writer->add(sample(SampleType::heartRate, 10, 10, 1, Source{"Gone", "gone"})).ok());
  ASSERT_TRUE(writer->finish().ok());
  // The earlier attempt at this same sample was rolled back, so it does not count as a duplicate.
  EXPECT_EQ(writer->duplicates(), 0u);
  auto [samples, error] = query(*store, SampleType::heartRate, SamplePredicate{}, SortOrder::startDateAscending);
  ASSERT_EQ(samples->size(), 2u);
  EXPECT_EQ(samples->front().sourceRevision.source.name, "Gone");
  EXPECT_EQ(samples->back().sourceRevision.source.name, "Other");
}

TEST(HealthStore, SamplesSurviveReopening) {
  // The process id keeps runs at the same time apart, and the remove clears a file that an earlier
  // run with the same id left behind.
  const std::string path = ::testing::TempDir() + "health-reopen-" + std::to_string(::getpid()) + ".db";
  std::remove(path.c_str());
  {
    // This handle goes away at the end of the block, so the second open has to read from disk what
    // was saved here.
    auto store = HealthStore::open(path);
    ASSERT_TRUE(store.ok());
    ASSERT_TRUE(store.value()->save({sample(SampleType::sleepAnalysis, 0, 600, 4)}).ok());
    ASSERT_TRUE(store.value()->setAuthorizationStatus(SampleType::sleepAnalysis, AuthorizationStatus::sharingAuthorized).ok());
  }
  auto store = HealthStore::open(path);
  ASSERT_TRUE(store.ok());
  auto all = store.value()->allSamples();
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all.value().size(), 1u);
  EXPECT_EQ(all.value()[0], sample(SampleType::sleepAnalysis, 0, 600, 4));
  EXPECT_EQ(store.value()->authorizationStatus(SampleType::sleepAnalysis), AuthorizationStatus::sharingAuthorized);
  // A type whose status was never set reads as not determined, also after reopening.
  EXPECT_EQ(store.value()->authorizationStatus(SampleType::heartRate), AuthorizationStatus::notDetermined);
}

TEST(HealthStore, OpeningSomethingElseFails) {
  const std::string path = ::testing::TempDir() + "not-a-database-" + std::to_string(::getpid()) + ".db";
  FILE* file = std::fopen(path.c_str(), "w");
  std::fputs("this is not a database, just some text that is long enough to be read as a header\n", file);
  std::fclose(file);
  auto store = HealthStore::open(path);
  EXPECT_FALSE(store.ok());
  // A missing file is created, as the reopening test shows, but a missing parent directory makes
  // the open fail.
  EXPECT_FALSE(HealthStore::open("/nonexistent-dir/x/y.db").ok());
}

// Runs a statistics query and flattens its collection into one entry per interval, with intervals
// counted from the start date. A failed query has no collection and gives an empty vector; the
// reason goes to errorOut if the caller passed one.
std::vector<Statistics> statistics(HealthStore& store, SampleType type, unsigned options, Date from, Date to,
                                   TimeInterval interval, std::optional<Error>* errorOut = nullptr) {
  std::promise<std::vector<Statistics>> promise;
  store.executeStatisticsQuery(type, SamplePredicate::forSamples(from, to, 3), options, from, interval,
                               [&](auto collection, auto error) {
                                 std::vector<Statistics> out;
                                 // Written before set_value, so the caller can read it once the
                                 // helper has returned. It is assigned on success too, which
                                 // clears an error left from an earlier call.
                                 if (errorOut) *errorOut = error;
                                 if (collection) {
                                   collection->enumerateStatistics(from, to, [&](const Statistics& s) { out.push_back(s); });
                                 }
                                 promise.set_value(out);
                               });
  return promise.get_future().get();
}

TEST(HealthStore, StatisticsCollectionEnumeratesEveryInterval) {
  auto store = memoryStore();
  ASSERT_TRUE(store
                  ->save({sample(SampleType::appleStandTime, 0, 120, 2),      // wholly in interval 0
                          sample(SampleType::appleStandTime, 840, 960, 2),    // half in 0, half in 1
                          sample(SampleType::appleStandTime, 2000, 2000, 5),  // a point in interval 2
                          sample(SampleType::heartRate, 10, 10, 60), sample(SampleType::heartRate, 20, 20, 80)})
                  .ok());
  // Intervals are 900 seconds long. The sample from 840 to 960 is split at 900 by time, 60 seconds
  // on each side, so interval 0 gets 2 + 1 = 3 and interval 1 gets 1. The point at 2000 falls
  // between 1800 and 2700 and counts in full for interval 2.
  auto stand = statistics(*store, SampleType::appleStandTime, kStatisticsCumulativeSum, Date(0), Date(3600), 900);
  ASSERT_EQ(stand.size(), 5u);  // the last one starts at the end
  EXPECT_DOUBLE_EQ(stand[0].sum.value(), 3.0);
  EXPECT_DOUBLE_EQ(stand[1].sum.value(), 1.0);
  EXPECT_DOUBLE_EQ(stand[2].sum.value(), 5.0);
  // No sample touches interval 3, so its sum is absent and not zero.
  EXPECT_FALSE(stand[3].sum.has_value());
  // The interval that begins exactly at the end date is enumerated too: 3600 / 900 = 4, so index 4
  // covers 3600 to 4500.
  EXPECT_EQ(stand[4].startDate, Date(3600));
  EXPECT_EQ(stand[4].endDate, Date(4500));

  auto heart = statistics(*store, SampleType::heartRate,
                          kStatisticsDiscreteAverage | kStatisticsDiscreteMin | kStatisticsDiscreteMax, Date(0),
                          Date(1200), 600);
  ASSERT_EQ(heart.size(), 3u);
  // Both samples fall into the first 600 seconds: (60 + 80) / 2 = 70.
  EXPECT_DOUBLE_EQ(heart[0].average.value(), 70.0);
  EXPECT_DOUBLE_EQ(heart[0].minimum.value(), 60.0);
  EXPECT_DOUBLE_EQ(heart[0].maximum.value(), 80.0);
  // Only the statistics asked for are filled in, so the sum is absent although the interval has
  // samples.
  EXPECT_FALSE(heart[0].sum.has_value());
  EXPECT_FALSE(heart[1].average.has_value());

  std::optional<Error> error;
  EXPECT_TRUE(statistics(*store, SampleType::sleepAnalysis, kStatisticsCumulativeSum, Date(0), Date(60), 10, &error).empty());
  EXPECT_TRUE(error.has_value());
  EXPECT_TRUE(statistics(*store, SampleType::heartRate, kStatisticsCumulativeSum, Date(0), Date(60), 0, &error).empty());
  EXPECT_TRUE(error.has_value());
}

TEST(HealthStore, InjectedFaults) {
  auto store = memoryStore();
  // Everything is authorized first, so the undetermined status read below can come only from the
  // fault.
  ASSERT_TRUE(store->authorizeAll().ok());
  ASSERT_TRUE(store->save({sample(SampleType::heartRate, 10, 10, 1)}).ok());
  HealthStoreFaults faults;
  faults.unknownTypes = {SampleType::mindfulSession};
  faults.statusNotDetermined = {SampleType::activeEnergyBurned};
  faults.failingQueries = {{SampleType::heartRate, "The store is locked"}};
  store->setFaults(faults);
  EXPECT_FALSE(store->isTypeKnown(SampleType::mindfulSession));
  EXPECT_TRUE(store->isTypeKnown(SampleType::heartRate));
  EXPECT_EQ(store->authorizationStatus(SampleType::activeEnergyBurned), AuthorizationStatus::notDetermined);
  EXPECT_EQ(store->authorizationStatus(SampleType::heartRate), AuthorizationStatus::sharingAuthorized);
  auto [samples, error] = query(*store, SampleType::heartRate, SamplePredicate{});
  EXPECT_FALSE(samples);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "The store is locked");
  // An unknown type also fails its queries with an error, besides being reported by isTypeKnown.
  EXPECT_TRUE(query(*store, SampleType::mindfulSession, SamplePredicate{}).second.has_value());
  // Faults change the answers and not the data: once they are cleared the stored sample is found
  // again.
  store->setFaults({});
  EXPECT_EQ(values(query(*store, SampleType::heartRate, SamplePredicate{}).first), std::vector<double>{1});
}

TEST(HealthStore, HeldAnswersArriveInTheOrderReleased) {
  auto store = memoryStore();
  HealthStoreFaults faults;
  faults.holdAnswers = true;
  store->setFaults(faults);
  std::mutex mutex;
  std::vector<int> order;
  std::promise<void> done;
  for (int i = 0; i < 3; ++i) {
    store->executeSampleQuery(SampleType::heartRate, SamplePredicate{}, 0, SortOrder::none, [&, i](auto, auto) {
      // Answers may arrive on a thread other than the one that runs the test, so the list is
      // guarded. The third answer ends the wait below.
      std::lock_guard lock(mutex);
      order.push_back(i);
      if (order.size() == 3) done.set_value();
    });
  }
  // All three answers must be held before the first release, because the positions used below
  // count on a full list.
  ASSERT_TRUE(store->waitForHeldAnswers(3, 10));
  // The argument is a position among the answers still held, not the number of a query. Taking out
  // position 2 leaves queries 0 and 1; taking out position 0 then leaves query 1, which has moved
  // to position 0.
  store->releaseHeldAnswer(2);  // query 2
  store->releaseHeldAnswer(0);  // query 0
  store->releaseHeldAnswer(0);  // query 1
  done.get_future().wait();
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

TEST(HealthStore, DroppingTheStoreAnswersHeldQueriesOnce) {
  auto store = memoryStore();
  HealthStoreFaults faults;
  faults.holdAnswers = true;
  store->setFaults(faults);
  std::atomic<int> answers = 0;
  store->executeSampleQuery(SampleType::heartRate, SamplePredicate{}, 0, SortOrder::none,
                            [&](auto, auto) { ++answers; });
  ASSERT_TRUE(store->waitForHeldAnswers(1, 10));
  // Dropping the last handle has to answer the held query before reset returns, since the count is
  // read at once without waiting. A count of 1 shows the answer was neither lost nor given twice.
  store.reset();
  EXPECT_EQ(answers.load(), 1);
}

TEST(HealthStore, LastHandleMayGoAwayInAHandler) {
  auto store = memoryStore();
  std::promise<void> done;
  // The handle is moved into the handler's capture while the call is being made, so the call has
  // to go through a raw pointer. From then on the handler keeps the store alive.
  HealthStore* raw = store.get();
  raw->executeSampleQuery(SampleType::heartRate, SamplePredicate{}, 0, SortOrder::none,
                          [&done, keep = std::move(store)](auto, auto) mutable {
                            // Destroys the store from inside its own callback. The destructor must
                            // not wait for the callback it is running in; done is set only
                            // afterwards, so such a wait would leave the test hanging.
                            keep.reset();
                            done.set_value();
                          });
  done.get_future().wait();
}

}  // namespace
}  // namespace platform::health
