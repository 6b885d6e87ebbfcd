#include "engine/core/sonar/NTSonarManager.h"

#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/Signal.h"
#include "engine/core/sonar/SignalKernels.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/console/Console.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <any>
#include <atomic>
#include <cmath>

namespace nocterra {

namespace audio = platform::audio;
namespace dispatch = platform::dispatch;
using platform::console::printLine;

namespace {

// The interruption type of a notification: an unsigned whole number under the type key.
std::optional<std::uint64_t> interruptionType(const dispatch::Notification& notification) {
  const auto it = notification.userInfo.find(audio::kAudioSessionInterruptionTypeKey);
  if (it == notification.userInfo.end()) return std::nullopt;
  const std::any& value = it->second;
  if (const auto* u64 = std::any_cast<std::uint64_t>(&value)) return *u64;
  if (const auto* u32 = std::any_cast<unsigned int>(&value)) return *u32;
  if (const auto* i64 = std::any_cast<std::int64_t>(&value); i64 && *i64 >= 0) return static_cast<std::uint64_t>(*i64);
  if (const auto* i32 = std::any_cast<int>(&value); i32 && *i32 >= 0) return static_cast<std::uint64_t>(*i32);
  return std::nullopt;
}

// Chunks kept for reuse: the heard buffer the main queue holds still has the latest to leave.
constexpr std::size_t kSpareChunks = 4;

}  // namespace

std::shared_ptr<NTSonarManager> NTSonarManager::create(double volumeCoefficient) {
  std::shared_ptr<NTSonarManager> manager(new NTSonarManager(volumeCoefficient));
  manager->audioMotionProcessor_->setMotionDelegate(manager);
  manager->configureSession();
  return manager;
}

NTSonarManager::NTSonarManager(double volumeCoefficient)
    : audioMotionExporter(platform::currentClock().now()),
      rawSignalExporter(audioMotionExporter.loggingStartDate),
      audioMotionProcessor_(std::make_shared<EcholocationMotionAnalyzer>()),
      equalizerNode_(std::make_shared<audio::AudioUnitEQ>(1)),
      chirpGenerator_(std::make_unique<ChirpGenerator>(0.05, volumeCoefficient,
                                                        audio::AudioSession::sharedInstance().outputVolume())) {
  // Room for a day of signals up front: its pages are only touched as the signals come, and a
  // long night never moves the record to grow it (which held both copies for a moment).
  registeredSignals_.reserve(static_cast<std::size_t>(24 * 3600 / kRefreshInterval));
}

NTSonarManager::~NTSonarManager() {
  if (pendingRetry_) pendingRetry_->cancel();
  if (timer_) timer_->invalidate();
  if (interruptionObserver_) dispatch::NotificationCenter::defaultCenter().removeObserver(*interruptionObserver_);
}

void NTSonarManager::configureSession() {
  // The one shared session is configured and activated: it is the session the engine plays and
  // records through.
  audio::AudioSession& session = audio::AudioSession::sharedInstance();
  platform::Status configured = session.setCategory(audio::Category::playAndRecord, audio::Mode::defaultMode,
                                                    audio::kDefaultToSpeaker);
  if (configured) configured = session.setActive(true);
  std::weak_ptr<NTSonarManager> weak = weak_from_this();
  if (configured) {
    obs_ = session.observeOutputVolume([weak, &session] {
      auto self = weak.lock();
      if (!self) return;
      const float volume = session.outputVolume();
      printLine("[NT] Observerd volume change to " + platform::text::describeFloat(volume));
      self->chirpGenerator_->setSystemOutputVolume(volume);
    });
  } else {
    printLine("Error starting sonar: " + configured.error().message);
  }
  // The analyser's own observation: a new volume makes a new immobility reference.
  std::weak_ptr<EcholocationMotionAnalyzer> analyzer = audioMotionProcessor_;
  analyzerVolumeObservation_ = session.observeOutputVolume([analyzer] {
    if (auto alive = analyzer.lock()) alive->outputVolumeDidChange();
  });
}

void NTSonarManager::log(const std::string& message) const {
  if (logger) logger->logMessage(message, LogSeverity::information, std::nullopt);
}

void NTSonarManager::registerForInterruptionNotifications(bool registering) {
  auto& centre = dispatch::NotificationCenter::defaultCenter();
  if (registering) {
    if (sonarIsMonitoringNotifications_) return;
    printLine("[NT] Registering for interruption notifications");
    std::weak_ptr<NTSonarManager> weak = weak_from_this();
    // Only the shared session's interruptions count; the handler runs on the main queue, where the
    // sonar's state lives.
    interruptionObserver_ = centre.addObserver(audio::kAudioSessionInterruptionNotification,
                                               &audio::AudioSession::sharedInstance(), dispatch::DispatchQueue::main(),
                                               [weak](const dispatch::Notification& notification) {
                                                 if (auto self = weak.lock()) self->interrupted(notification);
                                               });
    sonarIsMonitoringNotifications_ = true;
  } else {
    printLine("[NT] Unregistering for interruption notifications");
    sonarIsMonitoringNotifications_ = false;
    if (interruptionObserver_) centre.removeObserver(*interruptionObserver_);
    interruptionObserver_.reset();
  }
}

void NTSonarManager::interrupted(const dispatch::Notification& notification) {
  const auto type = interruptionType(notification);
  if (type == static_cast<std::uint64_t>(audio::InterruptionType::began)) {
    log("[NT] Interruption begining, stopping sonar");
    pauseSonar();
  } else if (type == static_cast<std::uint64_t>(audio::InterruptionType::ended)) {
    log("[NT] Interruption ended, resuming sonar");
    startSonar();
  }
}

bool NTSonarManager::setupAudioEngine() {
  printLine("[NT] Setup audio engine");
  audioEngine_ = std::make_shared<audio::AudioEngine>();
  audioPlayerNode_.reset();
  tapInstalled_ = false;
  equalizerNode_->removeTap(0);
  const audio::AudioFormat inputFormat = audioEngine_->inputNode()->inputFormat(0);
  if (!(inputFormat.sampleRate > 0) || inputFormat.channelCount == 0) {
    printLine("[NT] Engine failed to setup: Mic is busy, retrying...");
    return false;
  }
  audioPlayerNode_ = std::make_shared<audio::AudioPlayerNode>();
  audioEngine_->attach(audioPlayerNode_);
  printLine("[NT] Input format: " + inputFormat.description());
  equalizerNode_->setBand(0, {audio::AudioUnitEQFilterType::highPass, 19000.0f, 0.5f, 0.0f, false});
  audioEngine_->attach(equalizerNode_);
  workingSampleRate_ = inputFormat.sampleRate;
  const audio::AudioFormat working = audio::AudioFormat::standard(inputFormat.sampleRate, 1);
  audioEngine_->connect(audioPlayerNode_, audioEngine_->mainMixerNode(), working);
  audioEngine_->connect(audioEngine_->inputNode(), equalizerNode_, working);
  printLine("[NT] Nodes connected");
  printLine("[NT] Installing audio engine tap on bus");
  std::weak_ptr<NTSonarManager> weak = weak_from_this();
  equalizerNode_->installTap(0, kTapBufferFrames, working, [weak](audio::AudioPCMBuffer& buffer, platform::Date) {
    if (auto self = weak.lock()) self->tapBuffer(buffer);
  });
  printLine("[NT] Audio engine initialized");
  tapInstalled_ = true;
  return true;
}

void NTSonarManager::scheduleRetry() {
  if (pendingRetry_) pendingRetry_->cancel();
  std::weak_ptr<NTSonarManager> weak = weak_from_this();
  pendingRetry_ = std::make_shared<dispatch::DispatchWorkItem>([weak] {
    if (auto self = weak.lock()) self->startSonar();
  });
  dispatch::DispatchQueue::main()->asyncAfter(kRetryDelay, pendingRetry_);
}

void NTSonarManager::startSonar() {
  if (sonarIsRunning_) return;
  if (pendingRetry_) {
    pendingRetry_->cancel();
    pendingRetry_.reset();
  }
  log("[NT] Starting sonar");
  registerForInterruptionNotifications(true);
  // The whole start is retried until the tapped engine runs: a set-up that found no microphone
  // leaves nothing worth starting.
  if (!setupAudioEngine()) {
    log("[NT] Error starting audio engine: Mic is busy");
    scheduleRetry();
    return;
  }
  platform::Status started = audio::AudioSession::sharedInstance().setActive(true);
  if (started) started = audioEngine_->start();
  if (!started) {
    log("[NT] Error starting audio engine: " + started.error().message);
    scheduleRetry();
    return;
  }
  log("[NT] Audio engine started");
  std::weak_ptr<NTSonarManager> weak = weak_from_this();
  timer_ = dispatch::Timer::scheduledTimer(refreshInterval, true, [weak](dispatch::Timer& fired) {
    if (auto self = weak.lock()) {
      self->refreshTick();
    } else {
      fired.invalidate();
    }
  });
  sonarIsRunning_ = true;
  log("[NT] Sonar started");
}

void NTSonarManager::pauseSonar() {
  log("[NT] Pausing Sonar");
  if (pendingRetry_) {
    pendingRetry_->cancel();
    pendingRetry_.reset();
  }
  if (timer_) timer_->invalidate();
  timer_.reset();
  log("[NT] Invalidated timer");
  if (audioPlayerNode_) audioPlayerNode_->stop();
  log("[NT] Audio player stopped");
  if (audioEngine_) audioEngine_->stop();
  log("[NT] Audio engine stopped");
  if (audioEngine_) audioEngine_->reset();
  log("[NT] Audio engine reset");
  log("[NT] Sonar Paused");
  sonarIsRunning_ = false;
}

void NTSonarManager::refreshTick() {
  chirp();
  updateMeasurements();
  if (!measurements_) return;
  if (oldSonarMesurements_) {
    const auto& now = measurements_->relative_cc;
    const auto& before = oldSonarMesurements_->relative_cc;
    Signal difference;
    difference.buffer.resize(std::min(now.size(), before.size()));
    for (std::size_t j = 0; j < difference.buffer.size(); ++j) difference.buffer[j] = std::abs(now[j] - before[j]);
    audioMotionProcessor_->enqueue(std::move(difference));
  }
  // The tick's profile becomes the previous one by a swap rather than a copy: the next profile is
  // written over the lists the swap leaves behind, and until it comes the current one is copied
  // back on demand.
  std::swap(oldSonarMesurements_, measurements_);
  measurementsAreOld_ = true;
}

void NTSonarManager::chirp() {
  // The train changes only with its scale (the volume band, the coefficient): it is made again
  // then, not at every tick. A scale that is not a number never matches, so it is made every time.
  const double scale = chirpGenerator_->currentScale();
  if (!chirpScale_ || !(*chirpScale_ == scale)) {
    const std::vector<double> train = chirpGenerator_->scaledChirp(scale);
    // The echo processing correlates with the train as played, in float samples, prepared once.
    std::vector<double> played(train.size());
    for (std::size_t i = 0; i < train.size(); ++i) played[i] = static_cast<double>(static_cast<float>(train[i]));
    auto prepared = std::make_shared<const CrosscorrelationAnalysis::Kernel>(std::move(played));
    {
      std::lock_guard lock(chirpMutex_);
      chirpSignal_ = std::move(prepared);
    }
    chirpScale_ = scale;
    chirpBuffer_.reset();
  }
  if (!audioEngine_ || !audioEngine_->isRunning()) {
    log("[NT] Audio enging not running when trying to chip");
    return;
  }
  const std::vector<double>& train = chirpSignal_->taps();
  if (!audioPlayerNode_ || train.empty()) return;
  // Played at the microphone's rate, the rate the train was made for and the echo axis assumes.
  // One buffer serves every tick: the player reads it where it is rather than copying it.
  if (!chirpBuffer_ || !(chirpBuffer_->format().sampleRate == workingSampleRate_)) {
    const auto frames = static_cast<std::uint32_t>(train.size());
    auto buffer = std::make_shared<audio::AudioPCMBuffer>(audio::AudioFormat::standard(workingSampleRate_, 1), frames);
    buffer->setFrameLength(frames);
    float* samples = buffer->channelData(0);
    for (std::size_t i = 0; i < train.size(); ++i) samples[i] = static_cast<float>(train[i]);
    chirpBuffer_ = std::move(buffer);
  }
  audioPlayerNode_->scheduleBuffer(chirpBuffer_);
  audioPlayerNode_->play();
}

void NTSonarManager::tapBuffer(audio::AudioPCMBuffer& buffer) {
  const std::size_t count = buffer.frameLength();
  // The history is the newest kInputHistory samples of the kept chunks; the oldest chunk goes once
  // the others hold enough without it.
  if (count > 0) {
    std::shared_ptr<InputChunk> chunk;
    for (auto& spare : spareChunks_) {
      // Held here only: nobody reads it any more, and only this queue hands it out.
      if (spare.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        chunk = std::move(spare);
        spare = std::move(spareChunks_.back());
        spareChunks_.pop_back();
        break;
      }
    }
    if (!chunk) chunk = std::make_shared<InputChunk>();
    if (count == buffer.frameCapacity()) {
      // The buffer's storage rather than a copy; the chunk's own goes back in the buffer, for the
      // engine's next cycles.
      std::vector<float> taken = buffer.releaseSamples();
      buffer = audio::AudioPCMBuffer(buffer.format(), std::move(chunk->samples));
      chunk->samples = std::move(taken);
    } else {
      chunk->samples.assign(buffer.channelData(0), buffer.channelData(0) + count);
    }
    chunk->largest = signalkernels::largest(std::span<const float>(chunk->samples));
    inputChunks_.push_back(std::move(chunk));
    inputSamples_ += count;
  }
  while (inputChunks_.size() > 1 && inputSamples_ - inputChunks_.front()->samples.size() >= kInputHistory) {
    inputSamples_ -= inputChunks_.front()->samples.size();
    if (spareChunks_.size() < kSpareChunks) spareChunks_.push_back(std::move(inputChunks_.front()));
    inputChunks_.erase(inputChunks_.begin());
  }
  Heard heard{{inputChunks_.begin(), inputChunks_.end()},
              inputSamples_ > kInputHistory ? inputSamples_ - kInputHistory : 0,
              nullptr};
  {
    std::lock_guard lock(chirpMutex_);
    heard.chirp = chirpSignal_;
  }
  // Handed over without waiting: the audio thread never blocks on the main thread, and the main
  // queue keeps the buffers' order.
  std::weak_ptr<NTSonarManager> weak = weak_from_this();
  dispatch::DispatchQueue::main()->async([weak, heard = std::move(heard)]() mutable {
    if (auto self = weak.lock()) self->heard_ = std::move(heard);
  });
}

void NTSonarManager::updateMeasurements() const {
  if (!heard_) {
    if (measurementsAreOld_) {
      measurements_ = oldSonarMesurements_;
      measurementsAreOld_ = false;
    }
    return;
  }
  // The history is read where the chunks hold it: no copy of the whole second is made.
  std::vector<AudioInputProcessor::HistoryPiece>& pieces = historyPieces_;
  pieces.clear();
  std::size_t skip = heard_->skip;
  for (const auto& chunk : heard_->chunks) {
    const std::span<const float> all(chunk->samples);
    const std::size_t from = std::min(skip, all.size());
    skip -= from;
    if (from == all.size()) continue;
    const std::span<const float> used = all.subspan(from);
    pieces.push_back({used, from == 0 ? chunk->largest : signalkernels::largest(used)});
  }
  static const CrosscorrelationAnalysis::Kernel kNoChirp;
  if (!measurements_) measurements_.emplace();
  audioInputProcessor_.processWindow(pieces, heard_->chirp ? *heard_->chirp : kNoChirp, *measurements_, workspace_);
  measurementsAreOld_ = false;
  heard_.reset();
}

const std::optional<EchoProfile>& NTSonarManager::measurements() const {
  updateMeasurements();
  if (measurements_) AudioInputProcessor::completeProfile(*measurements_);
  return measurements_;
}

const std::optional<EchoProfile>& NTSonarManager::oldSonarMesurements() const {
  if (oldSonarMesurements_) AudioInputProcessor::completeProfile(*oldSonarMesurements_);
  return oldSonarMesurements_;
}

void NTSonarManager::didRegisterSignal(platform::Date timestamp, double intensity) {
  std::lock_guard lock(listsMutex_);
  registeredSignals_.push_back({timestamp, intensity});
}

void NTSonarManager::didUpdateMotion(EchoMotionEvent event, const std::optional<AudioProducedMotion>& motion) {
  if (event != EchoMotionEvent::ended || !motion || !motion->endTimestamp) return;
  if (!(*motion->endTimestamp - motion->startTimestamp > 2.0)) return;
  std::lock_guard lock(listsMutex_);
  registeredMotions_.push_back(*motion);
}

void NTSonarManager::exportSignalLog() const {
  std::lock_guard lock(listsMutex_);
  rawSignalExporter.exportSignal(registeredSignals_);
}

std::vector<RegisteredSignal> NTSonarManager::registeredSignals() const {
  std::lock_guard lock(listsMutex_);
  return registeredSignals_;
}

void NTSonarManager::setRegisteredSignals(std::vector<RegisteredSignal> signals) {
  std::lock_guard lock(listsMutex_);
  registeredSignals_ = std::move(signals);
  stagingCache_.clear();
}

std::vector<AudioProducedMotion> NTSonarManager::registeredMotions() const {
  std::lock_guard lock(listsMutex_);
  return registeredMotions_;
}

std::optional<std::vector<NocterraSleepStageEntry>> NTSonarManager::calculateSleepStages(
    std::optional<platform::Date> until, std::optional<platform::Date> from, double immobility) const {
  // Staged over the record in place, held still meanwhile: a copy would double the staging's memory.
  // Its many lines go to the log file in one write.
  std::lock_guard lock(listsMutex_);
  const HeldLogLines held(logger.get());
  return AudioMotionStaging::over(registeredSignals_, motionsStartDate, AudioMotionStaging::engineLogFor(logger),
                                  &stagingCache_)
      .calculateSleepStages(until, from, immobility);
}

std::optional<NocterraSleepStageEntry> NTSonarManager::currentSleepStage(platform::Date at) {
  std::lock_guard lock(listsMutex_);
  const HeldLogLines held(logger.get());
  return AudioMotionStaging::over(registeredSignals_, motionsStartDate, AudioMotionStaging::engineLogFor(logger),
                                  &stagingCache_)
      .currentSleepStage(at);
}

}  // namespace nocterra
