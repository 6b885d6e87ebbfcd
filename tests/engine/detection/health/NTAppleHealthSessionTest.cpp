#include "engine/detection/health/NTAppleHealthSession.h"

#include "engine/detection/health/NTAppleHealthManager.h"
#include "platform/calendar/Calendar.h"
#include "platform/health/HealthStore.h"

#include <gtest/gtest.h>

namespace nocterra {
namespace {

using Stage = NocterraSleepStage;
using Entry = NocterraAppleHealthStatisticsEntry;
constexpr double kBin = 900;
const Date kStart(736214400);  // 2024-05-01 00:00 UTC

Date at(double hours) { return kStart + hours * 3600; }

// A session over [0 h, hours) with quiet bins of 15 minutes: heart rate 55, active energy 0.1.
std::shared_ptr<NTAppleHealthSession> quietNight(double hours, std::shared_ptr<NTConfiguration> configuration = nullptr) {
  if (!configuration) configuration = std::make_shared<NTConfiguration>(0.0, 1);
  auto s = std::make_shared<NTAppleHealthSession>(at(0), at(hours), configuration);
  for (int i = 0; i < static_cast<int>(hours * 4); ++i) {
    const Date b = at(0) + i * kBin;
    s->heartRateAggregatedValues.push_back({b, b + kBin, 55});
    s->activeEnergyAggregatedValues.push_back({b, b + kBin, 0.1});
  }
  return s;
}

bool contains(const std::vector<NocterraSleepStageEntry>& entries, const std::vector<NocterraSleepStageEntry>& run) {
  return std::search(entries.begin(), entries.end(), run.begin(), run.end()) != entries.end();
}

class Staging : public ::testing::Test {
 protected:
  void SetUp() override { platform::TimeZone::setCurrent(platform::TimeZone::gmt()); }
  void TearDown() override { platform::TimeZone::setCurrent(std::nullopt); }
};

TEST_F(Staging, FallbacksForTooLittleData) {
  // No bins: no statistics.
  auto empty = std::make_shared<NTAppleHealthSession>(at(0), at(8), std::make_shared<NTConfiguration>(0.0, 1));
  EXPECT_EQ(empty->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0),
            (std::vector<NocterraSleepStageEntry>{{at(0), Stage::awake}}));
  EXPECT_EQ(empty->analyzeStages(DateInterval{at(1), at(2)}, SleepDetectionState::asleep, std::nullopt, 0),
            (std::vector<NocterraSleepStageEntry>{{at(1), Stage::light}, {at(2), Stage::light}}));
  // Total active energy 0.21: partial data.
  auto partial = quietNight(0.75);
  for (auto& e : partial->activeEnergyAggregatedValues) e.value = 0;
  partial->activeEnergyAggregatedValues[0].value = 0.21;
  EXPECT_EQ(partial->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0),
            (std::vector<NocterraSleepStageEntry>{{at(0), Stage::awake}}));
  // One bin that passes the checks: no bin step, and the REM reruns change nothing.
  auto single = quietNight(0.25);
  single->activeEnergyAggregatedValues[0].value = 0.5;
  EXPECT_EQ(single->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0),
            (std::vector<NocterraSleepStageEntry>{{at(0), Stage::awake}, {at(0.25), Stage::awake}}));
}

TEST_F(Staging, DeepSleepNeverEndsStraightInAwake) {
  auto night = quietNight(6);
  // Awake -> light at 00:00, light -> deep at 00:15; a definite awakening at 03:00.
  night->activeEnergyAggregatedValues[12].value = 2.0;
  const auto entries = night->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0);
  EXPECT_TRUE(contains(entries, {{at(0.25), Stage::light}, {at(0.25) + 1, Stage::deep}}));
  EXPECT_TRUE(contains(entries, {{at(3) - 600, Stage::deep},
                                 {at(3) - 599, Stage::rem},
                                 {at(3), Stage::rem},
                                 {at(3) + 1, Stage::awake}}));
  EXPECT_EQ(night->grossMotionsInSession, 2);
  EXPECT_EQ(entries.back(), (NocterraSleepStageEntry{at(6), Stage::awake}));
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end()));

  // Deep for only 5 minutes before the awakening: the last entry turns into REM.
  std::vector<NocterraSleepStageEntry> shortDeep{{at(2) + 1, Stage::deep}};
  NTAppleHealthSession::insertREMBeforeAwakening(at(2) + 300, shortDeep);
  EXPECT_EQ(shortDeep, (std::vector<NocterraSleepStageEntry>{{at(2) + 1, Stage::rem}}));
}

TEST_F(Staging, EditDeclaredAsleep) {
  auto night = quietNight(6);
  for (int i = 8; i < 12; ++i) night->activeEnergyAggregatedValues[static_cast<std::size_t>(i)].value = 2.0;
  const DateInterval interval{at(2), at(3)};
  const auto entries = night->analyzeStages(interval, SleepDetectionState::asleep, std::nullopt, 0);
  for (const auto& e : entries) EXPECT_NE(e.sleepStage, Stage::awake) << e.timestamp.timeIntervalSinceReferenceDate();
  EXPECT_EQ(entries.front(), (NocterraSleepStageEntry{at(2), Stage::light}));
  EXPECT_EQ(entries.back().timestamp, at(3));

  // A failed fetch of an asleep edit gives two light entries; of a night, nothing.
  auto store = platform::health::HealthStore::open(":memory:");
  ASSERT_TRUE(store.ok());
  NTAppleHealthManager manager(night->configuration, store.value());
  std::optional<std::optional<std::vector<NocterraSleepStageEntry>>> got;
  night->stageAfterFetch(NocterraInternalError(NocterraInternalError::Kind::insufficientData), manager, interval,
                         SleepDetectionState::asleep, std::nullopt, false, [&](auto e) { got = e; });
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(**got, (std::vector<NocterraSleepStageEntry>{{at(2), Stage::light}, {at(3), Stage::light}}));
  night->stageAfterFetch(NocterraInternalError(NocterraInternalError::Kind::insufficientData), manager, std::nullopt,
                         std::nullopt, std::nullopt, false, [&](auto e) { got = e; });
  EXPECT_FALSE(*got);
}

TEST_F(Staging, RerunsEndAtTheLargestOverrideWhileREMStaysShort) {
  // Without heart-rate samples nothing arouses, so no REM: the reruns go on to override 0.4, whose
  // run decides. Energy values of 0.22/0.25 pass the change threshold of the first run (0.15) but
  // not that of the last (0.27), so the two runs differ.
  auto night = quietNight(6);
  for (std::size_t i = 0; i < night->activeEnergyAggregatedValues.size(); ++i) {
    night->activeEnergyAggregatedValues[i].value = i % 2 ? 0.25 : 0.22;
  }
  const auto last = night->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0.4);
  const auto chained = night->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0);
  EXPECT_EQ(chained, last);
  EXPECT_EQ(night->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0.30000000000000004), last);
  // A night with REM of a fifth of it stops at the first run.
  auto restless = quietNight(6);
  restless->heartRateSamples.clear();
  for (int i = 0; i < 24; ++i) {
    const Date b = at(0) + i * kBin;
    restless->heartRateSamples.push_back({b + 10, b + 10, 50.0 + (i % 3) * 10});
    restless->heartRateSamples.push_back({b + 400, b + 400, 80});
  }
  const auto staged = restless->analyzeStages(std::nullopt, std::nullopt, std::nullopt, 0);
  double rem = 0;
  std::optional<Date> from;
  for (const auto& e : staged) {
    if (e.sleepStage == Stage::rem && !from) from = e.timestamp;
    if (e.sleepStage != Stage::rem && from) {
      rem += e.timestamp - *from;
      from.reset();
    }
  }
  EXPECT_GE(rem, 0.15 * 6 * 3600);
}

TEST_F(Staging, EvidenceOfABin) {
  auto s = quietNight(2);
  // Window boundaries: a bin ending at the start is out, one starting at the end is in.
  const auto filtered = s->filteredAnalysisData(at(0.25), at(1));
  EXPECT_EQ(filtered.heartRate.front().startDate, at(0.25));
  EXPECT_EQ(filtered.heartRate.back().startDate, at(1));
  ASSERT_TRUE(filtered.precedingHeartRate);
  EXPECT_EQ(filtered.precedingHeartRate->startDate, at(0));

  const Entry first(at(1), at(1.25), 50);
  EXPECT_TRUE(NTAppleHealthSession::precedingEntry(first, {{at(0.5), at(1) - 60, 50}}));
  EXPECT_FALSE(NTAppleHealthSession::precedingEntry(first, {{at(0.5), at(1) - 61, 50}}));

  // Off-wrist runs of zero heart rate.
  auto bins = [](std::vector<double> values) {
    std::vector<Entry> list;
    for (std::size_t i = 0; i < values.size(); ++i) list.push_back({at(0) + i * kBin, at(0) + (i + 1) * kBin, values[i]});
    return list;
  };
  struct Case {
    const char* what;
    std::vector<double> hr, ae, stand;
    std::vector<bool> flags;
  };
  const Case cases[] = {
      {"zero heart rate, energy everywhere (t = 0)", {60, 0, 0, 60}, {0.1, 0.1, 0.1, 0.1}, {}, {0, 0, 0, 0}},
      {"run at the end with two zero-energy bins", {60, 0, 0}, {0.1, 0, 0}, {}, {0, 1, 1}},
      {"run at the end with one zero-energy bin", {60, 0, 0}, {0.1, 0, 0.1}, {}, {0, 0, 0}},
      {"one-bin run, plain neighbours", {60, 0, 60}, {0.1, 0, 0.1}, {}, {0, 0, 0}},
      {"one-bin run, stand after it", {60, 0, 60}, {0.1, 0, 0.1}, {0, 0, 1}, {0, 1, 0}},
      {"one-bin run, energy before it", {60, 0, 60}, {2.0, 0, 0.1}, {}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s->offWristFlags(bins(c.hr), bins(c.ae), bins(c.stand)), c.flags) << c.what;
  }

  // A context of the first bin without a preceding one, with the analysis start inside it.
  s->heartRateSamples = {{at(0) + 60, at(0) + 60, 70}, {at(0) + 400, at(0) + 400, 58}};
  const auto all = s->filteredAnalysisData(at(0), at(2));
  const auto ctx = s->analysisContext(0, all, false, at(0) + 300, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(ctx.previousHeartRate, ctx.heartRate);
  EXPECT_EQ(ctx.earliestTransitionTime, at(0) + 300);
  ASSERT_EQ(ctx.heartRateSamplesForInterval.size(), 1u);
  EXPECT_EQ(ctx.actualStartTime, at(0) + 400);
  const auto empty = s->analysisContext(1, all, false, at(0), std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(empty.actualStartTime);
  EXPECT_EQ(empty.heartRateRangeForInterval, 0);

  // Unlocking counts only when the trail holds a locked entry; stand time not under platform sleep.
  IntervalAnalysisContext quiet = empty;
  quiet.isDeviceUnlocked = true;
  EXPECT_FALSE(s->isDefinitelyAwake(quiet, false));
  EXPECT_TRUE(s->isDefinitelyAwake(quiet, true));
  quiet.isDeviceUnlocked = false;
  quiet.standMinutes.value = 1;
  EXPECT_TRUE(s->isDefinitelyAwake(quiet, false));
  quiet.appleSleepState = AppleSleepState::asleep;
  EXPECT_FALSE(s->isDefinitelyAwake(quiet, false));
}

}  // namespace
}  // namespace nocterra
