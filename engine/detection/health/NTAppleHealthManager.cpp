/*
 * Collects a window of health samples from the store and reduces heart rate and active energy to
 * bins of equal width. A full fetch runs in two phases: the first finds out which watch sources
 * exist, the second queries the data with those sources as filter. Within a phase the queries run
 * side by side, joined by a dispatch group whose notification starts the next step. Handlers of
 * the second phase share one lock for the manager's lists and the fetch state, and aggregation
 * waits until all of them have ended. A separate static fetch returns sleep samples without
 * touching a manager.
 */
#include "engine/detection/health/NTAppleHealthManager.h"

#include "platform/console/Console.h"
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace nocterra {
namespace {

namespace health = platform::health;
using platform::dispatch::DispatchGroup;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QualityOfService;

std::string lowercased(std::string text) {
  // The `unsigned char` parameter matters: `std::tolower` is undefined for negative values, which
  // plain `char` can hold for bytes outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::shared_ptr<DispatchQueue> userInitiatedQueue() { return DispatchQueue::global(QualityOfService::userInitiated); }

NocterraInternalError unknownQuantityType() {
  return NocterraInternalError(NocterraInternalError::Kind::unknownQuantityType);
}
NocterraInternalError permissionsUndetermined() {
  return NocterraInternalError(NocterraInternalError::Kind::permissionsUndetermined);
}

// The state of one data fetch, shared by its query handlers.
struct FetchState {
  // Guards the two fields below and also the manager's result lists and `queryErrors` during the
  // second phase. It is not recursive, so `fail` must not be called while it is held.
  std::mutex lock;
  bool succeeded = false;
  NocterraInternalError error = NocterraInternalError::unknown();
};

}  // namespace

// Averages the values by their seconds in the bin: 60 over 30 s and 80 over 10 s give (1800 + 800)
// / 40 = 65. A bin without contributions gives 0, so 0 can also mean that there was no data.
double NTAppleHealthManager::SampleBin::weightedAverage() const {
  double weighted = 0;
  double weights = 0;
  for (const SampleContribution& c : contributions) {
    weighted += c.value * c.weight;
    weights += c.weight;
  }
  return weights > 0 ? weighted / weights : 0;
}

NTAppleHealthManager::NTAppleHealthManager(std::shared_ptr<NTConfiguration> configuration_)
    : NTAppleHealthManager(std::move(configuration_), health::defaultStore()) {}

NTAppleHealthManager::NTAppleHealthManager(std::shared_ptr<NTConfiguration> configuration_,
                                           std::shared_ptr<health::HealthStore> healthStore_)
    : allowedQuantityTypeIdentifiers{health::SampleType::heartRate, health::SampleType::activeEnergyBurned,
                                     health::SampleType::appleStandTime},
      allowedCategoryTypeIdentifier{health::SampleType::sleepAnalysis, health::SampleType::mindfulSession},
      healthStore(std::move(healthStore_)),
      configuration(std::move(configuration_)) {}

// A product type, when present, decides alone, by its prefix: "Watch6,1" passes and "iPhone14,2"
// fails whatever the device says. The device is consulted only when the product type is absent.
bool NTAppleHealthManager::isFromWatch(const health::Sample& sample) {
  if (const auto& productType = sample.sourceRevision.productType) {
    return lowercased(*productType).rfind("watch", 0) == 0;
  }
  if (!sample.device || !sample.device->model) {
    return false;
  }
  // Unlike the product type, the model has to match in full, apart from case.
  if (lowercased(*sample.device->model) != "watch") {
    return false;
  }
  const std::string manufacturer = lowercased(sample.device->manufacturer.value_or(""));
  // A missing manufacturer doesn't rule the sample out; only one that names somebody else does.
  return manufacturer.empty() || manufacturer.find("apple") != std::string::npos;
}

// Spreads each sample over the bins it touches. The result has floor((to - from) / w) + 1 bins, so
// a window that is a whole multiple of the width gets an extra bin starting at `to`: 3600 s at 600
// s gives 7 bins. The samples may come in any order.
std::vector<NTAppleHealthManager::SampleBin> NTAppleHealthManager::binSamples(
    const std::vector<NocterraAppleHealthStatisticsEntry>& samples, Date from, Date to, double w) {
  std::vector<SampleBin> bins;
  // Protects the division by `w`, and a reversed window would give a negative bin count.
  if (!(w > 0) || to < from) {
    return bins;
  }
  const auto n = static_cast<long long>(std::floor((to - from) / w));
  bins.resize(static_cast<std::size_t>(n + 1));
  for (long long i = 0; i <= n; ++i) {
    // Each edge is computed from the index rather than by repeated addition, so rounding errors
    // don't build up along the window.
    bins[static_cast<std::size_t>(i)].startDate = from + static_cast<double>(i) * w;
    bins[static_cast<std::size_t>(i)].endDate = from + static_cast<double>(i + 1) * w;
  }
  for (const NocterraAppleHealthStatisticsEntry& sample : samples) {
    const double s = sample.startDate - from;
    const double e = sample.endDate - from;
    if (e - s > 0) {
      const auto first = static_cast<long long>(std::floor(s / w));
      // The millisecond keeps a sample that ends on an edge out of the next bin: an end at 1200 s
      // with 600 s bins gives 1, not 2.
      const auto last = static_cast<long long>(std::floor((e - 0.001) / w));
      // The limits cut off the parts before the first bin and after the last one. The fraction
      // still refers to the sample's full length, so the parts cut off are not redistributed.
      for (long long j = std::max(first, 0LL); j <= std::min(n, last); ++j) {
        const double binStart = static_cast<double>(j) * w;
        const double overlap = std::min(binStart + w, e) - std::max(s, binStart);
        if (overlap > 0) {
          // Weight is the overlap in seconds, fraction the share of the sample. A value of 12 from
          // 500 s to 800 s puts 100 s and 1/3 in bin 0, and 200 s and 2/3 in bin 1; summed by
          // fraction that is 4 and 8, still 12 in total.
          bins[static_cast<std::size_t>(j)].contributions.push_back({sample.value, overlap, overlap / (e - s)});
        }
      }
    } else if (s >= 0) {
      // A sample without a positive length has no overlap to measure. It goes whole into the bin
      // of its start, weighing as much as 30 s in an average and counting fully in a sum.
      const auto m = static_cast<long long>(std::floor(s / w));
      if (m <= n) {
        bins[static_cast<std::size_t>(m)].contributions.push_back({sample.value, 30, 1});
      }
    }
  }
  return bins;
}

// Rebuilds both lists from all samples gathered so far, on one grid, so equal indices mean equal
// times. Heart rate is a level and is averaged by time; energy is an amount and is split by
// fraction, which keeps its total when a sample crosses an edge.
void NTAppleHealthManager::aggregateHeartRateAndActiveEnergy(Date from, Date to) {
  const double w = static_cast<double>(configuration->detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
  heartRateAggregatedValues.clear();
  for (const SampleBin& bin : binSamples(currentHeartRateSamples, from, to, w)) {
    heartRateAggregatedValues.emplace_back(bin.startDate, bin.endDate, bin.weightedAverage());
  }
  activeEnergyAggregatedValues.clear();
  for (const SampleBin& bin : binSamples(currentActiveEnergySamples, from, to, w)) {
    double sum = 0;
    for (const SampleContribution& c : bin.contributions) sum += c.value * c.fraction;
    activeEnergyAggregatedValues.emplace_back(bin.startDate, bin.endDate, sum);
  }
}

// Settles the preferred watch sources for both types and stores no sample values.
// `fetchHealthData` reads the two fields as its source filter, so this has to finish first.
void NTAppleHealthManager::fetchHeartRateAndActiveEnergySamples(Date from, Date to, std::function<void()> completion) {
  DispatchGroup group;
  std::weak_ptr<NTAppleHealthManager> weak = weak_from_this();
  struct Resolution {
    health::SampleType type;
    std::optional<std::set<health::Source>> NTAppleHealthManager::*field;
  };
  for (Resolution resolution : {Resolution{health::SampleType::heartRate, &NTAppleHealthManager::preferredHeartRateSources},
                                Resolution{health::SampleType::activeEnergyBurned,
                                           &NTAppleHealthManager::preferredActiveEnergySources}}) {
    // Each `enter` needs exactly one `leave` on every path, including the early `continue`; a
    // missing one would keep the completion from ever running.
    group.enter();
    // An empty set is stored as no preference, which later means querying without a source filter.
    // If the manager is gone the result is dropped, yet the caller still leaves the group. The two
    // types write different fields.
    const auto store = [weak, field = resolution.field](std::set<health::Source> sources) {
      if (auto self = weak.lock()) {
        (*self).*field = sources.empty() ? std::nullopt : std::optional<std::set<health::Source>>(std::move(sources));
      }
    };
    // No query is made for a type the store doesn't know or whose authorization is undetermined;
    // storing an empty set also clears a preference left by an earlier run.
    if (!healthStore->isTypeKnown(resolution.type) ||
        healthStore->authorizationStatus(resolution.type) == health::AuthorizationStatus::notDetermined) {
      store({});
      group.leave();
      continue;
    }
    // The watch test reads only a sample's source revision and device: one sample per origin will do.
    healthStore->executeOriginQuery(
        resolution.type,
        health::SamplePredicate::forSamples(from, to, health::kQueryOptionStrictStartDate | health::kQueryOptionStrictEndDate),
        [store, group](auto samples, auto /*the error counts as no samples*/) mutable {
          std::set<health::Source> sources;
          for (const health::Sample& sample : samples.value_or(std::vector<health::Sample>{})) {
            if (isFromWatch(sample)) sources.insert(sample.sourceRevision.source);
          }
          store(std::move(sources));
          group.leave();
        });
  }
  group.notify(userInitiatedQueue(), std::move(completion));
}

// Starts five fetches side by side and completes after all have ended. Results are appended to the
// manager's lists, which are not emptied here; only the aggregated heart-rate and energy lists are
// rebuilt. The manager must be owned by a `std::shared_ptr`, or `shared_from_this` throws.
void NTAppleHealthManager::fetchHealthData(Date from, Date to, std::function<void(NocterraResult<bool>)> completion) {
  auto self = shared_from_this();  // the handlers keep the manager until the fetch completes
  auto state = std::make_shared<FetchState>();
  const double step = static_cast<double>(configuration->detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
  DispatchGroup group;

  // Records a failure of the stand, mindful, heart-rate or active-energy query.
  const auto fail = [self, state](const std::string& label, const NocterraInternalError& error) {
    // A failure doesn't reset `succeeded`, and a later failure replaces the error of an earlier
    // one; `queryErrors` keeps them all.
    std::lock_guard lock(state->lock);
    state->error = error;
    self->queryErrors.push_back(label + error.errorDescription());
  };
  // Checks a quantity type before its query; false when the query must not start.
  const auto checked = [&](health::SampleType type, const std::string& label) {
    // Runs only on the calling thread, before a query starts. It captures locals by reference, so
    // it must not be passed into a handler.
    if (!healthStore->isTypeKnown(type)) {
      fail(label, unknownQuantityType());
      return false;
    }
    if (healthStore->authorizationStatus(type) == health::AuthorizationStatus::notDetermined) {
      fail(label, permissionsUndetermined());
      return false;
    }
    return true;
  };
  const auto platformError = [](const std::optional<platform::Error>& error) {
    return NocterraInternalError::unknown(error ? error->message : std::string());
  };

  // Stand time per statistics interval.
  group.enter();
  if (checked(health::SampleType::appleStandTime, "Stand aggregates: ")) {
    healthStore->executeStatisticsQuery(
        health::SampleType::appleStandTime,
        health::SamplePredicate::forSamples(from, to, health::kQueryOptionStrictStartDate | health::kQueryOptionStrictEndDate),
        health::kStatisticsCumulativeSum, from, step,
        [self, state, fail, platformError, group, from, to](auto collection, auto error) mutable {
          if (error) {
            fail("Stand aggregates: ", platformError(error));
          } else {
            std::vector<NocterraAppleHealthStatisticsEntry> entries;
            // No collection and no error counts as a success without entries.
            if (collection) {
              collection->enumerateStatistics(from, to, [&](const health::Statistics& statistics) {
                entries.emplace_back(statistics.startDate, statistics.endDate, statistics.sum.value_or(0));
              });
            }
            // The entries are gathered first, so the lock is held only for the append.
            std::lock_guard lock(state->lock);
            self->standMinutesAggregatedValues.insert(self->standMinutesAggregatedValues.end(), entries.begin(), entries.end());
            state->succeeded = true;
          }
          group.leave();
        });
  } else {
    group.leave();
  }

  // Mindful presence per step of the default scanning interval.
  group.enter();
  {
    // Taken from a default configuration and not from the manager's own, so this list shares the
    // step of the others only when both intervals agree.
    const double mindfulStep =
        static_cast<double>(NTConfiguration(0.0, 1).detectionParameters().bedTimeScanningIntervalInMinutes) * 60.0;
    healthStore->executeSampleQuery(
        health::SampleType::mindfulSession,
        health::SamplePredicate::forSamples(from, to, health::kQueryOptionStrictStartDate | health::kQueryOptionStrictEndDate),
        0, health::SortOrder::startDateAscending,
        [self, state, fail, platformError, group, from, to, mindfulStep](auto samples, auto error) mutable {
          if (error) {
            fail("Mindful aggregates: ", platformError(error));
          } else if (!samples) {
            fail("Mindful aggregates: ", NocterraInternalError::unknown());
          } else {
            std::vector<double> presence;
            // The loop runs one step past the window: 3600 s at 600 s gives k = 0 to 6, seven
            // values, as many as `binSamples` has bins. A window of 3700 s gives eight values
            // against seven bins.
            for (long long k = 0; from + static_cast<double>(k) * mindfulStep < to + mindfulStep; ++k) {
              const Date t = from + static_cast<double>(k) * mindfulStep;
              // Only the start of a session counts, not its length, and both limits are inclusive:
              // a start exactly 600 s into the window marks steps 0 and 1.
              const bool present = std::any_of(samples->begin(), samples->end(), [&](const health::Sample& s) {
                return t <= s.startDate && s.startDate <= t + mindfulStep;
              });
              presence.push_back(present ? 1.0 : 0.0);
            }
            std::lock_guard lock(state->lock);
            self->mindfulMinutesAggregatedValues.insert(self->mindfulMinutesAggregatedValues.end(), presence.begin(),
                                                        presence.end());
            state->succeeded = true;
          }
          group.leave();
        });
  }

  // The platform's own sleep samples from watches; a failure here only leaves a line.
  group.enter();
  if (!healthStore->isTypeKnown(health::SampleType::sleepAnalysis)) {
    // The queries started above may already be running their handlers, which append to the same
    // `queryErrors`.
    std::lock_guard lock(state->lock);
    queryErrors.push_back("Apple sleep samples: " + unknownQuantityType().errorDescription());
    group.leave();
  } else {
    healthStore->executeSampleQuery(
        health::SampleType::sleepAnalysis, health::SamplePredicate::forSamples(from, to, health::kQueryOptionNone).notUserEntered(),
        0, health::SortOrder::startDateAscending, [self, state, platformError, group](auto samples, auto error) mutable {
          std::lock_guard lock(state->lock);
          if (error) {
            self->queryErrors.push_back("Apple sleep samples: " + platformError(error).errorDescription());
          } else {
            for (const health::Sample& sample : samples.value_or(std::vector<health::Sample>{})) {
              // Both tests must hold: the origin is a watch, and the bundle identifier begins with
              // the prefix in any case. This fetch leaves `succeeded` and `error` alone, so it
              // never decides the overall result.
              if (isFromWatch(sample) &&
                  lowercased(sample.sourceRevision.source.bundleIdentifier).rfind("com.apple.health", 0) == 0) {
                self->appleSleepSamples.emplace_back(sample.startDate, sample.endDate, sample.categoryValue());
              }
            }
          }
          group.leave();
        });
  }

  // Heart rate and active energy, from the preferred watch sources when there are any.
  struct QuantityFetch {
    health::SampleType type;
    const char* label;
    const std::optional<std::set<health::Source>>* sources;
    std::vector<NocterraAppleHealthStatisticsEntry> NTAppleHealthManager::*field;
  };
  for (QuantityFetch fetch :
       {QuantityFetch{health::SampleType::heartRate, "HR samples: ", &preferredHeartRateSources,
                      &NTAppleHealthManager::currentHeartRateSamples},
        QuantityFetch{health::SampleType::activeEnergyBurned, "AE samples: ", &preferredActiveEnergySources,
                      &NTAppleHealthManager::currentActiveEnergySamples}}) {
    group.enter();
    if (!checked(fetch.type, fetch.label)) {
      group.leave();
      continue;
    }
    // Only the start has to lie inside the window, so a sample that runs past `to` is still
    // returned; `binSamples` later cuts it at the last bin.
    auto predicate = health::SamplePredicate::forSamples(from, to, health::kQueryOptionStrictStartDate);
    // Without a preferred source the predicate stays unfiltered, and samples from every source are
    // taken.
    if (*fetch.sources && !(*fetch.sources)->empty()) {
      predicate = std::move(predicate).fromSources(**fetch.sources);
    }
    healthStore->executeSampleQuery(
        fetch.type, std::move(predicate), 0, health::SortOrder::startDateAscending,
        [self, state, fail, platformError, group, label = std::string(fetch.label), field = fetch.field](
            auto samples, auto error) mutable {
          if (error) {
            fail(label, platformError(error));
          } else {
            std::vector<NocterraAppleHealthStatisticsEntry> entries;
            // A missing list without an error is read as empty, and the query still counts as
            // succeeded.
            for (const health::Sample& sample : samples.value_or(std::vector<health::Sample>{})) {
              entries.emplace_back(sample.startDate, sample.endDate, sample.value);
            }
            std::lock_guard lock(state->lock);
            auto& list = (*self).*field;
            list.insert(list.end(), entries.begin(), entries.end());
            state->succeeded = true;
          }
          group.leave();
        });
  }

  // Aggregation needs both sample lists complete, hence its place after the whole group. One
  // success among stand, mindful, heart rate and energy is enough for a true result, even with no
  // samples found; if all four fail, the error recorded last is returned.
  group.notify(userInitiatedQueue(), [self, state, from, to, completion = std::move(completion)] {
    self->aggregateHeartRateAndActiveEnergy(from, to);
    completion(state->succeeded ? NocterraResult<bool>(true) : NocterraResult<bool>(state->error));
  });
}

void NTAppleHealthManager::fetchAllHealthData(Date from, Date to, std::function<void(NocterraResult<bool>)> completion) {
  // Held weakly between the phases, so a pending source lookup doesn't keep the manager alive. If
  // it is gone by then, the completion still runs, with a failure.
  std::weak_ptr<NTAppleHealthManager> weak = weak_from_this();
  fetchHeartRateAndActiveEnergySamples(from, to, [weak, from, to, completion = std::move(completion)]() mutable {
    auto self = weak.lock();
    if (!self) {
      completion(NocterraResult<bool>(NocterraInternalError::unknown("Reference not found")));
      return;
    }
    self->fetchHealthData(from, to, std::move(completion));
  });
}

// Needs no manager, only a store. The completion runs before this returns when the type is unknown
// or its authorization undetermined, and otherwise from the query's handler, so callers must cope
// with both.
void NTAppleHealthManager::fetchAppleSleepAnalysisSamples(
    const std::shared_ptr<health::HealthStore>& healthStore, Date from, Date to,
    std::function<void(NocterraResult<std::vector<health::Sample>>)> completion) {
  using Samples = NocterraResult<std::vector<health::Sample>>;
  if (!healthStore->isTypeKnown(health::SampleType::sleepAnalysis)) {
    completion(Samples(unknownQuantityType()));
    return;
  }
  if (healthStore->authorizationStatus(health::SampleType::sleepAnalysis) == health::AuthorizationStatus::notDetermined) {
    completion(Samples(permissionsUndetermined()));
    return;
  }
  healthStore->executeSampleQuery(
      health::SampleType::sleepAnalysis, health::SamplePredicate::forSamples(from, to, health::kQueryOptionNone).notUserEntered(),
      0, health::SortOrder::startDateAscending, [completion = std::move(completion)](auto samples, auto error) {
        if (error) {
          completion(Samples(NocterraInternalError::unknown(error->message)));
          return;
        }
        std::vector<health::Sample> kept;
        for (health::Sample& sample : samples.value_or(std::vector<health::Sample>{})) {
          // Looser than the test in `fetchHealthData`: the text may stand anywhere in the
          // identifier, and the sample need not come from a watch.
          if (lowercased(sample.sourceRevision.source.bundleIdentifier).find("com.apple.health") != std::string::npos) {
            // Printed before the move, which may leave the sample's source revision empty.
            platform::console::printLine("[NT] sample source " + sample.sourceRevision.description());
            kept.push_back(std::move(sample));
          }
        }
        completion(Samples(std::move(kept)));
      });
}

}  // namespace nocterra
