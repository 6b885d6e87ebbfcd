// The active sonar of a manual night: chirps from the speaker every half second, echoes from the
// microphone, and the echo differences that tell a sleeper's movements.
//
// While it runs, `NTSonarManager` plays the chirp train each 0.5 s, records the microphone through a
// 19 kHz high-pass equaliser, keeps the newest second of it and, at every tick, hands the difference
// between the echo profile (`AudioInputProcessor`) of the newest microphone buffer and the one of the
// tick before to its `EcholocationMotionAnalyzer`. Only the buffer current at a tick is ever compared,
// so a profile is computed once per tick (or when `measurements()` asks), not once per buffer. The
// analyser's reports come back through `MotionDetectionDelegate`: every analysed difference becomes
// a registered signal, every motion longer than 2 s a registered motion. The audio staging (AudioMotionStaging.h) turns the signals
// into the night's stages and answers the session's "which stage now".
//
// Audio runs on the platform layer's shared audio session and engine (platform/audio), so the
// simulated bedroom, a recording or the null back end can stand behind it.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/SessionModel.h"
#include "engine/core/session/NTSleepAnalysisProvider.h"
#include "engine/core/sonar/AudioInputProcessor.h"
#include "engine/core/sonar/AudioMotionStaging.h"
#include "engine/core/sonar/AudioMotionExporter.h"
#include "engine/core/sonar/AudioProducedMotion.h"
#include "engine/core/sonar/ChirpGenerator.h"
#include "engine/core/sonar/EchoProfile.h"
#include "engine/core/sonar/EcholocationMotionAnalyzer.h"
#include "engine/core/sonar/MotionDetectionDelegate.h"
#include "engine/core/sonar/RawSignalExporter.h"
#include "engine/core/sonar/RegisteredSignal.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/time/Date.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::audio {
class AudioEngine;
class AudioPCMBuffer;
class AudioPlayerNode;
class AudioUnitEQ;
class VolumeObservation;
struct AudioFormat;
}  // namespace platform::audio

namespace platform::dispatch {
struct Notification;
}

namespace nocterra {

// Threads. The constructor, `startSonar`, `pauseSonar`, the notification registration, the refresh
// tick and the retries belong to the main thread (the session's); interruptions are handled there
// too. The microphone tap runs on the audio engine's queue: it alone touches the microphone history
// and hands each buffer's view of it (shared, unchanging chunks and the chirp it was heard with) to
// the main queue without waiting, in buffer order, so the profiles are computed and used only on the
// main thread. The analyser calls the delegate operations on its own queue; the recorded lists are
// guarded, so read them through the accessors from any thread. A staging and the signal-log export
// read the signals in place under that guard (a copy of a long night's record would double their
// memory), so the analyser's new signals wait for them, and the logger a staging writes to must not
// call back into this manager.
//
// Ownership: always owned by a shared_ptr (`create`). Timers, retries, the tap, the observers and the
// analyser hold it weakly: once it is gone they do nothing.
class NTSonarManager : public MotionDetectionDelegate,
                       public NTSleepAnalysisProvider,
                       public std::enable_shared_from_this<NTSonarManager> {
 public:
  // Builds the manager and configures and activates the shared audio session (play-and-record,
  // default mode, default to speaker); a failure is printed and leaves the volume unobserved.
  static std::shared_ptr<NTSonarManager> create(double volumeCoefficient);
  ~NTSonarManager() override;

  // Starts chirping and listening (nothing when running). A busy microphone, a session that will not
  // activate or an engine that will not start is retried whole every 5 s until the tapped engine
  // runs or the sonar is paused.
  virtual void startSonar();
  // Stops the timer, the player and the engine and resets it; keeps the observer, the lists, the
  // profiles and the microphone history. Cancels a pending retry.
  virtual void pauseSonar();
  // true: observes the shared session's interruptions (once); false: stops observing.
  virtual void registerForInterruptionNotifications(bool registering);
  // A new engine, player node, connections and tap around the equaliser; false (after a console
  // line) when the microphone has no format.
  virtual bool setupAudioEngine();
  // Plays the scaled chirp train once when the engine runs.
  virtual void chirp();

  // MotionDetectionDelegate, on the analyser's queue.
  void didRegisterSignal(platform::Date timestamp, double intensity) override;
  void didUpdateMotion(EchoMotionEvent event, const std::optional<AudioProducedMotion>& motion) override;

  // NTSleepAnalysisProvider: the last non-awake entry of the night staged up to now.
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) override;
  // The audio staging of the recorded signals (see AudioMotionStaging.h).
  std::optional<std::vector<NocterraSleepStageEntry>> calculateSleepStages(std::optional<platform::Date> until,
                                                                           std::optional<platform::Date> from,
                                                                           double immobility = 0) const;

  // Writes the recorded signals to the signal log (`rawSignalExporter`), read in place.
  void exportSignalLog() const;
  // Snapshots of the recorded lists, and the reanalysis's replacement of the signals.
  std::vector<RegisteredSignal> registeredSignals() const;
  void setRegisteredSignals(std::vector<RegisteredSignal> signals);
  std::vector<AudioProducedMotion> registeredMotions() const;

  bool sonarIsRunning() const { return sonarIsRunning_; }
  bool sonarIsMonitoringNotifications() const { return sonarIsMonitoringNotifications_; }
  std::shared_ptr<platform::audio::AudioEngine> audioEngine() const { return audioEngine_; }
  std::shared_ptr<platform::audio::AudioUnitEQ> equalizerNode() const { return equalizerNode_; }
  const ChirpGenerator& chirpGenerator() const { return *chirpGenerator_; }
  const std::shared_ptr<EcholocationMotionAnalyzer>& audioMotionProcessor() const { return audioMotionProcessor_; }
  // The newest profile and the one of the previous tick (main thread). Ticks compare the profiles'
  // echo windows only; their other lists are derived when asked for here.
  const std::optional<EchoProfile>& measurements() const;
  const std::optional<EchoProfile>& oldSonarMesurements() const;

  static constexpr double kRefreshInterval = 0.5;
  static constexpr double kRetryDelay = 5.0;
  static constexpr std::uint32_t kTapBufferFrames = 4800;
  static constexpr std::size_t kInputHistory = 48000;

  // Written by the session before `startSonar` and by the reanalysis; read by the staging.
  std::optional<platform::Date> motionsStartDate;
  std::shared_ptr<Loggable> logger;
  const double refreshInterval = kRefreshInterval;
  AudioMotionExporter audioMotionExporter;
  RawSignalExporter rawSignalExporter;

 protected:
  explicit NTSonarManager(double volumeCoefficient);

 private:
  void configureSession();
  void refreshTick();
  // Keeps the buffer's samples (its storage, when it holds just them) in the history.
  void tapBuffer(platform::audio::AudioPCMBuffer& buffer);
  // One microphone buffer, with its largest sample found once when it came.
  struct InputChunk {
    std::vector<float> samples;
    float largest = 0.0f;
  };
  // The microphone history as one buffer heard it, and the chirp train then playing.
  struct Heard {
    std::vector<std::shared_ptr<const InputChunk>> chunks;  // oldest first
    std::size_t skip = 0;  // samples of the first chunk before the history
    std::shared_ptr<const CrosscorrelationAnalysis::Kernel> chirp;
  };
  // Turns the newest heard buffer, if not done yet, into `measurements_` (main thread).
  void updateMeasurements() const;
  void interrupted(const platform::dispatch::Notification& notification);
  void scheduleRetry();
  void log(const std::string& message) const;

  std::shared_ptr<platform::audio::AudioEngine> audioEngine_;
  std::shared_ptr<platform::audio::AudioPlayerNode> audioPlayerNode_;
  double workingSampleRate_ = 48000.0;
  bool tapInstalled_ = false;
  mutable std::mutex chirpMutex_;
  // The train as played (float samples), widened for the echo processing. Written by the tick
  // under the lock only when the scale changes; the tick reads it without.
  std::shared_ptr<const CrosscorrelationAnalysis::Kernel> chirpSignal_;
  // Main thread: the scale `chirpSignal_` was made with, and the buffer that plays it (held by the
  // player while scheduled, so never changed: a new train gets a new buffer).
  std::optional<double> chirpScale_;
  std::shared_ptr<const platform::audio::AudioPCMBuffer> chirpBuffer_;
  AudioInputProcessor audioInputProcessor_;
  std::shared_ptr<EcholocationMotionAnalyzer> audioMotionProcessor_;
  std::shared_ptr<platform::audio::AudioUnitEQ> equalizerNode_;
  // Main thread; computed from `heard_` when first needed. After a tick swapped it into
  // `oldSonarMesurements_`, `measurementsAreOld_` says that it stands for that profile.
  mutable std::optional<EchoProfile> measurements_;
  mutable bool measurementsAreOld_ = false;
  mutable std::optional<Heard> heard_;
  mutable std::vector<AudioInputProcessor::HistoryPiece> historyPieces_;
  mutable AudioInputProcessor::Workspace workspace_;
  // Audio queue only: the newest buffers, at least kInputHistory samples once that many came; and
  // chunks that left the history, whose storage the next buffers take once no heard buffer holds them.
  std::vector<std::shared_ptr<InputChunk>> inputChunks_;
  std::vector<std::shared_ptr<InputChunk>> spareChunks_;
  std::size_t inputSamples_ = 0;
  mutable std::optional<EchoProfile> oldSonarMesurements_;
  bool sonarIsRunning_ = false;
  std::shared_ptr<platform::dispatch::Timer> timer_;
  mutable std::mutex listsMutex_;
  std::vector<AudioProducedMotion> registeredMotions_;
  std::vector<RegisteredSignal> registeredSignals_;
  // What the stagings of `registeredSignals_` keep for the next (under `listsMutex_`).
  mutable AudioMotionStaging::Cache stagingCache_;
  std::unique_ptr<ChirpGenerator> chirpGenerator_;
  bool sonarIsMonitoringNotifications_ = false;
  std::optional<platform::dispatch::ObserverToken> interruptionObserver_;
  std::unique_ptr<platform::audio::VolumeObservation> obs_;
  std::unique_ptr<platform::audio::VolumeObservation> analyzerVolumeObservation_;
  std::shared_ptr<platform::dispatch::DispatchWorkItem> pendingRetry_;
};

}  // namespace nocterra
