/*
 * Checks the parsing and writing of scenario documents, the make-up of the built-in sample night,
 * and the noise generator. Documents are parsed into a Scenario, whose stages and movements are
 * placed in seconds from its start, or refused with an error naming the document and the field.
 * The noise has no running state that alters its values: a value follows from seed, stream and
 * index, which lets the tests compare separate objects exactly.
 */
#include "platform/scenario/Noise.h"
#include "platform/scenario/Scenario.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <map>

namespace platform::scenario {
namespace {

constexpr const char* kMinimal = R"({"start": "2026-01-01T22:30:00Z", "durationSeconds": 600,
  "hypnogram": [{"at": 0, "stage": "awake"}, {"at": 300, "stage": "light"}]})";

TEST(ScenarioTest, MinimalDocumentTakesDefaults) {
  auto parsed = parseScenario(kMinimal);
  ASSERT_TRUE(parsed.ok()) << parsed.error().describe();
  const Scenario& s = parsed.value();
  // 2026-01-01 22:30 UTC is 9 131 days and 81 000 s after 2001-01-01.
  EXPECT_EQ(s.start, Date(9131 * 86400.0 + 81000));
  EXPECT_EQ(s.seed, 1u);
  EXPECT_EQ(s.breathing, Breathing{});
  EXPECT_EQ(s.bedroom, Bedroom{});
  EXPECT_EQ(s.stageAt(-1), SleepStage::awake);
  // A stage begins at its own time, inclusive: 299.9 is still awake and 300 is light. At 600 the
  // night is over and the answer is awake, not the last stage carried on.
  EXPECT_EQ(s.stageAt(299.9), SleepStage::awake);
  EXPECT_EQ(s.stageAt(300), SleepStage::light);
  EXPECT_EQ(s.stageAt(600), SleepStage::awake);  // past the end
}

TEST(ScenarioTest, StartAsSecondsSinceReferenceDate) {
  auto parsed = parseScenario(R"({"start": 1000.5, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().start, Date(1000.5));
}

TEST(ScenarioTest, BadDocumentsNameTheFieldAtFault) {
  // The error's place is the document's name, while the path of the field, such as
  // $.hypnogram[1].at, leads the message. Only a part of each message is compared, so the rest of
  // its wording may change. 2026 is not a leap year, so its 29 February is refused as a start.
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"[1, 2", "not valid JSON"},
      {"[]", "expected a JSON object"},
      {R"({"durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})", "$.start: missing"},
      {R"({"start": "yesterday", "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})", "$.start: expected"},
      {R"({"start": 0, "durationSeconds": -5, "hypnogram": [{"at": 0, "stage": "rem"}]})", "$.durationSeconds: out of range"},
      {R"({"start": 0, "durationSeconds": 60})", "$.hypnogram: missing"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": []})", "$.hypnogram: needs at least one stage"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 5, "stage": "rem"}]})", "$.hypnogram[0].at: the first"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "nap"}]})", "$.hypnogram[0].stage"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}, {"at": 0, "stage": "deep"}]})",
       "$.hypnogram[1].at: must be later"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}],
           "movements": [{"at": 1, "duration": 2, "strength": 1.5}]})", "$.movements[0].strength: out of range"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}],
           "movements": [{"at": 1, "strength": 0.5}]})", "$.movements[0].duration: missing"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}],
           "bedroom": {"reflections": [{"distanceMetres": "far", "gain": 1}]}})", "$.bedroom.reflections[0].distanceMetres"},
      {R"({"start": 0, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}], "seed": -1})", "$.seed"},
      // A clock this far out no longer moves by half a second; a number past a double's range.
      {R"({"start": 1e16, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})", "$.start: outside"},
      {R"({"start": "2200-01-01T00:00:00Z", "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})",
       "$.start: outside"},
      {R"({"start": 1e400, "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})", "not valid JSON"},
      {R"({"start": "2026-02-29T00:00:00Z", "durationSeconds": 60, "hypnogram": [{"at": 0, "stage": "rem"}]})",
       "$.start: expected"},
  };
  for (const auto& c : cases) {
    auto parsed = parseScenario(c.json, "night.json");
    ASSERT_FALSE(parsed.ok()) << c.json;
    EXPECT_EQ(parsed.error().where, "night.json");
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos) << parsed.error().message;
  }
}

TEST(ScenarioTest, MissingFileIsAnErrorNamingIt) {
  auto loaded = loadScenario("/nonexistent/night.json");
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().where, "/nonexistent/night.json");
}

TEST(ScenarioTest, JsonRoundTrip) {
  // The added fraction checks that a start between whole seconds survives being written as text.
  // The early night lies exactly on the lowest start allowed, so that limit must count as inside
  // the range.
  Scenario fractional = sampleNight();
  fractional.start = fractional.start + 0.1234567;
  Scenario early = sampleNight();
  early.start = Date(kEarliestScenarioStart);
  const std::vector<const Scenario*> nights = {&sampleNight(), &fractional, &early};
  Scenario outOfRange = sampleNight();  // written all the same, and refused when read
  outOfRange.start = Date(1e16);
  for (const Scenario* night : nights) {
    auto again = parseScenario(toJson(*night));
    ASSERT_TRUE(again.ok()) << again.error().describe();
    EXPECT_EQ(again.value(), *night);
  }
  EXPECT_FALSE(parseScenario(toJson(outOfRange)).ok());
}

TEST(ScenarioTest, TreeCopyOfTheSampleNightIsTheBuiltInOne) {
  // The file in the tree and the built-in night must stay equal in every compared field, so a
  // change to one has to be made in the other.
  auto loaded = loadScenario(std::string(NT_SOURCE_DIR) + "/resources/sensors/sample-night.json");
  ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
  EXPECT_EQ(loaded.value(), sampleNight());
}

// The built-in night looks like a night: eight hours, sleep within half an hour, four or more cycles
// with deep sleep early and REM growing late, a few awakenings, and stillness in deep sleep.
TEST(ScenarioTest, SampleNightHasRealisticArchitecture) {
  const Scenario& night = sampleNight();
  EXPECT_EQ(night.duration, 8 * 3600.0);
  std::map<SleepStage, double> time;
  int remPeriods = 0, awakenings = 0;
  double firstHalfDeep = 0, secondHalfRem = 0, firstHalfRem = 0;
  for (std::size_t i = 0; i < night.hypnogram.size(); ++i) {
    const auto& span = night.hypnogram[i];
    // A hypnogram entry stores only where it begins. It lasts until the next entry, and the last
    // one until the end of the night.
    const double end = i + 1 < night.hypnogram.size() ? night.hypnogram[i + 1].at : night.duration;
    time[span.stage] += end - span.at;
    if (span.stage == SleepStage::rem) ++remPeriods;
    // Being awake at the very start is falling asleep, and being awake up to the end is the final
    // waking; neither counts as an awakening.
    if (span.stage == SleepStage::awake && i > 0 && end < night.duration) ++awakenings;
    if (span.stage == SleepStage::deep && span.at < night.duration / 2) firstHalfDeep += end - span.at;
    // A period counts wholly towards the half in which it starts, even if it runs past the middle
    // at 14400 s. The conditional yields the variable itself, so += adds to whichever of the two
    // is picked.
    if (span.stage == SleepStage::rem) (span.at < night.duration / 2 ? firstHalfRem : secondHalfRem) += end - span.at;
  }
  // The second entry's start is the end of the first one, and so the moment of falling asleep as
  // long as the night begins awake.
  EXPECT_LT(night.hypnogram[1].at, 1800);  // falls asleep within 30 minutes
  EXPECT_GE(remPeriods, 4);
  EXPECT_GE(awakenings, 2);
  EXPECT_LE(awakenings, 5);
  const double asleep = night.duration - time[SleepStage::awake];
  // 15 % of 28800 s is 4320 s, so the time awake must stay under 72 minutes in all.
  EXPECT_GT(asleep / night.duration, 0.85);
  // The tolerances allow deep sleep 12 to 28 % of the time asleep, and REM 16 to 30 %.
  EXPECT_NEAR(time[SleepStage::deep] / asleep, 0.2, 0.08);
  EXPECT_NEAR(time[SleepStage::rem] / asleep, 0.23, 0.07);
  EXPECT_GT(firstHalfDeep, 0.6 * time[SleepStage::deep]);
  EXPECT_GT(secondHalfRem, firstHalfRem);
  for (const auto& m : night.movements) {
    // Only the moment a movement begins is checked against deep sleep, not its whole length.
    EXPECT_NE(night.stageAt(m.at), SleepStage::deep) << "movement at " << m.at;
  }
}

TEST(NoiseTest, ValuesDependOnlyOnSeedStreamAndIndex) {
  const Noise a(7, 1), b(7, 1), otherStream(7, 2), otherSeed(8, 1);
  EXPECT_EQ(a.uniform(12345), b.uniform(12345));
  EXPECT_NE(a.uniform(12345), otherStream.uniform(12345));
  EXPECT_NE(a.uniform(12345), otherSeed.uniform(12345));
  double sum = 0, squares = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double u = a.uniform(static_cast<std::uint64_t>(i));
    // The range is half open: 0 may occur, 1 may not. ASSERT stops at the first bad value instead
    // of reporting up to 20000 of them.
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double g = a.gaussian(static_cast<std::uint64_t>(i));
    sum += g;
    squares += g * g;
  }
  // For 20000 independent normal values the mean strays by about 0.007 and the mean square by
  // about 0.01, so 0.05 leaves ample room. The seed is fixed, so the sums are the same on each
  // run.
  EXPECT_NEAR(sum / n, 0.0, 0.05);
  EXPECT_NEAR(squares / n, 1.0, 0.05);
  // The smooth curve is continuous and bounded.
  for (double t = -5; t < 5; t += 0.01) {
    EXPECT_LE(std::abs(a.smooth(t, 1.0)), 1.0);
    // A step of 0.001 may move the curve by less than 0.01, which would catch a jump where one
    // cell meets the next, also at negative times.
    EXPECT_LT(std::abs(a.smooth(t + 0.001, 1.0) - a.smooth(t, 1.0)), 0.01);
  }
}

// Four times at once give the bits of one at a time, also when the four span several cells (and
// negative times) and when the curve remembers a cell from an earlier call.
TEST(NoiseTest, SmoothCurveFourAtOnceIsTheSameCurve) {
  // One object serves all rows, so a cell remembered from one row is still there when the next row
  // asks for other cells. The reference values below come from a new Noise each time and have no
  // such memory.
  SmoothNoise four(Noise(3, 20), 8.0);
  // With cells 8 long, the first row has three times in one cell and 8.0 at the start of the next,
  // while the third row falls into four different cells: -3, -1, 0 and 5.
  const double times[][4] = {{0.1, 0.2, 7.99, 8.0}, {8.5, 9.0, 9.5, 10.0}, {-17.0, -3.2, 0.0, 40.0}, {1e4, 1e4 + 1, 1e4 + 9, 2e4}};
  for (const auto& t : times) {
    double got[4];
    four.at4(t, got);
    for (int j = 0; j < 4; ++j) {
      // Comparing bits is stricter than comparing doubles: == would take 0.0 and -0.0 as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got[j]), std::bit_cast<std::uint64_t>(Noise(3, 20).smooth(t[j], 8.0)))
          << "t = " << t[j];
    }
  }
}

}  // namespace
}  // namespace platform::scenario
