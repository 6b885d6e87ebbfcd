/*
 * Checks the generator of made-up sleep sessions, which lays a fixed pattern of stage blocks over
 * a time span and derives the totals from it. Clock, random source and time zone come in through
 * an environment, so tests choose "now" and each drawn number. The fixture supplies a fixed clock
 * and a source that yields zeros; single tests swap the source to steer or free the random
 * figures. Given parameters take precedence over the generated values.
 */
#include "Dawnsheet/WatchApp Shared/Model/SampleSessionGenerator.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>

namespace dawnsheet {
namespace {

using Session = UniversalSleepSession;
using Stage = Session::SleepStage;

constexpr double kStart = 800000000;

// A random source that plays back `values`, then zeros.
std::function<std::uint64_t()> scripted(std::deque<std::uint64_t> values) {
  // The lambda must be mutable because it consumes its own queue. That queue lives in the closure,
  // so a copy of the function plays on independently from where the original stood.
  return [values = std::move(values)]() mutable {
    if (values.empty()) return std::uint64_t{0};
    const std::uint64_t value = values.front();
    values.pop_front();
    return value;
  };
}

struct Fixture {
  // Now is eight hours after kStart, so a night generated with default times starts exactly at
  // kStart. The clock is declared ahead of the environment, which takes its address.
  platform::VirtualClock clock{Date(kStart + 28800)};
  Session::MockEnvironment environment{&clock, scripted({}), platform::TimeZone::named("Europe/Berlin")};

  // Start and end are overwritten here, so a caller's own times in the parameters have no effect.
  Session night(double seconds, Session::MockParameters parameters = {}) {
    parameters.startTime = Date(kStart);
    parameters.endTime = Date(kStart + seconds);
    return Session::mock(parameters, environment);
  }
};

TEST(SampleSessionGenerator, Spans) {
  struct Case {
    double seconds;
    std::size_t entries;
    // The four stage totals add up to the span: 1200 + 6600 + 6000 + 15000 = 28800. untilStopping
    // is part of awake, not an extra amount.
    double awake, deep, rem, light, untilStopping, asleep;
    std::int64_t awakenings;
  };
  // Stretching the night to 40000 s adds no entries: the last block starts at 27900 and grows from
  // 900 to 12100 s, taking light sleep from 15000 to 26200. In the last row the night ends awake,
  // which adds 300 s to the time awake but counts as no awakening.
  const Case cases[] = {
      // The default eight hours: the last light block is cut to 900 s.
      {28800, 25, 1200, 6600, 6000, 15000, 0, 27600, 2},
      // Past the pattern's 8 h 5 min the last light block runs on to the end.
      {40000, 25, 1200, 6600, 6000, 26200, 0, 38800, 2},
      {3000, 2, 0, 1200, 0, 1800, 0, 3000, 0},
      // An end inside the first awake block: that stretch is the time awake until stopping.
      {12600, 11, 300, 3900, 1800, 6600, 300, 12300, 0},
  };
  Fixture f;
  for (const Case& c : cases) {
    const Session s = f.night(c.seconds);
    ASSERT_TRUE(s.sleepStageEntries) << c.seconds;
    EXPECT_EQ(s.sleepStageEntries->size(), c.entries) << c.seconds;
    EXPECT_DOUBLE_EQ(s.duration, c.seconds);
    EXPECT_DOUBLE_EQ(s.timeAwake, c.awake) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeInDeepSleep, c.deep) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeInREMSleep, c.rem) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeInLightSleep, c.light) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeAwakeUntilStopping, c.untilStopping) << c.seconds;
    // Each night opens with a light block at its very start, so falling asleep takes no time.
    EXPECT_DOUBLE_EQ(s.timeToSleep, 0) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeAsleep, c.asleep) << c.seconds;
    EXPECT_DOUBLE_EQ(s.timeAsleep, s.timeInLightSleep + s.timeInDeepSleep + s.timeInREMSleep) << c.seconds;
    EXPECT_EQ(s.numberOfAwakenings, c.awakenings) << c.seconds;
    EXPECT_EQ(s.sleepStageEntries->front().timestamp, Date(kStart));
    EXPECT_EQ(s.sleepStageEntries->front().sleepStage, Stage::light);
  }
  const Session eight = f.night(28800);
  EXPECT_EQ(eight.sleepStageEntries->back().timestamp, Date(kStart + 27900));
  const Session twoEntries = f.night(3000);
  EXPECT_EQ((*twoEntries.sleepStageEntries)[1].timestamp, Date(kStart + 1800));
  EXPECT_EQ((*twoEntries.sleepStageEntries)[1].sleepStage, Stage::deep);
}

// A reversed span yields zero totals, never negative ones. The stage list is present but empty,
// which counts as pending information, and the end time is kept as given, even when it lies before
// the start.
TEST(SampleSessionGenerator, EndAtOrBeforeStartIsAnEmptyNight) {
  Fixture f;
  for (double seconds : {0.0, -600.0}) {
    const Session s = f.night(seconds);
    ASSERT_TRUE(s.sleepStageEntries);
    EXPECT_TRUE(s.sleepStageEntries->empty()) << seconds;
    EXPECT_TRUE(s.pendingSleepInformation());
    for (double value : {s.duration, s.timeAwake, s.timeInLightSleep, s.timeInDeepSleep, s.timeInREMSleep,
                         s.timeAwakeUntilStopping, s.timeToSleep, s.timeAsleep}) {
      EXPECT_EQ(value, 0) << seconds;
    }
    EXPECT_EQ(s.numberOfAwakenings, 0);
    EXPECT_EQ(s.endTime, Date(kStart + seconds));
  }
}

TEST(SampleSessionGenerator, DefaultsAndFixedFields) {
  Fixture f;
  const Session s = Session::mock({}, f.environment);
  EXPECT_EQ(s.startTime, Date(kStart));  // eight hours before the clock's now
  EXPECT_EQ(s.endTime, Date(kStart + 28800));
  EXPECT_EQ(s.timezone.identifier(), "Europe/Berlin");
  EXPECT_EQ(s.averageHeartRate, 65);
  EXPECT_TRUE(s.automaticSession);
  EXPECT_FALSE(s.sessionIsNap);
  EXPECT_FALSE(s.usedAppleHealthData);
  EXPECT_EQ(s.nocterraVersionUsed, "1.0");
  EXPECT_EQ(s.producedByAppleWatch, true);
  EXPECT_EQ(s.analysisAlgorithm, AnalysisAlgorithm::tovrel);
  EXPECT_EQ(s.hasMoodOrNotes, false);
  EXPECT_EQ(s.isStartEndTimeEdited, false);
  EXPECT_FALSE(s.complicationDiagram);
  EXPECT_EQ(s.placement, DevicePlacement::mattress);
  // A UUID in text form: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(s.identifier.size(), 36u);
  ASSERT_TRUE(s.sourceId);
  EXPECT_EQ(s.sourceId->size(), 36u);

  Session::MockParameters manual;
  manual.isAutomatic = false;
  manual.identifier = "given";
  manual.averageHeartRate = 52;
  // Replaces the figure that would otherwise be summed from the stages, 27600 for this span.
  manual.timeAsleep = 1234;
  manual.quality = 0.5f;
  const Session m = Session::mock(manual, f.environment);
  EXPECT_FALSE(m.automaticSession);
  EXPECT_EQ(m.identifier, "given");
  EXPECT_EQ(m.averageHeartRate, 52);
  EXPECT_EQ(m.timeAsleep, 1234);
  EXPECT_FLOAT_EQ(m.quality, 0.5f);
}

TEST(SampleSessionGenerator, RandomFiguresComeFromTheInjectedSource) {
  Fixture f;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Draws in order: identifier (two), source identifier (two), gross motions, quality.
  f.environment.random = scripted({1, 2, 3, 4, 20, kMax});
  // The order of draws is part of what is tested: one more draw ahead of these would shift each
  // later figure. A fifth draw of 20 gives the upper bound of 40 motions, and the largest possible
  // sixth draw gives the top quality.
  const Session high = Session::mock({}, f.environment);
  EXPECT_EQ(high.grossMotionsInSession, 40);
  EXPECT_FLOAT_EQ(high.quality, 0.95f);
  EXPECT_EQ(high.identifier, glanceboard::makeUUIDString(1, 2));
  EXPECT_EQ(high.sourceId, glanceboard::makeUUIDString(3, 4));

  // An exhausted script returns zeros, which land on the lower bounds of both ranges.
  f.environment.random = scripted({});
  const Session low = Session::mock({}, f.environment);
  EXPECT_EQ(low.grossMotionsInSession, 20);
  EXPECT_FLOAT_EQ(low.quality, 0.75f);

  // The system source stays within the same bounds and on the record's 0 to 1 scale.
  f.environment.random = nullptr;
  // Real random values can't be predicted, so only the bounds are checked, over several sessions.
  for (int i = 0; i < 20; ++i) {
    const Session s = Session::mock({}, f.environment);
    EXPECT_GE(s.grossMotionsInSession, 20);
    EXPECT_LE(s.grossMotionsInSession, 40);
    EXPECT_GE(s.quality, 0.75f);
    EXPECT_LE(s.quality, 0.95f);
  }
  const Session a = Session::mock({}, f.environment);
  const Session b = Session::mock({}, f.environment);
  EXPECT_NE(a.sourceId, b.sourceId);
}

}  // namespace
}  // namespace dawnsheet
