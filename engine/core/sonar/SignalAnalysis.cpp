#include "engine/core/sonar/SignalAnalysis.h"

#include "engine/core/sonar/SignalKernels.h"
#include "platform/base/Clones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__)
#define NT_NO_PREDICTIVE_COMMONING __attribute__((optimize("no-predictive-commoning")))
#else
#define NT_NO_PREDICTIVE_COMMONING
#endif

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

// Four lanes of doubles. Every kernel below uses separate multiplies and adds, so its AVX2 and its
// baseline build give identical results.
typedef double Lanes __attribute__((vector_size(32)));

// Four doubles in place, at any 8-byte boundary, read and written as *at(p). The helper hands out
// pointers, never vectors by value: clang refuses 32-byte vector arguments and results in the baseline
// clones (built without AVX), always-inline or not; and clang 14 forgets the lowered alignment
// through a returned reference, though not through a pointer.
typedef Lanes UnalignedLanes __attribute__((aligned(8), may_alias));

inline const UnalignedLanes* at(const double* p) { return reinterpret_cast<const UnalignedLanes*>(p); }

inline UnalignedLanes* at(double* p) { return reinterpret_cast<UnalignedLanes*>(p); }

// Four copies of a row t[0, span) of the correlation, copy s holding t[s, span) from a 32-byte
// boundary, `stride` values apart: t + j, for any j, is then the aligned row
// base + (j % 4) * stride + (j - j % 4), so that none of the correlation's loads straddles a cache
// line. `foldRows` writes them.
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
};

// sums[l] = sum over q < taps of c[q] * t[i + 4 l + q], l < 8, for the 32 outputs from i (any i),
// each summed in tap order from zero. Taps go four at a time: tap q reads copy q % 4 of the rows,
// so each copy's pointer only advances, and the loop has no address arithmetic beyond that.
// Eight independent accumulators hide the adds' latency.
__attribute__((always_inline)) inline void correlateBlock(const ShiftedRows& rows, std::size_t i, const double* c, std::size_t taps, Lanes* sums) {
  const double* r0 = rows.base + i;
  const double* r1 = r0 + rows.stride;
  const double* r2 = r1 + rows.stride;
  const double* r3 = r2 + rows.stride;
  // Named accumulators stay in registers where an array would not.
  Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
  const auto step = [&](double tapValue, const double* row) __attribute__((always_inline)) {
    const Lanes tap = {tapValue, tapValue, tapValue, tapValue};
    a0 += tap * *at(row);
    a1 += tap * *at(row + 4);
    a2 += tap * *at(row + 8);
    a3 += tap * *at(row + 12);
    a4 += tap * *at(row + 16);
    a5 += tap * *at(row + 20);
    a6 += tap * *at(row + 24);
    a7 += tap * *at(row + 28);
  };
  std::size_t q = 0;
  for (; q + 4 <= taps; q += 4) {
    step(c[q], r0 + q);
    step(c[q + 1], r1 + q);
    step(c[q + 2], r2 + q);
    step(c[q + 3], r3 + q);
  }
  const double* const copies[4] = {r0, r1, r2, r3};
  for (; q < taps; ++q) step(c[q], copies[q & 3] + (q & ~std::size_t{3}));
  sums[0] = a0, sums[1] = a1, sums[2] = a2, sums[3] = a3;
  sums[4] = a4, sums[5] = a5, sums[6] = a6, sums[7] = a7;
}

// out[i] += sum over q < taps of c[q] * t[i + q], for i < count, t being the first of `rows`. Each
// output sums its products in tap order, as the textbook loop does; blocks of 32 outputs run side by
// side. The outputs left after the last whole block are taken from one more block ending at
// `count`: an output's sum is the same in any block. GCC would otherwise carry the rows' loads from
// one group of taps to the next (a tap four on reads the same vectors one further), which needs far
// more registers than there are and spills them.
NT_AVX2_CLONES NT_NO_PREDICTIVE_COMMONING
void correlateInto(const ShiftedRows& rows, std::size_t count, const double* c, std::size_t taps, double* out) {
  const double* t = rows.base;
  constexpr std::size_t kWide = 32;
  Lanes sums[kWide / 4];
  std::size_t i = 0;
  for (; i + kWide <= count; i += kWide) {
    correlateBlock(rows, i, c, taps, sums);
    for (std::size_t l = 0; l < kWide / 4; ++l) {
      *at(out + i + 4 * l) += sums[l];
    }
  }
  if (i > 0 && i < count) {
    const std::size_t from = count - kWide;
    correlateBlock(rows, from, c, taps, sums);
    for (; i < count; ++i) {
      out[i] += sums[(i - from) / 4][(i - from) % 4];
    }
  }
  for (; i + 4 <= count; i += 4) {
    Lanes a = {};
    for (std::size_t q = 0; q < taps; ++q) {
      a += Lanes{c[q], c[q], c[q], c[q]} * *at(t + i + q);
    }
    *at(out + i) += a;
  }
  for (; i < count; ++i) {
    double acc = 0.0;
    for (std::size_t q = 0; q < taps; ++q) {
      acc += c[q] * t[i + q];
    }
    out[i] += acc;
  }
}

// The four copies of `rows` as `foldRows` writes them: copy c holds t[j] at index j - c.
struct RowCopies {
  double* copy0;
  double* copy1;
  double* copy2;
  double* copy3;

  explicit RowCopies(const ShiftedRows& rows)
      : copy0(rows.base),
        copy1(rows.base + rows.stride - 1),
        copy2(rows.base + 2 * rows.stride - 2),
        copy3(rows.base + 3 * rows.stride - 3) {}

  __attribute__((always_inline)) void store(std::size_t j, double v) const {
    copy0[j] = v;
    if (j >= 1) copy1[j] = v;
    if (j >= 2) copy2[j] = v;
    if (j >= 3) copy3[j] = v;
  }
  // t[j, j + 4) = *v.
  __attribute__((always_inline)) void storeFour(std::size_t j, const Lanes* v) const {
    if (j >= 4) {
      *at(copy0 + j) = *v;
      *at(copy1 + j) = *v;
      *at(copy2 + j) = *v;
      *at(copy3 + j) = *v;
    } else {
      for (std::size_t l = 0; l < 4; ++l) store(j + l, (*v)[l]);
    }
  }
};

// Writes t[j] = sum over k < runs of s[offsets[k] + j] (summed in that order) for j < rows.span
// into all four copies of `rows` in one pass. Plain loads and stores: the library's copy of rows
// whose source and destination are misaligned to each other is several times slower on some
// processors.
NT_AVX2_CLONES
void foldRows(const ShiftedRows& rows, const double* s, const std::size_t* offsets, std::size_t runs) {
  const std::size_t span = rows.span;
  const RowCopies copies(rows);
  std::size_t j = 0;
  for (; j + 4 <= span; j += 4) {
    Lanes v = *at(s + offsets[0] + j);
    for (std::size_t k = 1; k < runs; ++k) {
      v += *at(s + offsets[k] + j);
    }
    copies.storeFour(j, &v);
  }
  for (; j < span; ++j) {
    double v = s[offsets[0] + j];
    for (std::size_t k = 1; k < runs; ++k) {
      v += s[offsets[k] + j];
    }
    copies.store(j, v);
  }
}

// *v = the four floats from p, widened (through a pointer, as `at` explains).
__attribute__((always_inline)) inline void widenFour(const float* p, Lanes* v) {
  typedef float FourFloats __attribute__((vector_size(16)));
  FourFloats four;
  __builtin_memcpy(&four, p, sizeof four);
  *v = __builtin_convertvector(four, Lanes);
}

// t[j] = sum over k < runs of from[k][j - first], widened and summed in that order, for j in
// [first, end): a stretch over which every run's samples lie in one piece.
__attribute__((always_inline)) inline void foldStretch(const RowCopies& copies, const float* const* from, std::size_t runs,
                                                       std::size_t first, std::size_t end) {
  const auto one = [&](std::size_t j) __attribute__((always_inline)) {
    double v = static_cast<double>(from[0][j - first]);
    for (std::size_t k = 1; k < runs; ++k) {
      v += static_cast<double>(from[k][j - first]);
    }
    copies.store(j, v);
  };
  std::size_t j = first;
  for (; j < end && j % 4 != 0; ++j) one(j);
  for (; j + 4 <= end; j += 4) {
    Lanes v, w;
    widenFour(from[0] + (j - first), &v);
    for (std::size_t k = 1; k < runs; ++k) {
      widenFour(from[k] + (j - first), &w);
      v += w;
    }
    copies.storeFour(j, &v);
  }
  for (; j < end; ++j) one(j);
}

// A signal of float samples in consecutive pieces, `size` in all.
struct FloatPieces {
  std::span<const std::span<const float>> pieces;
  std::size_t size;
};

inline std::size_t sizeOf(std::span<const double> signal) { return signal.size(); }

inline const double* samplesOf(std::span<const double> signal) { return signal.data(); }

inline std::size_t sizeOf(const FloatPieces& signal) { return signal.size; }

inline std::span<const std::span<const float>> samplesOf(const FloatPieces& signal) { return signal.pieces; }

// The same as the fold of the widened signal, the signal being `pieces` one after the other; the
// samples are widened as they are read. Runs of up to kFoldedAtOnce offsets are read where the
// pieces hold them, stretch by stretch between the pieces' boundaries.
constexpr std::size_t kFoldedAtOnce = 16;

NT_AVX2_CLONES
void foldRows(const ShiftedRows& rows, std::span<const std::span<const float>> pieces, const std::size_t* offsets,
              std::size_t runs) {
  const RowCopies copies(rows);
  const float* from[kFoldedAtOnce];
  std::size_t left[kFoldedAtOnce];  // samples from `from[k]` to the end of its piece
  std::size_t piece[kFoldedAtOnce];
  // Moves run k's cursor to sample `position` of the signal, from piece `i` on.
  const auto seek = [&](std::size_t k, std::size_t i, std::size_t position) {
    while (position >= pieces[i].size()) {
      position -= pieces[i].size();
      ++i;
    }
    piece[k] = i;
    from[k] = pieces[i].data() + position;
    left[k] = pieces[i].size() - position;
  };
  for (std::size_t k = 0; k < runs; ++k) seek(k, 0, offsets[k]);
  std::size_t j = 0;
  while (j < rows.span) {
    std::size_t end = rows.span;
    for (std::size_t k = 0; k < runs; ++k) end = std::min(end, j + left[k]);
    foldStretch(copies, from, runs, j, end);
    for (std::size_t k = 0; k < runs && end < rows.span; ++k) {
      if (left[k] == end - j) {
        seek(k, piece[k] + 1, 0);
      } else {
        from[k] += end - j;
        left[k] -= end - j;
      }
    }
    j = end;
  }
}

// v[j] /= divisor for j < count.
NT_AVX2_CLONES
void divideAll(double* v, std::size_t count, double divisor) {
  std::size_t j = 0;
  const Lanes d = {divisor, divisor, divisor, divisor};
  for (; j + 4 <= count; j += 4) {
    *at(v + j) /= d;
  }
  for (; j < count; ++j) {
    v[j] /= divisor;
  }
}

}  // namespace

namespace signalkernels {

NT_AVX2_CLONES
double largest(std::span<const double> values) {
  double result = values[0];
  std::size_t i = 0;
  if (values.size() >= 16) {
    Lanes a0 = *at(&values[0]), a1 = *at(&values[4]), a2 = *at(&values[8]), a3 = *at(&values[12]);
    for (i = 16; i + 16 <= values.size(); i += 16) {
      const Lanes v0 = *at(&values[i]), v1 = *at(&values[i + 4]);
      const Lanes v2 = *at(&values[i + 8]), v3 = *at(&values[i + 12]);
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

NT_AVX2_CLONES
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

NT_AVX2_CLONES
void widen(std::span<const float> values, double* out) {
  typedef float FourFloats __attribute__((vector_size(16)));
  std::size_t k = 0;
  for (; k + 4 <= values.size(); k += 4) {
    FourFloats four;
    __builtin_memcpy(&four, &values[k], sizeof four);
    *at(out + k) = __builtin_convertvector(four, Lanes);
  }
  for (; k < values.size(); ++k) {
    out[k] = static_cast<double>(values[k]);
  }
}

NT_AVX2_CLONES
std::size_t firstAbove(std::span<const double> values, double threshold) {
  const Lanes limit = {threshold, threshold, threshold, threshold};
  std::size_t i = 0;
  for (; i + 16 <= values.size(); i += 16) {
    const auto m = (*at(&values[i]) > limit) | (*at(&values[i + 4]) > limit) |
                   (*at(&values[i + 8]) > limit) | (*at(&values[i + 12]) > limit);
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

NT_AVX2_CLONES
std::size_t indexOfLargest(std::span<const double> values) {
  const double top = largest(values);
  const Lanes limit = {top, top, top, top};
  std::size_t i = 0;
  for (; i + 4 <= values.size(); i += 4) {
    const auto m = *at(&values[i]) == limit;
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

NT_AVX2_CLONES
std::size_t firstNonZero(std::span<const double> values, std::size_t from) {
  const Lanes zero = {};
  std::size_t i = from;
  for (; i + 16 <= values.size(); i += 16) {
    const auto m = (*at(&values[i]) != zero) | (*at(&values[i + 4]) != zero) | (*at(&values[i + 8]) != zero) |
                   (*at(&values[i + 12]) != zero);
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

NT_AVX2_CLONES
void squareAndScale(std::span<double> values, double factor) {
  const Lanes f = {factor, factor, factor, factor};
  std::size_t i = 0;
  for (; i + 4 <= values.size(); i += 4) {
    const Lanes v = *at(&values[i]);
    *at(&values[i]) = v * v * f;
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

// Splits the kernel into runs of non-zero taps and groups the runs whose values are identical.
std::vector<CrosscorrelationAnalysis::Kernel::Run> CrosscorrelationAnalysis::Kernel::runsOf(std::span<const double> kernel) {
  std::vector<Run> runs;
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

CrosscorrelationAnalysis::Kernel::Kernel(std::vector<double> taps) : taps_(std::move(taps)), runs_(runsOf(taps_)) {}

void CrosscorrelationAnalysis::crosscorrelation(std::span<const double> x, std::span<const double> y,
                                                std::vector<double>& result, std::vector<double>& folded) {
  const std::span<const double> signal = x.size() >= y.size() ? x : y;
  const std::span<const double> kernel = x.size() >= y.size() ? y : x;
  correlateRuns(signal, kernel, Kernel::runsOf(kernel), result, folded);
}

void CrosscorrelationAnalysis::crosscorrelation(std::span<const double> x, const Kernel& kernel,
                                                std::vector<double>& result, std::vector<double>& folded) {
  if (x.size() < kernel.taps_.size()) {
    // The signal is the shorter list: the two swap roles.
    crosscorrelation(x, kernel.taps_, result, folded);
    return;
  }
  correlateRuns(x, kernel.taps_, kernel.runs_, result, folded);
}

void CrosscorrelationAnalysis::crosscorrelation(std::span<const std::span<const float>> pieces, const Kernel& kernel,
                                                std::vector<double>& result, std::vector<double>& folded) {
  std::size_t size = 0;
  for (const std::span<const float> piece : pieces) size += piece.size();
  bool folds = size >= kernel.taps_.size();
  for (const Kernel::Run& run : kernel.runs_) folds = folds && run.offsets.size() <= kFoldedAtOnce;
  if (!folds) {
    // The signal the shorter list (a history shorter than the train: the two swap roles), or a
    // kernel of many equal runs: the signal is widened first.
    std::vector<double> widened(size);
    std::size_t at = 0;
    for (const std::span<const float> piece : pieces) {
      signalkernels::widen(piece, widened.data() + at);
      at += piece.size();
    }
    crosscorrelation(widened, kernel, result, folded);
    return;
  }
  correlateRuns(FloatPieces{pieces, size}, kernel.taps_, kernel.runs_, result, folded);
}

template <typename Signal>
void CrosscorrelationAnalysis::correlateRuns(const Signal& signal, std::span<const double> kernel,
                                             const std::vector<Kernel::Run>& runs, std::vector<double>& result,
                                             std::vector<double>& folded) {
  const std::size_t count = sizeOf(signal) - kernel.size();
  result.assign(count, 0.0);
  if (count == 0) {
    return;
  }
  for (const Kernel::Run& run : runs) {
    const double* taps = &kernel[run.offsets.front()];
    const ShiftedRows rows(count + run.length - 1, folded);
    // Identical runs at offsets o_k: sum_k sum_q c[q] S[n + o_k + q] = sum_q c[q] (sum_k S[n + q + o_k]).
    foldRows(rows, samplesOf(signal), run.offsets.data(), run.offsets.size());
    correlateInto(rows, count, taps, run.length, result.data());
  }
  divideAll(result.data(), count, static_cast<double>(count));
}

}  // namespace nocterra
