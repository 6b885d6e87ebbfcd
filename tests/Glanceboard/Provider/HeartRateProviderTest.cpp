/*
 * Checks how heart-rate samples from the health store become three whole figures for a period, and
 * when a cached record stands in for them. The provider queries the store, floors average, maximum
 * and minimum, caches them with their period in the shared suite and then calls the completion.
 * With no samples or a failed query it answers from the cache if the period matches exactly, and
 * otherwise with zeros. The store answers on its own thread, so the tests wait for each delivery.
 */
#include "Glanceboard/Provider/HeartRateProvider.h"

#include <gtest/gtest.h>

#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"
#include "tests/Glanceboard/Provider/ProviderSupport.h"

namespace glanceboard {
namespace {

using namespace test;

// The order is the completion's: average, maximum, minimum. HeartRateFigures lists minimum,
// maximum, average, and updateCache takes maximum, minimum, average, so check the order whenever
// numbers are copied between them.
struct Figures {
  double avg, max, min;
  bool operator==(const Figures&) const = default;
};

class HeartRateProviderTest : public ::testing::Test {
 protected:
  // The figures the provider answers for the period, waiting for the store's thread.
  Figures ask(HeartRateProvider& provider, Date from, Date to) {
    Delivered<Figures> delivered;
    auto completion = delivered.completion();
    provider.heartRateAggregatesForPeriod(from, to, [completion](double a, double mx, double mn) {
      completion({a, mx, mn});
    });
    EXPECT_TRUE(delivered.waitFor(1));
    return delivered.first();
  }

  TemporarySuite suite;
  std::shared_ptr<platform::health::HealthStore> store = memoryStore();
  const Date start = Date(820000000);
  const Date end = start + 8 * 3600;
};

TEST_F(HeartRateProviderTest, FloorsTheSamplesWhollyInsideThePeriodAndCachesThem) {
  // Each sample lasts 30 seconds, so the one at end - 30 still fits exactly. The average is (58.6
  // + 61.2 + 70.9) / 3 = 63.57, floored to 63. The two outsiders would have shown as a minimum of
  // 20 and a maximum of 200.
  ASSERT_TRUE(store->save({heartRate(start, 58.6), heartRate(start + 600, 61.2), heartRate(end - 30, 70.9),
                           heartRate(start - 1, 20), heartRate(end - 10, 200)})
                  .ok());
  HeartRateProvider provider(store);
  // The sample that began a second early and the one that ends after the period do not count.
  EXPECT_EQ(ask(provider, start, end), (Figures{63, 70, 58}));
  EXPECT_EQ(provider.cachedData(start, end), (HeartRateFigures{58, 70, 63}));
  // The cache is one record: a reader never pairs a period with another period's figures.
  auto suiteDefaults = AppGroupUtils::sharedUserDefaults();
  EXPECT_TRUE(suiteDefaults->hasValue(HeartRateCache::kRecordKey));
  EXPECT_FALSE(suiteDefaults->hasValue(HeartRateProvider::HeartRateCacheKey::keyAvg));
}

TEST_F(HeartRateProviderTest, WithoutSamplesTheCacheAnswersOnlyForExactlyItsPeriod) {
  ASSERT_TRUE(store->save({heartRate(start + 60, 45.9)}).ok());
  HeartRateProvider provider(store);
  EXPECT_EQ(ask(provider, start, end), (Figures{45, 45, 45}));

  auto empty = memoryStore();
  // This provider has an empty health store but shares the suite, so the 45s can come only from
  // the record the first provider wrote. A shift of a quarter second is already another period.
  HeartRateProvider later(empty);
  EXPECT_EQ(ask(later, start, end), (Figures{45, 45, 45}));
  EXPECT_EQ(ask(later, start, end + 1), (Figures{0, 0, 0}));
  EXPECT_EQ(ask(later, start + 0.25, end), (Figures{0, 0, 0}));
}

TEST_F(HeartRateProviderTest, ARecordMissingAFigureIsNoCache) {
  HeartRateProvider provider(store);
  provider.updateCache(start, end, 70, 50, 60);
  ASSERT_TRUE(provider.cachedData(start, end));
  auto record = *AppGroupUtils::sharedUserDefaults()->object(HeartRateCache::kRecordKey);
  // One missing figure discards the whole record; no partial answer is built from the rest.
  record.erase("min");
  ASSERT_TRUE(AppGroupUtils::sharedUserDefaults()->setObject(HeartRateCache::kRecordKey, record).ok());
  EXPECT_FALSE(provider.cachedData(start, end));
  ASSERT_TRUE(AppGroupUtils::sharedUserDefaults()->set(HeartRateCache::kRecordKey, "garbage").ok());
  EXPECT_FALSE(provider.cachedData(start, end));
}

TEST_F(HeartRateProviderTest, TheCacheIsWrittenWhenTheProviderIsGoneBeforeTheAnswer) {
  ASSERT_TRUE(store->save({heartRate(start + 60, 52.5), heartRate(start + 120, 60.5)}).ok());
  platform::health::HealthStoreFaults faults;
  // Held answers keep the query open while the provider is destroyed at the end of the block
  // below.
  faults.holdAnswers = true;
  store->setFaults(faults);
  Delivered<Figures> delivered;
  {
    auto provider = std::make_unique<HeartRateProvider>(store);
    auto completion = delivered.completion();
    provider->heartRateAggregatesForPeriod(start, end, [completion](double a, double mx, double mn) {
      completion({a, mx, mn});
    });
  }
  // The query has to have reached the store before its answer can be released.
  ASSERT_TRUE(store->waitForHeldAnswers(1, 5));
  store->releaseHeldAnswer(0);
  ASSERT_TRUE(delivered.waitFor(1));
  EXPECT_EQ(delivered.first(), (Figures{56, 60, 52}));
  // A cache object made here finds the record, so writing it did not need the provider to be
  // alive. The average of 52.5 and 60.5 is 56.5, floored to 56.
  EXPECT_EQ(HeartRateCache().cachedData(start, end), (HeartRateFigures{52, 60, 56}));
}

TEST_F(HeartRateProviderTest, AFailingQueryFallsBackLikeNoSamples) {
  platform::health::HealthStoreFaults faults;
  faults.failingQueries[platform::health::SampleType::heartRate] = "not authorised";
  store->setFaults(faults);
  HeartRateProvider provider(store);
  // Nothing is cached yet, so the failure gives zeros; after the update the same failing query
  // gives the cached figures.
  EXPECT_EQ(ask(provider, start, end), (Figures{0, 0, 0}));
  provider.updateCache(start, end, 80, 40, 60);
  EXPECT_EQ(ask(provider, start, end), (Figures{60, 80, 40}));
}

}  // namespace
}  // namespace glanceboard
