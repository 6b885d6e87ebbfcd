/*
 * Keeps a time-sorted list of activities, loads and saves it as JSON lines, and answers date-range
 * queries from it. One history and one set of faults serve the whole process, guarded by a single
 * mutex. A query copies both under the lock, then works and answers with the lock released.
 * Sorting happens in the history's constructor, which loading also goes through, so the range
 * search can rely on the order.
 */
#include "platform/motion/MotionActivity.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace platform::motion {
namespace {

std::mutex stateMutex;
std::shared_ptr<const MotionActivityHistory> installedHistory;
MotionActivityFaults installedFaults;

std::string utcText(Date date) {
  // Rounding down keeps times before 1970 in the right second: -0.5 becomes -1, shown as 23:59:59,
  // where a plain cast would give 0.
  const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
  std::tm parts{};
  // The `_r` form fills the caller's struct instead of a shared static one, so threads can format
  // dates at the same time.
  gmtime_r(&seconds, &parts);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
  return buffer;
}

}  // namespace

std::string MotionActivity::description() const {
  return "<MotionActivity start " + utcText(startDate) + "; confidence " +
         std::to_string(static_cast<int>(confidence)) + "; unknown " + std::to_string(unknown) + "; stationary " +
         std::to_string(stationary) + "; walking " + std::to_string(walking) + "; running " +
         std::to_string(running) + "; automotive " + std::to_string(automotive) + "; cycling " +
         std::to_string(cycling) + ">";
}

MotionActivityHistory::MotionActivityHistory(std::vector<MotionActivity> activities)
    : activities_(std::move(activities)) {
  // The binary searches in `activitiesStarting` need this order; a stable sort leaves equal starts
  // as they were recorded.
  std::stable_sort(activities_.begin(), activities_.end(),
                   [](const MotionActivity& a, const MotionActivity& b) { return a.startDate < b.startDate; });
}

Result<MotionActivityHistory> MotionActivityHistory::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return Error{"cannot open " + path};
  std::vector<MotionActivity> activities;
  std::string line;
  std::size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      continue;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object, so bad
    // syntax and a wrong root type fail through the same check below.
    auto object = nlohmann::json::parse(line, nullptr, false);
    // `number` was raised before the blank-line test, so skipped lines count and the place matches
    // the file.
    const auto fail = [&](const std::string& why) { return Error{why, path + ":" + std::to_string(number)}; };
    if (!object.is_object() || !object.contains("startDate") || !object["startDate"].is_number()) {
      return fail("expected an object with a numeric \"startDate\"");
    }
    MotionActivity activity;
    activity.startDate = Date(object["startDate"].get<double>());
    if (!std::isfinite(activity.startDate.timeIntervalSinceReferenceDate())) {
      return fail("\"startDate\" is not a finite number");
    }
    if (object.contains("confidence")) {
      // The value must be written as an integer, so 2.0 is refused. The range is checked before
      // the cast, so the enum only receives values it names.
      if (!object["confidence"].is_number_integer() || object["confidence"].get<long long>() < 0 ||
          object["confidence"].get<long long>() > 2) {
        return fail("\"confidence\" must be 0, 1 or 2");
      }
      activity.confidence = static_cast<MotionActivityConfidence>(object["confidence"].get<int>());
    }
    struct Flag {
      const char* key;
      bool* field;
    };
    // Pairs each key with the member it fills; an absent key leaves the member's default of false.
    // A number such as 1 is refused, not read as true.
    for (Flag flag : {Flag{"unknown", &activity.unknown}, Flag{"stationary", &activity.stationary},
                      Flag{"walking", &activity.walking}, Flag{"running", &activity.running},
                      Flag{"automotive", &activity.automotive}, Flag{"cycling", &activity.cycling}}) {
      if (object.contains(flag.key)) {
        if (!object[flag.key].is_boolean()) {
          return fail(std::string("\"") + flag.key + "\" must be true or false");
        }
        *flag.field = object[flag.key].get<bool>();
      }
    }
    activities.push_back(activity);
  }
  return MotionActivityHistory(std::move(activities));
}

Status MotionActivityHistory::save(const std::string& path) const {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return Error{"cannot write " + path};
  for (const MotionActivity& activity : activities_) {
    nlohmann::ordered_json object;
    // Written as seconds since the reference date, the same scale `load` hands to the `Date`
    // constructor.
    object["startDate"] = activity.startDate.timeIntervalSinceReferenceDate();
    object["confidence"] = static_cast<int>(activity.confidence);
    object["unknown"] = activity.unknown;
    object["stationary"] = activity.stationary;
    object["walking"] = activity.walking;
    object["running"] = activity.running;
    object["automotive"] = activity.automotive;
    object["cycling"] = activity.cycling;
    out << object.dump() << '\n';
  }
  // Output is buffered, so the stream is flushed before the check; otherwise a failed write could
  // go unreported.
  out.flush();
  if (!out) return Error{"cannot write " + path};
  return {};
}

std::vector<MotionActivity> MotionActivityHistory::activitiesStarting(Date from, Date to) const {
  // Both ends are inclusive: for starts 10, 20, 20 and 30, the range 20 to 20 returns both 20s. An
  // activity that began before `from` is left out even if it was still going on. When `to` is
  // before `from`, the second search ends where it began and the result is empty.
  auto first = std::lower_bound(activities_.begin(), activities_.end(), from,
                                [](const MotionActivity& a, Date date) { return a.startDate < date; });
  auto last = std::upper_bound(first, activities_.end(), to,
                               [](Date date, const MotionActivity& a) { return date < a.startDate; });
  return {first, last};
}

void installMotionActivityHistory(std::shared_ptr<const MotionActivityHistory> history) {
  std::lock_guard lock(stateMutex);
  // Queries that already copied the old pointer keep that history alive and finish with it.
  installedHistory = std::move(history);
}

void setMotionActivityFaults(MotionActivityFaults faults) {
  std::lock_guard lock(stateMutex);
  // Replaces the whole set, so passing a default-constructed value clears the faults.
  installedFaults = std::move(faults);
}

bool MotionActivityManager::isActivityAvailable() {
  std::lock_guard lock(stateMutex);
  return !installedFaults.unavailable;
}

void MotionActivityManager::queryActivityStarting(Date from, Date to, const MotionActivityExecutor& queue,
                                                  MotionActivityHandler handler) {
  std::shared_ptr<const MotionActivityHistory> history;
  MotionActivityFaults faults;
  {
    // The lock covers only the copies. The executor may run its work at once, and a handler that
    // installs a history or queries again would otherwise deadlock on this mutex.
    std::lock_guard lock(stateMutex);
    history = installedHistory;
    faults = installedFaults;
  }
  // Silence outranks the other faults: with `silent` and `queryError` both set, the handler is
  // dropped uncalled.
  if (faults.silent) {
    return;
  }
  if (faults.unavailable || faults.queryError) {
    // The text of `queryError` wins when the service is also unavailable.
    std::string text = faults.queryError ? *faults.queryError : "Motion activity is not available on this device";
    queue([handler = std::move(handler), text] { handler(std::nullopt, Error{text}); });
    return;
  }
  // No installed history is not an error: the handler gets an empty list, which differs from the
  // absent list of a failed query.
  std::vector<MotionActivity> activities = history ? history->activitiesStarting(from, to) : std::vector<MotionActivity>{};
  // The list is moved out to the handler, hence `mutable`; the executor must run this work once,
  // as a second run would find the list already moved from.
  queue([handler = std::move(handler), activities = std::move(activities)]() mutable {
    handler(std::move(activities), std::nullopt);
  });
}

}  // namespace platform::motion
