#include "engine/core/sonar/EcholocationMotionAnalyzer.h"

#include "engine/core/sonar/SonarText.h"
#include "platform/time/Date.h"

#include <algorithm>
#include <cassert>

namespace nocterra {

EcholocationMotionAnalyzer::EcholocationMotionAnalyzer()
    : motionProcessingQueue_(platform::dispatch::DispatchQueue::makeSerial(
          "nocterra.echo-motion-analysis", platform::dispatch::QualityOfService::userInteractive)) {
  obs_ = platform::audio::AudioSession::sharedInstance().observeOutputVolume(
      [pending = referenceResetPending_] { pending->store(true); });
}

void EcholocationMotionAnalyzer::enqueue(Signal signal) {
  std::shared_ptr<EcholocationMotionAnalyzer> self = weak_from_this().lock();
  assert(self && "an analyser that enqueues work must be owned by a shared_ptr");
  motionProcessingQueue_->async([self = std::move(self), signal = std::move(signal)] { self->analyze(signal); });
}

void EcholocationMotionAnalyzer::setMotionDelegate(std::weak_ptr<MotionDetectionDelegate> delegate) {
  std::lock_guard lock(mutex_);
  motionDelegate_ = std::move(delegate);
}

std::optional<AudioProducedMotion> EcholocationMotionAnalyzer::currentMotion() const {
  std::lock_guard lock(mutex_);
  return currentMotion_;
}

std::optional<Signal> EcholocationMotionAnalyzer::immobilityReferenceSignal() const {
  std::lock_guard lock(mutex_);
  return immobilityReferenceSignal_;
}

void EcholocationMotionAnalyzer::outputVolumeDidChange() {
  referenceResetPending_->store(true);
}

void EcholocationMotionAnalyzer::analyze(const Signal& signal) {
  const platform::Date now = platform::currentClock().now();
  std::shared_ptr<MotionDetectionDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = motionDelegate_.lock();
  }
  // Computed once: the registration, the ordering and the similarity all read them. A continuing
  // motion's total with this signal is summed alongside (only this queue writes the motion).
  const bool mayContinue = currentMotion_ && currentMotion_->cumulativeSignal;
  double continued = mayContinue ? currentMotion_->cumulativeSignal->sum : 0.0;
  const SignalStatistics stats = signal.statistics(continued);
  if (delegate) {
    delegate->didRegisterSignal(now, stats.sum);
  }
  if (signal.buffer.empty() ||
      std::all_of(signal.buffer.begin(), signal.buffer.end(), [](double v) { return v == 0.0; })) {
    return;
  }

  std::unique_lock lock(mutex_);
  if (referenceResetPending_->exchange(false)) {
    immobilityReferenceSignal_.reset();
  }
  if (!immobilityReferenceSignal_) {
    sonartext::print("Setting immobility reference signal (initial)");
    immobilityReferenceSignal_ = signal;
    referenceStatistics_ = stats;
  } else if (quieter(stats, referenceStatistics_)) {
    sonartext::print("Setting immobility reference signal");
    immobilityReferenceSignal_ = signal;
    referenceStatistics_ = stats;
  }

  EchoMotionEvent event;
  std::optional<AudioProducedMotion> reported;
  // A continuing motion is reported as it stands: only this queue writes it, so it needs no copy.
  bool reportCurrent = false;
  if (similar(stats, referenceStatistics_)) {
    if (currentMotion_) {
      AudioProducedMotion& motion = *currentMotion_;
      motion.endTimestamp = now;
      motion.intensity = motion.cumulativeSignal ? motion.cumulativeSignal->sum : 0.0;
      sonartext::print("[MOTION TRACKING] Motion ended: Duration: " +
                       sonartext::number(now - motion.startTimestamp) +
                       " Intensity: " + sonartext::number(motion.intensity) + " with current reference " +
                       sonartext::number(referenceStatistics_.sum));
      event = EchoMotionEvent::ended;
      reported = std::move(currentMotion_);
      currentMotion_.reset();
    } else {
      event = EchoMotionEvent::still;
    }
  } else if (currentMotion_) {
    if (currentMotion_->cumulativeSignal) {
      currentMotion_->cumulativeSignal->appendSummed(signal, continued);
    }
    event = EchoMotionEvent::continuing;
    reportCurrent = true;
  } else {
    AudioProducedMotion motion;
    motion.startTimestamp = now;
    motion.startSignal = signal;
    motion.referenceSignal = immobilityReferenceSignal_;
    motion.cumulativeSignal.emplace().append(signal);
    currentMotion_ = motion;
    event = EchoMotionEvent::started;
    reported = std::move(motion);
  }
  lock.unlock();

  if (delegate) {
    delegate->didUpdateMotion(event, reportCurrent ? currentMotion_ : reported);
  }
  if (event == EchoMotionEvent::started) {
    sonartext::print("[MOTION TRACKING] Motion starting");
  }
}

}  // namespace nocterra
