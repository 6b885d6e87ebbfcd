// The audio staging of a sonar night: turns the recorded (time, intensity) pairs into sleep stages.
//
// The recording is cut into windows of 300 s: first to learn the night's own scale of activity
// (sum and mean intensity per window), then to give each window a stage from its activity against
// that scale and against the window before. Stage changes are written as the pair (t - 1 s, old),
// (t, new); the list is smoothed by `normalizeSleepStages`, and a REM check stages the night again
// at a higher immobility level while REM stays under 15 % of the night.
#pragma once

#include "engine/core/Logger.h"
#include "engine/core/SessionModel.h"
#include "engine/core/sonar/RegisteredSignal.h"
#include "platform/time/Date.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <span>
#include <utility>
#include <vector>

namespace nocterra {

// A staging over the recorded pairs, its own copy or (`over`) a list it reads in place; the sonar
// manager makes one over its `registeredSignals` and `motionsStartDate` for each question, holding
// the list still meanwhile, because a copy of a long night's record would double the staging's
// memory. Pairs whose intensity is not finite are left out.
//
// Threads: every operation runs on its caller's thread and only reads the pairs; one staging may
// be used from several threads at once. Lines go to the console and, where their text says so, to
// the engine log through `engineLog` (the manager passes its logger's information line; absent:
// console only). The current time, where an operation needs it, is the process clock's.
class AudioMotionStaging {
 private:
  struct Window {
    std::size_t count = 0;
    double sum = 0.0;
    double largest = 0.0;
    double smallest = 0.0;
  };

 public:
  // One line for the engine log (severity information, no icon).
  using EngineLog = std::function<void(const std::string& message)>;

  // What the stagings of one growing record keep from one to the next, so that each costs about
  // what the record gained since the last rather than the whole night again: the record's running
  // figures and the windows that no later pair can fall in. It serves a record that only grows at
  // its end, in time order, with finite intensities; given a record that does not begin with the
  // pairs it counted, it starts again, and a staging over a record that is not time sorted or not
  // finite goes without it. The results are those of a staging without it, bit for bit.
  //
  // Threads: one staging at a time may use a cache (the sonar manager holds its lock meanwhile).
  class Cache {
   public:
    // Forgets the record (it was replaced).
    void clear() { *this = Cache(); }

   private:
    friend class AudioMotionStaging;
    // Counts of the intensities' order keys by their 11 bits below `shift` (above them: `digit`).
    struct Digits {
      std::uint64_t digit = 0;
      std::array<std::size_t, 2048> counts{};
    };

    // Takes in the pairs added since the last time; false when the record cannot be served.
    bool take(std::span<const RegisteredSignal> signals);
    void count(double intensity);
    double median(std::span<const RegisteredSignal> pairs);

    std::size_t counted_ = 0;
    RegisteredSignal last_{};  // the last pair counted, to tell that a record still begins with them
    bool serves_ = true;
    double largest_ = 0.0;
    double total_ = 0.0;
    Digits top_;                  // by the keys' 11 highest bits
    std::vector<Digits> second_;  // by the next 11, for the few highest-bit digits a median was in
    // The record's statistics line, as of `statsCounted_` pairs.
    std::size_t statsCounted_ = 0;
    std::string statsLine_;
    // Windows ending before the record's last pair, by their bounds' bits.
    std::map<std::pair<std::uint64_t, std::uint64_t>, Window> windows_;
    // A line as last made, with the bits of the values it names.
    struct Kept {
      std::array<std::uint64_t, 4> values{};
      std::string text;
    };
    // A window's lines, by its start's bits: the REM check's reruns and the next stagings name
    // mostly the same values.
    struct Texts {
      std::string zone;  // of `interval`
      Kept interval, sum, average, range, change;
    };
    std::map<std::uint64_t, Texts> texts_;
  };

  AudioMotionStaging(std::vector<RegisteredSignal> signals, std::optional<platform::Date> motionsStartDate,
                     EngineLog engineLog = {});
  // A staging that reads `signals` in place: they must outlive it and stay unchanged meanwhile.
  // With `cache`, what earlier stagings of the same growing record found is used again.
  static AudioMotionStaging over(std::span<const RegisteredSignal> signals,
                                 std::optional<platform::Date> motionsStartDate, EngineLog engineLog = {},
                                 Cache* cache = nullptr);

  // The engine-log lines as `logger`'s information messages without icon; none without a logger.
  static EngineLog engineLogFor(std::shared_ptr<Loggable> logger);

  // The stage entries from `from` (or the first pair) to `until` (or now), at immobility level p:
  // 0 from every outside caller, raised by the REM check. Nothing when there are no pairs, no start
  // date, or no statistics window (the recording from the start date is 600 s or shorter).
  std::optional<std::vector<NocterraSleepStageEntry>> calculateSleepStages(std::optional<platform::Date> until,
                                                                           std::optional<platform::Date> from,
                                                                           double immobility) const;

  // The REM check at the end of each staging: nothing at level 0.5 or above, or when the REM time
  // reaches 15 % of [from, to]; otherwise the staging again from `from` at level p + 0.15.
  std::optional<std::vector<NocterraSleepStageEntry>> validateREM(platform::Date from, platform::Date to,
                                                                   double immobility,
                                                                   platform::TimeInterval timeInREM) const;

  // The sonar's answer to the session's "which stage now": the last entry that is not awake of
  // the night staged up to now, or nothing. The date is not used.
  std::optional<NocterraSleepStageEntry> currentSleepStage(platform::Date at) const;

  std::span<const RegisteredSignal> signals() const { return borrowed_ ? *borrowed_ : std::span(owned_); }

 private:
  Window window(platform::Date first, platform::Date last) const;
  // The line of the record's largest, average, median and spread.
  std::string statisticsLine() const;
  void line(const std::string& text) const;
  void line(const std::string& console, const std::string& engine) const;

  AudioMotionStaging(std::optional<platform::Date> motionsStartDate, EngineLog engineLog);

  std::vector<RegisteredSignal> owned_;
  std::optional<std::span<const RegisteredSignal>> borrowed_;  // read in place when set
  std::optional<platform::Date> motionsStartDate_;
  EngineLog engineLog_;
  bool sorted_ = true;
  Cache* cache_ = nullptr;  // set only over a record it serves
};

// The staging's median of a non-empty list of finite intensities: the one at position size/2 when
// sorted from the largest down.
double medianIntensity(std::span<const RegisteredSignal> pairs);

}  // namespace nocterra
