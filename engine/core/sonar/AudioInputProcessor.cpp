#include "engine/core/sonar/AudioInputProcessor.h"

#include "engine/core/sonar/SignalAnalysis.h"
#include "engine/core/sonar/SignalKernels.h"

#include <algorithm>
#include <span>

namespace nocterra {

const std::vector<double>& AudioInputProcessor::delayAxis() {
  static const std::vector<double> axis = [] {
    std::vector<double> t = RampGeneratorAnalysis::ramp(kWindowLength, 68.0, static_cast<double>(kWindowLastLag));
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
  const std::size_t start = loud < x.size() && loud > kLeadIn ? loud - kLeadIn : 0;
  return {start, std::max(start, std::min(start + kSegmentLength, x.size() - 1))};
}

EchoProfile AudioInputProcessor::process(const std::vector<double>& x, const std::vector<double>& chirp) const {
  if (x.empty()) {
    return {};
  }
  const auto [start, end] = segmentBounds(x);
  const std::span<const double> segment(x.data() + start, end - start);

  std::vector<double> power = CrosscorrelationAnalysis::crosscorrelation(segment, chirp);
  signalkernels::squareAndScale(power, 10000.0);
  if (power.empty()) {
    return {};
  }
  const std::size_t peak = signalkernels::indexOfLargest(power);
  const std::size_t last = std::min(peak + kWindowLastLag, power.size() - 1);
  const std::size_t first = peak + kWindowFirstLag < power.size() ? peak + kWindowFirstLag : 0;

  EchoProfile profile;
  profile.relative_cc.assign(power.begin() + static_cast<std::ptrdiff_t>(first),
                             power.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  if (profile.relative_cc.size() < kWindowLength) {
    profile.relative_cc.resize(kWindowLength, 0.0);
  }
  const Axes& axes = windowAxes();
  profile.distances = axes.distances;
  profile.sos = axes.sos;
  profile.weighted_cc.resize(kWindowLength);
  for (std::size_t i = 0; i < kWindowLength; ++i) {
    profile.weighted_cc[i] = (profile.relative_cc[i] * profile.distances[i]) * profile.distances[i];
  }
  return profile;
}

}  // namespace nocterra
