// The phone's motion-activity history: what kind of movement it saw, and when each kind began.
//
// Stands in for the platform's motion-activity service. The history a device recorded is a
// `MotionActivityHistory`, loaded from a file (JSON lines, one activity per line, see
// `MotionActivityHistory::load`) or made in memory, and installed for the process with
// `installMotionActivityHistory`. A `MotionActivityManager` answers "the activities that started
// between two dates" on the queue the caller names. `setMotionActivityFaults` makes the service
// unavailable, fail, or stay silent, for tests.
#pragma once

#include "platform/base/Result.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::motion {

enum class MotionActivityConfidence : int { low = 0, medium = 1, high = 2 };

// One activity sample: the movement classes the platform saw from `startDate` on.
struct MotionActivity {
  Date startDate;
  MotionActivityConfidence confidence = MotionActivityConfidence::low;
  bool unknown = false;
  bool stationary = false;
  bool walking = false;
  bool running = false;
  bool automotive = false;
  bool cycling = false;

  // "<MotionActivity start 2026-01-01 06:00:00 +0000; confidence 2; unknown 0; stationary 1; ...>" with
  // every flag; no commas, so it fits a CSV column.
  std::string description() const;
  bool operator==(const MotionActivity&) const = default;
};

// Runs a piece of work on some queue. The manager hands its answer to one.
using MotionActivityExecutor = std::function<void(std::function<void()>)>;
using MotionActivityHandler =
    std::function<void(std::optional<std::vector<MotionActivity>>, std::optional<Error>)>;

// A recorded history, immutable once made; safe to share across threads.
class MotionActivityHistory {
 public:
  explicit MotionActivityHistory(std::vector<MotionActivity> activities);

  // Reads a history file: one JSON object per line with "startDate" (seconds since the reference
  // date 2001-01-01 UTC), "confidence" (0, 1 or 2) and the Booleans "unknown", "stationary",
  // "walking", "running", "automotive", "cycling" (absent ones are false). Blank lines are skipped; a
  // malformed line fails the whole read, the error's `where` naming the file and line ("path:3").
  static Result<MotionActivityHistory> load(const std::string& path);
  // Writes the history in the format `load` reads.
  Status save(const std::string& path) const;

  // Activities whose start lies in [from, to], in time order (equal starts in recorded order).
  std::vector<MotionActivity> activitiesStarting(Date from, Date to) const;
  const std::vector<MotionActivity>& activities() const { return activities_; }

 private:
  std::vector<MotionActivity> activities_;
};

// The history that managers of this process read (none: an empty history). Safe from any thread.
void installMotionActivityHistory(std::shared_ptr<const MotionActivityHistory> history);

struct MotionActivityFaults {
  bool unavailable = false;               // `isActivityAvailable` answers false
  std::optional<std::string> queryError;  // queries answer with no list and this error
  bool silent = false;                    // queries never answer
};
void setMotionActivityFaults(MotionActivityFaults faults);

// Reads the installed history. Any thread; answers go to the executor given with each query.
class MotionActivityManager {
 public:
  static bool isActivityAvailable();
  // Answers once on `queue` with the activities that started in [from, to], or with no list and an
  // error (the service is unavailable, or a fault says so). Under the silent fault it never answers.
  void queryActivityStarting(Date from, Date to, const MotionActivityExecutor& queue, MotionActivityHandler handler);
};

}  // namespace platform::motion
