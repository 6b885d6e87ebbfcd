// The sonar's echo processing: finds the chirp train in the newest microphone samples, correlates a
// stretch of the recording with the train and cuts out the echo window behind the direct sound.
#pragma once

#include "engine/core/sonar/EchoProfile.h"
#include "engine/core/sonar/SignalAnalysis.h"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace nocterra {

// Pure and stateless: `process` may run on any thread, several at once (the sonar calls it on the
// audio thread). Only the profile current at a refresh tick is ever compared, so a caller gains
// most by processing the newest history once per tick rather than once per microphone buffer.
//
// Cost per call: one pass over the history for its maximum and one correlation of up to 9 000
// samples against the train, folded over the train's five identical chirps (1 500 lags * 239 taps).
class AudioInputProcessor {
 public:
  static constexpr double kDelayAxisSampleRate = 48000.0;
  static constexpr std::size_t kWindowLength = 1200;
  static constexpr std::size_t kWindowFirstLag = 96;
  static constexpr std::size_t kWindowLastLag = 1295;
  static constexpr std::size_t kSegmentLength = 9000;
  static constexpr std::size_t kLeadIn = 240;

  // `inputBuffer`: the newest microphone samples (up to 48 000); `chirp`: the train last played
  // (7 500 samples, or empty before the first chirp). An empty history gives four empty lists.
  EchoProfile process(const std::vector<double>& inputBuffer, const std::vector<double>& chirp) const;

  // A stretch of the history as the microphone gave it, with its largest sample.
  struct HistoryPiece {
    std::span<const float> samples;
    float largest = 0.0f;
  };
  // Buffers one caller reuses from call to call; one workspace serves one thread at a time.
  struct Workspace {
    std::vector<std::span<const float>> segment;  // the correlated stretch, where the history holds it
    std::vector<double> power;
    std::vector<double> folded;
  };
  // The profile `process` gives for the history the pieces make up (oldest first), written into
  // `profile` so that its lists are reused. The stretch that is correlated is read where the pieces
  // hold it (widened to 64 bits as it is read) and the largest sample is taken from the pieces'
  // own, so the rest of the history is not read at all except for the piece that holds the direct
  // sound. Samples are expected to be numbers (not NaN).
  void process(std::span<const HistoryPiece> history, const std::vector<double>& chirp, EchoProfile& profile,
               Workspace& workspace) const;
  // The same with the train prepared once for every call that correlates with it.
  void process(std::span<const HistoryPiece> history, const CrosscorrelationAnalysis::Kernel& chirp, EchoProfile& profile,
               Workspace& workspace) const;
  // Only the echo window (`relative_cc`) of that profile; the other lists are left as they are
  // until `completeProfile` derives them from it, for a caller that compares windows only.
  void processWindow(std::span<const HistoryPiece> history, const CrosscorrelationAnalysis::Kernel& chirp,
                     EchoProfile& profile, Workspace& workspace) const;
  // The distances, speeds and weighted values of the profile whose echo window `profile` holds.
  static void completeProfile(EchoProfile& profile);

  // The stretch [first, end) of the history that is correlated: from 240 samples before the first
  // sample above 0.6 times the largest one (or from 0), at most 9 000 samples, never the last one.
  static std::pair<std::size_t, std::size_t> segmentBounds(const std::vector<double>& inputBuffer);

  // The delay in seconds of each of the 1 200 window positions.
  static const std::vector<double>& delayAxis();
};

}  // namespace nocterra
