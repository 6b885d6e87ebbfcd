/*
 * Renders microphone cycles by adding delayed, scaled copies of the speaker's signal, one per
 * path, and then noise. The constructor works out the posture after each movement and how much
 * speaker history the longest path needs. doRender asks sleeperAt for the body's position once per
 * block and reads the signal between samples through sincTable. The speaker history is the one
 * signal state carried between cycles, so cycles must follow each other without gaps for echoes to
 * join up. Noise and posture are computed from scenario time and the seed instead.
 */
#include "platform/audio/SimulatedBedroom.h"

#include "platform/scenario/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::audio {
namespace {

using scenario::Noise;
using scenario::SleepStage;

// Windowed-sinc fractional delay: kTaps taps around the read position, kPhases table rows.
constexpr int kTaps = 16;
constexpr int kHalf = kTaps / 2;
constexpr int kPhases = 512;
// Bedding rustles when the sleeper moves: broadband, up to this deviation for the strongest movement.
constexpr double kRustleLevel = 1e-3;
// Geometry is evaluated once per block of this many samples.
constexpr std::size_t kBlock = 32;

// Row p holds the taps for reading p/512 of a sample past k. The extra last row serves fractions
// that round up to a whole sample: 0.9995 * 512 rounds to 512, which reads sample k+1.
const std::array<std::array<float, kTaps>, kPhases + 1>& sincTable() {
  static const auto table = [] {
    std::array<std::array<float, kTaps>, kPhases + 1> t{};
    for (int p = 0; p <= kPhases; ++p) {
      const double fraction = static_cast<double>(p) / kPhases;
      double sum = 0;
      for (int j = 0; j < kTaps; ++j) {
        const double x = (j - (kHalf - 1)) - fraction;  // taps at k-7 .. k+8
        const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        const double w = 0.42 + 0.5 * std::cos(M_PI * x / kHalf) + 0.08 * std::cos(2 * M_PI * x / kHalf);  // Blackman
        // x reaches -8 and 8, where the window is zero in theory and rounding can push it slightly
        // below, hence the floor.
        t[p][j] = static_cast<float>(sinc * std::max(0.0, w));
        sum += static_cast<double>(t[p][j]);
      }
      // Without this the gain would differ from row to row, and a moving echo would flutter in
      // level as its delay changed.
      for (auto& v : t[p]) v = static_cast<float>(static_cast<double>(v) / sum);  // unit gain at low frequencies
    }
    return t;
  }();
  return table;
}

// Scales the slow wander, in radians, that breathingPhase adds to the steady rhythm.
double stageIrregularity(SleepStage stage) {
  switch (stage) {
    case SleepStage::deep: return 0.2;
    case SleepStage::light: return 0.6;
    case SleepStage::rem: return 1.5;
    case SleepStage::awake: return 2.5;
  }
  return 1.0;
}

double stageDepth(SleepStage stage) {
  switch (stage) {
    case SleepStage::deep: return 1.0;
    case SleepStage::light: return 0.9;
    case SleepStage::rem: return 0.7;
    case SleepStage::awake: return 1.2;
  }
  return 1.0;
}

// Normal deviates drawn once; the noise picks among them by the counter-based generator, which
// keeps it reproducible and cheap (a table of 2^16 values repeats nothing audible).
constexpr std::size_t kNormals = 1 << 16;
// The size must stay a power of two, since doRender picks entries with a bit mask. The table's
// seed is fixed; the scenario's seed decides which entries are picked.
const std::vector<float>& normalTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kNormals);
    const Noise source(0x5eed, 99);
    for (std::size_t i = 0; i < kNormals; ++i) t[i] = static_cast<float>(source.gaussian(i));
    return t;
  }();
  return table;
}

std::uint64_t sampleIndex(TimeInterval offset) {
  // The shift by 2^40 keeps the index positive for times before the scenario starts, back to about
  // 265 days at 48 kHz. Rounding gives the same instant the same index however the cycles are cut.
  return static_cast<std::uint64_t>(std::llround(offset * SimulatedBedroom::kSampleRate) + (std::int64_t{1} << 40));
}

}  // namespace

SimulatedBedroom::SimulatedBedroom(scenario::Scenario scenario) : scenario_(std::move(scenario)) {
  // Chest, head, arm, legs; and a hand that reflects only while it moves (towards the phone).
  parts_ = {{0.0, 1.0, 1.0}, {-0.10, 0.5, 0.3}, {0.12, 0.35, 0.2}, {0.45, 0.25, 0.0}, {-0.20, 0.0, 0.0}};
  const Noise posture(scenario_.seed, 10);
  std::vector<double> distance(parts_.size(), 0.0), gain(parts_.size(), 0.0);
  for (std::size_t m = 0; m < scenario_.movements.size(); ++m) {
    const double strength = scenario_.movements[m].strength;
    for (std::size_t k = 0; k < parts_.size(); ++k) {
      // Each movement has 16 indices and each part takes two, so more than eight parts would share
      // values with the next movement.
      const std::uint64_t index = m * 16 + k * 2;
      // Shifts add up over the night. At strength 1, a uniform value of 0.75 moves the part 0.03 *
      // 0.5 = 15 mm farther away.
      distance[k] += strength * 0.03 * (2 * posture.uniform(index) - 1);
      // The limit keeps the settled gain factor, 1 + shift, between 0.4 and 1.6.
      gain[k] = std::clamp(gain[k] + strength * 0.3 * (2 * posture.uniform(index + 1) - 1), -0.6, 0.6);
    }
    postureDistance_.push_back(distance);
    postureGain_.push_back(gain);
  }
  double farthest = scenario_.bedroom.speakerToMicrophoneMetres;
  for (const auto& reflection : scenario_.bedroom.reflections) farthest = std::max(farthest, 2 * reflection.distanceMetres);
  // Echoes travel there and back, hence the doubling. The extra metre leaves room for the parts'
  // offsets and for posture and movement shifts.
  farthest = std::max(farthest, 2 * (scenario_.bedroom.sleeperDistanceMetres + 1.0));
  // A sleeper at 1 m, with no longer path, needs 4 / 343 * 48000, rounded up to 560 samples, plus
  // 18 for the filter: 578.
  historyLength_ = static_cast<std::size_t>(std::ceil(farthest / kSpeedOfSound * kSampleRate)) + kTaps + 2;
  history_.assign(historyLength_, 0.0f);
}

std::string SimulatedBedroom::description() const {
  return "simulated bedroom (" + (scenario_.name.empty() ? std::string("unnamed scenario") : scenario_.name) + ")";
}

void SimulatedBedroom::setMicrophoneSink(MicrophoneSink sink) { sink_ = std::move(sink); }

Status SimulatedBedroom::doOpen(Date, bool) {
  // Silences echoes of whatever was played before the engine was opened again.
  std::fill(history_.begin(), history_.end(), 0.0f);
  return {};
}

double SimulatedBedroom::breathingPhase(TimeInterval offset, SleepStage stage) const {
  const Noise jitter(scenario_.seed, 20);
  // At 15 breaths a minute, 4 s make one full turn of 2 pi before the wander is added.
  return 2 * M_PI * scenario_.breathing.ratePerMinute / 60.0 * offset +
         stageIrregularity(stage) * jitter.smooth(offset, 8.0);
}

std::vector<SimulatedBedroom::Scatterer> SimulatedBedroom::sleeperAt(TimeInterval offset) const {
  const SleepStage stage = scenario_.stageAt(offset);
  // Half the depth to either side: 10 mm in REM sleep moves the chest by 0.5 * 10 * 0.7 = 3.5 mm
  // each way.
  const double breath = 0.5 * scenario_.breathing.depthMillimetres / 1000.0 * stageDepth(stage) *
                        std::sin(breathingPhase(offset, stage));
  // Posture: settled after every finished movement, moving towards the next during one.
  const auto& movements = scenario_.movements;
  // Needs the movements sorted by start time. One that starts exactly at this offset counts as
  // begun.
  const auto after = std::upper_bound(movements.begin(), movements.end(), offset,
                                      [](double t, const scenario::Movement& m) { return t < m.at; });
  const std::size_t started = static_cast<std::size_t>(after - movements.begin());  // movements begun by now
  std::vector<Scatterer> scatterers;
  scatterers.reserve(parts_.size());
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    double distance = scenario_.bedroom.sleeperDistanceMetres + parts_[k].offsetMetres + parts_[k].breathing * breath;
    double gainFactor = 1.0;
    double handGain = 0;
    double postureD = 0, postureG = 0;
    if (started > 0) {
      const std::size_t last = started - 1;
      const auto& m = movements[last];
      const double before_d = last > 0 ? postureDistance_[last - 1][k] : 0.0;
      const double before_g = last > 0 ? postureGain_[last - 1][k] : 0.0;
      // A movement begun at 100 s and lasting 4 s is a quarter done at 101 s. Past its end the
      // value stays at 1, which holds the new posture until the next movement.
      const double progress = std::clamp((offset - m.at) / m.duration, 0.0, 1.0);
      postureD = before_d + progress * (postureDistance_[last][k] - before_d);
      postureG = before_g + progress * (postureGain_[last][k] - before_g);
    }
    distance += postureD;
    gainFactor *= 1.0 + postureG;
    for (std::size_t j = started; j-- > 0;) {
      const auto& m = movements[j];
      if (m.end() + 3600 < offset) break;  // movements are short; nothing older is still under way
      if (offset >= m.end()) continue;
      // Half a sine, zero at both ends, so the shaking starts and stops without a jump in distance
      // or gain.
      const double envelope = std::sin(M_PI * (offset - m.at) / m.duration);
      // Each movement has 16 noise streams, eight for shaking and eight for flicker, so the part
      // count must not exceed eight. Starting at 100 keeps them clear of streams 1, 2, 10 and 20
      // used elsewhere.
      const Noise shake(scenario_.seed, 100 + j * 16 + k);
      const Noise flicker(scenario_.seed, 100 + j * 16 + 8 + k);
      distance += m.strength * 0.10 * envelope * shake.smooth(offset, 0.35);
      gainFactor *= 1.0 + m.strength * 0.8 * envelope * flicker.smooth(offset, 0.25);
      // A part with zero gain of its own is the hand: it reflects during a movement and otherwise
      // returns gain 0, which addPath skips.
      if (parts_[k].gain == 0) handGain += m.strength * 3.0 * envelope * std::abs(flicker.smooth(offset, 0.8));
    }
    // A negative factor would flip the echo's sign, so it stops at silence.
    const double gain = parts_[k].gain == 0 ? handGain : parts_[k].gain * std::max(gainFactor, 0.0);
    scatterers.push_back({std::max(distance, 0.05), scenario_.bedroom.sleeperEchoGain * gain});
  }
  return scatterers;
}

void SimulatedBedroom::doRender(Date time, std::span<const float> speaker, std::span<float> microphone) {
  const std::size_t n = microphone.size();
  const TimeInterval start = scenario_.offsetOf(time);
  // The speaker's history followed by this cycle.
  std::vector<float> signal(historyLength_ + n, 0.0f);
  std::copy(history_.begin(), history_.end(), signal.begin());
  // Speaker sample i lands at historyLength_ + i, level with microphone sample i. Missing speaker
  // samples stay zero and surplus ones are dropped.
  std::copy(speaker.begin(), speaker.begin() + static_cast<std::ptrdiff_t>(std::min(n, speaker.size())),
            signal.begin() + static_cast<std::ptrdiff_t>(historyLength_));
  const bool sounding = std::any_of(signal.begin(), signal.end(), [](float s) { return s != 0.0f; });

  std::fill(microphone.begin(), microphone.end(), 0.0f);
  if (sounding) {
    const auto& table = sincTable();
    // Running count of sounding samples, so that stretches of silence cost nothing.
    std::vector<std::uint32_t> soundingBefore(signal.size() + 1, 0);
    for (std::size_t j = 0; j < signal.size(); ++j) soundingBefore[j + 1] = soundingBefore[j] + (signal[j] != 0.0f);
    // Adds one path to samples from..to. With a history of 578 and a delay of 20.25, sample 0
    // reads position 557.75: k is 557, the fraction 0.75 picks row 384, and the taps cover 550 to
    // 565.
    const auto addPath = [&](std::size_t from, std::size_t to, double delaySamples, double gain) {
      if (gain == 0) return;
      // Keeps the taps inside the signal: at least 8 samples of delay so they don't reach past the
      // current sample, and few enough not to start before the history. Paths under about 57 mm in
      // total therefore sound as if they were that long.
      delaySamples = std::clamp(delaySamples, static_cast<double>(kHalf), static_cast<double>(historyLength_ - kHalf - 1));
      for (std::size_t i = from; i < to; ++i) {
        const double position = static_cast<double>(historyLength_ + i) - delaySamples;
        const auto k = static_cast<std::size_t>(position);
        // Equal counts mean that all 16 samples under the taps are zero.
        if (soundingBefore[k + kHalf + 1] == soundingBefore[k - (kHalf - 1)]) continue;
        const double fraction = position - static_cast<double>(k);
        const auto& taps = table[static_cast<std::size_t>(std::lround(fraction * kPhases))];
        const float* x = &signal[k - (kHalf - 1)];
        float sum = 0;
        for (int j = 0; j < kTaps; ++j) sum += x[j] * taps[static_cast<std::size_t>(j)];
        microphone[i] += static_cast<float>(gain) * sum;
      }
    };
    const auto& room = scenario_.bedroom;
    addPath(0, n, room.speakerToMicrophoneMetres / kSpeedOfSound * kSampleRate, 1.0);
    for (const auto& reflection : room.reflections) {
      addPath(0, n, 2 * reflection.distanceMetres / kSpeedOfSound * kSampleRate, reflection.gain);
    }
    for (std::size_t from = 0; from < n; from += kBlock) {
      const std::size_t to = std::min(n, from + kBlock);
      // The body is held still for a block of 32 samples, about 0.7 ms, at its position in the
      // middle of the block.
      const TimeInterval offset = start + (static_cast<double>(from + to) / 2) / kSampleRate;
      for (const Scatterer& part : sleeperAt(offset)) {
        addPath(from, to, 2 * part.distanceMetres / kSpeedOfSound * kSampleRate, part.gain);
      }
    }
  }

  // Noise, and the rustle of a moving body.
  const Noise hiss(scenario_.seed, 1);
  const Noise rustle(scenario_.seed, 2);
  const auto& normals = normalTable();
  // Decibels to amplitude: -60 dB gives a deviation of 0.001.
  const double hissLevel = std::pow(10.0, scenario_.bedroom.noiseLevelDb / 20.0);
  // Indexing noise by scenario time rather than by cycle makes the result independent of the cycle
  // length.
  const std::uint64_t first = sampleIndex(start);
  const auto moving = scenario_.movementsBetween(start, start + static_cast<double>(n) / kSampleRate);
  for (std::size_t i = 0; i < n; ++i) {
    double value = hissLevel * static_cast<double>(normals[hiss.bits(first + i) & (kNormals - 1)]);
    if (!moving.empty()) {
      const double t = start + static_cast<double>(i) / kSampleRate;
      for (const auto& m : moving) {
        // The end is exclusive, matching sleeperAt, where a movement stops shaking at end().
        if (t < m.at || t >= m.end()) continue;
        value += kRustleLevel * m.strength * std::sin(M_PI * (t - m.at) / m.duration) *
                 static_cast<double>(normals[rustle.bits(first + i) & (kNormals - 1)]);
      }
    }
    microphone[i] += static_cast<float>(value);
  }

  // Keeps the newest historyLength_ samples. When a cycle is shorter than the history, part of the
  // old history slides along with it.
  std::copy(signal.end() - static_cast<std::ptrdiff_t>(historyLength_), signal.end(), history_.begin());
  // The sink sees the finished mix through a view of the caller's buffer, so it must copy what it
  // wants to keep.
  if (sink_) sink_(time, microphone);
}

}  // namespace platform::audio
