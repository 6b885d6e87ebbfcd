/*
 * Works out average, highest and lowest heart rate for a period from the health store and
 * remembers the last result in the shared defaults. A query with usable samples updates the cache
 * and reports the new figures. When it brings none, the cached figures answer if they belong to
 * exactly the same period, and zeros are reported otherwise.
 */
#include "Glanceboard/Provider/HeartRateProvider.h"

#include <algorithm>
#include <cmath>

#include "Glanceboard/Shared/Supporting Files/AppGroupUtils.h"

namespace glanceboard {

namespace json = platform::json;

// One key holds one record, so caching a new period replaces the previous one.
void HeartRateCache::update(Date startDate, Date endDate, double max, double min, double avg) const {
  auto suite = AppGroupUtils::sharedUserDefaults();
  if (!suite) return;
  json::Value record = json::Value::object();
  record["startDate"] = startDate.timeIntervalSinceReferenceDate();
  record["endDate"] = endDate.timeIntervalSinceReferenceDate();
  record["min"] = min;
  record["max"] = max;
  record["avg"] = avg;
  (void)suite->setObject(kRecordKey, record);
}

std::optional<HeartRateFigures> HeartRateCache::cachedData(Date startDate, Date endDate) const {
  auto suite = AppGroupUtils::sharedUserDefaults();
  if (!suite) return std::nullopt;
  const auto record = suite->object(kRecordKey);
  if (!record || !record->is_object()) return std::nullopt;
  auto number = [&](const char* key) -> std::optional<double> {
    auto it = record->find(key);
    if (it == record->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
  };
  const auto start = number("startDate");
  const auto end = number("endDate");
  // The dates are compared as exact doubles, so a period shifted by even a second misses the
  // cache.
  if (!start || !end || *start != startDate.timeIntervalSinceReferenceDate() ||
      *end != endDate.timeIntervalSinceReferenceDate()) {
    return std::nullopt;
  }
  const auto min = number("min");
  const auto max = number("max");
  const auto avg = number("avg");
  if (!min || !max || !avg) return std::nullopt;
  // The order here is min, max, avg, while update takes max, min, avg. All are doubles, so the
  // compiler would not notice a swap.
  return HeartRateFigures{*min, *max, *avg};
}

HeartRateProvider::HeartRateProvider(std::shared_ptr<platform::health::HealthStore> healthStore)
    : healthStore_(std::move(healthStore)), cache_(std::make_shared<const HeartRateCache>()) {}

void HeartRateProvider::heartRateAggregatesForPeriod(Date startingAt, Date endingAt,
                                                     std::function<void(double, double, double)> completion) {
  using namespace platform::health;
  auto predicate =
      SamplePredicate::forSamples(startingAt, endingAt, kQueryOptionStrictStartDate | kQueryOptionStrictEndDate);
  // The handler captures the shared cache pointer and not the provider, so a late answer does not
  // depend on the provider still existing.
  auto cache = cache_;
  auto handler = [cache, startingAt, endingAt, completion = std::move(completion)](
                     std::optional<std::vector<Sample>> samples, std::optional<platform::Error>) {
    std::vector<double> values;
    if (samples) {
      for (const auto& sample : *samples) {
        if (sample.type == SampleType::heartRate && !sample.isCategory() && std::isfinite(sample.value)) {
          values.push_back(sample.value);
        }
      }
    }
    // This check also protects the division by the count and the dereferenced iterators below,
    // which need at least one value.
    if (!values.empty()) {
      double sum = 0;
      for (double value : values) sum += value;
      // Figures are rounded down: 61, 62 and 64 sum to 187, and 62.33 becomes 62. The rounded
      // figures are what gets cached, so a later cached answer matches this one.
      const double average = std::floor(sum / static_cast<double>(values.size()));
      const double maximum = std::floor(*std::max_element(values.begin(), values.end()));
      const double minimum = std::floor(*std::min_element(values.begin(), values.end()));
      cache->update(startingAt, endingAt, maximum, minimum, average);
      completion(average, maximum, minimum);
      return;
    }
    // A failed query and a query without usable samples both arrive here, as the error itself is
    // not examined.
    if (auto cached = cache->cachedData(startingAt, endingAt)) {
      completion(cached->avg, cached->max, cached->min);
      return;
    }
    // Three zeros tell the caller that there is no data.
    completion(0, 0, 0);
  };
  if (!healthStore_) {
    // Without a health store the handler runs directly, so completion is called before this method
    // returns, and cached figures can still answer.
    handler(std::nullopt, platform::Error{"no health store"});
    return;
  }
  healthStore_->executeSampleQuery(SampleType::heartRate, predicate, kMaximumSamples, SortOrder::startDateAscending,
                                   std::move(handler));
}

void HeartRateProvider::updateCache(Date startDate, Date endDate, double max, double min, double avg) {
  cache_->update(startDate, endDate, max, min, avg);
}

std::optional<HeartRateFigures> HeartRateProvider::cachedData(Date startDate, Date endDate) const {
  return cache_->cachedData(startDate, endDate);
}

}  // namespace glanceboard
