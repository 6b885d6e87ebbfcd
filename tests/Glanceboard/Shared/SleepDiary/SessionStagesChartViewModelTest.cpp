/*
 * Checks how a session's stage points become the runs of the diagram, with their times, shares of
 * the night and heights. Most tests call createContent directly and turn the result into plain
 * spans measured in hours from a fixed instant, so the expected runs can be read from a table. A
 * run takes the stage of the point that starts it and lasts until the next point or the session's
 * end; neighbours of the same stage are merged. The last test builds a whole model from a session
 * and counts its change notices.
 */
#include "Glanceboard/Shared/Sleep Diary/SessionStagesChartViewModel.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/Glanceboard/support/Pinned.h"

namespace glanceboard {
namespace {

using Model = SessionStagesChartViewModel;
constexpr double kHour = 3600;
const Date kMidnight(800000000);  // any instant; the model works in seconds

CodableSleepStageDataPoint point(SleepStage stage, double hoursFromMidnight) {
  return {stage, kMidnight + hoursFromMidnight * kHour, 0};
}

// A run in hours from kMidnight, without the id, colour and share that the model also keeps. The
// comparison of the times is exact, which works because the table uses whole and half hours.
struct Span {
  SleepStage stage;
  double fromHours;
  double toHours;
  bool real;
  bool operator==(const Span&) const = default;
};

std::vector<Span> runsOf(const Model::Content& content) {
  std::vector<Span> runs;
  for (const auto& r : content.stages) {
    runs.push_back({r.stage, (r.interval.start - kMidnight) / kHour, (r.interval.end() - kMidnight) / kHour, r.isRealStage});
  }
  return runs;
}

double shareSum(const Model::Content& content) {
  // The starting value has to be 0.0: with an integer 0 the sum would be cut to a whole number
  // after each step.
  return std::accumulate(content.stages.begin(), content.stages.end(), 0.0,
                         [](double sum, const Model::StageModel& r) { return sum + r.relativeDuration; });
}

const TimeZoneIdentifier kZone{"Europe/Berlin"};
using S = SleepStage;

TEST(StageDiagramModel, RunsTakeTheStageOfThePointThatStartsThem) {
  struct Case {
    const char* name;
    double startHours;
    double endHours;
    std::vector<CodableSleepStageDataPoint> points;
    bool editing;
    std::vector<Span> expected;
  };
  // In the first row the session begins an hour before its first point, and that stretch becomes
  // awake from -1 to 0. The deep points at 0 and 1 join into 0 to 2, and light sleep runs from 2
  // to the end at 3. In the editing view the leading stretch is marked as not real. With rem at 2
  // followed by deep at 1, the rem run would go backwards and is left out.
  const Case cases[] = {
      {"leading gap, same-stage merge, last point to the end", -1, 3,
       {point(S::deepSleep, 0), point(S::deepSleep, 1), point(S::lightSleep, 2)}, false,
       {{S::awake, -1, 0, true}, {S::deepSleep, 0, 2, true}, {S::lightSleep, 2, 3, true}}},
      {"last point at the end spans nothing", 0, 1.5,
       {point(S::deepSleep, 0), point(S::deepSleep, 0.5), point(S::deepSleep, 1), point(S::lightSleep, 1.5)}, false,
       {{S::deepSleep, 0, 1.5, true}}},
      {"one point keeps its stage", 0, 2, {point(S::deepSleep, 1)}, false,
       {{S::awake, 0, 1, true}, {S::deepSleep, 1, 2, true}}},
      {"editing view: the leading stretch is a gap", 0, 2, {point(S::deepSleep, 1)}, true,
       {{S::awake, 0, 1, false}, {S::deepSleep, 1, 2, true}}},
      {"alternating stages", 0, 4,
       {point(S::deepSleep, 0), point(S::lightSleep, 1), point(S::deepSleep, 2), point(S::lightSleep, 3)}, false,
       {{S::deepSleep, 0, 1, true}, {S::lightSleep, 1, 2, true}, {S::deepSleep, 2, 3, true}, {S::lightSleep, 3, 4, true}}},
      {"points out of order make no backward run", 0, 3,
       {point(S::rem, 2), point(S::deepSleep, 1)}, false,
       {{S::awake, 0, 2, true}, {S::deepSleep, 1, 3, true}}},
      {"points out of the session are not selected", 0, 2,
       {point(S::rem, -1), point(S::awake, 3)}, false, {}},
      {"no points", 0, 8, {}, false, {}},
      {"reversed session", 2, 1, {point(S::rem, 1.5)}, false, {}},
  };
  for (const Case& c : cases) {
    const auto content = Model::createContent(kMidnight + c.startHours * kHour, kMidnight + c.endHours * kHour,
                                              c.points, kZone, c.editing);
    EXPECT_EQ(runsOf(content), c.expected) << c.name;
    // Every night whose points come in time order fills its session exactly once.
    if (!c.expected.empty() && std::string(c.name) != "points out of order make no backward run") {
      // The row with points out of order is skipped because its runs overlap: 0 to 2 and 1 to 3 in
      // a three-hour session add up to 4/3.
      EXPECT_NEAR(shareSum(content), 1.0, 1e-12) << c.name;
    }
    if (c.expected.empty()) {
      Model::StageModel probe;
      // Without stages there is no row to place anything on, and the height is 0 for any run
      // passed in.
      EXPECT_EQ(content.relativeYFor(probe), 0) << c.name;
    }
  }
}

TEST(StageDiagramModel, SelectionToleranceSharesAndPlacement) {
  const Date start = kMidnight;
  const Date end = kMidnight + 2 * kHour;
  auto stamped = [](S stage, Date at) { return CodableSleepStageDataPoint{stage, at, 0}; };
  // A point may lie slightly before the session's start: 0.05 seconds early is still selected, 0.2
  // seconds early is not.
  EXPECT_EQ(Model::createContent(start, end, {stamped(S::rem, start - 0.05)}, kZone, false).stages.size(), 1u);
  EXPECT_TRUE(Model::createContent(start, end, {stamped(S::rem, start - 0.2)}, kZone, false).stages.empty());

  // A point without a time stamp stands at the present moment: dropped for a past night.
  test::Pinned pinned("Europe/Berlin", "en_US", end + 5 * kHour);
  EXPECT_TRUE(Model::createContent(start, end, {{S::rem, std::nullopt, 0}}, kZone, false).stages.empty());

  // Shorter than a second: divided by 1.
  const auto brief = Model::createContent(start, start + 0.5, {stamped(S::deepSleep, start)}, kZone, false);
  ASSERT_EQ(brief.stages.size(), 1u);
  // The half second is divided by 1 and not by the session's real length of 0.5, so the share is
  // 0.5 although the run fills the whole session.
  EXPECT_DOUBLE_EQ(brief.stages[0].relativeDuration, 0.5);

  const auto night = Model::createContent(
      start, start + 4 * kHour,
      {point(S::deepSleep, 0), point(S::lightSleep, 1), point(S::rem, 2), point(S::awake, 3)}, kZone, false);
  ASSERT_EQ(night.stages.size(), 4u);
  // Heights are the stage's place among the stages present, counted from the bottom: 1 of 4 for
  // deep sleep and 4 of 4 for awake.
  EXPECT_DOUBLE_EQ(night.relativeYFor(night.stages[0]), 0.25);  // deep: bottom
  EXPECT_DOUBLE_EQ(night.relativeYFor(night.stages[3]), 1.0);   // awake: top
  const auto editing = Model::createContent(start, end, {point(S::lightSleep, 1)}, kZone, true);
  // The gap has a fixed height and does not count as a row, so light sleep is the only stage and
  // stands at 1.0.
  EXPECT_DOUBLE_EQ(editing.relativeYFor(editing.stages[0]), 0.65);  // the gap
  EXPECT_DOUBLE_EQ(editing.relativeYFor(editing.stages[1]), 1.0);
  EXPECT_EQ(editing.stages[0].color.resolved(), Rgba::white(0.5));
  EXPECT_NE(night.stages[0].id, night.stages[1].id);
}

TEST(StageDiagramModel, ZeroLengthRunsMergeAndSessionsBuildTheModel) {
  // Two points at the same instant would leave a run of zero length between them; merging turns
  // all three points into one run from 0 to 2.
  const auto content = Model::createContent(
      kMidnight, kMidnight + 2 * kHour, {point(S::rem, 0), point(S::rem, 0), point(S::rem, 1)}, kZone, false);
  EXPECT_EQ(runsOf(content), (std::vector<Span>{{S::rem, 0, 2, true}}));

  WidgetSleepSession session;
  session.startDate = kMidnight;
  session.endDate = kMidnight + 2 * kHour;
  session.timezone = kZone;
  session.sleepStageDataPoints = {point(S::deepSleep, 0), point(S::awake, 1)};
  // Declared before the model, since the callback holds a reference to it and must not outlive it.
  int changes = 0;
  Model model(session, true, false, 2, true);
  model.onWillChange([&] { ++changes; });
  EXPECT_EQ(model.stages().size(), 2u);
  // The list follows the order of the raw values, deep sleep first, and holds just the stages that
  // occur.
  EXPECT_EQ(model.uniqueSortedStages(), (std::vector<SleepStage>{S::deepSleep, S::awake}));
  EXPECT_DOUBLE_EQ(model.colorAlpha(), 0.3);
  EXPECT_EQ(model.timeZone(), kZone);
  model.setStages({});
  // Only setStages() gave notice; reading the stages, the colour alpha and the zone before it did
  // not.
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace glanceboard
