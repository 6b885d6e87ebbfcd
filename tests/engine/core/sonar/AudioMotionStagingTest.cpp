#include "engine/core/sonar/AudioMotionStaging.h"

#include "engine/core/sonar/AudioStageNormalization.h"
#include "platform/calendar/Calendar.h"
#include "platform/console/Console.h"
#include "platform/time/Date.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace nocterra {
namespace {

using platform::Date;
using S = NocterraSleepStage;

const Date kStart(788918400.0);  // 2026-01-01 00:00:00 UTC

// One 300 s staging window of a hand-made night: `count` pairs of `value`, spread inside the
// window so that none lies on a boundary (a boundary pair would count in both neighbours).
struct WindowSpec {
  double value;
  int count = 30;
};

std::vector<RegisteredSignal> night(const std::vector<WindowSpec>& windows) {
  std::vector<RegisteredSignal> pairs;
  for (std::size_t k = 0; k < windows.size(); ++k) {
    const double step = 300.0 / windows[k].count;
    for (int i = 0; i < windows[k].count; ++i) {
      pairs.push_back({kStart + 300.0 * static_cast<double>(k) + step * (i + 0.5), windows[k].value});
    }
  }
  return pairs;
}

std::vector<WindowSpec> repeat(std::vector<WindowSpec> head, WindowSpec tail, std::size_t total) {
  head.resize(total, tail);
  return head;
}

struct Point {
  double offset;
  S stage;
};

std::vector<NocterraSleepStageEntry> entries(const std::vector<Point>& points) {
  std::vector<NocterraSleepStageEntry> result;
  for (const Point& p : points) {
    result.emplace_back(kStart + p.offset, p.stage, 0);
  }
  return result;
}

class AudioMotionStagingTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::TimeZone::setCurrent(platform::TimeZone::gmt()); }
  void TearDown() override { platform::TimeZone::setCurrent(std::nullopt); }

  std::optional<std::vector<NocterraSleepStageEntry>> stage(const std::vector<WindowSpec>& windows,
                                                            double seconds) {
    AudioMotionStaging staging(night(windows), kStart, [this](const std::string& line) { log.push_back(line); });
    return staging.calculateSleepStages(kStart + seconds, kStart, 0.0);
  }

  bool consoleHas(const std::string& text) const {
    return std::find(console->lines().begin(), console->lines().end(), text) != console->lines().end();
  }
  bool logHas(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }
  std::size_t consoleCount(const std::string& prefix) const {
    return static_cast<std::size_t>(std::count_if(console->lines().begin(), console->lines().end(),
                                                  [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  std::shared_ptr<platform::console::CapturingSink> console = std::make_shared<platform::console::CapturingSink>();
  platform::console::ScopedSink scoped{console};
  std::vector<std::string> log;
};

TEST_F(AudioMotionStagingTest, NothingWithoutPairsStartDateOrAStatisticsWindow) {
  EXPECT_FALSE(AudioMotionStaging({}, kStart).calculateSleepStages(kStart + 3600, kStart, 0).has_value());
  const auto pairs = night(repeat({}, {5}, 12));
  EXPECT_FALSE(AudioMotionStaging(pairs, std::nullopt).calculateSleepStages(kStart + 3600, kStart, 0).has_value());
  EXPECT_FALSE(AudioMotionStaging(pairs, kStart).calculateSleepStages(kStart + 600, kStart, 0).has_value());
  EXPECT_TRUE(AudioMotionStaging(pairs, kStart).calculateSleepStages(kStart + 601, kStart, 0).has_value());
}

// Awake, a descent to deep, an awakening 900 s into deep (a 599 s REM period is put before it),
// then light: REM makes 599 s of 3 000, above 15 %, so no second run.
TEST_F(AudioMotionStagingTest, AwakeningFromLongDeepInsertsREMBeforeIt) {
  const auto result = stage({{10}, {5}, {2.5}, {2.5}, {2.5}, {100}, {10}, {10}, {10}, {10}}, 3000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, entries({{0, S::awake}, {299, S::awake}, {300, S::light}, {599, S::light}, {600, S::deep},
                              {900, S::deep}, {901, S::rem}, {1499, S::rem}, {1500, S::awake}, {1799, S::awake},
                              {1800, S::light}, {3000, S::light}}));
  EXPECT_TRUE(consoleHas("[NT] [Audio Analysis] Closing REM - Total REM duration 599.0 in 1 periods"));
  EXPECT_EQ(consoleCount("[NT] [Audio Analysis] - REM validation"), 0u);
}

// The awakening 300 s into deep relabels the deep run as REM. Its 300 s stay under 15 % of the
// night, and the later runs cannot change that (no window is past the first hour), so the night is
// staged at 0.15, 0.3, 0.45 and finally 0.6, whose result stands.
TEST_F(AudioMotionStagingTest, AwakeningFromShortDeepRelabelsItAndREMRerunsStopAtPointSix) {
  const auto result = stage({{10}, {5}, {2.5}, {100}, {10}, {10}, {10}, {10}, {10}, {10}}, 3000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, entries({{0, S::awake}, {299, S::awake}, {300, S::light}, {599, S::light}, {600, S::rem},
                              {899, S::rem}, {900, S::awake}, {1199, S::awake}, {1200, S::light}, {3000, S::light}}));
  EXPECT_EQ(consoleCount("[NT] [Audio Analysis] - REM validation"), 4u);
  EXPECT_TRUE(logHas("[NT] [Audio Analysis] - REM validation: immobility 0.44999999999999996 timeInREM: 300.0"));
  EXPECT_EQ(consoleCount("[NT] [Audio Analysis] - Call to calculate stages"), 5u);
}

// A quiet, even night stays light at level 0; the re-run at 0.15 counts its windows as low
// activity after the first hour, so REM runs from 3 900 s until it is exhausted 2 100 s later.
TEST_F(AudioMotionStagingTest, REMRerunAtHigherImmobilityFindsREM) {
  const auto result = stage(repeat({{10}}, {5}, 24), 7200);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, entries({{0, S::awake}, {299, S::awake}, {300, S::light}, {3899, S::light}, {3900, S::rem},
                              {5999, S::rem}, {6000, S::light}, {7200, S::light}}));
  EXPECT_TRUE(logHas("[NT] [Audio Analysis] - REM validation: immobility 0.0 timeInREM: 0.0"));
  EXPECT_TRUE(logHas("[NT] [Audio Analysis] -REM exhausted - switching to light"));
  EXPECT_TRUE(consoleHas("[NT] [Audio Analysis] - REM exhausted - switching to light"));
}

// Sum up, average down: a significant mixed change takes the next deeper stage.
TEST_F(AudioMotionStagingTest, SignificantMixedChangeGoesNextDeeper) {
  const auto result = stage(repeat({{10}, {5}}, {4, 60}, 10), 3000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, entries({{0, S::awake}, {299, S::awake}, {300, S::light}, {599, S::light}, {600, S::deep},
                              {3000, S::deep}}));
  EXPECT_TRUE(consoleHas("[NT] [Audio Analysis] - Significant mixed change: next deeper"));
  EXPECT_TRUE(logHas("[NT] [Audio Analysis] - Significant change: next deeper"));
}

TEST(AudioMotionStagingMedianTest, MedianIsThePartialSortsMiddle) {
  std::uint64_t state = 7;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 11;
  };
  const std::vector<std::vector<double>> fixed = {
      {5}, {1, 2}, {2, 1, 3}, {0, 0, 0, 0}, {-1, -3, -2, 4}, {1e-300, 1e300, -1e-300, 7, 7, 7}, {3, 3, 1, 1, 2}};
  std::vector<std::vector<double>> lists = fixed;
  for (int n : {10, 101, 1000, 4097}) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) {
      // Repeats, both signs and a wide spread of magnitudes.
      values.push_back(static_cast<double>(next() % 50) * std::pow(10.0, static_cast<double>(next() % 20) - 10) *
                       (next() % 5 == 0 ? -1 : 1));
    }
    lists.push_back(values);
  }
  for (const auto& values : lists) {
    std::vector<RegisteredSignal> pairs;
    for (double v : values) pairs.push_back({kStart, v});
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end(),
                     std::greater<>());
    EXPECT_EQ(medianIntensity(pairs), sorted[sorted.size() / 2]) << values.size();
  }
}

TEST_F(AudioMotionStagingTest, NonFiniteIntensitiesAndAStartLaterThanTheRecording) {
  auto pairs = night({{10}, {5}, {2.5}, {2.5}, {2.5}, {100}, {10}, {10}, {10}, {10}});
  const auto clean = AudioMotionStaging(pairs, kStart).calculateSleepStages(kStart + 3000, kStart, 0);
  pairs.insert(pairs.begin() + 40, {kStart + 400, std::numeric_limits<double>::quiet_NaN()});
  pairs.push_back({kStart + 2999, std::numeric_limits<double>::infinity()});
  EXPECT_EQ(AudioMotionStaging(pairs, kStart).calculateSleepStages(kStart + 3000, kStart, 0), clean);
  // Read in place, the same list stages the same, non-finite pairs left out alike.
  EXPECT_EQ(AudioMotionStaging::over(pairs, kStart).calculateSleepStages(kStart + 3000, kStart, 0), clean);
  std::erase_if(pairs, [](const RegisteredSignal& s) { return !std::isfinite(s.intensity); });
  EXPECT_EQ(AudioMotionStaging::over(pairs, kStart).calculateSleepStages(kStart + 3000, kStart, 0), clean);
  // The list is not clipped to `from`: the earlier windows' entries follow it.
  const auto late = AudioMotionStaging(pairs, kStart).calculateSleepStages(kStart + 3000, kStart + 1000, 0);
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(late->front(), NocterraSleepStageEntry(kStart + 1000, S::awake, 0));
  EXPECT_LT((*late)[1].timestamp, kStart + 1000);
}

// A record staged as it grows, through one cache, stages and logs as it does staged afresh each
// time: also when the median moves between magnitudes or sits among thousands of equal values, in
// another time zone, when the record is replaced or no longer begins with the pairs counted, and
// past a pair that is not finite or out of order (which the cache cannot serve).
TEST_F(AudioMotionStagingTest, ACachedStagingOfAGrowingRecordIsAFreshOne) {
  std::uint64_t state = 11;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 11;
  };
  // 48 windows, a pair on every window bound: quiet, then louder by three orders, then by six with
  // twice the pairs, two thirds of them one value. The median moves from one to the next.
  std::vector<RegisteredSignal> record;
  for (int k = 0; k < 48; ++k) {
    const int count = k < 30 ? 300 : 600;
    for (int i = 0; i < count; ++i) {
      const double spread = 1.0 + static_cast<double>(next() % 500) / 1000.0;
      const double value = k < 15 ? 1e-9 * spread : k < 30 ? 1e-6 * spread : i % 3 != 0 ? 1e-3 : 1e-3 * spread;
      record.push_back({kStart + 300.0 * k + 300.0 / count * i, value});
    }
  }
  const auto staged = [&](std::span<const RegisteredSignal> pairs, AudioMotionStaging::Cache* cache) {
    std::vector<std::string> lines;
    const std::size_t printed = console->lines().size();
    const auto entries = AudioMotionStaging::over(pairs, kStart, [&](const std::string& l) { lines.push_back(l); },
                                                  cache)
                             .calculateSleepStages(kStart + 300.0 * 48, std::nullopt, 0.0);
    const auto& all = console->lines();
    return std::make_tuple(entries, lines, std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(printed),
                                                                    all.end()));
  };
  AudioMotionStaging::Cache cache;
  std::vector<RegisteredSignal> grown;
  const auto sameAsFresh = [&](const std::string& what) {
    EXPECT_TRUE(staged(grown, &cache) == staged(grown, nullptr)) << what << ", " << grown.size() << " pairs";
  };
  for (std::size_t size : {1, 2, 300, 301, 3000, 4200, 4500, 4600, 8000, 9000, 9300, 9500, 12000, 15000, 18000, 19000, 19800}) {
    grown.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    sameAsFresh("grown");
    sameAsFresh("again");
  }
  // The windows named in another zone.
  platform::TimeZone::setCurrent(platform::TimeZone::forSecondsFromGMT(5400));
  sameAsFresh("another zone");
  platform::TimeZone::setCurrent(platform::TimeZone::gmt());
  sameAsFresh("back in the first zone");
  // A pair at the time of the last, on a window's bound, then a record that no longer begins with
  // the pairs counted.
  grown.assign(record.begin(), record.begin() + 301);
  sameAsFresh("on a bound");
  grown.push_back({grown.back().timestamp, 1e-3});
  sameAsFresh("tie");
  grown.assign(record.begin() + 1, record.begin() + 9000);
  sameAsFresh("other start");
  grown[8000].intensity *= 2;
  cache.clear();
  sameAsFresh("replaced");
  // Pairs the cache cannot serve, and the record after them.
  for (const RegisteredSignal bad : {RegisteredSignal{grown.back().timestamp + 1, std::nan("")},
                                     RegisteredSignal{grown.back().timestamp - 100, 1e-9}}) {
    grown.push_back(bad);
    sameAsFresh("bad pair");
    grown.push_back({grown.back().timestamp + 200, 1e-9});
    sameAsFresh("after a bad pair");
    cache.clear();
    grown.assign(record.begin(), record.begin() + 9000);
  }
}

TEST_F(AudioMotionStagingTest, CurrentStageIsTheLastEntryThatIsNotAwake) {
  auto clock = std::make_shared<platform::VirtualClock>(kStart + 3000);
  platform::installClock(clock);
  AudioMotionStaging staging(night({{10}, {5}, {2.5}, {2.5}, {2.5}, {100}, {10}, {10}, {10}, {10}}), kStart,
                             [this](const std::string& line) { log.push_back(line); });
  const auto current = staging.currentSleepStage(kStart);
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(*current, NocterraSleepStageEntry(kStart + 3000, S::light, 0));
  EXPECT_EQ(log.front(), "User appears asleep check");
  EXPECT_EQ(log.back(),
            "Returning: NocterraSleepStageEntry(timestamp: 2026-01-01 00:50:00 +0000, sleepStage: light, soundLevel: 0.0)");

  // A night that never leaves awake has no answer.
  AudioMotionStaging awake(night(repeat({}, {10}, 10)), kStart);
  EXPECT_FALSE(awake.currentSleepStage(kStart).has_value());
  platform::installClock(nullptr);
}

TEST(AudioStageNormalizationTest, RunPatterns) {
  platform::console::ScopedSink quiet(std::make_shared<platform::console::SilentSink>());
  struct Case {
    const char* name;
    std::vector<Point> in, out;
  };
  const std::vector<Case> cases = {
      {"no entry", {}, {}},
      {"one entry", {{0, S::awake}}, {}},
      {"one run", {{0, S::awake}, {900, S::awake}}, {{0, S::awake}, {900, S::awake}}},
      {"two runs", {{0, S::awake}, {299, S::awake}, {300, S::deep}, {900, S::deep}},
       {{0, S::awake}, {299, S::awake}, {300, S::deep}, {900, S::deep}}},
      {"a short light run between deep runs disappears into the first",
       {{0, S::awake}, {299, S::awake}, {300, S::deep}, {3899, S::deep}, {3900, S::light}, {4139, S::light},
        {4140, S::deep}, {5340, S::deep}},
       {{0, S::awake}, {299, S::awake}, {300, S::deep}, {5340, S::deep}}},
      {"exactly 300 s counts as short",
       {{0, S::deep}, {999, S::deep}, {1000, S::light}, {1300, S::light}, {1301, S::deep}, {2000, S::deep}},
       {{0, S::deep}, {2000, S::deep}}},
      {"301 s is long and stays",
       {{0, S::deep}, {999, S::deep}, {1000, S::light}, {1301, S::light}, {1302, S::deep}, {2000, S::deep}},
       {{0, S::deep}, {999, S::deep}, {1000, S::light}, {1301, S::light}, {1302, S::deep}, {2000, S::deep}}},
      {"a short awake run between short deep runs stays",
       {{0, S::light}, {999, S::light}, {1000, S::deep}, {1200, S::deep}, {1201, S::awake}, {1400, S::awake},
        {1401, S::deep}, {1600, S::deep}, {1601, S::light}, {3000, S::light}},
       {{0, S::light}, {999, S::light}, {1000, S::deep}, {1200, S::deep}, {1201, S::awake}, {1400, S::awake},
        {1401, S::deep}, {1600, S::deep}, {1601, S::light}, {3000, S::light}}},
      {"a short REM run between short awake runs takes over the run after it",
       {{0, S::light}, {999, S::light}, {1000, S::awake}, {1200, S::awake}, {1201, S::rem}, {1400, S::rem},
        {1401, S::awake}, {1600, S::awake}, {1601, S::light}, {3000, S::light}},
       {{0, S::light}, {999, S::light}, {1000, S::awake}, {1200, S::awake}, {1201, S::rem}, {1600, S::rem},
        {1601, S::light}, {3000, S::light}}},
      {"the final run is the last two entries; a change there gets a closing point",
       {{0, S::awake}, {500, S::awake}, {501, S::deep}},
       {{0, S::awake}, {500, S::awake}, {500, S::awake}, {501, S::deep}, {501, S::deep}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalizeSleepStages(entries(c.in)), entries(c.out)) << c.name;
  }
}

}  // namespace
}  // namespace nocterra
