#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSession.h"
#include "platform/base/Clones.h"
#include "platform/dispatch/Dispatch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <deque>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define NT_AVX2_STEPS 1
#endif

namespace platform::audio {

// ---- nodes

void AudioNode::installTap([[maybe_unused]] AudioNodeBus bus, std::uint32_t bufferSize,
                           std::optional<AudioFormat> format, AudioNodeTapBlock block) {
  assert(bus == 0 && "nodes have one output bus");
  assert(bufferSize > 0 && "a tap buffer holds frames");
  std::lock_guard lock(nodeMutex_);
  tap_ = Tap{bufferSize, format, std::make_shared<AudioNodeTapBlock>(std::move(block)), {}, Date()};
}

void AudioNode::removeTap(AudioNodeBus) {
  std::lock_guard lock(nodeMutex_);
  tap_.reset();
}

bool AudioNode::hasTap() const {
  std::lock_guard lock(nodeMutex_);
  return tap_.has_value();
}

AudioFormat AudioNode::outputFormat(AudioNodeBus) const {
  std::lock_guard lock(nodeMutex_);
  return connectedFormat_.value_or(AudioFormat::standard(48000.0, 1));
}

void AudioNode::process(std::vector<float>&) {}

void AudioNode::processFrom(const std::vector<float>& source, std::vector<float>& out) {
  std::copy(source.begin(), source.end(), out.begin());
  process(out);
}

AudioFormat AudioInputNode::inputFormat(AudioNodeBus) const {
  return AudioSession::sharedInstance().backend()->inputFormat();
}

AudioFormat AudioInputNode::outputFormat(AudioNodeBus bus) const { return inputFormat(bus); }

void AudioPlayerNode::scheduleBuffer(const AudioPCMBuffer& buffer) {
  if (buffer.frameLength() == 0 || !(buffer.format().sampleRate > 0)) return;
  const float* samples = buffer.channelData(0);
  Scheduled item{{}, std::vector<float>(samples, samples + buffer.frameLength()), nullptr, buffer.format().sampleRate};
  item.samples = item.copy;
  schedule(std::move(item));
}

void AudioPlayerNode::scheduleBuffer(std::shared_ptr<const AudioPCMBuffer> buffer) {
  if (!buffer || buffer->frameLength() == 0 || !(buffer->format().sampleRate > 0)) return;
  const std::span<const float> samples(buffer->channelData(0), buffer->frameLength());
  const double sampleRate = buffer->format().sampleRate;
  schedule(Scheduled{samples, {}, std::move(buffer), sampleRate});
}

void AudioPlayerNode::schedule(Scheduled item) {
  std::lock_guard lock(nodeMutex_);
  scheduled_.push_back(std::move(item));
}

void AudioPlayerNode::play() {
  std::lock_guard lock(nodeMutex_);
  playing_ = true;
}

void AudioPlayerNode::stop() {
  std::lock_guard lock(nodeMutex_);
  playing_ = false;
  scheduled_.clear();
  position_ = 0;
}

bool AudioPlayerNode::isPlaying() const {
  std::lock_guard lock(nodeMutex_);
  return playing_;
}

void AudioPlayerNode::resetState() {
  scheduled_.clear();
  position_ = 0;
}

std::size_t AudioPlayerNode::pull(std::span<float> out, double outputRate, std::size_t silentFrom) {
  std::lock_guard lock(nodeMutex_);
  const std::size_t frames = out.size();
  std::size_t i = 0;
  while (playing_ && i < frames) {
    while (!scheduled_.empty() && position_ >= static_cast<double>(scheduled_.front().samples.size())) {
      position_ -= static_cast<double>(scheduled_.front().samples.size());
      scheduled_.pop_front();
    }
    if (scheduled_.empty()) {
      position_ = 0;
      break;
    }
    const Scheduled& front = scheduled_.front();
    const auto index = static_cast<std::size_t>(position_);
    const double fraction = position_ - static_cast<double>(index);
    if (front.sampleRate == outputRate && fraction == 0) {
      // Played at its own rate from a whole frame: the frames themselves, as many as the buffer has.
      const std::size_t count = std::min(frames - i, front.samples.size() - index);
      std::copy_n(front.samples.begin() + static_cast<std::ptrdiff_t>(index), count, out.begin() + static_cast<std::ptrdiff_t>(i));
      position_ += static_cast<double>(count);
      i += count;
      continue;
    }
    float next = 0.0f;
    if (index + 1 < front.samples.size()) {
      next = front.samples[index + 1];
    } else if (scheduled_.size() > 1) {
      next = scheduled_[1].samples.front();
    }
    const double current = static_cast<double>(front.samples[index]);
    out[i] = static_cast<float>(current + fraction * (static_cast<double>(next) - current));
    position_ += front.sampleRate / outputRate;
    ++i;
  }
  // Silence after what was played: only what does not hold it already.
  if (i < silentFrom) std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(silentFrom), 0.0f);
  return i;
}

AudioUnitEQ::AudioUnitEQ(int numberOfBands) : bands_(static_cast<std::size_t>(std::max(numberOfBands, 0))) {
  filters_.resize(bands_.size());
}

AudioUnitEQFilterParameters AudioUnitEQ::band(int index) const {
  std::lock_guard lock(nodeMutex_);
  assert(index >= 0 && index < numberOfBands() && "band of the equaliser");
  return bands_[static_cast<std::size_t>(index)];
}

void AudioUnitEQ::setBand(int index, AudioUnitEQFilterParameters parameters) {
  std::lock_guard lock(nodeMutex_);
  assert(index >= 0 && index < numberOfBands() && "band of the equaliser");
  bands_[static_cast<std::size_t>(index)] = parameters;
}

void AudioUnitEQ::setBypass(bool bypass) {
  std::lock_guard lock(nodeMutex_);
  bypass_ = bypass;
}

void AudioUnitEQ::resetState() {
  for (auto& filter : filters_) filter.z1 = filter.z2 = 0;
}

namespace {

bool sameDesign(const AudioUnitEQFilterParameters& a, const AudioUnitEQFilterParameters& b) {
  return a.filterType == b.filterType && a.frequency == b.frequency && a.bandwidth == b.bandwidth;
}

}  // namespace

void AudioUnitEQ::process(std::vector<float>& samples) {
  std::lock_guard lock(nodeMutex_);
  filter(samples.data(), samples.data(), samples.size());
}

void AudioUnitEQ::processFrom(const std::vector<float>& source, std::vector<float>& out) {
  assert(source.size() == out.size() && "a cycle in, a cycle out");
  std::lock_guard lock(nodeMutex_);
  if (!filter(source.data(), out.data(), out.size())) std::copy(source.begin(), source.end(), out.begin());
}

bool AudioUnitEQ::filter(const float* in, float* out, std::size_t count) {
  if (bypass_) return false;
  const double rate = 48000.0;
  const float* from = in;
  for (std::size_t b = 0; b < bands_.size(); ++b) {
    const AudioUnitEQFilterParameters& band = bands_[b];
    if (band.bypass) continue;
    const bool high = band.filterType == AudioUnitEQFilterType::highPass ||
                      band.filterType == AudioUnitEQFilterType::resonantHighPass;
    const bool low = band.filterType == AudioUnitEQFilterType::lowPass ||
                     band.filterType == AudioUnitEQFilterType::resonantLowPass;
    if (!high && !low) continue;
    Biquad& f = filters_[b];
    if (!sameDesign(f.designedFor, band) || f.designedRate != rate) {
      // Second-order Butterworth (resonant kinds: Q 2), bilinear transform.
      const bool resonant = band.filterType == AudioUnitEQFilterType::resonantHighPass ||
                            band.filterType == AudioUnitEQFilterType::resonantLowPass;
      const double frequency = std::clamp(static_cast<double>(band.frequency), 10.0, 0.49 * rate);
      const double w0 = 2.0 * M_PI * frequency / rate;
      const double alpha = std::sin(w0) / (2.0 * (resonant ? 2.0 : M_SQRT1_2));
      const double c = std::cos(w0);
      const double a0 = 1.0 + alpha;
      const double b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
      f.design(b0, (high ? -(1.0 + c) : (1.0 - c)) / a0, b0, -2.0 * c / a0, (1.0 - alpha) / a0);
      f.designedFor = band;
      f.designedRate = rate;
    }
    f.run(from, out, count);
    from = out;
  }
  return from == out;
}

void AudioUnitEQ::Biquad::design(double b0_, double b1_, double b2_, double a1_, double a2_) {
  b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
  // Transposed direct form II as a state s = (z1, z2): y = z1 + b0 x, s' = A s + B x.
  const double A[2][2] = {{-a1, 1.0}, {-a2, 0.0}};
  const double B[2] = {b1 - a1 * b0, b2 - a2 * b0};
  const auto times = [&A](const double (&m)[2][2], double (&out)[2][2]) {
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) out[r][c] = m[r][0] * A[0][c] + m[r][1] * A[1][c];
    }
  };
  double power[4][2][2] = {{{1, 0}, {0, 1}}};  // A^0 .. A^3
  for (int k = 1; k < 4; ++k) times(power[k - 1], power[k]);
  times(power[3], a4);
  for (int k = 0; k < 4; ++k) {
    p[k][0] = power[k][0][0];  // first row of A^k: y's share of the state k samples on
    p[k][1] = power[k][0][1];
    q[k][0] = power[3 - k][0][0] * B[0] + power[3 - k][0][1] * B[1];  // input k's share of the next state
    q[k][1] = power[3 - k][1][0] * B[0] + power[3 - k][1][1] * B[1];
  }
  h[0] = b0;
  for (int k = 1; k < 4; ++k) h[k] = power[k - 1][0][0] * B[0] + power[k - 1][0][1] * B[1];
  // Over n steps the state's memory of where it started shrinks as r^(4n), r the poles' radius:
  // after forgetSteps it is 2^-80 of it, far below what a double resolves.
  const double discriminant = a1 * a1 - 4.0 * a2;
  const double radius = discriminant < 0 ? std::sqrt(a2)
                                         : (std::abs(a1) + std::sqrt(discriminant)) / 2.0;
  forgetSteps = 0;
  if (radius == 0) {
    forgetSteps = 4;
  } else if (radius < 1) {
    const double steps = std::ceil(80.0 * std::log(2.0) / (-4.0 * std::log(radius)));
    if (steps <= 256) forgetSteps = (static_cast<std::size_t>(steps) + 3) / 4 * 4;
  }
}

namespace {

using Lanes = double __attribute__((vector_size(32)));
using Pair = double __attribute__((vector_size(16)));
using FloatLanes = float __attribute__((vector_size(16)));

// The biquad's four-sample step as vectors: outputs from the state and the inputs, the next
// state (both halves side by side) from the state and the inputs.
struct StepCoefficients {
  Lanes fromS0, fromS1, fromX0, fromX1, fromX2, fromX3;
  Pair nextFromS0, nextFromS1, nextFromX0, nextFromX1, nextFromX2, nextFromX3;
  StepCoefficients(const double (&h)[4], const double (&p)[4][2], const double (&a4)[2][2], const double (&q)[4][2])
      : fromS0{p[0][0], p[1][0], p[2][0], p[3][0]},
        fromS1{p[0][1], p[1][1], p[2][1], p[3][1]},
        fromX0{h[0], h[1], h[2], h[3]},
        fromX1{0, h[0], h[1], h[2]},
        fromX2{0, 0, h[0], h[1]},
        fromX3{0, 0, 0, h[0]},
        nextFromS0{a4[0][0], a4[1][0]},
        nextFromS1{a4[0][1], a4[1][1]},
        nextFromX0{q[0][0], q[0][1]},
        nextFromX1{q[1][0], q[1][1]},
        nextFromX2{q[2][0], q[2][1]},
        nextFromX3{q[3][0], q[3][1]} {}
};

// Four outputs a step: they depend on the state only through the step's start, so they are
// computed side by side; only the state carries from step to step. The state's two halves are
// kept as plain numbers: the carried chain is then two products and two sums a step, without the
// shuffles of a vector pair (the same sums, so the same bits). `out` may be `in`. Returns the
// samples filtered (whole steps).
std::size_t runInSteps(const StepCoefficients& c, double& z1, double& z2, const float* in, float* out, std::size_t count) {
  double s0 = z1, s1 = z2;
  const double a00 = c.nextFromS0[0], a10 = c.nextFromS0[1], a01 = c.nextFromS1[0], a11 = c.nextFromS1[1];
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    FloatLanes samples;
    __builtin_memcpy(&samples, in + i, sizeof samples);
    const Lanes x = __builtin_convertvector(samples, Lanes);
    const Lanes y = (c.fromS0 * s0 + c.fromS1 * s1) + (c.fromX0 * x[0] + c.fromX1 * x[1]) + (c.fromX2 * x[2] + c.fromX3 * x[3]);
    const Pair inputs = ((c.nextFromX0 * x[0] + c.nextFromX1 * x[1]) + c.nextFromX2 * x[2]) + c.nextFromX3 * x[3];
    const double next0 = (a00 * s0 + a01 * s1) + inputs[0];
    const double next1 = (a10 * s0 + a11 * s1) + inputs[1];
    s0 = next0;
    s1 = next1;
    const FloatLanes filtered = __builtin_convertvector(y, FloatLanes);
    __builtin_memcpy(out + i, &filtered, sizeof filtered);
  }
  z1 = s0;
  z2 = s1;
  return i;
}

#ifdef NT_AVX2_STEPS
__attribute__((target("avx2"), always_inline)) inline Lanes all(double v) { return Lanes{v, v, v, v}; }

// The steps' coefficients for the AVX2 forms, each in every lane: there, a vector holds one sample
// position of four steps, so every product has one coefficient for all its lanes.
struct SpreadCoefficients {
  // Sample l of a step: ((fromS[0][l] s0 + fromS[1][l] s1) + (fromX[0][l] x0 + fromX[1][l] x1)) +
  // (fromX[2][l] x2 + fromX[3][l] x3); the next state's share of the inputs: nextFromX[half][j].
  Lanes fromS[2][4], fromX[4][4], nextFromX[2][4];

  __attribute__((target("avx2"))) explicit SpreadCoefficients(const StepCoefficients& c) {
    const Lanes* const sampleX[4] = {&c.fromX0, &c.fromX1, &c.fromX2, &c.fromX3};
    const Pair* const stateX[4] = {&c.nextFromX0, &c.nextFromX1, &c.nextFromX2, &c.nextFromX3};
    for (int l = 0; l < 4; ++l) {
      fromS[0][l] = all(c.fromS0[l]);
      fromS[1][l] = all(c.fromS1[l]);
      for (int j = 0; j < 4; ++j) fromX[j][l] = all((*sampleX[j])[l]);
    }
    for (int j = 0; j < 4; ++j) {
      nextFromX[0][j] = all((*stateX[j])[0]);
      nextFromX[1][j] = all((*stateX[j])[1]);
    }
  }
  // Sample l of four steps from their states (t0, t1) and inputs (x[j]: sample j of each), the
  // products with the zero coefficients included, as in `runInSteps`.
  __attribute__((target("avx2"), always_inline)) Lanes sample(int l, Lanes t0, Lanes t1, const Lanes (&x)[4]) const {
    return ((fromS[0][l] * t0 + fromS[1][l] * t1) + (fromX[0][l] * x[0] + fromX[1][l] * x[1])) +
           (fromX[2][l] * x[2] + fromX[3][l] * x[3]);
  }
  // The inputs' share of half `half` of each step's next state.
  __attribute__((target("avx2"), always_inline)) Lanes share(int half, const Lanes (&x)[4]) const {
    const Lanes* q = nextFromX[half];
    return ((q[0] * x[0] + q[1] * x[1]) + q[2] * x[2]) + q[3] * x[3];
  }
};

// x[j] = sample j of the four steps at `at`, widened.
__attribute__((target("avx2"), always_inline)) inline void widenSteps(const float* const (&at)[4], Lanes (&x)[4]) {
  __m128 r0 = _mm_loadu_ps(at[0]), r1 = _mm_loadu_ps(at[1]), r2 = _mm_loadu_ps(at[2]), r3 = _mm_loadu_ps(at[3]);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  x[0] = static_cast<Lanes>(_mm256_cvtps_pd(r0));
  x[1] = static_cast<Lanes>(_mm256_cvtps_pd(r1));
  x[2] = static_cast<Lanes>(_mm256_cvtps_pd(r2));
  x[3] = static_cast<Lanes>(_mm256_cvtps_pd(r3));
}

// The four steps' samples (sample[l]: sample l of each) as floats, each step's four at `to`.
__attribute__((target("avx2"), always_inline)) inline void storeSteps(const Lanes (&sample)[4], float* const (&to)[4]) {
  __m128 y[4];
  for (int l = 0; l < 4; ++l) y[l] = _mm256_cvtpd_ps(static_cast<__m256d>(sample[l]));
  _MM_TRANSPOSE4_PS(y[0], y[1], y[2], y[3]);
  for (int m = 0; m < 4; ++m) _mm_storeu_ps(to[m], y[m]);
}

// The same steps with AVX2, four steps (16 samples) at a time with the steps side by side in the
// lanes: each lane does the sums of `runInSteps` for its step, in the same order (products with the
// zero coefficients included), so the samples are the same to the bit. Laid out that way, no input
// needs broadcasting to every lane (broadcasts compete with the arithmetic for the shuffle units),
// and the state's chain, which alone carries from step to step, runs for one group while the
// vector work of the groups around it (widening the next group, the outputs of an earlier one)
// fills the wait. Returns the samples filtered (whole groups).
__attribute__((target("avx2")))
std::size_t runInGroupsAvx2(const StepCoefficients& c, double& z1, double& z2, const float* in, float* out, std::size_t count) {
  const std::size_t groups = count / 16;
  if (groups == 0) return 0;
  const SpreadCoefficients spread(c);
  double s0 = z1, s1 = z2;
  const double a00 = c.nextFromS0[0], a10 = c.nextFromS0[1], a01 = c.nextFromS1[0], a11 = c.nextFromS1[1];
  // Rings of four groups: the widened inputs (x[j] holds sample j of each step), the inputs' share
  // of each step's next state, and the state at each step's start.
  Lanes x[4][4];
  alignas(32) double inputs[4][2][4];
  alignas(32) double state[4][2][4];
  const auto widen = [&](std::size_t k) __attribute__((target("avx2"), always_inline)) {
    const float* at = in + 16 * k;
    widenSteps({at, at + 4, at + 8, at + 12}, x[k & 3]);
    for (int half = 0; half < 2; ++half) {
      _mm256_store_pd(inputs[k & 3][half], static_cast<__m256d>(spread.share(half, x[k & 3])));
    }
  };
  const auto chain = [&](std::size_t k) __attribute__((target("avx2"), always_inline)) {
    const double* i0 = inputs[k & 3][0];
    const double* i1 = inputs[k & 3][1];
    double* t0 = state[k & 3][0];
    double* t1 = state[k & 3][1];
    for (int m = 0; m < 4; ++m) {
      t0[m] = s0;
      t1[m] = s1;
      const double next0 = (a00 * s0 + a01 * s1) + i0[m];
      const double next1 = (a10 * s0 + a11 * s1) + i1[m];
      s0 = next0;
      s1 = next1;
    }
  };
  const auto outputs = [&](std::size_t k) __attribute__((target("avx2"), always_inline)) {
    const Lanes t0 = static_cast<Lanes>(_mm256_load_pd(state[k & 3][0]));
    const Lanes t1 = static_cast<Lanes>(_mm256_load_pd(state[k & 3][1]));
    Lanes sample[4];
    for (int l = 0; l < 4; ++l) sample[l] = spread.sample(l, t0, t1, x[k & 3]);
    float* to = out + 16 * k;
    storeSteps(sample, {to, to + 4, to + 8, to + 12});
  };
  // Group k's inputs are read (widened) before any output up to group k is written, so `out` may
  // be `in`. The outputs lag two groups, so that the states they read were stored well before.
  widen(0);
  for (std::size_t k = 0; k < groups; ++k) {
    if (k + 1 < groups) widen(k + 1);
    if (k >= 2) outputs(k - 2);
    chain(k);
  }
  for (std::size_t k = groups >= 2 ? groups - 2 : 0; k < groups; ++k) outputs(k);
  z1 = s0;
  z2 = s1;
  return 16 * groups;
}

// Whether each of x[0, count) is finite and not zero (either sign), from the smallest and largest
// magnitude's bits.
__attribute__((target("avx2"), noinline))
bool finiteAndNonZero(const float* x, std::size_t count) {
  const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
  const auto bitsAt = [x, magnitude](std::size_t i) __attribute__((target("avx2"), always_inline)) {
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), magnitude);
  };
  // Two of each, so that the minima and maxima do not wait on each other.
  __m256i smallest = magnitude, largest = _mm256_setzero_si256(), smallest2 = magnitude, largest2 = largest;
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = bitsAt(i), b = bitsAt(i + 8);
    smallest = _mm256_min_epu32(smallest, a);
    largest = _mm256_max_epu32(largest, a);
    smallest2 = _mm256_min_epu32(smallest2, b);
    largest2 = _mm256_max_epu32(largest2, b);
  }
  for (; i + 8 <= count; i += 8) {
    const __m256i a = bitsAt(i);
    smallest = _mm256_min_epu32(smallest, a);
    largest = _mm256_max_epu32(largest, a);
  }
  smallest = _mm256_min_epu32(smallest, smallest2);
  largest = _mm256_max_epu32(largest, largest2);
  const auto fold = [](__m256i v, auto pick) __attribute__((target("avx2"), always_inline)) {
    __m128i m = pick(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = pick(m, _mm_shuffle_epi32(m, 0x4e));
    m = pick(m, _mm_shuffle_epi32(m, 0xb1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(m));
  };
  std::uint32_t lo = fold(smallest, [](__m128i a, __m128i b) __attribute__((target("avx2"))) { return _mm_min_epu32(a, b); });
  std::uint32_t hi = fold(largest, [](__m128i a, __m128i b) __attribute__((target("avx2"))) { return _mm_max_epu32(a, b); });
  for (; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    lo = std::min(lo, bits & 0x7fffffffu), hi = std::max(hi, bits & 0x7fffffffu);
  }
  return lo != 0 && hi < 0x7f800000u;
}

// The steps' states form one chain, each state from the one before, which makes the filter wait on
// its arithmetic's latency rather than its throughput. Here the chain is cut into four pieces that
// run side by side in the vector lanes, each lane widening its own inputs and writing its own
// outputs. A piece after the first starts `warm` steps early from rest, by which time it has
// forgotten that start (the state forgets its past geometrically), and is checked at the end against
// where the piece before it ended. The check is on the bits: a piece whose start agrees is the chain
// itself (every step is the same sums of the same numbers, lane for lane), and one that does not
// (an input whose state decays to nothing, say) is filtered again from the true start. So the
// samples are those of `runInSteps` to the bit. `in` and `out` must differ (a piece done again reads
// its inputs). Returns the samples filtered: whole steps in each piece, or 0 when the pieces would be
// too short to be worth their warm-up.
__attribute__((target("avx2")))
std::size_t runInLanesAvx2(const StepCoefficients& c, std::size_t warm, double& z1, double& z2, const float* in,
                           float* out, std::size_t count) {
  constexpr std::size_t kPieces = 4;
  const std::size_t piece = count / 4 / kPieces;  // steps in each piece
  if (warm == 0 || in == out || piece < 4 * warm) return 0;
  const SpreadCoefficients spread(c);
  const Lanes a00 = all(c.nextFromS0[0]), a10 = all(c.nextFromS0[1]), a01 = all(c.nextFromS1[0]),
              a11 = all(c.nextFromS1[1]);
  // x[j]: sample j of each lane's step t.
  const auto widen = [](const float* const (&at)[kPieces], std::size_t t, Lanes (&x)[4])
                         __attribute__((target("avx2"), always_inline)) {
    widenSteps({at[0] + 4 * t, at[1] + 4 * t, at[2] + 4 * t, at[3] + 4 * t}, x);
  };
  Lanes s0{}, s1{};
  const auto advance = [&](const Lanes (&x)[4]) __attribute__((target("avx2"), always_inline)) {
    const Lanes next0 = (a00 * s0 + a01 * s1) + spread.share(0, x);
    const Lanes next1 = (a10 * s0 + a11 * s1) + spread.share(1, x);
    s0 = next0;
    s1 = next1;
  };
  // The warm-up: the first lane has nothing before it and reads its own first steps meanwhile;
  // its state is then set to the true one.
  const float* const early[kPieces] = {in, in + 4 * (piece - warm), in + 4 * (2 * piece - warm),
                                       in + 4 * (3 * piece - warm)};
  for (std::size_t t = 0; t < warm; ++t) {
    Lanes x[4];
    widen(early, t, x);
    advance(x);
  }
  s0[0] = z1;
  s1[0] = z2;
  const Lanes start0 = s0, start1 = s1;
  const float* const from[kPieces] = {in, in + 4 * piece, in + 8 * piece, in + 12 * piece};
  float* const to[kPieces] = {out, out + 4 * piece, out + 8 * piece, out + 12 * piece};
  const auto filterPieces = [&](auto plain) __attribute__((target("avx2"), always_inline)) {
    // Step t's outputs from its state u and inputs x.
    const auto outputs = [&](const Lanes (&x)[4], Lanes u0, Lanes u1, std::size_t t)
                             __attribute__((target("avx2"), always_inline)) {
      const auto& fromS = spread.fromS;
      const auto& fromX = spread.fromX;
      Lanes sample[4];
      if constexpr (plain) {
        // Output 0 is s0 + h0 x0 (its state row is (1, 0)); outputs 1 and 2 without their zero
        // coefficients' products.
        sample[0] = u0 + fromX[0][0] * x[0];
        sample[1] = (fromS[0][1] * u0 + fromS[1][1] * u1) + (fromX[0][1] * x[0] + fromX[1][1] * x[1]);
        sample[2] = ((fromS[0][2] * u0 + fromS[1][2] * u1) + (fromX[0][2] * x[0] + fromX[1][2] * x[1])) +
                    fromX[2][2] * x[2];
      } else {
        for (int l = 0; l < 3; ++l) sample[l] = spread.sample(l, u0, u1, x);
      }
      sample[3] = spread.sample(3, u0, u1, x);
      storeSteps(sample, {to[0] + 4 * t, to[1] + 4 * t, to[2] + 4 * t, to[3] + 4 * t});
    };
    // The next step's state and inputs are under way before this step's outputs, which then find
    // their operands ready rather than filling the queues while they wait on the chain.
    Lanes x[4];
    widen(from, 0, x);
    for (std::size_t t = 0; t + 1 < piece; ++t) {
      const Lanes u0 = s0, u1 = s1;
      advance(x);
      Lanes next[4];
      widen(from, t + 1, next);
      outputs(x, u0, u1, t);
      for (int j = 0; j < 4; ++j) x[j] = next[j];
    }
    const Lanes u0 = s0, u1 = s1;
    advance(x);
    outputs(x, u0, u1, piece - 1);
  };
  // With every input a finite number other than zero and the state finite, a product with a zero
  // coefficient is a zero of some sign, and every sum it enters also takes a non-zero product of an
  // input: a non-zero sum stays as it is and an exact cancellation gives +0 either way. A product
  // with the one is the number itself. Leaving them out then changes no bit; a zero or an infinity
  // among the inputs takes every product.
  if (std::isfinite(z1) && std::isfinite(z2) && finiteAndNonZero(in, 16 * piece)) {
    filterPieces(std::true_type{});
  } else {
    filterPieces(std::false_type{});
  }
  // Each piece's start against where the piece before it ended.
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  double end0 = s0[0], end1 = s1[0];
  for (std::size_t p = 1; p < kPieces; ++p) {
    if (same(start0[p], end0) && same(start1[p], end1)) {
      end0 = s0[p];
      end1 = s1[p];
    } else {
      runInSteps(c, end0, end1, from[p], to[p], 4 * piece);
    }
  }
  z1 = end0;
  z2 = end1;
  return 4 * kPieces * piece;
}
#endif

}  // namespace

void AudioUnitEQ::Biquad::run(const float* in, float* out, std::size_t count) {
  const StepCoefficients steps(h, p, a4, q);
#ifdef NT_AVX2_STEPS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  std::size_t i = avx2 ? runInLanesAvx2(steps, forgetSteps, z1, z2, in, out, count) : 0;
  if (avx2) i += runInGroupsAvx2(steps, z1, z2, in + i, out + i, count - i);
#else
  std::size_t i = 0;
#endif
  i += runInSteps(steps, z1, z2, in + i, out + i, count - i);
  for (; i < count; ++i) {
    const double x = static_cast<double>(in[i]);
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    out[i] = static_cast<float>(y);
  }
}

float AudioMixerNode::outputVolume() const {
  std::lock_guard lock(nodeMutex_);
  return volume_;
}

void AudioMixerNode::setOutputVolume(float volume) {
  std::lock_guard lock(nodeMutex_);
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixerNode::process(std::vector<float>& samples) {
  const float volume = outputVolume();
  if (volume == 1.0f) return;
  for (float& sample : samples) sample *= volume;
}

namespace {

// out[i] = in[i] * factor: one product per sample, so every build gives the same samples. Written on
// eight lanes at a time so that each build of it (AVX2 where the processor has it) runs vector products
// without leaning on the optimiser.
NT_AVX2_CLONES
void scale(const float* in, float* out, std::size_t count, float factor) {
  using EightFloats = float __attribute__((vector_size(8 * sizeof(float))));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    EightFloats lanes;
    std::memcpy(&lanes, in + i, sizeof lanes);
    lanes *= factor;
    std::memcpy(out + i, &lanes, sizeof lanes);
  }
  for (; i < count; ++i) out[i] = in[i] * factor;
}

}  // namespace

// ---- engine

struct AudioEngine::State : std::enable_shared_from_this<AudioEngine::State> {
  mutable std::mutex mutex;
  std::shared_ptr<AudioInputNode> input;
  std::shared_ptr<AudioMixerNode> mixer;
  std::vector<std::shared_ptr<AudioNode>> attached;  // input and mixer first
  std::vector<std::pair<AudioNode*, AudioNode*>> edges;  // (from, to)
  bool running = false;
  std::uint64_t generation = 0;
  std::shared_ptr<AudioBackend> backend;
  std::shared_ptr<dispatch::DispatchQueue> queue;
  Date startTime;
  std::uint64_t cycle = 0;
  std::vector<float> lastMicrophone;

  bool isAttached(const AudioNode* node) const {
    return std::any_of(attached.begin(), attached.end(), [&](const auto& n) { return n.get() == node; });
  }
  bool usesInput() const {
    if (input->hasTap()) return true;
    return std::any_of(edges.begin(), edges.end(), [&](const auto& e) { return e.first == input.get(); });
  }
  bool reachesInput(AudioNode* node, std::vector<AudioNode*>& seen) const {
    if (node == input.get()) return true;
    if (std::find(seen.begin(), seen.end(), node) != seen.end()) return false;
    seen.push_back(node);
    for (const auto& [from, to] : edges) {
      if (to == node && reachesInput(from, seen)) return true;
    }
    return false;
  }

  // A node's output in the pass under way. Kept from cycle to cycle (a deque: entries stay put
  // while a pull adds others), so that a cycle allocates nothing.
  struct Output {
    AudioNode* node = nullptr;
    std::vector<float> samples;
    bool done = false;
    bool inProgress = false;
    const std::vector<float>* result = nullptr;  // `samples`, or the source a node passes through
    std::size_t silentFrom = kCycleFrames;  // `samples` holds +0 from there on (a player's silence)
  };
  std::deque<Output> outputs;
  std::vector<float> silence, speaker, microphone;
  bool speakerSilent = false;  // `speaker` holds a whole cycle of +0
  // Storage of outputs handed to taps whole (a cycle's buffer each), back for the next cycles.
  std::vector<std::vector<float>> spare;

  Output& outputOf(AudioNode* node) {
    for (Output& output : outputs) {
      if (output.node == node) return output;
    }
    return outputs.emplace_back(Output{node, std::vector<float>(kCycleFrames, 0.0f)});
  }

  // What `node` puts out this pass; `heard` is what the microphone gives it.
  const std::vector<float>& pull(AudioNode* node, const std::vector<float>& heard) {
    if (node == input.get()) return heard;
    Output& output = outputOf(node);
    if (output.done) return *output.result;
    if (output.inProgress) return silence;  // a loop in the graph hears silence
    std::vector<float>& out = output.samples;
    if (out.size() != kCycleFrames) {
      if (!spare.empty()) {
        out = std::move(spare.back());
        spare.pop_back();
      }
      out.resize(kCycleFrames);
      output.silentFrom = kCycleFrames;
    }
    output.result = &out;
    if (auto* player = dynamic_cast<AudioPlayerNode*>(node)) {
      output.silentFrom = player->pull(out, 48000.0, output.silentFrom);
    } else {
      output.silentFrom = kCycleFrames;
      output.inProgress = true;
      // One source (the common case) is processed straight from its samples.
      const std::vector<float>* only = nullptr;
      std::size_t sources = 0;
      for (const auto& [from, to] : edges) {
        if (to != node) continue;
        const std::vector<float>& source = pull(from, heard);
        if (sources == 0) {
          only = &source;
        } else {
          if (sources == 1) std::copy(only->begin(), only->end(), out.begin());
          for (std::size_t i = 0; i < out.size(); ++i) out[i] += source[i];
        }
        ++sources;
      }
      if (sources == 1 && node->passesThrough()) {
        output.result = only;
      } else if (sources == 1) {
        node->processFrom(*only, out);
      } else {
        if (sources == 0) std::fill(out.begin(), out.end(), 0.0f);
        node->process(out);
      }
      output.inProgress = false;
    }
    output.done = true;
    return *output.result;
  }

  // True when `samples` is known to hold only +0 (a node's output in this pass, or `silence`).
  bool knownSilent(const std::vector<float>& samples) const {
    if (&samples == &silence) return true;
    for (const Output& output : outputs) {
      if (&output.samples == &samples) return output.silentFrom == 0;
    }
    return false;
  }

  void schedule(std::uint64_t forGeneration) {
    const Date due = startTime + static_cast<double>(cycle + 1) * (kCycleFrames / 48000.0);
    const TimeInterval delay = std::max(0.0, due - currentClock().now());
    std::weak_ptr<State> weak = weak_from_this();
    queue->asyncAfter(delay, [weak, forGeneration] {
      if (auto state = weak.lock()) state->render(forGeneration);
    });
  }

  struct Delivery {
    std::shared_ptr<AudioNodeTapBlock> block;
    AudioPCMBuffer buffer;
    Date when;
    Output* whole = nullptr;  // a node's own output, handed over once every tap has pulled
  };

  void render(std::uint64_t forGeneration) {
    std::vector<Delivery> deliveries;
    {
      std::lock_guard lock(mutex);
      if (!running || forGeneration != generation) return;
      const Date cycleStart = startTime + static_cast<double>(cycle) * (kCycleFrames / 48000.0);
      if (lastMicrophone.size() != kCycleFrames) lastMicrophone.assign(kCycleFrames, 0.0f);

      if (silence.size() != kCycleFrames) silence.assign(kCycleFrames, 0.0f);
      for (Output& output : outputs) output.done = output.inProgress = false;

      // Speaker first; a path from the microphone into the speaker hears the previous cycle.
      const std::vector<float>& mixed = pull(mixer.get(), lastMicrophone);
      std::span<const float> played = mixed;
      const float volume = AudioSession::sharedInstance().outputVolume();
      // +0 times a volume of +0 to 1 is +0: a silent mix is a silent speaker.
      const bool silent = knownSilent(mixed) && (volume == 1.0f || (std::isfinite(volume) && !std::signbit(volume)));
      if (volume != 1.0f) {
        // A silent cycle after a silent one finds the speaker holding its zeros already.
        if (!(silent && speakerSilent)) {
          speaker.resize(mixed.size());
          scale(mixed.data(), speaker.data(), mixed.size(), volume);
          speakerSilent = silent;
        }
        played = speaker;
      }
      microphone.resize(kCycleFrames);  // the back end writes it whole or clears it first
      backend->render(cycleStart, played, microphone, silent);

      // Taps: nodes that do not hear the microphone keep what the speaker pass computed.
      std::vector<AudioNode*> seen;
      for (Output& output : outputs) {
        seen.clear();
        if (output.done && reachesInput(output.node, seen)) output.done = false;
      }
      for (const auto& node : attached) {
        if (!node->hasTap()) continue;
        const std::vector<float>& out = pull(node.get(), microphone);
        const AudioFormat nodeFormat = node->outputFormat(0);
        std::lock_guard nodeLock(node->nodeMutex_);
        if (!node->tap_) continue;
        AudioNode::Tap& tap = *node->tap_;
        AudioFormat format = tap.format.value_or(nodeFormat);
        if (format.channelCount == 0) format.channelCount = 1;
        if (!(format.sampleRate > 0)) format.sampleRate = 48000.0;
        const auto deliver = [&](const float* samples, Date when) {
          deliveries.push_back(Delivery{tap.block, AudioPCMBuffer(format, std::span(samples, tap.bufferSize)), when});
        };
        if (tap.pending.empty() && out.size() == tap.bufferSize) {
          // A buffer per cycle: nothing to gather, and a node's own output is lent rather than copied.
          Output* own = nullptr;
          for (Output& output : outputs) {
            if (output.node == node.get() && output.result == &output.samples) own = &output;
          }
          if (own) {
            deliveries.push_back(Delivery{tap.block, AudioPCMBuffer(format, 0), cycleStart, own});
          } else {
            deliver(out.data(), cycleStart);
          }
          continue;
        }
        if (tap.pending.empty()) tap.pendingStart = cycleStart;
        tap.pending.insert(tap.pending.end(), out.begin(), out.end());
        while (tap.pending.size() >= tap.bufferSize) {
          deliver(tap.pending.data(), tap.pendingStart);
          tap.pending.erase(tap.pending.begin(), tap.pending.begin() + tap.bufferSize);
          tap.pendingStart = tap.pendingStart + tap.bufferSize / 48000.0;
        }
      }
      for (Delivery& delivery : deliveries) {
        if (!delivery.whole) continue;
        delivery.buffer = AudioPCMBuffer(delivery.buffer.format(), std::move(delivery.whole->samples));
        delivery.whole->result = nullptr;
      }
      std::swap(lastMicrophone, microphone);
      ++cycle;
      schedule(forGeneration);
    }
    for (Delivery& delivery : deliveries) (*delivery.block)(delivery.buffer, delivery.when);
    std::lock_guard lock(mutex);
    for (Delivery& delivery : deliveries) {
      // Unless the tap took them over, the samples' storage serves the next cycles.
      if (!delivery.whole || spare.size() >= 4) continue;
      std::vector<float> samples = delivery.buffer.releaseSamples();
      if (samples.capacity() >= kCycleFrames) spare.push_back(std::move(samples));
    }
  }
};

AudioEngine::AudioEngine()
    : state_(std::make_shared<State>()),
      input_(std::make_shared<AudioInputNode>()),
      mixer_(std::make_shared<AudioMixerNode>()) {
  state_->input = input_;
  state_->mixer = mixer_;
  state_->attached = {input_, mixer_};
}

AudioEngine::~AudioEngine() { stop(); }

void AudioEngine::attach(std::shared_ptr<AudioNode> node) {
  assert(node && "a node to attach");
  std::lock_guard lock(state_->mutex);
  if (!state_->isAttached(node.get())) state_->attached.push_back(std::move(node));
}

void AudioEngine::detach(const std::shared_ptr<AudioNode>& node) {
  std::lock_guard lock(state_->mutex);
  if (node == input_ || node == mixer_) return;
  auto& edges = state_->edges;
  edges.erase(std::remove_if(edges.begin(), edges.end(),
                             [&](const auto& e) { return e.first == node.get() || e.second == node.get(); }),
              edges.end());
  auto& attached = state_->attached;
  attached.erase(std::remove(attached.begin(), attached.end(), node), attached.end());
  auto& outputs = state_->outputs;
  outputs.erase(std::remove_if(outputs.begin(), outputs.end(), [&](const auto& o) { return o.node == node.get(); }),
                outputs.end());
}

void AudioEngine::connect(const std::shared_ptr<AudioNode>& from, const std::shared_ptr<AudioNode>& to,
                          std::optional<AudioFormat> format) {
  std::lock_guard lock(state_->mutex);
  assert(state_->isAttached(from.get()) && state_->isAttached(to.get()) && "connect attached nodes");
  auto& edges = state_->edges;
  // A node's output goes to one destination.
  edges.erase(std::remove_if(edges.begin(), edges.end(), [&](const auto& e) { return e.first == from.get(); }),
              edges.end());
  edges.emplace_back(from.get(), to.get());
  if (format && from != input_) {
    std::lock_guard nodeLock(from->nodeMutex_);
    from->connectedFormat_ = format;
  }
  if (format && to != input_) {
    std::lock_guard nodeLock(to->nodeMutex_);
    if (!to->connectedFormat_) to->connectedFormat_ = format;
  }
}

void AudioEngine::disconnectNodeOutput(const std::shared_ptr<AudioNode>& node) {
  std::lock_guard lock(state_->mutex);
  auto& edges = state_->edges;
  edges.erase(std::remove_if(edges.begin(), edges.end(), [&](const auto& e) { return e.first == node.get(); }),
              edges.end());
}

Status AudioEngine::start() {
  std::lock_guard lock(state_->mutex);
  if (state_->running) return {};
  AudioSession& session = AudioSession::sharedInstance();
  auto backend = session.backend();
  const bool usesInput = state_->usesInput();
  if (usesInput && !session.allowsRecording()) {
    return Error{"the audio session's category does not allow recording", "AudioEngine.start"};
  }
  const Date now = currentClock().now();
  if (auto opened = backend->open(now, usesInput); !opened) return opened.error();
  state_->backend = std::move(backend);
  state_->queue = dispatch::DispatchQueue::makeSerial("audio engine", dispatch::QualityOfService::userInteractive);
  state_->startTime = now;
  state_->cycle = 0;
  state_->running = true;
  state_->schedule(++state_->generation);
  return {};
}

void AudioEngine::stop() {
  std::lock_guard lock(state_->mutex);
  if (!state_->running) return;
  state_->running = false;
  ++state_->generation;
  state_->backend->close();
}

void AudioEngine::reset() {
  std::lock_guard lock(state_->mutex);
  for (const auto& node : state_->attached) {
    std::lock_guard nodeLock(node->nodeMutex_);
    node->resetState();
    if (node->tap_) node->tap_->pending.clear();
  }
  state_->lastMicrophone.clear();
}

bool AudioEngine::isRunning() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

double AudioEngine::outputSampleRate() const { return 48000.0; }

std::shared_ptr<AudioBackend> AudioEngine::backend() const {
  std::lock_guard lock(state_->mutex);
  return state_->backend ? state_->backend : AudioSession::sharedInstance().backend();
}

}  // namespace platform::audio
