// Vector helpers of the sonar's signal chain: linear ramps, sines, powers and the normalised
// cross-correlation that finds the chirp train in the microphone signal.
//
// Each helper is a class without state whose one operation works only on its arguments, so every
// call is safe from any thread. Results are the exact element-wise definitions below; the
// cross-correlation may sum its products in another order than the textbook loop, which changes
// values only in the last bits of rounding.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace nocterra {

class RampGeneratorAnalysis {
 public:
  // n values from `first` to `last` in equal steps: value i = first + i * (last - first) / (n - 1).
  // A count of 0 gives an empty list, a count of 1 the list {first}.
  static std::vector<double> ramp(std::size_t count, double first, double last);
};

class SinAnalysis {
 public:
  // The sine of every value; with `inDegrees` the values are first converted to radians.
  static std::vector<double> sine(const std::vector<double>& values, bool inDegrees);
};

class PowerAnalysis {
 public:
  // pow(value, exponent) for every value.
  static std::vector<double> power(const std::vector<double>& values, double exponent);
};

class CrosscorrelationAnalysis {
 public:
  // The longer list is the signal S, the shorter the kernel K, N = |S| - |K|. Value n (0 <= n < N)
  // is sum over p of S[n + p] * K[p], divided by N. The kernel is not reversed. Equal lengths give
  // an empty list; an empty kernel gives N zeros.
  //
  // Cost: proportional to N times the kernel's distinct non-zero taps. Zero taps are skipped, and
  // repeated identical stretches of the kernel (the five chirps of the sonar's train) are folded
  // into one pass over the summed signal, so a train of 1 195 non-zero taps in five equal chirps
  // costs N * 239 multiply-adds instead of N * 7 500 (plus four copies of the summed signal, made so
  // that every load is aligned). Inputs are expected to be finite: a zero tap
  // against an infinite or not-a-number sample contributes nothing here.
  static std::vector<double> crosscorrelation(std::span<const double> x, std::span<const double> y);
  // The same into `result`, with `folded` as scratch space: a caller that keeps both across calls
  // allocates nothing once they have grown. Neither may alias the inputs.
  static void crosscorrelation(std::span<const double> x, std::span<const double> y, std::vector<double>& result,
                               std::vector<double>& folded);

  // A kernel looked through once: its runs of non-zero taps, grouped where identical. A signal
  // correlated with it again and again (the sonar's train, every refresh) saves finding them each time.
  class Kernel {
   public:
    Kernel() = default;
    explicit Kernel(std::vector<double> taps);
    const std::vector<double>& taps() const { return taps_; }

   private:
    friend class CrosscorrelationAnalysis;
    // A stretch of consecutive non-zero taps and every offset at which the same values recur.
    struct Run {
      std::size_t length = 0;
      std::vector<std::size_t> offsets;
    };
    static std::vector<Run> runsOf(std::span<const double> taps);
    std::vector<double> taps_;
    std::vector<Run> runs_;
  };
  // The same as the call with `kernel.taps()`, the same values to the bit.
  static void crosscorrelation(std::span<const double> x, const Kernel& kernel, std::vector<double>& result,
                               std::vector<double>& folded);
  // The same for a signal of float samples in consecutive pieces (of any sizes, empty ones too),
  // to the bit what the whole signal widened to doubles gives (widening is exact): the samples are
  // read where the pieces hold them and widened as they are read, not gathered first.
  static void crosscorrelation(std::span<const std::span<const float>> pieces, const Kernel& kernel,
                               std::vector<double>& result, std::vector<double>& folded);

 private:
  template <typename Signal>
  static void correlateRuns(const Signal& signal, std::span<const double> kernel,
                            const std::vector<Kernel::Run>& runs, std::vector<double>& result, std::vector<double>& folded);
};

}  // namespace nocterra
