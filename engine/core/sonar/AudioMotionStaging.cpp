/*
 * Stages a night from timestamped intensities. calculateSleepStages first sums up the night's 300
 * s windows into largest, smallest and median values, then walks the windows in order and picks
 * each one's stage from those values, the window before it and the time already spent in stages.
 * If too little REM comes out, validateREM calls it again with a looser threshold, so the two
 * recurse into each other. An optional cache carries counts, window sums and finished lines from
 * one staging of a growing record to the next; over has take bring it up to date before anything
 * reads it.
 */
#include "engine/core/sonar/AudioMotionStaging.h"

#include "engine/core/EngineText.h"
#include "engine/core/sonar/AudioStageNormalization.h"
#include "engine/core/sonar/SonarText.h"
#include "platform/calendar/Calendar.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace nocterra {

using platform::Date;
using platform::TimeInterval;
using Stage = NocterraSleepStage;

namespace {

constexpr TimeInterval kWindow = 300.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string num(double value) { return sonartext::number(value); }
std::string stageName(Stage stage) { return std::string(caseName(stage)); }

// The manager's time formatter: "yyyy-MM-dd-HH:mm" in the current time zone.
// Every staging names the same window bounds again, and a text through the calendar costs
// microseconds: the texts are kept per instant (its bits) and current zone, the formatter's inputs.
std::string formatted(Date date) {
  static const platform::DateFormatter formatter = platform::DateFormatter::withFormat("yyyy-MM-dd-HH:mm");
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::uint64_t>, std::string> kept;
  constexpr std::size_t kKept = 4096;  // a long night's window bounds, twice over
  const double seconds = date.timeIntervalSinceReferenceDate();
  std::uint64_t bits;
  std::memcpy(&bits, &seconds, sizeof bits);
  std::pair<std::string, std::uint64_t> key{platform::TimeZone::current().identifier(), bits};
  // The lock also covers the formatting, so threads that ask for the same new text at once make it
  // only once.
  std::lock_guard lock(mutex);
  if (const auto found = kept.find(key); found != kept.end()) return found->second;
  // A full map is emptied as a whole; a text lost this way is made again when next asked for.
  if (kept.size() >= kKept) kept.clear();
  std::string text = formatter.string(date);
  kept.emplace(std::move(key), text);
  return text;
}

// Largest or smallest by a scan that keeps the first value and replaces it only by a strictly
// larger (smaller) one, so a leading not-a-number stays.
double scanLargest(const std::vector<double>& values) {
  // The list must not be empty. If the first window counted holds no pairs, its average leads the
  // list as not-a-number, stays the result here, and later comparisons with it come out false.
  double result = values[0];
  for (const double v : values) {
    if (v > result) result = v;
  }
  return result;
}
double scanSmallest(const std::vector<double>& values) {
  double result = values[0];
  for (const double v : values) {
    if (v < result) result = v;
  }
  return result;
}

// Element ⌊n / 2⌋ of the values sorted ascending; not-a-number values sort last.
double median(std::vector<double> values) {
  // Plain < on not-a-number values would break the strict weak ordering that std::sort requires.
  // {3, NaN, 1, 2} sorts to 1, 2, 3, NaN and element 2 is 3. An even count thus gives the upper
  // middle, whereas medianIntensity gives the lower one.
  std::sort(values.begin(), values.end(), [](double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
  });
  return values[values.size() / 2];
}

}  // namespace

namespace {

bool isFinitePair(const RegisteredSignal& signal) { return std::isfinite(signal.intensity); }

bool isTimeSorted(std::span<const RegisteredSignal> signals) {
  return std::is_sorted(signals.begin(), signals.end(),
                        [](const RegisteredSignal& a, const RegisteredSignal& b) { return a.timestamp < b.timestamp; });
}

// The bits of a value, to tell a value that is the same to the bit.
std::uint64_t bitsOf(double value) {
  // By its bits a not-a-number equals itself, which == denies, so the kept line of an empty window
  // is recognised as unchanged. 0.0 and -0.0 count as different.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Windows whose sums and lines a cache keeps: a long night has a few hundred; the bound only
// guards against starts that move.
constexpr std::size_t kKeptWindows = 8192;

// Values few enough to select among a copy of them.
constexpr std::size_t kFewIntensities = 4096;
// Bits of an order key counted per radix pass.
constexpr int kDigitBits = 11;
// Eleven bits give the mask 2047, with the top digit at bits 53 to 63 and the second at 42 to 52.
// The count tables of 2048 entries depend on this width.
constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
constexpr int kTopShift = 64 - kDigitBits;
constexpr int kSecondShift = kTopShift - kDigitBits;

// The bit pattern of a value that orders as the values do.
std::uint64_t orderKey(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Read as unsigned numbers, the bits of positive doubles rise with the value and those of
  // negative ones fall. Setting the top bit lifts the positives above the negatives, and inverting
  // the negatives puts -2.0 below -1.0. fromOrderKey undoes both.
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double fromOrderKey(std::uint64_t key) {
  const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Moves `rank` past the digits below the one it falls in, which is returned.
std::uint64_t digitOfRank(const std::array<std::size_t, 2048>& counts, std::size_t& rank) {
  // Counts {3, 0, 5} with rank 4 give digit 2 and leave rank 1 within it. The rank must be below
  // the sum of the counts, or the loop would run past the table.
  std::uint64_t digit = 0;
  while (rank >= counts[digit]) {
    rank -= counts[digit];
    ++digit;
  }
  return digit;
}

// The key of position `rank` in ascending order among the pairs whose keys have `prefix` on the
// bits of `mask` (those above bit `left`), `count` of them. A radix selection 11 bits a pass: exact,
// and without the copy of a night's intensities that a partial sort would need; once few keys share
// the leading bits found so far, the rest is selected among a copy of those few.
std::uint64_t selectKey(std::span<const RegisteredSignal> pairs, std::size_t rank, std::uint64_t prefix,
                        std::uint64_t mask, int left, std::size_t count) {
  // Each pass reads all pairs once, fixes one more digit of the key and keeps rank below count.
  // From 64, left goes through 53, 42, 31, 20 and 9 to 0, the last pass taking only 9 bits.
  while (left > 0 && count > kFewIntensities) {
    const int width = std::min(left, kDigitBits);
    const int shift = left - width;
    const std::uint64_t digits = (std::uint64_t{1} << width) - 1;
    std::array<std::size_t, 2048> counts{};
    for (const RegisteredSignal& s : pairs) {
      const std::uint64_t k = orderKey(s.intensity);
      if ((k & mask) == prefix) {
        ++counts[(k >> shift) & digits];
      }
    }
    const std::uint64_t digit = digitOfRank(counts, rank);
    count = counts[digit];
    prefix |= digit << shift;
    mask |= digits << shift;
    left = shift;
  }
  // With every bit fixed, the keys still in question are identical and prefix is the key itself.
  if (left == 0) {
    return prefix;
  }
  std::vector<std::uint64_t> few;
  few.reserve(count);
  for (const RegisteredSignal& s : pairs) {
    const std::uint64_t k = orderKey(s.intensity);
    if ((k & mask) == prefix) few.push_back(k);
  }
  std::nth_element(few.begin(), few.begin() + static_cast<std::ptrdiff_t>(rank), few.end());
  return few[rank];
}

// Position size/2 from the largest down, in ascending order.
std::size_t medianRank(std::size_t size) { return size - 1 - size / 2; }

}  // namespace

// Needs at least one pair, since medianRank(0) would wrap, and finite intensities. Five pairs give
// rank 2; four give rank 1, the lower middle.
double medianIntensity(std::span<const RegisteredSignal> pairs) {
  return fromOrderKey(selectKey(pairs, medianRank(pairs.size()), 0, 0, 64, pairs.size()));
}

// Adds the pairs that arrived since the last call and tells whether the cache can serve the
// record. Only the last pair counted is compared with the new record, so between calls a record
// may grow at its end; a change further forward is not noticed.
bool AudioMotionStaging::Cache::take(std::span<const RegisteredSignal> signals) {
  const auto same = [](const RegisteredSignal& a, const RegisteredSignal& b) {
    return std::memcmp(&a.timestamp, &b.timestamp, sizeof a.timestamp) == 0 &&
           std::memcmp(&a.intensity, &b.intensity, sizeof a.intensity) == 0;
  };
  if (signals.size() < counted_ || (counted_ > 0 && !same(signals[counted_ - 1], last_))) {
    clear();
  }
  for (std::size_t i = counted_; i < signals.size() && serves_; ++i) {
    const RegisteredSignal& s = signals[i];
    // Kept window sums hold only while new pairs come after the old ones in time, and the counts
    // only for finite values. The first pair that breaks either rule ends the service.
    if (!isFinitePair(s) || (i > 0 && s.timestamp < signals[i - 1].timestamp)) {
      serves_ = false;
      break;
    }
    if (i == 0 || s.intensity > largest_) largest_ = s.intensity;
    // Summed in list order, as statisticsLine does without a cache, because the order of additions
    // affects the rounding.
    total_ += s.intensity;
    count(s.intensity);
  }
  // Updated even when the cache does not serve, so that the next call finds the same record again
  // and refuses it without reading the pairs.
  counted_ = signals.size();
  if (!signals.empty()) last_ = signals.back();
  if (!serves_) {
    // Nothing of a record it cannot serve is kept but where it ends, to know it again.
    windows_.clear();
    second_.clear();
  }
  return serves_;
}

void AudioMotionStaging::Cache::count(double intensity) {
  const std::uint64_t k = orderKey(intensity);
  const std::uint64_t high = k >> kTopShift;
  ++top_.counts[high];
  // Tables kept for a top digit have to see each new pair, since median reads them without
  // counting again.
  for (Digits& digits : second_) {
    if (digits.digit == high) ++digits.counts[(k >> kSecondShift) & kDigitMask];
  }
}

double AudioMotionStaging::Cache::median(std::span<const RegisteredSignal> pairs) {
  // The first two passes of `medianIntensity` read from the counts kept: the second pass's only
  // for the highest-bit digits a median fell in lately (the median seldom moves far in a night).
  std::size_t rank = medianRank(pairs.size());
  // The pairs must be the record that take has just counted. With any other, the rank and the
  // counts would not belong together.
  const std::uint64_t high = digitOfRank(top_.counts, rank);
  std::uint64_t prefix = high << kTopShift;
  std::uint64_t mask = kDigitMask << kTopShift;
  std::size_t count = top_.counts[high];
  if (count > kFewIntensities) {
    auto found = std::find_if(second_.begin(), second_.end(), [&](const Digits& d) { return d.digit == high; });
    if (found == second_.end()) {
      constexpr std::size_t kKeptDigits = 2;
      // Two tables are kept and the one made first goes first, so a median that swings between two
      // digits finds both.
      if (second_.size() >= kKeptDigits) second_.erase(second_.begin());
      Digits& digits = second_.emplace_back();
      digits.digit = high;
      // A digit not followed so far is counted once over the whole record; from then on count
      // keeps its table current.
      for (const RegisteredSignal& s : pairs) {
        const std::uint64_t k = orderKey(s.intensity);
        if ((k >> kTopShift) == high) ++digits.counts[(k >> kSecondShift) & kDigitMask];
      }
      found = second_.end() - 1;
    }
    const std::uint64_t next = digitOfRank(found->counts, rank);
    count = found->counts[next];
    prefix |= next << kSecondShift;
    mask |= kDigitMask << kSecondShift;
    // Two digits, 22 bits, are fixed by now, so the selection goes on with the 42 bits below them.
    return fromOrderKey(selectKey(pairs, rank, prefix, mask, kSecondShift, count));
  }
  return fromOrderKey(selectKey(pairs, rank, prefix, mask, kTopShift, count));
}

AudioMotionStaging::AudioMotionStaging(std::optional<Date> motionsStartDate, EngineLog engineLog)
    : motionsStartDate_(motionsStartDate), engineLog_(std::move(engineLog)) {}

AudioMotionStaging::AudioMotionStaging(std::vector<RegisteredSignal> signals, std::optional<Date> motionsStartDate,
                                       EngineLog engineLog)
    : AudioMotionStaging(motionsStartDate, std::move(engineLog)) {
  // Filtered in place: the copy is the night's whole record, so a second one would double the
  // staging's memory.
  std::erase_if(signals, [](const RegisteredSignal& signal) { return !isFinitePair(signal); });
  owned_ = std::move(signals);
  // Tested after the filter, on the pairs that are really staged. A list out of order is still
  // staged, but each window then scans all of it.
  sorted_ = isTimeSorted(owned_);
}

// Stages a record that stays with the caller, so the record and the cache must outlive the
// staging. A cache that accepts the record has already found it finite and in time order. Without
// one, a single non-finite pair leads to a filtered copy, while a finite record is borrowed even
// when unsorted, with no cache attached.
AudioMotionStaging AudioMotionStaging::over(std::span<const RegisteredSignal> signals,
                                            std::optional<Date> motionsStartDate, EngineLog engineLog, Cache* cache) {
  if (cache && cache->take(signals)) {
    AudioMotionStaging staging(motionsStartDate, std::move(engineLog));
    staging.borrowed_ = signals;
    staging.cache_ = cache;
    return staging;
  }
  if (!std::all_of(signals.begin(), signals.end(), isFinitePair)) {
    return AudioMotionStaging(std::vector<RegisteredSignal>(signals.begin(), signals.end()), motionsStartDate,
                              std::move(engineLog));
  }
  AudioMotionStaging staging(motionsStartDate, std::move(engineLog));
  staging.borrowed_ = signals;
  staging.sorted_ = isTimeSorted(signals);
  return staging;
}

AudioMotionStaging::EngineLog AudioMotionStaging::engineLogFor(std::shared_ptr<Loggable> logger) {
  if (!logger) {
    return {};
  }
  // The function holds a share of the logger and so keeps it alive. Without a logger the result is
  // an empty function, which is tested for before each call.
  return [logger = std::move(logger)](const std::string& message) {
    logger->logMessage(message, LogSeverity::information, std::nullopt);
  };
}

void AudioMotionStaging::line(const std::string& text) const { line(text, text); }

void AudioMotionStaging::line(const std::string& console, const std::string& engine) const {
  sonartext::print(console);
  if (engineLog_) {
    engineLog_(engine);
  }
}

// The pairs with first <= timestamp <= last, summed in list order. A time-sorted list (the usual
// case) is searched; any other is scanned whole.
AudioMotionStaging::Window AudioMotionStaging::window(Date first, Date last) const {
  Window w;
  auto add = [&](const RegisteredSignal& s) {
    if (w.count == 0) {
      w.largest = w.smallest = s.intensity;
    } else {
      w.largest = std::max(w.largest, s.intensity);
      w.smallest = std::min(w.smallest, s.intensity);
    }
    w.sum += s.intensity;
    ++w.count;
  };
  const std::span<const RegisteredSignal> signals = this->signals();
  // A window that ends before the record's last pair is complete: later pairs come after it.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> key;
  // The comparison is strict because another pair may still arrive with the timestamp of the last
  // one, and it would belong to a window that ends there.
  if (cache_ && !signals.empty() && last < signals.back().timestamp) {
    key.emplace(bitsOf(first.timeIntervalSinceReferenceDate()), bitsOf(last.timeIntervalSinceReferenceDate()));
    if (const auto found = cache_->windows_.find(*key); found != cache_->windows_.end()) return found->second;
  }
  if (sorted_) {
    auto begin = std::lower_bound(signals.begin(), signals.end(), first,
                                  [](const RegisteredSignal& s, Date d) { return s.timestamp < d; });
    // Both bounds are included: a pair exactly at 600 s counts in the window from 300 to 600 and
    // in the one from 600 to 900.
    for (auto it = begin; it != signals.end() && !(last < it->timestamp); ++it) {
      add(*it);
    }
  } else {
    for (const RegisteredSignal& s : signals) {
      if (!(s.timestamp < first) && !(last < s.timestamp)) {
        add(s);
      }
    }
  }
  if (key) {
    if (cache_->windows_.size() >= kKeptWindows) cache_->windows_.clear();
    cache_->windows_.emplace(*key, w);
  }
  return w;
}

std::string AudioMotionStaging::statisticsLine() const {
  const std::span<const RegisteredSignal> pairs = signals();
  if (cache_ && cache_->statsCounted_ == pairs.size() && !cache_->statsLine_.empty()) {
    return cache_->statsLine_;
  }
  // There must be at least one pair; calculateSleepStages returns before the call when there is
  // none.
  double largest = pairs[0].intensity;
  double total = 0.0;
  if (cache_) {
    largest = cache_->largest_;
    total = cache_->total_;
  } else {
    for (const RegisteredSignal& s : pairs) {
      if (s.intensity > largest) largest = s.intensity;
      total += s.intensity;
    }
  }
  const double count = static_cast<double>(pairs.size());
  const double average = total / count;
  const double middle = cache_ ? cache_->median(pairs) : medianIntensity(pairs);
  double squares = 0.0;
  // A new pair moves the average, so the squares are summed afresh even with a cache. Intensities
  // 1, 2, 3 and 6 give average 3, median 2 and variance (4 + 1 + 0 + 9) / 4 = 3.5.
  for (const RegisteredSignal& s : pairs) {
    squares += (s.intensity - average) * (s.intensity - average);
  }
  const double variance = squares / count;
  std::string text = "[NT] [Audio Analysis] - max intensity " + num(largest) + " average " + num(average) +
                     " median " + num(middle) + " variance " + num(variance) + " stdDeviation " +
                     num(std::sqrt(variance));
  if (cache_) {
    cache_->statsCounted_ = pairs.size();
    cache_->statsLine_ = text;
  }
  return text;
}

// The windows run from motionsStartDate_ to until, or to the present moment without it; from only
// dates the first entry. p widens the low-activity test and so makes REM more likely. Nothing is
// returned without pairs, without a start date or for a night of 600 s or less.
std::optional<std::vector<NocterraSleepStageEntry>> AudioMotionStaging::calculateSleepStages(
    std::optional<Date> until, std::optional<Date> from, double p) const {
  line("[NT] [Audio Analysis] - Call to calculate stages");
  const std::span<const RegisteredSignal> pairs = signals();
  if (pairs.empty()) {
    return std::nullopt;
  }

  line(statisticsLine());

  const Date end = until ? *until : platform::currentClock().now();
  std::vector<NocterraSleepStageEntry> entries;
  entries.emplace_back(from ? *from : pairs[0].timestamp, Stage::awake, 0);

  if (!motionsStartDate_) {
    return std::nullopt;
  }
  const Date t0 = *motionsStartDate_;
  line("[NT] [Audio Analysis] - Reqeusting sleep stages from " + formatted(t0) + " to " + formatted(end));

  std::vector<double> sums;
  std::vector<double> averages;
  for (std::size_t k = 0;; ++k) {
    // The first window and any that reaches the end are left out of the aggregates: a night of
    // 1500 s counts 300 to 600, 600 to 900 and 900 to 1200.
    const Date s = t0 + kWindow + static_cast<double>(k) * kWindow;
    if (!(s < end - kWindow)) break;
    const Window w = window(s, s + kWindow);
    sums.push_back(w.sum);
    // An empty window has the sum 0 but no average. As not-a-number it sorts last in the median
    // and fails the comparisons of the stage tests.
    averages.push_back(w.count == 0 ? kNaN : w.sum / static_cast<double>(w.count));
  }
  if (sums.empty()) {
    return std::nullopt;
  }
  const double maxSum = scanLargest(sums);
  const double minSum = scanSmallest(sums);
  const double medianSum = median(sums);
  const double maxAvg = scanLargest(averages);
  const double minAvg = scanSmallest(averages);
  const double medianAvg = median(averages);
  line("[NT] [Audio Analysis] WINDOW AGGREGATE ANALYSIS:\nMAX SUM: " + num(maxSum) + "\nMIN SUM: " + num(minSum) +
       "\nMEDIAN SUM:" + num(medianSum) + "\nMAX AVG: " + num(maxAvg) + "\nMIN AVG: " + num(minAvg) +
       "\nMEDIAN AVG: " + num(medianAvg));

  Stage stage = Stage::awake;
  Date stageStart = t0;
  Date lastREMEnd = t0;
  TimeInterval remTotal = 0.0;
  int remPeriods = 0;
  // With zeros as predecessors, a first window of positive intensities shows an infinite change
  // and counts as a rise, which leaves the stage awake.
  double prevSum = 0.0, prevAvg = 0.0, prevMax = 0.0, prevRange = 0.0;
  const TimeInterval night = end - t0;
  std::string sessionText;  // the night's bounds as the console names them, once needed
  // The zone the window bounds are named in, as the staging begins.
  const std::string zone = cache_ ? platform::TimeZone::current().identifier() : std::string();

  for (std::size_t k = 0;; ++k) {
    // Unlike the aggregates, this walk takes in the first window and also the last, which may
    // reach past the end.
    const Date t = t0 + static_cast<double>(k) * kWindow;
    if (!(t < end)) break;
    Cache::Texts* texts = nullptr;
    if (cache_) {
      // The map is emptied before the pointer into it is taken, so texts stays valid for the whole
      // round.
      if (cache_->texts_.size() >= kKeptWindows) cache_->texts_.clear();
      texts = &cache_->texts_[bitsOf(t.timeIntervalSinceReferenceDate())];
      // Only the interval line names clock times, so a new zone discards that text and leaves the
      // others.
      if (texts->zone != zone) {
        texts->zone = zone;
        texts->interval.text.clear();
      }
    }
    // A line made again only when the values it names changed (their texts are theirs alone).
    const auto keptLine = [&](Cache::Kept* kept, std::array<double, 4> values, const auto& make) {
      if (!kept) {
        line(make());
        return;
      }
      std::array<std::uint64_t, 4> bits;
      for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = bitsOf(values[i]);
      // A text must depend on nothing but the values compared here, or an outdated line would be
      // written again; the interval line's zone is handled above. Unused places hold 0. The line
      // is written every time, and only the making of its text is saved.
      if (kept->text.empty() || kept->values != bits) {
        kept->values = bits;
        kept->text = make();
      }
      line(kept->text);
    };
    keptLine(texts ? &texts->interval : nullptr,
             {t.timeIntervalSinceReferenceDate(), (t + kWindow).timeIntervalSinceReferenceDate(), 0.0, 0.0}, [&] {
               return "[NT] [Audio Analysis] - Examining interval from " + formatted(t) + " to " +
                      formatted(t + kWindow);
             });

    const Window w = window(t, t + kWindow);
    const double S = w.sum;
    const double A = w.count == 0 ? kNaN : w.sum / static_cast<double>(w.count);
    const double M = w.count == 0 ? 0.0 : w.largest;
    const double m = w.count == 0 ? 0.0 : w.smallest;
    const double R = M - m;
    // After an empty window prevSum is 0 and prevAvg not-a-number: dS is infinite for any sum
    // other than 0, and dA fails its threshold.
    const double dS = std::fabs(S - prevSum) / prevSum;
    const double dA = std::fabs(A - prevAvg) / prevAvg;
    const TimeInterval elapsed = t - t0;
    const TimeInterval inStage = t - stageStart;
    const TimeInterval sinceREM = t - lastREMEnd;
    const double pct = elapsed / night;

    const std::array<double, 4> sumValues{S, S / maxSum, S / minSum, S / medianSum};
    keptLine(texts ? &texts->sum : nullptr, sumValues, [&] {
      return "[NT] [Audio Analysis] - Sum Intensity " + num(sumValues[0]) + "\nCompared to max " + num(sumValues[1]) +
             "\nCompared to min " + num(sumValues[2]) + "\nCompared to median: " + num(sumValues[3]);
    });
    const std::array<double, 4> averageValues{A, A / maxAvg, A / minAvg, A / medianAvg};
    keptLine(texts ? &texts->average : nullptr, averageValues, [&] {
      return "[NT] [Audio Analysis] - Avg Intensity " + num(averageValues[0]) + "\nCompared to max " +
             num(averageValues[1]) + "\nCompared to min " + num(averageValues[2]) + "\nCompared to median: " +
             num(averageValues[3]);
    });
    keptLine(texts ? &texts->range : nullptr, {M, m, R, 0.0}, [&] {
      return "[NT] [Audio Analysis] - WINDOW - Max Intensity " + num(M) + " min " + num(m) + " range " + num(R);
    });
    keptLine(texts ? &texts->change : nullptr, {dA, dS, 0.0, 0.0},
             [&] { return "[NT] [Audio Analysis] - Diff average " + num(dA) + " diff sum " + num(dS); });

    // Awake and REM lead to light, light to deep, and deep stays. Light no longer deepens in the
    // last 15 percent of the night, which for 28 800 s means from 24 480 s on. The lambda reads
    // stage by reference, so it has to run before stage changes.
    auto nextDeeper = [&]() {
      if (sessionText.empty()) {
        sessionText = sonartext::dateDescription(t0) + " -> " + sonartext::dateDescription(end);
      }
      sonartext::print("[NT] [Audio analysis] next deeper after " + stageName(stage) + " for " +
                       sonartext::dateDescription(t) + " for session " + sessionText + " with percent in session " +
                       num(pct));
      Stage result = Stage::light;
      if (stage == Stage::deep) {
        result = Stage::deep;
      } else if (stage == Stage::light) {
        result = pct >= 0.85 ? Stage::light : Stage::deep;
      }
      sonartext::print("[NT] [Audio Analysis] - Next deeper returning " + stageName(result));
      return result;
    };
    // A lighter step from light, deep or REM gives light and does not wake; that takes the test
    // against twice the medians.
    const Stage lighter = stage == Stage::awake ? Stage::awake : Stage::light;

    // A sum of 221 after 200 is a change of 21 / 200 = 0.105 and counts as significant.
    const bool significant = dS > 0.1 || dA > 0.1;
    // With p 0.15 and a smallest sum of 1000, a sum below 1150 is low. With p 0, a window cannot
    // fall below a positive minimum it was itself counted in. lastREMEnd moves only when a REM
    // period closes, so the test can also hold during REM.
    const bool lowActivity = (S < (1 + p) * minSum || A < (1 + p) * minAvg) && elapsed > 3600 &&
                             stage != Stage::awake && sinceREM > 2100;
    bool insertREM = false;
    Stage next = stage;
    // The first branch that matches decides, so their order is part of the rule. Both sum and
    // average must exceed twice their medians here, and one busy measure alone does not wake.
    if (S > 2 * medianSum && A > 2 * medianAvg) {
      line("[NT] [Audio Analysis] - Awake from sum intensity");
      next = Stage::awake;
      insertREM = stage == Stage::deep;
    } else if (lowActivity && stage == Stage::rem && inStage > 1800) {
      line("[NT] [Audio Analysis] - REM exhausted - switching to light",
           "[NT] [Audio Analysis] -REM exhausted - switching to light");
      next = Stage::light;
    } else if (lowActivity) {
      line("[NT] [Audio Analysis] - REM from low sum intensity");
      next = Stage::rem;
    } else if (significant && S > prevSum && A > prevAvg) {
      line("[NT] [Audio Analysis] - Significant change: Next lighter");
      next = lighter;
    } else if (significant && S < prevSum && A < prevAvg && stage == Stage::rem && inStage > 1200) {
      line("[NT] [Audio Analysis] - Significant Change: REM exhausted - switching to light",
           "[NT] [Audio Analysis] Significant Change: REM exhausted - switching to light");
      next = Stage::light;
    } else if (significant && S < prevSum && A < prevAvg) {
      line("[NT] [Audio Analysis] - Significant change: Next deeper");
      next = nextDeeper();
    } else if (significant) {
      // A mixed change: the next deeper stage, as its lines announce.
      line("[NT] [Audio Analysis] - Significant mixed change: next deeper",
           "[NT] [Audio Analysis] - Significant change: next deeper");
      // Sum and average disagree here, or one cannot be compared. An empty window after a sum of
      // 500 is such a case: dS is 1, while its missing average counts neither as a rise nor as a
      // fall.
      next = nextDeeper();
    } else if (stage == Stage::rem && inStage > 1800) {
      line("[NT] [Audio Analysis] - Insignificant change: REM exhausted - switching to light");
      next = Stage::light;
    } else if (R >= 2000) {
      // A range of 2000 or more holds the stage unless neither the largest value nor the range
      // grew. The branches below therefore deal with narrower ranges only.
      if (M <= prevMax && R <= prevRange) {
        next = nextDeeper();
      }
    } else if (stage == Stage::deep && elapsed > 3600 && sinceREM > 2100) {
      line("[NT] [Audio Analysis] - Insignificant change: Low intensity range - switching to REM");
      next = Stage::rem;
    } else if (M < prevMax && R < prevRange) {
      line("[NT] [Audio Analysis] - Insignificant change: Low intensity range - next deeper");
      next = nextDeeper();
    } else if ((M > prevMax || R > prevRange) && pct > 0.7 && inStage > 1200) {
      // Must precede the general rise below, which would give the lighter stage instead.
      line("[NT] [Audio Analysis] - Insignificant change: Low intensity range - REM");
      next = Stage::rem;
    } else if (M > prevMax || R > prevRange) {
      line("[NT] [Audio Analysis] - Insignificant change: Low intensity range");
      next = lighter;
    }

    if (insertREM) {
      // An awakening straight from deep passes through REM: a deep run of at most 600 s becomes
      // REM, a longer one gets a 599 s REM period before the awakening.
      const Date lastTS = entries.back().timestamp;
      // The last entry marks the start of the running deep stage, because each transition appends
      // the new stage's start last.
      if (t - lastTS <= 600) {
        entries.back() = NocterraSleepStageEntry(lastTS, Stage::rem, 0);
      } else {
        entries.emplace_back(t - 600.0, Stage::deep, 0);
        entries.emplace_back(t - 599.0, Stage::rem, 0);
        // If deep began at 3000 s and the awakening comes at 4500 s, deep ends at 3900 s and REM
        // starts at 3901 s. stageStart moves along so that only these 599 s are added to remTotal;
        // in the short case it still marks the start of the whole run.
        stageStart = t - 599.0;
      }
      stage = Stage::rem;
    }
    if (next != stage) {
      line("[NT] Transitioning from " + stageName(stage) + " to " + stageName(next));
      // The old stage is closed one second before the new one opens, so each finished stage has an
      // entry at its start and one at its end.
      entries.emplace_back(t - 1.0, stage, 0);
      entries.emplace_back(t, next, 0);
      if (stage == Stage::rem) {
        // Uses the old stageStart, which is why that is reset only after this block.
        remTotal += t - stageStart;
        remPeriods += 1;
        lastREMEnd = t;
        line("[NT] [Audio Analysis] Closing REM - Total REM duration " + num(remTotal) + " in " +
             std::to_string(remPeriods) + " periods");
      }
      stageStart = t;
    }
    stage = next;
    line("[NT] [Audio Analysis] Interval marked as " + stageName(stage));
    prevSum = S;
    prevAvg = A;
    prevMax = M;
    prevRange = R;
  }

  // The running stage is closed at the end of the night. A REM period still open here is not part
  // of remTotal, which grows only at transitions.
  entries.emplace_back(end, stage, 0);
  std::vector<NocterraSleepStageEntry> normalised = normalizeSleepStages(entries);
  // A staging returned by the rerun replaces this one as a whole; if there is none, this one
  // stands.
  if (auto rerun = validateREM(t0, end, p, remTotal)) {
    return rerun;
  }
  return normalised;
}

// Asks for REM to fill at least 15 percent of the night, 4320 s of 28 800 s. If it falls short,
// the night is staged again with p raised by 0.15, and that run checks itself the same way. From 0
// the values are 0.15, 0.30, 0.45 and 0.60, where the first test ends the recursion after at most
// five runs.
std::optional<std::vector<NocterraSleepStageEntry>> AudioMotionStaging::validateREM(Date from, Date to, double p,
                                                                                    TimeInterval timeInREM) const {
  if (p >= 0.5) {
    return std::nullopt;
  }
  if (timeInREM >= 0.15 * (to - from)) {
    return std::nullopt;
  }
  line("[NT] [Audio Analysis] - REM validation: immobility " + num(p) + " timeInREM: " + num(timeInREM));
  // The end is handed on, so all runs cover the same night even if the first one took the present
  // moment.
  return calculateSleepStages(to, from, p + 0.15);
}

std::optional<NocterraSleepStageEntry> AudioMotionStaging::currentSleepStage(Date) const {
  if (engineLog_) {
    engineLog_("User appears asleep check");
  }
  const auto entries = calculateSleepStages(std::nullopt, std::nullopt, 0.0);
  if (!entries) {
    return std::nullopt;
  }
  // Searched from the newest entry back, so when the night currently ends awake the result is the
  // last sleep entry before that. A night without sleep gives nothing.
  for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
    if (it->sleepStage != Stage::awake) {
      if (engineLog_) {
        engineLog_("Returning: " + enginetext::stageEntryDescription(*it));
      }
      return *it;
    }
  }
  return std::nullopt;
}

}  // namespace nocterra
