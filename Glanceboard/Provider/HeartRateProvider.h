// The report widget's heart-rate figures: the average, highest and lowest heart rate of a period,
// from the health store's samples, with a one-period cache in the application group's suite so a
// later request for the same period is answered without samples.
//
// The cache is one record under "HRCacheRecordKey", written in a single store write, so a reader
// never pairs one period with another period's figures. Its dates keep the exact stored instant
// (seconds since 2001 as written), and a record missing any figure reads as no cache at all.
//
// A query reads at most `kMaximumSamples` samples: far above a real night (a sample every second
// for a whole day is 86 400), so no night is cut, while a store gone wrong cannot make the widget's
// process read without bound. Its completion keeps the cache it writes (not the provider), so the
// cache is written even when the provider is gone, as it is after every evaluation.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/health/HealthStore.h"
#include "platform/time/Date.h"

namespace glanceboard {

using platform::Date;

struct HeartRateFigures {
  double min = 0;
  double max = 0;
  double avg = 0;
  bool operator==(const HeartRateFigures&) const = default;
};

// The cache record in the suite, shared by a provider and its pending queries.
class HeartRateCache {
 public:
  static constexpr const char* kRecordKey = "HRCacheRecordKey";
  void update(Date startDate, Date endDate, double max, double min, double avg) const;
  // The figures when the record holds exactly that period.
  std::optional<HeartRateFigures> cachedData(Date startDate, Date endDate) const;
};

class HeartRateProvider {
 public:
  static constexpr std::size_t kMaximumSamples = 200000;

  // The keys of the former five-key cache; kept to say what an old suite may still hold. Nothing
  // reads or writes them.
  struct HeartRateCacheKey {
    static constexpr const char* keyStartDate = "HRCacheStartDateKey";
    static constexpr const char* keyEndDate = "HRCacheEndDateKey";
    static constexpr const char* keyMin = "HRCacheHRMinKey";
    static constexpr const char* keyMax = "HRCacheHRMaxKey";
    static constexpr const char* keyAvg = "HRCacheHRAvgKey";
  };

  explicit HeartRateProvider(std::shared_ptr<platform::health::HealthStore> healthStore);
  virtual ~HeartRateProvider() = default;

  const std::shared_ptr<platform::health::HealthStore>& healthStore() const { return healthStore_; }

  // Calls `completion(average, maximum, minimum)` exactly once on the health store's thread: the
  // floored figures of the samples wholly inside the period (written to the cache), else the cached
  // figures of exactly that period, else 0, 0, 0.
  virtual void heartRateAggregatesForPeriod(Date startingAt, Date endingAt,
                                            std::function<void(double, double, double)> completion);
  virtual void updateCache(Date startDate, Date endDate, double max, double min, double avg);
  virtual std::optional<HeartRateFigures> cachedData(Date startDate, Date endDate) const;

 private:
  std::shared_ptr<platform::health::HealthStore> healthStore_;
  std::shared_ptr<const HeartRateCache> cache_;
};

}  // namespace glanceboard
