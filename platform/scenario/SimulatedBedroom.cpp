#include "platform/scenario/SimulatedBedroom.h"

#include "platform/audio/AudioSession.h"
#include "platform/base/Clones.h"
#include "platform/scenario/Noise.h"
#include "platform/scenario/Sine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#define NT_VECTOR_DRAWS 1
#endif

namespace platform::scenario {
namespace {

[[maybe_unused]] const bool registeredAsDefault = [] {
  audio::setDefaultAudioBackendFactory([] { return std::make_shared<SimulatedBedroom>(); });
  return true;
}();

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
// Sounding samples closer than a filter's length belong to one run, so a filter window never
// touches two runs.
constexpr std::size_t kRunGap = kTaps;
// Runs up to this length are remembered with their filtered copies (a chirp is a few hundred samples).
constexpr std::size_t kLongestFilteredRun = 2048;
// Remembered runs: a chirp or two at a few volumes.
constexpr std::size_t kFilteredRuns = 4;
using Taps = std::array<float, kTaps>;

const std::array<Taps, kPhases + 1>& sincTable() {
  static const auto table = [] {
    std::array<Taps, kPhases + 1> t{};
    for (int p = 0; p <= kPhases; ++p) {
      const double fraction = static_cast<double>(p) / kPhases;
      double sum = 0;
      for (int j = 0; j < kTaps; ++j) {
        const double x = (j - (kHalf - 1)) - fraction;  // taps at k-7 .. k+8
        const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        const double w = 0.42 + 0.5 * std::cos(M_PI * x / kHalf) + 0.08 * std::cos(2 * M_PI * x / kHalf);  // Blackman
        t[p][j] = static_cast<float>(sinc * std::max(0.0, w));
        sum += static_cast<double>(t[p][j]);
      }
      for (auto& v : t[p]) v = static_cast<float>(static_cast<double>(v) / sum);  // unit gain at low frequencies
    }
    return t;
  }();
  return table;
}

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

// Normal deviates drawn once, scaled to a mean square of exactly 1; the noise picks among them by
// 12 bits of the counter-based generator, which keeps it reproducible and cheap (the table stays in
// the fastest cache, and 2^12 values picked at random repeat nothing audible).
constexpr int kNormalBits = 12;
constexpr std::size_t kNormals = std::size_t{1} << kNormalBits;
constexpr std::uint64_t kNormalMask = kNormals - 1;
constexpr std::uint64_t kNormalsPerDraw = 64 / kNormalBits;  // from one 64-bit draw
const std::vector<float>& normalTable() {
  static const std::vector<float> table = [] {
    std::vector<double> drawn(kNormals);
    const Noise source(0x5eed, 99);
    double square = 0;
    for (std::size_t i = 0; i < kNormals; ++i) {
      drawn[i] = source.gaussian(i);
      square += drawn[i] * drawn[i];
    }
    const double scale = 1.0 / std::sqrt(square / kNormals);
    std::vector<float> t(kNormals);
    for (std::size_t i = 0; i < kNormals; ++i) t[i] = static_cast<float>(drawn[i] * scale);
    return t;
  }();
  return table;
}

// The normal deviate of sample `index`: kNormalsPerDraw consecutive samples share one draw.
std::uint64_t normalIndex(const Noise& noise, std::uint64_t index) {
  return (noise.bits(index / kNormalsPerDraw) >> (kNormalBits * (index % kNormalsPerDraw))) & kNormalMask;
}

// Consecutive draws of a `Noise`, several at a time in vector registers where the processor has
// them: the same bits as `Noise::bits`, from its key (recovered by inverting the finaliser).
class NoiseDraws {
 public:
  explicit NoiseDraws(const Noise& noise) : noise_(noise), key_(unmix(noise.bits(0)) ^ scenario::detail::mixBits(0)) {
#ifdef NT_VECTOR_DRAWS
    vector_ = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    if (vector_) {
      // Guards against a generator that no longer matches this copy of its finaliser.
      std::uint64_t four[4];
      fillFours(1000, 4, four);
      for (std::uint64_t k = 0; k < 4; ++k) vector_ = vector_ && four[k] == noise.bits(1000 + k);
    }
#endif
  }
  // Draws `index` .. `index + count - 1`.
  void fill(std::uint64_t index, std::size_t count, std::uint64_t* out) const {
    std::size_t k = 0;
#ifdef NT_VECTOR_DRAWS
    if (vector_) k = fillFours(index, count, out);
#endif
    for (; k < count; ++k) out[k] = noise_.bits(index + k);
  }
  // Writes the table's values picked by draws `index` .. `index + count - 1`, kNormalsPerDraw
  // samples from each (field f of a draw for its f-th sample); returns how many draws it used.
  std::size_t spread(std::uint64_t index, std::size_t count, const float* level, float* out) const {
#ifdef NT_VECTOR_DRAWS
    if (vector_) return spreadEights(index, count, level, out);
#endif
    (void)index, (void)count, (void)level, (void)out;
    return 0;
  }

 private:
  static constexpr std::uint64_t inverse(std::uint64_t odd) {
    std::uint64_t x = odd;  // Newton's iteration doubles the correct low bits each step
    for (int k = 0; k < 6; ++k) x *= 2 - odd * x;
    return x;
  }
  static constexpr std::uint64_t unshift(std::uint64_t z, int by) {
    std::uint64_t x = z;
    for (int s = by; s < 64; s += by) x ^= z >> s;
    return x;
  }
  static constexpr std::uint64_t unmix(std::uint64_t z) {
    z = unshift(z, 31) * inverse(0x94D049BB133111EBull);
    z = unshift(z, 27) * inverse(0xBF58476D1CE4E5B9ull);
    return unshift(z, 30) - 0x9E3779B97F4A7C15ull;
  }
#ifdef NT_VECTOR_DRAWS
  __attribute__((target("avx2"))) static __m256i times(__m256i a, std::uint64_t c) {
    // The low 64 bits of a * c: low(a) * low(c) in full, plus the sum of the cross products'
    // low halves in the high half. One 32-bit multiply gives both cross products (a against c
    // with its halves swapped).
    const __m256i low = _mm256_set1_epi64x(static_cast<long long>(c & 0xffffffffu));
    const __m256i swapped = _mm256_set1_epi64x(static_cast<long long>((c >> 32) | (c << 32)));
    const __m256i highHalves = _mm256_set1_epi64x(static_cast<long long>(0xffffffff00000000ull));
    const __m256i cross = _mm256_mullo_epi32(a, swapped);
    const __m256i sum = _mm256_add_epi64(_mm256_slli_epi64(cross, 32), _mm256_and_si256(cross, highHalves));
    return _mm256_add_epi64(_mm256_mul_epu32(a, low), sum);
  }
  __attribute__((target("avx2"))) static __m256i mix(__m256i z) {
    z = _mm256_add_epi64(z, _mm256_set1_epi64x(static_cast<long long>(0x9E3779B97F4A7C15ull)));
    z = times(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), 0xBF58476D1CE4E5B9ull);
    z = times(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), 0x94D049BB133111EBull);
    return _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
  }
  // Fills whole fours; returns how many draws it wrote.
  __attribute__((target("avx2"))) std::size_t fillFours(std::uint64_t index, std::size_t count, std::uint64_t* out) const {
    const auto at = [index](std::uint64_t k) { return static_cast<long long>(index + k); };
    __m256i indices = _mm256_setr_epi64x(at(0), at(1), at(2), at(3));
    const __m256i key = _mm256_set1_epi64x(static_cast<long long>(key_));
    const __m256i four = _mm256_set1_epi64x(4);
    std::size_t k = 0;
    for (; k + 4 <= count; k += 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), mix(_mm256_xor_si256(key, mix(indices))));
      indices = _mm256_add_epi64(indices, four);
    }
    return k;
  }
  // The draws at four `indices`, which then move on by eight: a step's eight draws are two such
  // chains, independent of each other.
  __attribute__((target("avx2"))) __m256i drawsAt(__m256i& indices) const {
    const __m256i drawn = mix(_mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(key_)), mix(indices)));
    indices = _mm256_add_epi64(indices, _mm256_set1_epi64x(8));
    return drawn;
  }
  // The values at fields 0 .. 4 of `first` and then of `second`, in that order, two to a store.
  __attribute__((target("avx2,bmi"))) static void pickTen(const float* level, std::uint64_t first, std::uint64_t second,
                                                        float* out) {
    static_assert(kNormalsPerDraw == 5 && kNormalBits == 12);
    pickTwo(level, _bextr_u64(first, 0, 12), _bextr_u64(first, 12, 12), out);
    pickTwo(level, _bextr_u64(first, 24, 12), _bextr_u64(first, 36, 12), out + 2);
    pickTwo(level, _bextr_u64(first, 48, 12), _bextr_u64(second, 0, 12), out + 4);
    pickTwo(level, _bextr_u64(second, 12, 12), _bextr_u64(second, 24, 12), out + 6);
    pickTwo(level, _bextr_u64(second, 36, 12), _bextr_u64(second, 48, 12), out + 8);
  }
  __attribute__((target("avx2"))) static void pickTwo(const float* level, std::uint64_t i, std::uint64_t j, float* out) {
    // The values' bits, the second loaded straight into its lane: one store for the two.
    std::int32_t a, b;
    std::memcpy(&a, level + i, sizeof a);
    std::memcpy(&b, level + j, sizeof b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_insert_epi32(_mm_cvtsi32_si128(a), b, 1));
  }
  // Eight draws a step, mixed two steps before their samples are picked: the mixing's long chains
  // of vector multiplies then overlap the picks' loads and stores, which keeps the processor busy
  // on both. Returns how many draws it used.
  __attribute__((target("avx2,bmi"))) std::size_t spreadEights(std::uint64_t index, std::size_t count, const float* level,
                                                              float* out) const {
    constexpr std::size_t kStep = 8, kAhead = 2, kSlots = kAhead + 1;
    if (count < kStep) return 0;
    const auto at = [index](std::uint64_t k) { return static_cast<long long>(index + k); };
    __m256i low = _mm256_setr_epi64x(at(0), at(1), at(2), at(3));
    __m256i high = _mm256_setr_epi64x(at(4), at(5), at(6), at(7));
    alignas(32) std::uint64_t draws[kSlots][kStep];
    for (std::size_t s = 0; s < kAhead; ++s) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(draws[s]), drawsAt(low));
      _mm256_store_si256(reinterpret_cast<__m256i*>(draws[s] + 4), drawsAt(high));
    }
    std::size_t k = 0, slot = 0;
    for (; k + kStep <= count; k += kStep, out += kStep * kNormalsPerDraw) {
      const __m256i lowLater = drawsAt(low), highLater = drawsAt(high);
      // Each draw read once into a register, rather than again by each of its fields.
      const volatile std::uint64_t* these = draws[slot];
      for (std::size_t j = 0; j < kStep; j += 2) pickTen(level, these[j], these[j + 1], out + j * kNormalsPerDraw);
      const std::size_t later = (slot + kAhead) % kSlots;
      _mm256_store_si256(reinterpret_cast<__m256i*>(draws[later]), lowLater);
      _mm256_store_si256(reinterpret_cast<__m256i*>(draws[later] + 4), highLater);
      slot = (slot + 1) % kSlots;
    }
    return k;
  }
#endif

  Noise noise_;
  std::uint64_t key_;
  bool vector_ = false;
};

std::uint64_t sampleIndex(TimeInterval offset) {
  return static_cast<std::uint64_t>(std::llround(offset * SimulatedBedroom::kSampleRate) + (std::int64_t{1} << 40));
}

// The run filtered at window position m: the window covers run samples m - 15 .. m, zero outside
// the run (m in [0, length + kTaps - 1)). Summed in tap order from zero, as a sample-by-sample
// filter over the whole signal sums it.
float filteredAt(const float* run, std::ptrdiff_t length, const Taps& taps, std::ptrdiff_t m) {
  const std::ptrdiff_t firstTap = std::max<std::ptrdiff_t>(0, kTaps - 1 - m);
  const std::ptrdiff_t endTap = std::min<std::ptrdiff_t>(kTaps, length + kTaps - 1 - m);
  float sum = 0;
  for (std::ptrdiff_t j = firstTap; j < endTap; ++j) sum += run[m - (kTaps - 1) + j] * taps[static_cast<std::size_t>(j)];
  return sum;
}

}  // namespace

// A run of the speaker's samples and, once it was heard twice, its filtered copies for every
// fractional delay (each filled in on first use).
struct SimulatedBedroom::FilteredRun {
  std::vector<float> samples;
  std::vector<float> table;  // kPhases + 1 rows of samples.size() + kTaps - 1
  std::vector<char> ready;  // per row: filled in
  std::uint64_t heardInCycle = 0;

  std::size_t rowLength() const { return samples.size() + kTaps - 1; }
  const float* row(std::size_t phase) {
    if (table.empty()) {
      table.assign((kPhases + 1) * rowLength(), 0.0f);
      ready.assign(kPhases + 1, 0);
    }
    float* out = table.data() + phase * rowLength();
    if (!ready[phase]) {
      const auto& taps = sincTable()[phase];
      const auto length = static_cast<std::ptrdiff_t>(samples.size());
      for (std::size_t m = 0; m < rowLength(); ++m) {
        out[m] = filteredAt(samples.data(), length, taps, static_cast<std::ptrdiff_t>(m));
      }
      ready[phase] = 1;
    }
    return out;
  }
};

SimulatedBedroom::SimulatedBedroom(scenario::Scenario scenario) : scenario_(std::move(scenario)) {
  // Chest, head, arm, legs; and a hand that reflects only while it moves (towards the phone).
  parts_ = {{{0.0, 1.0, 1.0}, {-0.10, 0.5, 0.3}, {0.12, 0.35, 0.2}, {0.45, 0.25, 0.0}, {-0.20, 0.0, 0.0}}};
  const Noise posture(scenario_.seed, 10);
  std::array<double, kParts> distance{}, gain{};
  std::array<double, kParts> farthestPosture{};
  for (std::size_t m = 0; m < scenario_.movements.size(); ++m) {
    const double strength = scenario_.movements[m].strength;
    for (std::size_t k = 0; k < parts_.size(); ++k) {
      const std::uint64_t index = m * 16 + k * 2;
      distance[k] += strength * 0.03 * (2 * posture.uniform(index) - 1);
      gain[k] = std::clamp(gain[k] + strength * 0.3 * (2 * posture.uniform(index + 1) - 1), -0.6, 0.6);
      farthestPosture[k] = std::max(farthestPosture[k], std::abs(distance[k]));
    }
    postureDistance_.push_back(distance);
    postureGain_.push_back(gain);
  }
  double farthest = scenario_.bedroom.speakerToMicrophoneMetres;
  for (const auto& reflection : scenario_.bedroom.reflections) farthest = std::max(farthest, 2 * reflection.distanceMetres);
  farthest = std::max(farthest, 2 * (scenario_.bedroom.sleeperDistanceMetres + 1.0));
  historyLength_ = static_cast<std::size_t>(std::ceil(farthest / kSpeedOfSound * kSampleRate)) + kTaps + 2;
  history_.assign(historyLength_, 0.0f);
  const double hissLevel = std::pow(10.0, scenario_.bedroom.noiseLevelDb / 20.0);
  hiss_.resize(kNormals);
  for (std::size_t i = 0; i < kNormals; ++i) hiss_[i] = static_cast<float>(hissLevel * static_cast<double>(normalTable()[i]));

  // How far the sleeper's parts can be: posture, breathing, and the shaking of every movement that
  // can be under way at once (movements sorted by start: the latest begun overlaps all the others).
  double shaking = 0;
  {
    std::vector<std::pair<double, double>> changes;  // (time, strength change), starts before ends
    for (const auto& m : scenario_.movements) {
      changes.emplace_back(m.at, std::abs(m.strength));
      changes.emplace_back(m.end(), -std::abs(m.strength));
    }
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    double underWay = 0;
    for (const auto& change : changes) shaking = std::max(shaking, underWay += change.second);
  }
  const double breath = 0.5 * std::abs(scenario_.breathing.depthMillimetres) / 1000.0 * 1.2;  // deepest stage
  double reach = 0.05;
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    reach = std::max(reach, scenario_.bedroom.sleeperDistanceMetres + parts_[k].offsetMetres +
                                parts_[k].breathing * breath + farthestPosture[k] + 0.10 * shaking);
  }
  const double lowest = static_cast<double>(kHalf), highest = static_cast<double>(historyLength_ - kHalf - 1);
  sleeperDelayMin_ = std::clamp(2 * 0.05 / kSpeedOfSound * kSampleRate, lowest, highest);
  sleeperDelayMax_ = std::clamp(2 * reach / kSpeedOfSound * kSampleRate * (1 + 1e-9) + 1, lowest, highest);
}

SimulatedBedroom::~SimulatedBedroom() = default;

std::string SimulatedBedroom::description() const {
  return "simulated bedroom (" + (scenario_.name.empty() ? std::string("unnamed scenario") : scenario_.name) + ")";
}

void SimulatedBedroom::setMicrophoneSink(MicrophoneSink sink) { sink_ = std::move(sink); }

Status SimulatedBedroom::doOpen(Date, bool) {
  history_.assign(historyLength_, 0.0f);
  historySilent_ = true;
  return {};
}

void SimulatedBedroom::lookUpStage(TimeInterval offset, Lookup& lookup) const {
  constexpr double kForever = std::numeric_limits<double>::infinity();
  if (!(offset >= lookup.stageFrom && offset < lookup.stageUntil)) {
    // The span of `stageAt`'s answer around `offset`.
    const auto& spans = scenario_.hypnogram;
    lookup.stage = scenario_.stageAt(offset);
    if (spans.empty()) {
      lookup.stageFrom = -kForever, lookup.stageUntil = kForever;
    } else if (offset < 0) {
      lookup.stageFrom = -kForever, lookup.stageUntil = 0;
    } else if (offset >= scenario_.duration) {
      lookup.stageFrom = scenario_.duration, lookup.stageUntil = kForever;
    } else {
      const auto next = std::upper_bound(spans.begin(), spans.end(), offset,
                                         [](TimeInterval t, const scenario::StageSpan& span) { return t < span.at; });
      lookup.stageFrom = next == spans.begin() ? 0.0 : std::prev(next)->at;
      lookup.stageUntil = next == spans.end() ? scenario_.duration : std::min(next->at, scenario_.duration);
    }
  }
}

void SimulatedBedroom::breathing(std::span<const TimeInterval> offsets, scenario::SmoothNoise& jitter, Lookup& lookup,
                                 double* breath) const {
  const double rate = 2 * M_PI * scenario_.breathing.ratePerMinute / 60.0;
  const double depth = 0.5 * scenario_.breathing.depthMillimetres / 1000.0;
  std::size_t b = 0;
  // Four at a time: the curve's cosines and the phases' sines side by side.
  for (; b + 4 <= offsets.size(); b += 4) {
    const TimeInterval* at = offsets.data() + b;
    double irregularity[4], stageFactor[4], wander[4], phase[4], wave[4];
    for (std::size_t j = 0; j < 4; ++j) {
      lookUpStage(at[j], lookup);
      irregularity[j] = stageIrregularity(lookup.stage);
      stageFactor[j] = stageDepth(lookup.stage);
    }
    jitter.at4(at, wander);
    for (std::size_t j = 0; j < 4; ++j) phase[j] = rate * at[j] + irregularity[j] * wander[j];
    sine4(phase, wave);
    for (std::size_t j = 0; j < 4; ++j) breath[b + j] = depth * stageFactor[j] * wave[j];
  }
  for (; b < offsets.size(); ++b) {
    lookUpStage(offsets[b], lookup);
    const double phase = rate * offsets[b] + stageIrregularity(lookup.stage) * jitter.at(offsets[b]);
    breath[b] = depth * stageDepth(lookup.stage) * sine(phase);
  }
}

SimulatedBedroom::Sleeper SimulatedBedroom::sleeperWith(TimeInterval offset, double breath, Lookup& lookup) const {
  constexpr double kForever = std::numeric_limits<double>::infinity();
  // Posture: settled after every finished movement, moving towards the next during one.
  const auto& movements = scenario_.movements;
  if (!(offset >= lookup.startedFrom && offset < lookup.startedUntil)) {
    const auto after = std::upper_bound(movements.begin(), movements.end(), offset,
                                        [](double t, const scenario::Movement& m) { return t < m.at; });
    lookup.started = static_cast<std::size_t>(after - movements.begin());
    lookup.startedFrom = after == movements.begin() ? -kForever : std::prev(after)->at;
    lookup.startedUntil = after == movements.end() ? kForever : after->at;
  }
  const std::size_t started = lookup.started;  // movements begun by now
  const double progress = started > 0 ? std::clamp((offset - movements[started - 1].at) / movements[started - 1].duration, 0.0, 1.0) : 0.0;
  // The movements under way, latest first, and their envelopes: the same for every part.
  auto& underWay = lookup.underWay;
  underWay.clear();
  for (std::size_t j = started; j-- > 0;) {
    const auto& m = movements[j];
    if (m.end() + 3600 < offset) break;  // movements are short; nothing older is still under way
    if (offset >= m.end()) continue;
    underWay.emplace_back(j, sine(M_PI * (offset - m.at) / m.duration));
  }
  Sleeper scatterers;
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    double distance = scenario_.bedroom.sleeperDistanceMetres + parts_[k].offsetMetres + parts_[k].breathing * breath;
    double gainFactor = 1.0;
    double handGain = 0;
    double postureD = 0, postureG = 0;
    if (started > 0) {
      const std::size_t last = started - 1;
      const double before_d = last > 0 ? postureDistance_[last - 1][k] : 0.0;
      const double before_g = last > 0 ? postureGain_[last - 1][k] : 0.0;
      postureD = before_d + progress * (postureDistance_[last][k] - before_d);
      postureG = before_g + progress * (postureGain_[last][k] - before_g);
    }
    distance += postureD;
    gainFactor *= 1.0 + postureG;
    for (const auto& [j, envelope] : underWay) {
      const auto& m = movements[j];
      const Noise shake(scenario_.seed, 100 + j * 16 + k);
      const Noise flicker(scenario_.seed, 100 + j * 16 + 8 + k);
      distance += m.strength * 0.10 * envelope * shake.smooth(offset, 0.35);
      gainFactor *= 1.0 + m.strength * 0.8 * envelope * flicker.smooth(offset, 0.25);
      if (parts_[k].gain == 0) handGain += m.strength * 3.0 * envelope * std::abs(flicker.smooth(offset, 0.8));
    }
    const double gain = parts_[k].gain == 0 ? handGain : parts_[k].gain * std::max(gainFactor, 0.0);
    scatterers[k] = {std::max(distance, 0.05), scenario_.bedroom.sleeperEchoGain * gain};
  }
  return scatterers;
}

void SimulatedBedroom::settledDelays(TimeInterval before, double& lowest, double& highest) const {
  // Every movement begun before `before` is over: each part that reflects stays within its share
  // of the deepest breath around its settled posture (a sample of margin either way), and the hand
  // reflects nothing.
  const auto& movements = scenario_.movements;
  const auto started = static_cast<std::size_t>(
      std::lower_bound(movements.begin(), movements.end(), before,
                       [](const scenario::Movement& m, double t) { return m.at < t; }) -
      movements.begin());
  const double breath = 0.5 * std::abs(scenario_.breathing.depthMillimetres) / 1000.0 * 1.2;  // deepest stage
  double nearest = std::numeric_limits<double>::infinity(), farthest = -nearest;
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    if (parts_[k].gain == 0) continue;
    const double centre = scenario_.bedroom.sleeperDistanceMetres + parts_[k].offsetMetres +
                          (started > 0 ? postureDistance_[started - 1][k] : 0.0);
    const double travel = std::abs(parts_[k].breathing) * breath;
    nearest = std::min(nearest, std::max(centre - travel, 0.05));
    farthest = std::max(farthest, std::max(centre + travel, 0.05));
  }
  if (!(nearest <= farthest)) return;
  const double low = 2 * nearest / kSpeedOfSound * kSampleRate - 1, high = 2 * farthest / kSpeedOfSound * kSampleRate + 1;
  if (low > lowest && low <= highest) lowest = low;
  if (high < highest && high >= lowest) highest = high;
}

std::vector<SimulatedBedroom::Scatterer> SimulatedBedroom::sleeperAt(TimeInterval offset) const {
  scenario::SmoothNoise jitter(Noise(scenario_.seed, 20), 8.0);
  Lookup lookup;
  double breath;
  breathing({&offset, 1}, jitter, lookup, &breath);
  const Sleeper sleeper = sleeperWith(offset, breath, lookup);
  return {sleeper.begin(), sleeper.end()};
}

namespace {

// The first sample from `i` that may sound (its bits but the sign not all clear), or the last
// whole group of 32 before `size`: silence is skipped 32 samples at a time.
#ifdef NT_VECTOR_DRAWS
__attribute__((target("avx2"))) std::size_t skipSilenceAvx2(const float* x, std::size_t i, std::size_t size) {
  const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
  for (; i + 32 <= size; i += 32) {
    const auto at = [x, i](std::size_t k) { return reinterpret_cast<const __m256i*>(x + i + k); };
    const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at(0)), _mm256_loadu_si256(at(8))),
                                        _mm256_or_si256(_mm256_loadu_si256(at(16)), _mm256_loadu_si256(at(24))));
    if (!_mm256_testz_si256(any, magnitude)) break;
  }
  return i;
}
#endif

// True when every sample is +0 to the bit.
#ifdef NT_VECTOR_DRAWS
__attribute__((target("avx2"))) bool allZeroBitsAvx2(const float* x, std::size_t size) {
  std::size_t i = 0;
  __m256i any = _mm256_setzero_si256();
  // Sixty-four at a time, so that a sounding buffer is told after its first sounding stretch.
  for (; i + 64 <= size; i += 64) {
    const auto at = [x, i](std::size_t k) { return reinterpret_cast<const __m256i*>(x + i + k); };
    const __m256i low = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at(0)), _mm256_loadu_si256(at(8))),
                                        _mm256_or_si256(_mm256_loadu_si256(at(16)), _mm256_loadu_si256(at(24))));
    const __m256i high = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at(32)), _mm256_loadu_si256(at(40))),
                                         _mm256_or_si256(_mm256_loadu_si256(at(48)), _mm256_loadu_si256(at(56))));
    const __m256i group = _mm256_or_si256(low, high);
    if (!_mm256_testz_si256(group, group)) return false;
  }
  for (; i + 8 <= size; i += 8) any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)));
  std::uint32_t rest = 0;
  for (; i < size; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    rest |= bits;
  }
  return _mm256_testz_si256(any, any) && rest == 0;
}
#endif

bool allZeroBits(const float* x, std::size_t size) {
#ifdef NT_VECTOR_DRAWS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return allZeroBitsAvx2(x, size);
#endif
  std::uint32_t any = 0;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    any |= bits;
  }
  return any == 0;
}

std::size_t skipSilence(const float* x, std::size_t i, std::size_t size) {
#ifdef NT_VECTOR_DRAWS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return skipSilenceAvx2(x, i, size);
#endif
  (void)x, (void)size;
  return i;
}

}  // namespace

void SimulatedBedroom::findRuns(const float* cycle, std::size_t sounding) {
  runs_.clear();
  appendRuns(history_.data(), history_.size(), 0);
  const std::size_t inHistory = runs_.size();
  appendRuns(cycle, sounding, historyLength_);
  // The history's last run and the cycle's first are one run when no gap of a filter's length
  // parts them.
  if (inHistory > 0 && inHistory < runs_.size() && runs_[inHistory].begin - (runs_[inHistory - 1].end - 1) < kRunGap) {
    runs_[inHistory - 1].end = runs_[inHistory].end;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(inHistory));
  }
}

void SimulatedBedroom::appendRuns(const float* x, std::size_t size, std::size_t offset) {
  std::size_t i = 0;
  // Sixteen samples of silence (either zero) at once: their bits but the signs are all clear.
  using Bits = std::uint32_t __attribute__((vector_size(16)));
  const auto silent16 = [](const float* at) {
    Bits b[4];
    std::memcpy(b, at, sizeof b);
    const Bits any = ((b[0] | b[1]) | (b[2] | b[3])) << 1;
    return (any[0] | any[1] | any[2] | any[3]) == 0;
  };
  const auto sounding = [x](std::size_t at) {
    std::uint32_t bits;
    std::memcpy(&bits, x + at, sizeof bits);
    return (bits << 1) != 0;
  };
  while (i < size) {
    i = skipSilence(x, i, size);
    while (i + 16 <= size && silent16(x + i)) i += 16;
    while (i < size && !sounding(i)) ++i;
    if (i == size) break;
    const std::size_t begin = i;
    std::size_t last = i;
    for (; i < size && i - last < kRunGap; ++i) {
      if (sounding(i)) last = i;
    }
    runs_.push_back({offset + begin, offset + last + 1});
    i = last + 1;
  }
}

SimulatedBedroom::FilteredRun* SimulatedBedroom::filteredRun(const Run& run, const float* samples, std::size_t signalSize) {
  const std::size_t length = run.end - run.begin;
  // Runs cut off by either end of the signal are heard whole in another cycle.
  if (run.begin == 0 || run.end == signalSize || length > kLongestFilteredRun) return nullptr;
  for (std::size_t f = 0; f < filtered_.size(); ++f) {
    FilteredRun& known = *filtered_[f];
    if (known.samples.size() != length || std::memcmp(known.samples.data(), samples, length * sizeof(float)) != 0) continue;
    known.heardInCycle = cycle_;
    std::rotate(filtered_.begin(), filtered_.begin() + static_cast<std::ptrdiff_t>(f),
                filtered_.begin() + static_cast<std::ptrdiff_t>(f) + 1);
    return &known;
  }
  // Heard for the first time: filtered sample by sample, and remembered in case it comes again
  // (unless every remembered run was heard in this cycle too).
  if (filtered_.size() == kFilteredRuns) {
    if (filtered_.back()->heardInCycle == cycle_) return nullptr;
    filtered_.pop_back();
  }
  auto heard = std::make_unique<FilteredRun>();
  heard->samples.assign(samples, samples + length);
  heard->heardInCycle = cycle_;
  filtered_.insert(filtered_.begin(), std::move(heard));
  return nullptr;
}

namespace {

// out[i] += gain * row[i] for i in [0, size).
NT_AVX2_CLONES
void addScaled(float* out, const float* row, float gain, std::ptrdiff_t size) {
  for (std::ptrdiff_t i = 0; i < size; ++i) out[i] += gain * row[i];
}

// A movement's rustle: the sample at `start` + i / rate adds level * sin(pi * (t - at) / duration)
// * normals[i]. Four samples' sines at once; the rest one by one, with the same bits.
struct Rustle {
  double start, at, duration, level;
};

NT_AVX2_CLONES
void addRustle(const Rustle& r, std::size_t from, std::size_t to, const float* normals, double* values) {
  const auto angle = [&r](std::size_t i) {
    return M_PI * ((r.start + static_cast<double>(i) / SimulatedBedroom::kSampleRate) - r.at) / r.duration;
  };
  std::size_t i = from;
  for (; i + 4 <= to; i += 4) {
    double x[4], s[4];
    for (std::size_t j = 0; j < 4; ++j) x[j] = angle(i + j);
    sine4(x, s);
    for (std::size_t j = 0; j < 4; ++j) values[i + j] += r.level * s[j] * static_cast<double>(normals[i + j]);
  }
  for (; i < to; ++i) values[i] += r.level * sine(angle(i)) * static_cast<double>(normals[i]);
}

}  // namespace

void SimulatedBedroom::planPath(const Path& path, std::size_t from, std::size_t to, std::size_t firstRun, std::size_t endRun) {
  if (path.gain == 0) return;
  const double delay = std::clamp(path.delaySamples, static_cast<double>(kHalf), static_cast<double>(historyLength_ - kHalf - 1));
  // Output i reads the signal around k0 + (i - from), between two samples by `fraction`.
  const double position = static_cast<double>(historyLength_ + from) - delay;
  const auto k0 = static_cast<std::ptrdiff_t>(position);
  // Rounded half away from zero, as lround would (the scaled fraction is in [0, kPhases)).
  const double scaled = (position - static_cast<double>(k0)) * kPhases;
  auto phase = static_cast<std::size_t>(scaled);
  if (scaled - static_cast<double>(phase) >= 0.5) ++phase;
  const auto gain = static_cast<float>(path.gain);
  const auto first = static_cast<std::ptrdiff_t>(from), end = static_cast<std::ptrdiff_t>(to);
  for (std::size_t r = firstRun; r < std::min(endRun, runs_.size()); ++r) {
    const auto begin = static_cast<std::ptrdiff_t>(runs_[r].begin);
    const auto length = static_cast<std::ptrdiff_t>(runs_[r].end) - begin;
    // The outputs whose window [k - 7, k + 8] touches the run; m = k - begin + 8 is the run's window position.
    const std::ptrdiff_t lo = std::max(first, first + begin - kHalf - k0);
    const std::ptrdiff_t hi = std::min(end, first + begin + length + (kHalf - 1) - k0);
    if (lo >= hi) continue;
    const std::ptrdiff_t shift = k0 - first - begin + kHalf;  // m of output i is i + shift
    if (FilteredRun* filtered = runFilters_[r]) {
      // The rows of earlier volumes and delays have often left the nearer caches by now.
      const float* read = filtered->row(phase) + (lo + shift);
      constexpr std::ptrdiff_t kLine = 64 / sizeof(float);
      for (std::ptrdiff_t m = 0; m < hi - lo; m += kLine) __builtin_prefetch(read + m);
      __builtin_prefetch(read + (hi - lo - 1));
      adds_.push_back({read, lo, hi, 0, length, phase, gain, true});
    } else {
      adds_.push_back({runSamples_[r], lo, hi, shift, length, phase, gain, false});
    }
  }
}

void SimulatedBedroom::addPlanned(std::span<float> microphone) {
  float* out = microphone.data();
  for (const EchoAdd& add : adds_) {
    if (add.filtered) {
      addScaled(out + add.lo, add.read, add.gain, add.hi - add.lo);
    } else {
      const Taps& taps = sincTable()[add.phase];
      for (std::ptrdiff_t i = add.lo; i < add.hi; ++i) out[i] += add.gain * filteredAt(add.read, add.length, taps, i + add.shift);
    }
  }
  adds_.clear();
}

void SimulatedBedroom::doRender(Date time, std::span<const float> speaker, std::span<float> microphone) {
  const std::size_t n = microphone.size();
  const TimeInterval start = scenario_.offsetOf(time);
  // The echoes read the speaker's history followed by this cycle's samples, which are the
  // speaker's up to `sounding` and +0 after: the cycle's are read where the speaker left them.
  const std::size_t played = std::min(n, speaker.size());
  const bool silent = speakerKnownSilent() || allZeroBits(speaker.data(), played);
  const std::size_t sounding = silent ? 0 : played;
  // After a silent history, a silent cycle has no runs.
  const bool allSilent = silent && historySilent_;
  if (allSilent) {
    runs_.clear();
  } else {
    findRuns(speaker.data(), sounding);
  }
  ++cycle_;

  // Noise, and the rustle of a moving body; the sound paths add to it.
  const Noise hiss(scenario_.seed, 1);
  const auto& normals = normalTable();
  const double hissLevel = std::pow(10.0, scenario_.bedroom.noiseLevelDb / 20.0);
  const std::uint64_t first = sampleIndex(start);
  const TimeInterval end = start + static_cast<double>(n) / kSampleRate;
  bool moving = false;
  for (const auto& m : scenario_.movements) {
    if (m.at >= end) break;
    if (m.end() > start) {
      moving = true;
      break;
    }
  }
  float* out = microphone.data();
  if (!moving) {
    const float* level = hiss_.data();  // the normals at the hiss level
    const NoiseDraws hissDraws(hiss);
    const auto spread = [level](std::uint64_t draw, float* at) {
      static_assert(kNormalsPerDraw == 5);
      at[0] = level[draw & kNormalMask];
      at[1] = level[(draw >> kNormalBits) & kNormalMask];
      at[2] = level[(draw >> 2 * kNormalBits) & kNormalMask];
      at[3] = level[(draw >> 3 * kNormalBits) & kNormalMask];
      at[4] = level[(draw >> 4 * kNormalBits) & kNormalMask];
    };
    std::size_t i = 0;
    for (; i < n && (first + i) % kNormalsPerDraw != 0; ++i) out[i] = level[normalIndex(hiss, first + i)];
    std::uint64_t d = (first + i) / kNormalsPerDraw;
    {
      const std::size_t used = hissDraws.spread(d, (n - i) / kNormalsPerDraw, level, out + i);
      d += used;
      i += used * kNormalsPerDraw;
    }
    std::uint64_t draws[64];
    while (i + kNormalsPerDraw <= n) {
      const std::size_t count = std::min<std::size_t>(std::size(draws), (n - i) / kNormalsPerDraw);
      hissDraws.fill(d, count, draws);
      for (std::size_t k = 0; k < count; ++k, i += kNormalsPerDraw) spread(draws[k], out + i);
      d += count;
    }
    for (; i < n; ++i) out[i] = level[normalIndex(hiss, first + i)];
  } else {
    const Noise rustle(scenario_.seed, 2);
    const auto under = scenario_.movementsBetween(start, end);
    // The cycle's draws of both streams at once; sample i takes field (first + i) % 5 of its draw.
    const std::uint64_t firstDraw = first / kNormalsPerDraw;
    const std::size_t draws = static_cast<std::size_t>((first + n + kNormalsPerDraw - 1) / kNormalsPerDraw - firstDraw);
    hissDraws_.resize(draws);
    rustleDraws_.resize(draws);
    NoiseDraws(hiss).fill(firstDraw, draws, hissDraws_.data());
    NoiseDraws(rustle).fill(firstDraw, draws, rustleDraws_.data());
    values_.resize(n);
    rustleNormals_.resize(n);
    std::size_t draw = 0;
    auto field = static_cast<unsigned>(first % kNormalsPerDraw);
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned shift = kNormalBits * field;
      values_[i] = hissLevel * static_cast<double>(normals[(hissDraws_[draw] >> shift) & kNormalMask]);
      rustleNormals_[i] = normals[(rustleDraws_[draw] >> shift) & kNormalMask];
      if (++field == kNormalsPerDraw) {
        field = 0;
        ++draw;
      }
    }
    // Each movement rustles the samples of its span, added movement after movement as a sample
    // at a time would add them. A sample's time never falls with its index, so the span's samples
    // follow each other.
    const auto timeOf = [start](std::size_t i) { return start + static_cast<double>(i) / kSampleRate; };
    const auto firstFrom = [&timeOf](std::size_t lo, std::size_t hi, double from) {
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (timeOf(mid) < from) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      return lo;
    };
    for (const auto& m : under) {
      const std::size_t lo = firstFrom(0, n, m.at);
      const std::size_t hi = firstFrom(lo, n, m.end());
      addRustle({start, m.at, m.duration, kRustleLevel * m.strength}, lo, hi, rustleNormals_.data(), values_.data());
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(values_[i]);
  }

  if (!runs_.empty()) {
    runFilters_.resize(runs_.size());
    runSamples_.resize(runs_.size());
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const Run& run = runs_[r];
      if (run.end <= historyLength_) {
        runSamples_[r] = history_.data() + run.begin;
      } else if (run.begin >= historyLength_) {
        runSamples_[r] = speaker.data() + (run.begin - historyLength_);
      } else {
        // The one run that goes on from the history into the cycle, joined.
        joined_.assign(history_.begin() + static_cast<std::ptrdiff_t>(run.begin), history_.end());
        joined_.insert(joined_.end(), speaker.begin(), speaker.begin() + static_cast<std::ptrdiff_t>(run.end - historyLength_));
        runSamples_[r] = joined_.data();
      }
      runFilters_[r] = filteredRun(run, runSamples_[r], historyLength_ + n);
    }
    const auto& room = scenario_.bedroom;
    planPath({room.speakerToMicrophoneMetres / kSpeedOfSound * kSampleRate, 1.0}, 0, n);
    for (const auto& reflection : room.reflections) {
      planPath({2 * reflection.distanceMetres / kSpeedOfSound * kSampleRate, reflection.gain}, 0, n);
    }
    // The sleeper, block by block, where an echo can reach a sounding sample.
    scenario::SmoothNoise jitter(Noise(scenario_.seed, 20), 8.0);
    double delayMin = sleeperDelayMin_, delayMax = sleeperDelayMax_;
    if (!moving) settledDelays(end, delayMin, delayMax);
    const auto reachBack = static_cast<std::ptrdiff_t>(std::ceil(delayMax)) + kHalf + 2;
    const auto reachForward = kHalf + 2 - static_cast<std::ptrdiff_t>(std::floor(delayMin));
    Lookup lookup;
    // The blocks that hear an echo first, so that their breathing is computed side by side.
    echoBlocks_.clear();
    blockOffsets_.clear();
    std::size_t nextRun = 0;
    for (std::size_t from = 0; from < n; from += kBlock) {
      const std::size_t to = std::min(n, from + kBlock);
      const std::ptrdiff_t lowest = static_cast<std::ptrdiff_t>(historyLength_ + from) - reachBack;
      const std::ptrdiff_t highest = static_cast<std::ptrdiff_t>(historyLength_ + to - 1) + reachForward;
      while (nextRun < runs_.size() && static_cast<std::ptrdiff_t>(runs_[nextRun].end) <= lowest) ++nextRun;
      if (nextRun == runs_.size()) break;
      if (static_cast<std::ptrdiff_t>(runs_[nextRun].begin) > highest) continue;
      // Only the runs within the echoes' reach of the block can be heard in it.
      std::size_t endRun = nextRun + 1;
      while (endRun < runs_.size() && static_cast<std::ptrdiff_t>(runs_[endRun].begin) <= highest) ++endRun;
      echoBlocks_.push_back({from, to, nextRun, endRun});
      blockOffsets_.push_back(start + (static_cast<double>(from + to) / 2) / kSampleRate);
    }
    blockBreaths_.resize(echoBlocks_.size());
    breathing(blockOffsets_, jitter, lookup, blockBreaths_.data());
    for (std::size_t b = 0; b < echoBlocks_.size(); ++b) {
      const EchoBlock& block = echoBlocks_[b];
      for (const Scatterer& part : sleeperWith(blockOffsets_[b], blockBreaths_[b], lookup)) {
        planPath({2 * part.distanceMetres / kSpeedOfSound * kSampleRate, part.gain}, block.from, block.to, block.firstRun,
                 block.endRun);
      }
    }
    addPlanned(microphone);
  }


  // What the next cycle still hears of the speaker: the last `historyLength_` samples of the
  // history and this cycle (nothing to change when all of them are +0).
  if (!allSilent) {
    const std::size_t kept = historyLength_ - std::min(n, historyLength_);  // of the history
    std::copy(history_.end() - static_cast<std::ptrdiff_t>(kept), history_.end(), history_.begin());
    const std::size_t from = n - (historyLength_ - kept);  // the first of the cycle's samples kept
    const std::size_t copied = sounding > from ? sounding - from : 0;
    float* to = history_.data() + kept;
    std::copy_n(speaker.data() + from, copied, to);
    std::fill(to + copied, history_.data() + historyLength_, 0.0f);
  }
  historySilent_ = allSilent || (silent && n >= historyLength_);
  if (sink_) sink_(time, microphone);
}

}  // namespace platform::scenario
