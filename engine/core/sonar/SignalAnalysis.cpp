#include "engine/core/sonar/SignalAnalysis.h"

#include "engine/core/sonar/SignalKernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The vector helpers are internal and always inlined (into each target's build of a kernel), so the
// note on how AVX values would be passed between functions concerns no call of this file.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nocterra {

std::vector<double> RampGeneratorAnalysis::ramp(std::size_t count, double first, double last) {
  std::vector<double> values(count);
  if (count == 0) {
    return values;
  }
  if (count == 1) {
    values[0] = first;
    return values;
  }
  const double step = (last - first) / static_cast<double>(count - 1);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = first + static_cast<double>(i) * step;
  }
  return values;
}

std::vector<double> SinAnalysis::sine(const std::vector<double>& values, bool inDegrees) {
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  std::vector<double> result(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    result[i] = std::sin(inDegrees ? values[i] * kRadiansPerDegree : values[i]);
  }
  return result;
}

std::vector<double> PowerAnalysis::power(const std::vector<double>& values, double exponent) {
  std::vector<double> result(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    result[i] = std::pow(values[i], exponent);
  }
  return result;
}

namespace {

// A stretch of consecutive non-zero kernel taps and every offset at which the same values recur.
struct TapRun {
  std::size_t length = 0;
  std::vector<std::size_t> offsets;
};

// Splits the kernel into runs of non-zero taps and groups the runs whose values are identical.
std::vector<TapRun> tapRuns(std::span<const double> kernel) {
  std::vector<TapRun> runs;
  std::size_t p = 0;
  while ((p = signalkernels::firstNonZero(kernel, p)) < kernel.size()) {
    std::size_t end = p;
    while (end < kernel.size() && kernel[end] != 0.0) {
      ++end;
    }
    const std::size_t length = end - p;
    bool grouped = false;
    for (auto& run : runs) {
      if (run.length == length &&
          std::memcmp(&kernel[run.offsets.front()], &kernel[p], length * sizeof(double)) == 0) {
        run.offsets.push_back(p);
        grouped = true;
        break;
      }
    }
    if (!grouped) {
      runs.push_back({length, {p}});
    }
    p = end;
  }
  return runs;
}

// Four lanes of doubles; unaligned loads and stores go through memcpy. Every kernel below uses
// separate multiplies and adds, so its AVX2 and its baseline build give identical results.
typedef double Lanes __attribute__((vector_size(32)));

__attribute__((always_inline)) inline Lanes load(const double* p) {
  Lanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

__attribute__((always_inline)) inline void store(double* p, Lanes v) { __builtin_memcpy(p, &v, sizeof v); }

__attribute__((always_inline)) inline Lanes splat(double v) { return Lanes{v, v, v, v}; }

// Four copies of a row t[0, span) of the correlation, copy s holding t[s, span) from a 32-byte
// boundary, `stride` values apart: t + j, for any j, is then the aligned row
// base + (j % 4) * stride + (j - j % 4), so that none of the correlation's loads straddles a cache
// line. The caller writes t into the first copy and then calls `shift()`.
struct ShiftedRows {
  double* base;
  std::size_t stride;
  std::size_t span;

  ShiftedRows(std::size_t length, std::vector<double>& scratch)
      : base(nullptr), stride((length + 3) & ~std::size_t{3}), span(length) {
    scratch.resize(4 * stride + 3);
    base = scratch.data();
    while (reinterpret_cast<std::uintptr_t>(base) % 32 != 0) {
      ++base;
    }
  }
  void shift() const {
    for (std::size_t s = 1; s < 4 && s < span; ++s) {
      std::memcpy(base + s * stride, base + s, (span - s) * sizeof(double));
    }
  }
};

// out[i] += sum over q < taps of c[q] * t[i + q], for i < count, t being the first of `rows`. Each
// output sums its products in tap order, as the textbook loop does; eight independent
// accumulators hide the adds' latency.
__attribute__((target_clones("avx2", "default")))
void correlateInto(const ShiftedRows& rows, std::size_t count, const double* c, std::size_t taps, double* out) {
  const double* t = rows.base;
  constexpr std::size_t kWide = 32;
  std::size_t i = 0;
  for (; i + kWide <= count; i += kWide) {
    // Named accumulators stay in registers where an array would not.
    Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
    for (std::size_t q = 0; q < taps; ++q) {
      const Lanes tap = splat(c[q]);
      const double* row = rows.base + (q & 3) * rows.stride + i + (q & ~std::size_t{3});
      a0 += tap * load(row);
      a1 += tap * load(row + 4);
      a2 += tap * load(row + 8);
      a3 += tap * load(row + 12);
      a4 += tap * load(row + 16);
      a5 += tap * load(row + 20);
      a6 += tap * load(row + 24);
      a7 += tap * load(row + 28);
    }
    const Lanes sums[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
    for (std::size_t l = 0; l < 8; ++l) {
      store(out + i + 4 * l, load(out + i + 4 * l) + sums[l]);
    }
  }
  for (; i + 4 <= count; i += 4) {
    Lanes a = {};
    for (std::size_t q = 0; q < taps; ++q) {
      a += splat(c[q]) * load(t + i + q);
    }
    store(out + i, load(out + i) + a);
  }
  for (; i < count; ++i) {
    double acc = 0.0;
    for (std::size_t q = 0; q < taps; ++q) {
      acc += c[q] * t[i + q];
    }
    out[i] += acc;
  }
}

// sum[j] += s[j] for j < count.
__attribute__((target_clones("avx2", "default")))
void addInto(const double* s, std::size_t count, double* sum) {
  std::size_t j = 0;
  for (; j + 4 <= count; j += 4) {
    store(sum + j, load(sum + j) + load(s + j));
  }
  for (; j < count; ++j) {
    sum[j] += s[j];
  }
}

// v[j] /= divisor for j < count.
__attribute__((target_clones("avx2", "default")))
void divideAll(double* v, std::size_t count, double divisor) {
  std::size_t j = 0;
  const Lanes d = splat(divisor);
  for (; j + 4 <= count; j += 4) {
    store(v + j, load(v + j) / d);
  }
  for (; j < count; ++j) {
    v[j] /= divisor;
  }
}

}  // namespace

namespace signalkernels {

__attribute__((target_clones("avx2", "default")))
double largest(std::span<const double> values) {
  double result = values[0];
  std::size_t i = 0;
  if (values.size() >= 16) {
    Lanes a0 = load(&values[0]), a1 = load(&values[4]), a2 = load(&values[8]), a3 = load(&values[12]);
    for (i = 16; i + 16 <= values.size(); i += 16) {
      const Lanes v0 = load(&values[i]), v1 = load(&values[i + 4]);
      const Lanes v2 = load(&values[i + 8]), v3 = load(&values[i + 12]);
      a0 = v0 > a0 ? v0 : a0;
      a1 = v1 > a1 ? v1 : a1;
      a2 = v2 > a2 ? v2 : a2;
      a3 = v3 > a3 ? v3 : a3;
    }
    for (const Lanes& lane : {a0, a1, a2, a3}) {
      for (std::size_t l = 0; l < 4; ++l) {
        result = lane[l] > result ? lane[l] : result;
      }
    }
  }
  for (; i < values.size(); ++i) {
    result = values[i] > result ? values[i] : result;
  }
  return result;
}

__attribute__((target_clones("avx2", "default")))
float largest(std::span<const float> values) {
  typedef float FloatLanes __attribute__((vector_size(32)));
  float result = values[0];
  std::size_t i = 0;
  if (values.size() >= 32) {
    FloatLanes a0, a1, a2, a3;
    __builtin_memcpy(&a0, &values[0], sizeof a0);
    __builtin_memcpy(&a1, &values[8], sizeof a1);
    __builtin_memcpy(&a2, &values[16], sizeof a2);
    __builtin_memcpy(&a3, &values[24], sizeof a3);
    for (i = 32; i + 32 <= values.size(); i += 32) {
      FloatLanes v0, v1, v2, v3;
      __builtin_memcpy(&v0, &values[i], sizeof v0);
      __builtin_memcpy(&v1, &values[i + 8], sizeof v1);
      __builtin_memcpy(&v2, &values[i + 16], sizeof v2);
      __builtin_memcpy(&v3, &values[i + 24], sizeof v3);
      a0 = v0 > a0 ? v0 : a0;
      a1 = v1 > a1 ? v1 : a1;
      a2 = v2 > a2 ? v2 : a2;
      a3 = v3 > a3 ? v3 : a3;
    }
    for (const FloatLanes& lane : {a0, a1, a2, a3}) {
      for (std::size_t l = 0; l < 8; ++l) {
        result = lane[l] > result ? lane[l] : result;
      }
    }
  }
  for (; i < values.size(); ++i) {
    result = values[i] > result ? values[i] : result;
  }
  return result;
}

std::size_t firstAbove(std::span<const float> values, double threshold) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (static_cast<double>(values[i]) > threshold) {
      return i;
    }
  }
  return values.size();
}

__attribute__((target_clones("avx2", "default")))
void widen(std::span<const float> values, double* out) {
  typedef float FourFloats __attribute__((vector_size(16)));
  std::size_t k = 0;
  for (; k + 4 <= values.size(); k += 4) {
    FourFloats four;
    __builtin_memcpy(&four, &values[k], sizeof four);
    store(out + k, __builtin_convertvector(four, Lanes));
  }
  for (; k < values.size(); ++k) {
    out[k] = values[k];
  }
}

__attribute__((target_clones("avx2", "default")))
std::size_t firstAbove(std::span<const double> values, double threshold) {
  const Lanes limit = splat(threshold);
  std::size_t i = 0;
  for (; i + 16 <= values.size(); i += 16) {
    const auto m = (load(&values[i]) > limit) | (load(&values[i + 4]) > limit) |
                   (load(&values[i + 8]) > limit) | (load(&values[i + 12]) > limit);
    if (m[0] | m[1] | m[2] | m[3]) {
      break;
    }
  }
  for (; i < values.size(); ++i) {
    if (values[i] > threshold) {
      return i;
    }
  }
  return values.size();
}

__attribute__((target_clones("avx2", "default")))
std::size_t indexOfLargest(std::span<const double> values) {
  const double top = largest(values);
  const Lanes limit = splat(top);
  std::size_t i = 0;
  for (; i + 4 <= values.size(); i += 4) {
    const auto m = load(&values[i]) == limit;
    if (m[0] | m[1] | m[2] | m[3]) {
      break;
    }
  }
  for (; i < values.size(); ++i) {
    if (values[i] == top) {
      return i;
    }
  }
  return 0;
}

__attribute__((target_clones("avx2", "default")))
std::size_t firstNonZero(std::span<const double> values, std::size_t from) {
  const Lanes zero = {};
  std::size_t i = from;
  for (; i + 16 <= values.size(); i += 16) {
    const auto m = (load(&values[i]) != zero) | (load(&values[i + 4]) != zero) | (load(&values[i + 8]) != zero) |
                   (load(&values[i + 12]) != zero);
    if (m[0] | m[1] | m[2] | m[3]) {
      break;
    }
  }
  for (; i < values.size(); ++i) {
    if (values[i] != 0.0) {
      return i;
    }
  }
  return values.size();
}

__attribute__((target_clones("avx2", "default")))
void squareAndScale(std::span<double> values, double factor) {
  const Lanes f = splat(factor);
  std::size_t i = 0;
  for (; i + 4 <= values.size(); i += 4) {
    const Lanes v = load(&values[i]);
    store(&values[i], v * v * f);
  }
  for (; i < values.size(); ++i) {
    values[i] = values[i] * values[i] * factor;
  }
}

}  // namespace signalkernels

std::vector<double> CrosscorrelationAnalysis::crosscorrelation(std::span<const double> x,
                                                               std::span<const double> y) {
  std::vector<double> result;
  std::vector<double> folded;
  crosscorrelation(x, y, result, folded);
  return result;
}

void CrosscorrelationAnalysis::crosscorrelation(std::span<const double> x, std::span<const double> y,
                                                std::vector<double>& result, std::vector<double>& folded) {
  const std::span<const double> signal = x.size() >= y.size() ? x : y;
  const std::span<const double> kernel = x.size() >= y.size() ? y : x;
  const std::size_t count = signal.size() - kernel.size();
  result.assign(count, 0.0);
  if (count == 0) {
    return;
  }
  for (const TapRun& run : tapRuns(kernel)) {
    const double* taps = &kernel[run.offsets.front()];
    const ShiftedRows rows(count + run.length - 1, folded);
    // Identical runs at offsets o_k: sum_k sum_q c[q] S[n + o_k + q] = sum_q c[q] (sum_k S[n + q + o_k]).
    std::memcpy(rows.base, &signal[run.offsets[0]], rows.span * sizeof(double));
    for (std::size_t k = 1; k < run.offsets.size(); ++k) {
      addInto(&signal[run.offsets[k]], rows.span, rows.base);
    }
    rows.shift();
    correlateInto(rows, count, taps, run.length, result.data());
  }
  divideAll(result.data(), count, static_cast<double>(count));
}

}  // namespace nocterra
