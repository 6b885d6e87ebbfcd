// The phone's motion-activity history for the automatic detector: how much of a span was spent in a
// vehicle, and how many of its bins saw the start of any activity.
#pragma once

#include "engine/core/SessionModel.h"
#include "engine/core/NocterraResult.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/MotionActivity.h"

#include <functional>
#include <memory>
#include <vector>

namespace nocterra {

// One platform activity sample. `stationary` and `confidence` (0 low, 1 medium, 2 high) are kept
// but read by nothing.
struct MotionActivityRecord {
  Date startDate;
  bool automotive = false;
  bool stationary = false;
  int confidence = 0;
  bool operator==(const MotionActivityRecord&) const = default;
};

// Keeps the history of the last completed query, sorted by start (stable).
//
// Threads: query results are stored and the completion runs on `processingQueue()`, a serial queue
// of user-initiated priority; the two share operations read on the caller's thread and must be
// called only after the query's completion (the detector runs its whole walk on that queue). Own the
// manager through a `std::shared_ptr`: a query holds it weakly, and a query that completes after the
// manager is gone stores nothing but still completes.
class NTCoreMotionManager : public std::enable_shared_from_this<NTCoreMotionManager> {
 public:
  NTCoreMotionManager();
  virtual ~NTCoreMotionManager() = default;

  const std::vector<MotionActivityRecord>& activities() const { return activities_; }
  void setActivities(std::vector<MotionActivityRecord> activities) { activities_ = std::move(activities); }
  const std::shared_ptr<platform::dispatch::DispatchQueue>& processingQueue() const { return processingQueue_; }

  // Replaces the history by the activities that started in [from, to]; completes once on the
  // processing queue with success(true), or success(false) when the platform gave no list (the
  // history is then empty). Never fails.
  virtual void queryMotionActivities(Date from, Date to, std::function<void(NocterraResult<bool>)> completion);
  // The share of [from, to] spent in automotive records that start inside it, each lasting until the
  // next record of any kind (or `to`); 0 for an empty or reversed span.
  virtual double automotiveShare(Date from, Date to) const;
  // The share of the span's bins of `binLength` seconds (the last may be shorter) in which some
  // record starts; 0 for an empty span, a bin length of 0 or less, or more than 10 million bins.
  virtual double activityCoverage(Date from, Date to, double binLength) const;

 private:
  platform::motion::MotionActivityManager activityManager_;
  std::vector<MotionActivityRecord> activities_;
  std::shared_ptr<platform::dispatch::DispatchQueue> processingQueue_;
};

}  // namespace nocterra
