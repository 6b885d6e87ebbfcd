/*
 * Runs generateSample over short spans and checks that equal arguments give equal samples, that
 * samples stay inside the requested civil days, and that staged sleep does not overlap. The
 * fixture switches the process to Berlin time before each test and puts the former zone back
 * afterwards, so a span across the clock change has a known length. The generate helper gathers
 * what the callback receives into a vector, which the tests then filter by date or type.
 */
#include "platform/health/SampleGenerator.h"

#include "platform/health/HealthStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

namespace platform::health {
namespace {

class SampleGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned; nullopt records that
    // TZ was unset, so that TearDown removes it again instead of leaving it empty.
    previousZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (previousZone_) setenv("TZ", previousZone_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> previousZone_;
};

std::vector<Sample> generate(int days, CivilDate end, GeneratedTrails* trails = nullptr) {
  std::vector<Sample> samples;
  auto result = generateSample({days, end, 7}, [&](const Sample& s) {
    samples.push_back(s);
    return Status{};
  });
  EXPECT_TRUE(result.ok());
  if (trails && result.ok()) *trails = result.value();
  return samples;
}

TEST_F(SampleGeneratorTest, DeterministicAndALongerSpanHoldsAShorterOne) {
  const CivilDate end{2026, 3, 29};  // clocks go forward in Berlin
  GeneratedTrails trails;
  auto three = generate(3, end, &trails);
  EXPECT_EQ(three, generate(3, end));
  auto five = generate(5, end);
  // The end day counts, so three days ending on 29 March begin on 27 March.
  const Date from = localDate({2026, 3, 27});
  std::vector<Sample> tail;
  for (const Sample& s : five) {
    if (s.startDate >= from) tail.push_back(s);
  }
  EXPECT_EQ(tail, three);

  // Everything lies in the span, whose last day has 23 hours.
  const Date to = localDate({2026, 3, 30});
  EXPECT_DOUBLE_EQ(to - from, 3 * 86400.0 - 3600.0);
  std::map<SampleType, int> counts;
  for (const Sample& s : three) {
    EXPECT_GE(s.startDate, from);
    EXPECT_LT(s.startDate, to);
    EXPECT_GE(s.endDate, s.startDate);
    ++counts[s.type];
  }
  // operator[] yields 0 for a type that did not occur, so a missing type fails its bound; the
  // bounds are daily minimums times three days, 600 for heart rate.
  EXPECT_GT(counts[SampleType::heartRate], 3 * 200);
  EXPECT_GT(counts[SampleType::activeEnergyBurned], 3 * 300);
  EXPECT_GT(counts[SampleType::appleStandTime], 3 * 8);
  EXPECT_GE(counts[SampleType::mindfulSession], 1);
  EXPECT_GT(counts[SampleType::sleepAnalysis], 3 * 10);
  ASSERT_FALSE(trails.lockTrail.empty());
  ASSERT_FALSE(trails.motionActivities.empty());
  EXPECT_TRUE(std::is_sorted(trails.lockTrail.begin(), trails.lockTrail.end(),
                             [](auto& a, auto& b) { return a.timestamp < b.timestamp; }));
  EXPECT_TRUE(std::any_of(trails.motionActivities.begin(), trails.motionActivities.end(),
                          [](auto& a) { return a.automotive; }));  // 27 March is a Friday: a commute
}

TEST_F(SampleGeneratorTest, StagedNightsAreContiguousWatchSamples) {
  auto samples = generate(2, {2026, 1, 15});
  std::vector<Sample> staged;
  for (const Sample& s : samples) {
    if (s.type == SampleType::sleepAnalysis && s.categoryValue() != sleep_analysis::inBed) staged.push_back(s);
  }
  ASSERT_FALSE(staged.empty());
  for (std::size_t i = 1; i < staged.size(); ++i) {
    EXPECT_EQ(staged[i].sourceRevision.source, generatedWatchSource());
    // Touching neighbours pass and so does a gap, as between two nights; only an overlap fails.
    EXPECT_GE(staged[i].startDate, staged[i - 1].endDate);
  }
}

TEST_F(SampleGeneratorTest, CivilDates) {
  EXPECT_TRUE(parseCivilDate("2024-02-29").has_value());
  EXPECT_FALSE(parseCivilDate("2023-02-29").has_value());
  EXPECT_FALSE(parseCivilDate("2023-2-1").has_value());
  EXPECT_FALSE(parseCivilDate("tomorrow").has_value());
  EXPECT_TRUE(generate(0, {2026, 1, 1}).empty());
}

}  // namespace
}  // namespace platform::health
