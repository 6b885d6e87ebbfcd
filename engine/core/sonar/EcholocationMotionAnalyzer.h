// The echo-motion analysis: judges each echo difference against an immobility reference (the
// quietest difference seen so far), follows each motion from its start to its end, and reports
// every difference and every motion event to its delegate.
#pragma once

#include "engine/core/sonar/AudioProducedMotion.h"
#include "engine/core/sonar/MotionDetectionDelegate.h"
#include "engine/core/sonar/Signal.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Dispatch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace nocterra {

// Threads: `analyze` runs one signal at a time, in order, on the analyser's own serial queue of
// user-interactive priority (the sonar hands its differences over with `enqueue`, which returns at
// once); the delegate is called there. `outputVolumeDidChange` may be called from any thread: it
// clears the reference before the next analysis. `currentMotion()` may be read from any thread.
// Ownership: `enqueue` needs the analyser to be owned by a shared_ptr; queued work keeps it alive.
//
// Memory: a motion keeps the running total of its differences, not the differences themselves, so
// a long motion costs nothing per tick.
class EcholocationMotionAnalyzer : public std::enable_shared_from_this<EcholocationMotionAnalyzer> {
 public:
  EcholocationMotionAnalyzer();

  // The delegate is held weakly: once it is gone, reports are dropped.
  void setMotionDelegate(std::weak_ptr<MotionDetectionDelegate> delegate);

  const std::shared_ptr<platform::dispatch::DispatchQueue>& motionProcessingQueue() const {
    return motionProcessingQueue_;
  }

  std::optional<AudioProducedMotion> currentMotion() const;
  std::optional<Signal> immobilityReferenceSignal() const;

  // Schedules `analyze(signal)` on the analysis queue and returns at once.
  void enqueue(Signal signal);

  // Analyses one difference, timed by the process clock: registers its total, then updates the
  // reference and the current motion and reports the event. An empty or all-zero difference is
  // registered only.
  void analyze(const Signal& signal);

  // The output volume changed: the next non-zero difference becomes the new reference.
  void outputVolumeDidChange();

 private:
  const std::shared_ptr<platform::dispatch::DispatchQueue> motionProcessingQueue_;
  std::weak_ptr<MotionDetectionDelegate> motionDelegate_;
  mutable std::mutex mutex_;  // guards the two fields below for readers outside the queue
  std::optional<Signal> immobilityReferenceSignal_;
  std::optional<AudioProducedMotion> currentMotion_;
  // The analysis only: the statistics of the reference, while there is one.
  SignalStatistics referenceStatistics_;
  // Set by a volume change, consumed by the next analysis; shared with the volume observation.
  std::shared_ptr<std::atomic<bool>> referenceResetPending_ = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<platform::audio::VolumeObservation> obs_;
};

}  // namespace nocterra
