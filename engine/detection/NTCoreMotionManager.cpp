/*
 * Turns the platform's activity list into records sorted by start, then answers two ratio
 * questions over a span of them. The query handler replaces the list wholesale, and both ratio
 * functions lean on its order to stop early, so a list given through `setActivities` must be
 * sorted too.
 */
#include "engine/detection/NTCoreMotionManager.h"

#include <algorithm>
#include <cmath>

namespace nocterra {
namespace {
// Bounds the bin array before it is allocated, and keeps the later cast from double to `size_t` in
// range.
constexpr double kMaxCoverageBins = 1e7;
}

NTCoreMotionManager::NTCoreMotionManager()
    : processingQueue_(platform::dispatch::DispatchQueue::makeSerial(
          "wemcor.nocterra.motionRetrieval.userInitiated", platform::dispatch::QualityOfService::userInitiated)) {}

void NTCoreMotionManager::queryMotionActivities(Date from, Date to,
                                                std::function<void(NocterraResult<bool>)> completion) {
  std::weak_ptr<NTCoreMotionManager> weak = weak_from_this();
  // A local copy keeps the queue alive for the result handler, so delivery does not depend on the
  // manager still existing.
  auto queue = processingQueue_;
  activityManager_.queryActivityStarting(
      from, to, [queue](std::function<void()> work) { queue->async(std::move(work)); },
      [weak, completion = std::move(completion)](auto activities, auto /*error is not examined*/) {
        auto self = weak.lock();
        if (!activities) {
          // Drops the previous query's records, so the shares cannot describe an earlier window.
          if (self) self->activities_.clear();
          completion(NocterraResult<bool>(false));
          return;
        }
        if (self) {
          std::vector<MotionActivityRecord> records;
          records.reserve(activities->size());
          for (const platform::motion::MotionActivity& activity : *activities) {
            records.push_back({activity.startDate, activity.automotive, activity.stationary,
                               static_cast<int>(activity.confidence)});
          }
          std::stable_sort(records.begin(), records.end(),
                           [](const MotionActivityRecord& a, const MotionActivityRecord& b) { return a.startDate < b.startDate; });
          self->activities_ = std::move(records);
        }
        completion(NocterraResult<bool>(true));
      });
}

double NTCoreMotionManager::automotiveShare(Date from, Date to) const {
  const double d = to - from;
  if (!(d > 0)) return 0;
  double sum = 0;
  for (const MotionActivityRecord& record : activities_) {
    if (!record.automotive || record.startDate < from || record.startDate > to) continue;
    Date end = to;
    for (const MotionActivityRecord& later : activities_) {
      if (later.startDate > record.startDate) {
        // Sorted order makes the first later start the nearest one. In a span 0 to 600, an
        // automotive record at 100 followed by a stationary one at 400 adds 300, a share of 0.5.
        end = std::min(later.startDate, to);
        break;
      }
    }
    sum += end - record.startDate;
  }
  return sum / d;
}

double NTCoreMotionManager::activityCoverage(Date from, Date to, double binLength) const {
  const double d = to - from;
  if (!(d > 0) || !(binLength > 0)) return 0;
  const double bins = std::ceil(d / binLength);
  // Written as a negation so that a NaN count is rejected as well.
  if (!(bins <= kMaxCoverageBins)) return 0;
  const auto n = static_cast<std::size_t>(bins);
  std::vector<bool> marked(n, false);
  std::size_t count = 0;
  for (const MotionActivityRecord& record : activities_) {
    if (record.startDate < from) continue;
    if (record.startDate > to) break;
    // A record starting exactly at `to` would index one past the end: 600 s in bins of 300 s gives
    // index 2, clamped to 1.
    const auto index = std::min(n - 1, static_cast<std::size_t>((record.startDate - from) / binLength));
    if (!marked[index]) {
      marked[index] = true;
      ++count;
    }
  }
  return static_cast<double>(count) / static_cast<double>(n);
}

}  // namespace nocterra
