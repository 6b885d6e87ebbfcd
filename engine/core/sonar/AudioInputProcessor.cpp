/*
 * Turns a stretch of microphone samples into an echo profile. The stretch begins shortly before
 * the first loud sample and is correlated with the chirp train; the strongest correlation is taken
 * as the direct sound, and the lags behind it become relative_cc, from which completeProfile
 * derives the other three lists. The history comes either as one list of doubles or as float
 * pieces, and both routes meet in windowOfSegment. The rule for the stretch's bounds exists twice,
 * in segmentBounds and in processWindow, and has to change in both together. Between calls only
 * the constant axes are kept.
 */
#include "engine/core/sonar/AudioInputProcessor.h"

#include "engine/core/sonar/SignalAnalysis.h"
#include "engine/core/sonar/SignalKernels.h"

#include <algorithm>
#include <span>

namespace nocterra {

const std::vector<double>& AudioInputProcessor::delayAxis() {
  static const std::vector<double> axis = [] {
    std::vector<double> t = RampGeneratorAnalysis::ramp(kWindowLength, 68.0, static_cast<double>(kWindowLastLag));
    // The ramp counts in samples, so the division gives seconds: 1295 becomes 1295 / 48000, about
    // 0.027 s.
    for (double& value : t) {
      value /= kDelayAxisSampleRate;
    }
    return t;
  }();
  return axis;
}

namespace {

struct Axes {
  std::vector<double> distances;
  std::vector<double> sos;
};

// The same for every profile: computed once.
const Axes& windowAxes() {
  static const Axes axes = [] {
    const std::vector<double>& t = AudioInputProcessor::delayAxis();
    Axes result;
    // A delay of 0.01 s gives the distance 0.01 * 343 * 50 = 171.5 and the sos value 100 / 0.5 =
    // 200. No delay may be zero, since sos divides by it.
    for (const double delay : t) {
      result.distances.push_back(delay * 343.0 * 50.0);
      result.sos.push_back((1.0 / delay) / 0.5);
    }
    return result;
  }();
  return axes;
}

}  // namespace

std::pair<std::size_t, std::size_t> AudioInputProcessor::segmentBounds(const std::vector<double>& x) {
  if (x.empty()) {
    return {0, 0};
  }
  const double threshold = 0.6 * signalkernels::largest(x);
  const std::size_t loud = signalkernels::firstAbove(x, threshold);
  // With 48 000 samples and the first loud one at 10 000 the stretch is [9760, 18760). It starts
  // at 0 when the loud sample lies within the first 240 or when none exceeds the threshold, as in
  // silence, where the threshold itself is 0.
  const std::size_t start = loud < x.size() && loud > kLeadIn ? loud - kLeadIn : 0;
  // The end never falls below start, so the unsigned difference end - start cannot wrap. A single
  // sample gives {0, 0}, an empty stretch.
  return {start, std::max(start, std::min(start + kSegmentLength, x.size() - 1))};
}

namespace {

// Correlates the segment with the train and cuts out the echo window behind the direct sound.
// `chirp`: the train as a list or prepared.
template <typename Segment, typename Chirp>
void windowOfSegment(Segment segment, const Chirp& chirp, EchoProfile& profile,
                     AudioInputProcessor::Workspace& workspace) {
  std::vector<double>& power = workspace.power;
  CrosscorrelationAnalysis::crosscorrelation(segment, chirp, power, workspace.folded);
  signalkernels::squareAndScale(power, 10000.0);
  if (power.empty()) {
    profile = {};
    return;
  }
  constexpr std::size_t kWindowLength = AudioInputProcessor::kWindowLength;
  const std::size_t peak = signalkernels::indexOfLargest(power);
  // With the peak at lag 100 of 1500 the window is lags 196 to 1395, exactly 1200 values.
  const std::size_t last = std::min(peak + AudioInputProcessor::kWindowLastLag, power.size() - 1);
  // A peak within the last 96 lags would put first beyond the curve, hence the fallback to 0.
  const std::size_t first = peak + AudioInputProcessor::kWindowFirstLag < power.size()
                                ? peak + AudioInputProcessor::kWindowFirstLag
                                : 0;

  profile.relative_cc.assign(power.begin() + static_cast<std::ptrdiff_t>(first),
                             power.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  // A curve that ends early is filled up with zeros: 1000 lags with the peak at 100 leave lags 196
  // to 999, which are 804 values, and 396 zeros follow. completeProfile reads kWindowLength values
  // from any non-empty window and depends on this.
  if (profile.relative_cc.size() < kWindowLength) {
    profile.relative_cc.resize(kWindowLength, 0.0);
  }
}

template <typename Chirp>
void profileOfSegment(std::span<const double> segment, const Chirp& chirp, EchoProfile& profile,
                      AudioInputProcessor::Workspace& workspace) {
  windowOfSegment(segment, chirp, profile, workspace);
  AudioInputProcessor::completeProfile(profile);
}

}  // namespace

void AudioInputProcessor::completeProfile(EchoProfile& profile) {
  if (profile.relative_cc.empty()) {
    profile = {};
    return;
  }
  const Axes& axes = windowAxes();
  profile.distances.assign(axes.distances.begin(), axes.distances.end());
  profile.sos.assign(axes.sos.begin(), axes.sos.end());
  profile.weighted_cc.resize(kWindowLength);
  for (std::size_t i = 0; i < kWindowLength; ++i) {
    // The square of the distance lifts late echoes: a value of 2 at distance 171.5 becomes
    // 58824.5.
    profile.weighted_cc[i] = (profile.relative_cc[i] * profile.distances[i]) * profile.distances[i];
  }
}

EchoProfile AudioInputProcessor::process(const std::vector<double>& x, const std::vector<double>& chirp) const {
  if (x.empty()) {
    return {};
  }
  const auto [start, end] = segmentBounds(x);
  Workspace workspace;
  EchoProfile profile;
  profileOfSegment(std::span<const double>(x.data() + start, end - start), chirp, profile, workspace);
  return profile;
}

void AudioInputProcessor::process(std::span<const HistoryPiece> history, const std::vector<double>& chirp,
                                  EchoProfile& profile, Workspace& workspace) const {
  // The kernel lives for this call only; a caller that uses one train for several histories saves
  // the preparation with the overload below.
  process(history, CrosscorrelationAnalysis::Kernel(chirp), profile, workspace);
}

void AudioInputProcessor::process(std::span<const HistoryPiece> history, const CrosscorrelationAnalysis::Kernel& chirp,
                                  EchoProfile& profile, Workspace& workspace) const {
  processWindow(history, chirp, profile, workspace);
  completeProfile(profile);
}

void AudioInputProcessor::processWindow(std::span<const HistoryPiece> history, const CrosscorrelationAnalysis::Kernel& chirp,
                                        EchoProfile& profile, Workspace& workspace) const {
  std::size_t total = 0;
  for (const HistoryPiece& piece : history) {
    total += piece.samples.size();
  }
  if (total == 0) {
    profile = {};
    return;
  }
  // The largest sample and the first one above 0.6 times it, as segmentBounds finds them in the
  // widened history: widening is exact, and only a piece whose largest sample lies above the
  // threshold can hold the first one that does.
  float top = 0.0f;
  bool first = true;
  for (const HistoryPiece& piece : history) {
    if (piece.samples.empty()) continue;
    // The first non-empty piece sets top whatever its sign. Comparing with the initial 0 alone
    // would give 0 for a history of negative samples, a different threshold from the one
    // segmentBounds finds.
    top = first || piece.largest > top ? piece.largest : top;
    first = false;
  }
  const double threshold = 0.6 * static_cast<double>(top);
  std::size_t loud = total;
  std::size_t offset = 0;
  for (const HistoryPiece& piece : history) {
    if (!piece.samples.empty() && static_cast<double>(piece.largest) > threshold) {
      // firstAbove counts within its piece, so the lengths of the earlier pieces are added. If no
      // piece qualifies, loud keeps the value total, which the next step reads as none found.
      loud = offset + signalkernels::firstAbove(piece.samples, threshold);
      break;
    }
    offset += piece.samples.size();
  }
  const std::size_t start = loud < total && loud > kLeadIn ? loud - kLeadIn : 0;
  const std::size_t end = std::max(start, std::min(start + kSegmentLength, total - 1));

  // The segment is correlated where the pieces hold it: the correlation widens the samples as it
  // reads them.
  std::vector<std::span<const float>>& segment = workspace.segment;
  segment.clear();
  offset = 0;
  for (const HistoryPiece& piece : history) {
    const std::size_t pieceEnd = offset + piece.samples.size();
    const std::size_t from = std::max(offset, start);
    const std::size_t to = std::min(pieceEnd, end);
    // Two pieces of 4800 samples with the loud one at 4900 give start 4660 and end 9599: the first
    // piece adds its last 140 samples, the second its first 4799. The spans point into the
    // caller's samples, which must stay in place until the correlation is done.
    if (from < to) segment.push_back(piece.samples.subspan(from - offset, to - from));
    offset = pieceEnd;
    if (offset >= end) break;
  }
  windowOfSegment(std::span<const std::span<const float>>(segment), chirp, profile, workspace);
}

}  // namespace nocterra
