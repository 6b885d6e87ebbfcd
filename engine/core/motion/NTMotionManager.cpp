/*
 * Collects motions from the device's sensor samples and derives a night's sleep stages from them.
 * Samples arrive on a serial queue and extend the newest entry of registeredMotions or open
 * another one. calculateSleepStages copies that list, the pauses and the alarm zone under the
 * lock, then walks 900-second windows in order, each one building on the stage and average of the
 * window before. currentSleepStage runs the same computation up to now and takes its last entry.
 */
#include "engine/core/motion/NTMotionManager.h"

#include "engine/core/EngineText.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nocterra {

using platform::Date;
namespace motion = platform::motion;

namespace {

// The platform's default description of a time point: "2025-01-31 22:30:00 +0000".
std::string describeDate(Date date) { return date.description(); }

std::string describeOptional(const std::optional<Date>& date) { return date ? describeDate(*date) : "nil"; }

std::string describeStage(NocterraSleepStage stage) { return std::string(caseName(stage)); }

// One motion as the staging sees it.
struct MotionSnapshot {
  Date start;
  // Empty while the motion is open, in which case the intensity is 0.
  std::optional<Date> end;
  double intensity;
};

}  // namespace

std::shared_ptr<NTMotionManager> NTMotionManager::create() { return std::make_shared<NTMotionManager>(); }

NTMotionManager::NTMotionManager()
    : coreMotionManager(std::make_shared<motion::DeviceMotionManager>()),
      deviceMotionUpdateQueue(platform::dispatch::DispatchQueue::makeSerial("NTMotionManager.deviceMotionUpdates")),
      lock_(std::make_shared<std::recursive_mutex>()) {}

NTMotionManager::~NTMotionManager() {
  if (coreMotionManager) coreMotionManager->stopDeviceMotionUpdates();
}

bool NTMotionManager::startMotionTracking() {
  std::lock_guard guard(lock());
  if (!coreMotionManager->isDeviceMotionAvailable() ||
      motion::motionActivityAuthorizationStatus() != motion::MotionAuthorizationStatus::authorized) {
    return false;
  }
  coreMotionManager->setDeviceMotionUpdateInterval(0.05);
  std::weak_ptr<NTMotionManager> weak = weak_from_this();
  coreMotionManager->startDeviceMotionUpdates(
      motion::AttitudeReferenceFrame::xArbitraryZVertical, deviceMotionUpdateQueue,
      [weak](std::optional<motion::DeviceMotion> sample, std::optional<platform::Error> error) {
        if (auto self = weak.lock()) self->processDeviceMotion(sample, error);
      });
  // The staging counts its windows from this moment, so a later successful start shifts them all.
  motionsStartDate = platform::currentClock().now();
  return true;
}

void NTMotionManager::processDeviceMotion(const std::optional<motion::DeviceMotion>& sample,
                                          const std::optional<platform::Error>&) {
  // An error is not examined; a call that brings a sample with it is processed as usual.
  if (!sample) return;
  const motion::Acceleration& a = sample->userAcceleration;
  const motion::RotationRate& r = sample->rotationRate;
  std::lock_guard guard(lock());
  // Motions are stamped with the time of handling, taken under the lock, not with a time from the
  // sample.
  const Date now = platform::currentClock().now();
  std::shared_ptr<Motion> current;
  if (registeredMotions.empty()) {
    current = std::make_shared<Motion>(now, lock_);
    current->startStillnessTimer();
    registeredMotions.push_back(current);
  } else {
    current = registeredMotions.back();
  }
  if (current->hasEnded()) {
    // A closed motion without counted changes is dropped before the next one opens, so quiet
    // stretches do not fill the list.
    if (current->intensity() == 0) registeredMotions.pop_back();
    current = std::make_shared<Motion>(now, lock_);
    current->startStillnessTimer();
    registeredMotions.push_back(current);
  }

  const double accelerationValue = std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z - 1)});
  // What counts is the change since the previous sample, not the level. Going from 0.050 to 0.070
  // changes by 0.020, which is above 0.012, so it is added to the sum and restarts the stillness
  // count.
  const double accelerationChange = std::abs(accelerationValue - accelerationValueRegisteredInPreviousPoll);
  if (accelerationChange > 0.012) {
    current->acceleration.max = std::max(current->acceleration.max, accelerationChange);
    current->acceleration.sum += accelerationChange;
    current->stillnessDuration = 0;
  }
  // Stored whether or not the change counted, so a slow drift of 0.010 per sample adds nothing
  // however far it goes.
  accelerationValueRegisteredInPreviousPoll = accelerationValue;

  const double rotationValue = std::max({std::abs(r.x), std::abs(r.y), std::abs(r.z)});
  const double rotationChange = std::abs(rotationValue - rotationValueRegisteredinPreviousPoll);
  if (rotationChange > 0.03) {
    current->rotation.max = std::max(current->rotation.max, rotationChange);
    current->rotation.sum += rotationChange;
    current->stillnessDuration = 0;
  }
  rotationValueRegisteredinPreviousPoll = rotationValue;
}

void NTMotionManager::closeCurrentPause() {
  std::lock_guard guard(lock());
  if (lastPauseStartTimestamp) {
    pausedIntervals.push_back({*lastPauseStartTimestamp, platform::currentClock().now()});
  }
  lastPauseStartTimestamp.reset();
}

void NTMotionManager::log(const std::string& message) {
  if (logger) logger->logMessage(message, LogSeverity::information, std::nullopt);
}

// Works in three steps: copy the shared state, choose a stage for each window from its motions,
// then write entries where the stage changes or a pause begins or ends. A stage depends on the one
// before it, so the windows have to be handled in time order.
std::optional<std::vector<NocterraSleepStageEntry>> NTMotionManager::calculateSleepStages(
    std::optional<Date> until, std::optional<Date> from, std::optional<PausedInterval>, std::optional<NocterraSleepStage>) {
  using Stage = NocterraSleepStage;
  // Its many lines (several a window) go to the log file in one write.
  const HeldLogLines held(logger.get());
  log("Calculating sleep stages from " + describeOptional(from) + " to " + describeOptional(until));

  // A consistent snapshot: samples may go on arriving meanwhile.
  std::vector<MotionSnapshot> motions;
  std::vector<PausedInterval> pauses;
  std::optional<Date> start, end, zoneStart, zoneEnd;
  {
    std::lock_guard guard(lock());
    for (const auto& m : registeredMotions) motions.push_back({m->startTimestamp, m->endTimestamp, m->intensity()});
    // The end is stored only when there are motions, and a later call without until falls back on
    // it.
    if (!motions.empty() && until) motionsEndDate = until;
    pauses = pausedIntervals;
    start = motionsStartDate;
    end = motionsEndDate;
    zoneStart = earliestAlarmTime;
    zoneEnd = alarmTime;
  }

  if (motions.empty()) {
    // This comes before the check for a recording start and end, so a given from yields one awake
    // entry even if tracking did not start.
    if (from) return std::vector<NocterraSleepStageEntry>{{*from, Stage::awake}};
    return std::nullopt;
  }
  std::vector<NocterraSleepStageEntry> entries{{from.value_or(motions.front().start), Stage::awake}};
  if (!start || !end) return std::nullopt;

  double minimumIntensity = std::numeric_limits<double>::infinity();
  for (const auto& m : motions) minimumIntensity = std::min(minimumIntensity, m.intensity);
  // A weakest intensity of 0.2 puts the floor at 1.0. One motion of intensity 0, such as one still
  // open, brings the floor to 0, and then no average lies below it.
  const double intensityFloor = 5 * minimumIntensity;
  std::vector<Date> windowStarts;
  // A recording of 2000 s gives windows starting at 0, 900 and 1800 s. The last one reaches past
  // the end, and a start exactly at the end opens no window.
  for (int k = 0;; ++k) {
    const Date t = *start + k * 900.0;
    if (!(t < *end)) break;
    windowStarts.push_back(t);
  }
  // The fewest motions from a window's start to the end: the windows' spans to the end shrink as
  // they start later, so the last window's is the fewest.
  std::size_t baselineCount = 0;
  if (!windowStarts.empty()) {
    baselineCount = static_cast<std::size_t>(std::count_if(motions.begin(), motions.end(), [&](const MotionSnapshot& m) {
      return windowStarts.back() <= m.start && m.start <= *end;
    }));
  }
  // At least nine gross motions are needed to pass the threshold, and more when the last window
  // itself holds more than eight.
  const std::size_t grossThreshold = baselineCount > 8 ? baselineCount : 8;
  // Motions come in the order they started: a window's are then found by search, in list order,
  // rather than by a pass over the night. Any other order is scanned whole.
  const bool startSorted = std::adjacent_find(motions.begin(), motions.end(), [](const MotionSnapshot& a,
                                                                                 const MotionSnapshot& b) {
                             return !(a.start <= b.start);
                           }) == motions.end();

  Stage previous = Stage::awake;
  double previousAverage = std::numeric_limits<double>::max();
  for (const Date t : windowStarts) {
    const Date windowEnd = t + 900.0;
    log("[NT] scanning interval from " + describeDate(t) + " -> " + describeDate(windowEnd));
    std::size_t count = 0, gross = 0, grossFirst = 0, grossLast = 0;
    double intensitySum = 0;
    auto first = motions.begin();
    auto last = motions.end();
    if (startSorted) {
      first = std::lower_bound(motions.begin(), motions.end(), t,
                               [](const MotionSnapshot& m, Date at) { return m.start < at; });
      // Both searches include their bound, so a motion that starts exactly where two windows meet
      // counts in both.
      last = std::upper_bound(first, motions.end(), windowEnd,
                              [](Date at, const MotionSnapshot& m) { return at < m.start; });
    }
    for (auto it = first; it != last; ++it) {
      const MotionSnapshot& m = *it;
      // Needed for the unsorted case, where the loop runs over the whole list.
      if (!(t <= m.start && m.start <= windowEnd)) continue;
      ++count;
      intensitySum += m.intensity;
      // Long or strong is enough. An open motion has no end and intensity 0, so it does not count
      // as gross.
      const bool isGross = (m.end && *m.end - m.start > 3.0) || m.intensity > 2.5;
      if (!isGross) continue;
      ++gross;
      // The first 300 s and the last 250 s cannot overlap in a 900-second window, so the rest is
      // what started in between. Ten gross motions with four early and three late leave three in
      // the middle.
      if (m.start <= t + 300.0) ++grossFirst;
      if (windowEnd - 250.0 <= m.start) ++grossLast;
    }
    const auto grossMiddle = static_cast<long long>(gross) - static_cast<long long>(grossFirst) -
                             static_cast<long long>(grossLast);
    // The window's end decides, not an overlap. With a zone from 06:30 to 07:00, a window ending
    // at 06:35 is inside and one ending at 07:05 is not.
    const bool inZone = zoneStart && zoneEnd && *zoneStart <= windowEnd && windowEnd <= *zoneEnd;
    log(std::string("[NT] Interval in smart wakeup zone ") + (inZone ? "true" : "false"));
    // A window without motions computes 0/0, which is NaN. Comparisons with it are false, so
    // change > 0 fails for this window and, through previousAverage, for the next.
    const double average = intensitySum / static_cast<double>(count);
    const double change = average - previousAverage;
    log("[NT] current intensity " + platform::text::describe(average) + " percent change " +
        platform::text::describe(change) + " number of motions " + std::to_string(count) + " gross count " +
        std::to_string(gross));

    Stage next = Stage::awake;
    // The first window ends at 900 s and is forced awake; the second ends at 1800 s and is past
    // this limit.
    if (windowEnd - *start <= 905.0) {
      next = Stage::awake;
    } else if (gross > grossThreshold) {
      log("[NT] gross motions " + std::to_string(gross));
      if (grossFirst > 3 || grossLast > 3 || grossMiddle > 3) {
        log("[NT] gross motions " + std::to_string(gross) + ": user is awake");
        next = Stage::awake;
      } else {
        // Reached only with nine gross motions split three, three and three, since ten or more put
        // over three in some part.
        next = previous == Stage::awake ? Stage::awake : Stage::light;
      }
    } else if (inZone || (count != baselineCount && !(average < intensityFloor))) {
      if (change > 0) {
        log("[NT] positive intensity change");
        next = previous == Stage::awake ? Stage::awake : Stage::light;
      } else {
        log("[NT] negative intensity change");
        switch (previous) {
          case Stage::deep:
          case Stage::light: next = Stage::deep; break;
          case Stage::awake: next = Stage::light; break;
          // Measured from the latest entry to the end of this window: an entry 1200 s back keeps
          // rem, one 1800 s back gives light.
          case Stage::rem: next = windowEnd - entries.back().timestamp < 1800.0 ? Stage::rem : Stage::light; break;
        }
      }
    } else {
      log("[NT] low intensity activity");
      switch (previous) {
        case Stage::deep:
        case Stage::light: next = Stage::rem; break;
        case Stage::rem: next = Stage::deep; break;
        case Stage::awake: next = Stage::light; break;
      }
    }

    std::vector<PausedInterval> windowPauses;
    for (const auto& p : pauses) {
      if (p.intersects(t, windowEnd)) windowPauses.push_back(p);
    }
    Stage result = next;
    if (windowPauses.empty()) {
      if (next != previous) {
        // Each change is a pair one second apart, so the old stage holds right up to the switch.
        // Light to deep at 01:00:00 writes light at 00:59:59 and deep at 01:00:00.
        entries.emplace_back(t - 1.0, previous);
        entries.emplace_back(t, next);
        log("[NT] Switching from stage " + describeStage(previous) + " to " + describeStage(next) + " at " +
            describeDate(t));
      }
    } else {
      std::string list = "[";
      for (std::size_t i = 0; i < windowPauses.size(); ++i) {
        list += (i ? ", " : "") + describeDate(windowPauses[i].start) + " - " + describeDate(windowPauses[i].end);
      }
      log("[NT] Pausing at times " + list + "]");
      result = Stage::awake;
      for (const auto& p : windowPauses) {
        // For a window from 01:00 to 01:15 staged light and a pause from 01:05 to 01:10, this
        // writes light at 01:04:59 and awake at 01:05:00. The end of the pause then writes awake
        // at 01:09:59 and light at 01:10:00.
        if (p.start >= t) {
          if (next != previous) {
            entries.emplace_back(t - 1.0, previous);
            entries.emplace_back(t, next);
          }
          entries.emplace_back(p.start - 1.0, next);
          entries.emplace_back(p.start, Stage::awake);
          log("[NT] Started a pause at " + describeDate(p.start));
          result = Stage::awake;
        }
        if (p.end <= windowEnd) {
          entries.emplace_back(p.end - 1.0, Stage::awake);
          entries.emplace_back(p.end, next);
          log("[NT] Ended a pause at " + describeDate(p.end));
          result = next;
        }
        // A pause that covers the whole window writes no entries; the window just passes awake on
        // to the next.
        if (p.start < t && p.end > windowEnd) result = Stage::awake;
      }
    }
    log("[NT] current stage " + describeStage(previous) + " new stage " + describeStage(result));
    // The stage after any pause is carried on, not the one computed from the motions, so a pause
    // still running leaves the next window starting from awake.
    previous = result;
    previousAverage = average;
  }
  // Closes the list with the last stage carried. This is the entry that currentSleepStage returns.
  entries.emplace_back(until.value_or(*end), previous);
  return entries;
}

std::optional<NocterraSleepStageEntry> NTMotionManager::currentSleepStage(Date) {
  const HeldLogLines held(logger.get());
  log("User appears asleep check");
  // Passing now as until also moves motionsEndDate once there are motions. Without motions there
  // is no from to fall back on, so the result is empty.
  auto entries = calculateSleepStages(platform::currentClock().now(), std::nullopt);
  if (!entries || entries->empty()) return std::nullopt;
  const NocterraSleepStageEntry entry = entries->back();
  log("Returning: " + enginetext::stageEntryDescription(entry));
  return entry;
}

}  // namespace nocterra
