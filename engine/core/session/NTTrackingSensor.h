// The sensor side of a manual night as the session drives it: start, stop, pauses, the night's
// staging and the signal log, over either the sonar or the device-motion manager.
//
// `NTSession` creates one tracking sensor in `configure()` through an `NTTrackingSensorFactory`; the
// default factory wraps the engine's own `NTSonarManager` and `NTMotionManager`. Tests and replays
// hand the session a factory of their own, so the session's timers, callbacks and end of night can
// be exercised with scripted stages.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "platform/time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nocterra {

class NTSonarManager;
class NTMotionManager;

enum class NTTrackingKind { sonar, deviceMotion };

// What a sensor is made with: the session's logger (the same object, shared) and the alarm window.
struct NTTrackingSensorSetup {
  std::shared_ptr<Loggable> logger;
  double chirpVolumeCoefficient = 1.0;
  platform::Date earliestAlarmTime;  // the alarm minus the smart interval
  platform::Date alarmTime;
};

// One night's sensor. Every call comes from the session's thread; implementations do their own
// threading behind it. The sleep-stage answer is the manager's own (NTSleepAnalysisProvider).
class NTTrackingSensor : public NTSleepAnalysisProvider {
 public:
  virtual NTTrackingKind kind() const = 0;

  // Starts the sensors at the start of the night; false when they cannot be used (no device motion,
  // motion permission not granted). The sonar always starts (it retries on its own).
  virtual bool start() = 0;
  // Stops the sensors for good at the end of the night; the recorded data stay.
  virtual void stop() = 0;
  // The user paused or resumed tracking (device motion records pauses; the sonar keeps running).
  virtual void pauseTracking() {}
  // Closes an open pause into an interval ending now.
  virtual void closeCurrentPause() {}
  // The night staged from `from` until `until`, or nothing.
  virtual std::optional<std::vector<NocterraSleepStageEntry>> stageNight(platform::Date from,
                                                                         platform::Date until) = 0;
  // Rewrites the signal log with everything recorded so far (sonar only).
  virtual void persistSignalLog() {}
  // Path of the signal log this sensor writes; empty when it writes none.
  virtual std::string signalLogPath() const { return {}; }

  // The wrapped managers, for callers that need the concrete object; null for other kinds.
  virtual NTSonarManager* sonarManager() { return nullptr; }
  virtual NTMotionManager* motionManager() { return nullptr; }
};

using NTTrackingSensorFactory =
    std::function<std::unique_ptr<NTTrackingSensor>(NTTrackingKind, const NTTrackingSensorSetup&)>;

// The engine's own sensors: the sonar manager for `sonar`, the device-motion manager otherwise.
std::unique_ptr<NTTrackingSensor> makeDefaultTrackingSensor(NTTrackingKind kind,
                                                            const NTTrackingSensorSetup& setup);

// The sonar's two log lists of a day: the audio-session logs, then the signal logs.
std::vector<std::vector<std::string>> sonarLogPathsForDay(platform::Date date);

// A stored signal log staged again: the span of its rows and the night's entries.
struct NTSignalLogStaging {
  std::optional<platform::Date> start;  // first row; absent without rows
  std::optional<platform::Date> end;    // last row
  std::optional<std::vector<NocterraSleepStageEntry>> entries;
};
// Reads a signal log and stages its rows as the sonar would; nothing when the file cannot be read.
std::optional<NTSignalLogStaging> reanalyzeSignalLog(const std::string& path, double chirpVolumeCoefficient);

}  // namespace nocterra
