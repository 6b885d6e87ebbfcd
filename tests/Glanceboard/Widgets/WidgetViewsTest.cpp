/*
 * Renders the widget views off screen and checks what they show, speak and link to. Each view test
 * builds an entry by hand, passes it to draw() and searches the returned text dump, spoken labels
 * and list of broken parts. The fixture pins zone, locale and clock to the evening of 31 December
 * 2026 and gives the shared defaults a temporary directory, so dates and wording do not depend on
 * the machine. A separate test without the fixture covers the plain arithmetic behind rings and
 * axes.
 */
#include "Glanceboard/Widgets/WidgetViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Glanceboard/Model/WidgetSharedStoreManager.h"
#include "Glanceboard/Widgets/WidgetViewSupport.h"
#include "platform/ui/Host.h"
#include "platform/widgets/Widgets.h"
#include "tests/Glanceboard/Provider/ProviderSupport.h"

namespace glanceboard {
namespace {

namespace ui = platform::ui;
using namespace test;

// What one rendering leaves behind, copied out so that it can be examined after the host is gone.
struct Drawn {
  std::string dump;
  std::vector<std::string> labels;
  std::vector<std::string> broken;
};

// Walks the tree depth first, a parent before its children, so labels come out in tree order and
// whole lists can be compared. A container adds no label of its own, but its children are still
// visited. Labels are appended; out is not cleared.
void collectLabels(const ui::AccessibilityElement& element, std::vector<std::string>& out) {
  if (!element.isContainer) out.push_back(element.label);
  for (const auto& child : element.children) collectLabels(child, out);
}

// Sets family, rendering mode and platform release before the host is created, then updates it at
// the family's size. The dump, the broken parts and the accessibility tree are read only after
// that update. The release is fixed at 26.1, so a view that branches on it takes the same path in
// every test here.
Drawn draw(const ui::View& view, ui::WidgetFamily family,
           ui::WidgetRenderingMode mode = ui::WidgetRenderingMode::fullColor) {
  ui::EnvironmentValues environment;
  environment.set<ui::WidgetFamilyKey>(family);
  environment.set<ui::WidgetRenderingModeKey>(mode);
  environment.set<ui::PlatformReleaseKey>({26, 1});
  const auto size = platform::widgets::familySize(family);
  ui::ViewHost host(ui::WidgetContainer(view), environment);
  host.update(size);
  Drawn drawn{host.dump(), {}, host.brokenParts()};
  collectLabels(host.accessibilityTree(), drawn.labels);
  return drawn;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Members are built in the order written: first the temporary defaults directory, then the pinned
// environment, then the sample night from 23:00 to 07:00. Destruction runs backwards, so the
// directory goes last. The identifier "night/1" contains a slash on purpose, as the link checks
// need a character that must be escaped.
class WidgetViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { registerGlanceboardStringTables(); }
  TemporarySuite suite;
  Pinned pinned{kBerlin, "en_US", wall(kBerlin, 2026, 12, 31, 20)};
  const WidgetSleepSession lastNight = night("night/1", wall(kBerlin, 2026, 12, 30, 23), wall(kBerlin, 2026, 12, 31, 7));
};

TEST_F(WidgetViewsTest, ReportWithoutDataPreviewAndData) {
  SleepReportEntry empty{wall(kBerlin, 2026, 12, 31, 20), {}, 28800, false, std::nullopt, std::nullopt};
  auto drawn = draw(GlanceboardView(empty, "WidgetBackground"), ui::WidgetFamily::systemMedium);
  EXPECT_TRUE(contains(drawn.dump, " url=tovrel:///session/\n") || contains(drawn.dump, " url=tovrel:///session/ "))
      << drawn.dump;
  EXPECT_TRUE(contains(drawn.dump, "No sleep tracked today"));
  // An en dash stands in for the missing percentage.
  EXPECT_TRUE(contains(drawn.dump, "\u2013%"));
  EXPECT_EQ(drawn.labels, (std::vector<std::string>{"No sleep tracked today"}));  // the figures are hidden
  EXPECT_TRUE(drawn.broken.empty()) << drawn.broken.front();

  // The gallery shows the sample picture and dashes, whatever the entry holds.
  SleepReportEntry gallery{wall(kBerlin, 2026, 12, 31, 20), {lastNight}, 8, true, std::nullopt, lastNight};
  drawn = draw(GlanceboardView(gallery, "WidgetBackground"), ui::WidgetFamily::systemSmall);
  EXPECT_TRUE(contains(drawn.dump, "SessionSample")) << drawn.dump;
  // The search above would also succeed on the text "SessionSample missing", so this line rules
  // that case out.
  EXPECT_FALSE(contains(drawn.dump, "SessionSample missing"));

  // A night: its figures, its link (escaped as one segment), and no in-bed line in the small family.
  SleepReportEntry data{wall(kBerlin, 2026, 12, 31, 20), {lastNight}, 28800, false, std::nullopt, lastNight};
  // Only the chosen session gets the count; the night in the entry's list is a separate copy and
  // keeps its own.
  data.mostRecentSession->audioRecordingsCount = 2;
  drawn = draw(GlanceboardView(data, "WidgetBackground"), ui::WidgetFamily::systemMedium);
  EXPECT_TRUE(contains(drawn.dump, "url=tovrel:///session/night%2F1")) << drawn.dump;
  EXPECT_TRUE(contains(drawn.dump, "55BPM"));
  EXPECT_TRUE(contains(drawn.dump, "in bed"));
  EXPECT_NE(std::find(drawn.labels.begin(), drawn.labels.end(), "2 sound recordings"), drawn.labels.end());
  EXPECT_NE(std::find(drawn.labels.begin(), drawn.labels.end(), "Highest heart rate 70 beats per minute"), drawn.labels.end());
  drawn = draw(GlanceboardView(data, "WidgetBackground"), ui::WidgetFamily::systemSmall);
  EXPECT_FALSE(contains(drawn.dump, "in bed"));
  // The quotes make this an exact text: the small family shows the bare 55, and "55BPM" would not
  // match.
  EXPECT_TRUE(contains(drawn.dump, "text=\"55\""));
  EXPECT_FALSE(contains(drawn.dump, "HeartMaxIcon"));
}

TEST_F(WidgetViewsTest, ReportLinksTheSessionTheTimelineChose) {
  // A second, earlier night gives the link two candidates. It must carry the identifier of the
  // session passed last to the entry, here night/1.
  auto older = night("older", wall(kBerlin, 2026, 12, 29, 23), wall(kBerlin, 2026, 12, 30, 7));
  SleepReportEntry entry{wall(kBerlin, 2026, 12, 31, 20), {lastNight, older}, 28800, false, std::nullopt, lastNight};
  EXPECT_TRUE(contains(draw(GlanceboardView(entry, "WidgetBackground"), ui::WidgetFamily::systemSmall).dump,
                       "url=tovrel:///session/night%2F1"));
}

TEST_F(WidgetViewsTest, AReversedOrEmptyNightHasNoDiagram) {
  auto reversed = lastNight;
  // After the swap the night starts at 07:00 on the 31st and ends at 23:00 on the 30th, a length
  // of minus eight hours.
  std::swap(reversed.startDate, reversed.endDate);
  EXPECT_FALSE(SleepReportEntry::computeSessionDiagramImage(reversed, {300, 80}));
  auto stageless = lastNight;
  stageless.sleepStageDataPoints.clear();
  EXPECT_FALSE(SleepReportEntry::computeSessionDiagramImage(stageless, {300, 80}));
  EXPECT_FALSE(SleepReportEntry::computeSessionDiagramImage(lastNight, {0, 80}));
  // The control case: the unaltered night at the same 300 by 80 size does give a picture, so the
  // refusals above come from the reversed dates, the missing stages and the zero width.
  EXPECT_TRUE(SleepReportEntry::computeSessionDiagramImage(lastNight, {300, 80}));
  // Drawn anyway, the widget shows no picture and does not fail.
  SleepReportEntry entry{wall(kBerlin, 2026, 12, 31, 20), {reversed}, 28800, false, std::nullopt, reversed};
  EXPECT_TRUE(draw(GlanceboardView(entry, "WidgetBackground"), ui::WidgetFamily::systemMedium).broken.empty());
}

TEST(WidgetViewSupportTest, RatiosAxisTopsAndGoals) {
  using namespace views;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 7.5 of 8 hours is 27000 / 28800 = 0.9375.
  EXPECT_DOUBLE_EQ(ratio(27000, 28800), 0.9375);
  EXPECT_DOUBLE_EQ(ratio(36000, 28800), 1.25);  // rings keep overfull laps
  EXPECT_DOUBLE_EQ(cappedRatio(36000, 28800), 1);
  EXPECT_DOUBLE_EQ(ratio(-600, 28800), 0);
  EXPECT_DOUBLE_EQ(ratio(14400, -5), 0.5);  // a goal of 0 or less reads as 8 hours
  EXPECT_DOUBLE_EQ(ratio(14400, 0), 0.5);
  EXPECT_DOUBLE_EQ(ratio(nan, 28800), 0);
  // The third argument is the result for a value that is not a number; without it the result is 0.
  EXPECT_DOUBLE_EQ(ratio(nan, 28800, 1), 1);
  EXPECT_DOUBLE_EQ(share(-0.2), 0);
  struct Case {
    std::optional<double> longest;
    long long top;
  };
  // Leftover seconds below a minute are dropped before rounding up to full hours: 9 h 40 s stays
  // 9, while 9 h 1 min becomes 10. The top does not go below 8, which also covers no value, zero,
  // negative, infinite and NaN input. A huge finite length is held at 8760.
  for (const auto& c : {Case{std::nullopt, 8}, Case{9 * 3600 + 40, 9}, Case{9 * 3600 + 60, 10}, Case{9.5 * 3600, 10},
                        Case{5 * 3600, 8}, Case{6.5 * 3600, 8}, Case{0, 8}, Case{inf, 8}, Case{nan, 8}, Case{-1, 8},
                        Case{1e300, 8760}}) {
    // The message prints -2 for "no value", because -1 is itself one of the inputs.
    EXPECT_EQ(maxYAxisValue(c.longest), c.top) << (c.longest ? *c.longest : -2);
  }
}

TEST_F(WidgetViewsTest, WeeklyWidgetsSpeakTheirDayAndLinkTheirTab) {
  WidgetSharedStoreManager store(AppGroupUtils::sharedUserDefaults());
  std::vector<WidgetStatisticsForDay> week;
  for (Date day : store.daysOfTheWeek()) {
    std::optional<WidgetStatisticsForDay::Statistics> stats;
    // Days up to midnight of the 31st get a night of 7 h 5 min asleep and 8 h in bed at 86%. Later
    // days of the week stay empty, so one entry exercises both kinds of day.
    if (day <= wall(kBerlin, 2026, 12, 31)) stats = WidgetStatisticsForDay::Statistics{0.86, 7 * 3600 + 300, 8 * 3600};
    week.emplace_back(day, stats);
  }
  WeeklyStatisticsEntry entry(wall(kBerlin, 2026, 12, 31, 20), week, 28800);
  auto rings = draw(SleepRingsWidgetView(entry), ui::WidgetFamily::accessoryCircular);
  EXPECT_TRUE(contains(rings.dump, "url=tovrel:///tab/rings"));
  // An ASSERT, because the next line indexes the first label.
  ASSERT_EQ(rings.labels.size(), 1u);
  EXPECT_EQ(rings.labels[0], "86% Quality, seven hours, five minutes asleep, eight hours in bed");

  auto quality = draw(SleepQualityWidgetView(entry), ui::WidgetFamily::accessoryRectangular);
  EXPECT_TRUE(contains(quality.dump, "url=tovrel:///tab/quality"));
  // 31 December 2026 is a Thursday and has a night; Friday is the following day and has none, so
  // it must say so instead of speaking a zero.
  EXPECT_NE(std::find(quality.labels.begin(), quality.labels.end(), "Thursday: Sleep quality: 86%"), quality.labels.end());
  EXPECT_NE(std::find(quality.labels.begin(), quality.labels.end(), "Friday: No sleep sessions yet"), quality.labels.end());
  EXPECT_TRUE(quality.broken.empty()) << quality.broken.front();

  auto duration = draw(SleepDurationWidgetView(entry), ui::WidgetFamily::accessoryRectangular);
  EXPECT_TRUE(contains(duration.dump, "url=tovrel:///tab/duration"));
  EXPECT_TRUE(contains(duration.dump, "text=\"8h\""));  // the axis top of a week under 8 hours
  EXPECT_TRUE(duration.broken.empty()) << duration.broken.front();

  auto summary = draw(SleepSummaryWidgetView(entry), ui::WidgetFamily::accessoryRectangular);
  EXPECT_TRUE(contains(summary.dump, "url=tovrel:///tab/rings"));
  EXPECT_EQ(summary.labels, (std::vector<std::string>{"Quality: 86%, Sleep: seven hours, five minutes"}));

  // A week without nights: the rings speak one sentence in place of figures, and the weekly
  // picture still draws its 8H and 4H labels without a broken part.
  WeeklyStatisticsEntry empty(wall(kBerlin, 2026, 12, 31, 20), store.statisticsForEmptyData(), 28800);
  auto emptyRings = draw(SleepRingsWidgetView(empty), ui::WidgetFamily::accessoryCircular);
  EXPECT_EQ(emptyRings.labels, (std::vector<std::string>{"No sleep sessions yet"}));
  auto weekRings = draw(WeekRingsWidgetView(empty), ui::WidgetFamily::systemMedium);
  EXPECT_TRUE(contains(weekRings.dump, "text=\"8H\"") && contains(weekRings.dump, "text=\"4H\"")) << weekRings.dump;
  EXPECT_TRUE(weekRings.broken.empty()) << weekRings.broken.front();
  // Other families show nothing.
  EXPECT_TRUE(draw(SleepRingsWidgetView(entry), ui::WidgetFamily::systemSmall).labels.empty());
}

TEST_F(WidgetViewsTest, StartSleepStatesAndSpokenLabels) {
  AlarmPresetEntry empty = AlarmPresetEntry::createEmptyAlarmPreset();
  auto drawn = draw(StartSleepWidgetView(empty), ui::WidgetFamily::accessoryCircular);
  EXPECT_TRUE(contains(drawn.dump, "icon_start_alarm"));
  EXPECT_EQ(drawn.labels, (std::vector<std::string>{"Create an alarm preset"}));

  AlarmPresetEntry noAlarm;
  noAlarm.id = "nap";
  noAlarm.date = wall(kBerlin, 2026, 12, 31);
  noAlarm.alarmTitle = "Nap";
  noAlarm.hasAlarm = false;
  noAlarm.alarmType = 1;
  // The duration is filled in although hasAlarm is false. The spoken label must follow the flag
  // and say that no alarm is set, not read out 20 minutes.
  noAlarm.alarmDuration = platform::format::DurationMeasurement{20, platform::format::UnitDuration::minutes()};
  EXPECT_EQ(startSleepSpokenLabel(noAlarm), "Start sleep tracking, with preset Nap. No alarm set");
  drawn = draw(StartSleepWidgetView(noAlarm), ui::WidgetFamily::accessoryRectangular);
  EXPECT_TRUE(contains(drawn.dump, "no_alarm_icon"));

  AlarmPresetEntry weekday;
  weekday.id = "weekday";
  weekday.date = wall(kBerlin, 2026, 12, 31);
  weekday.hasAlarm = true;
  weekday.alarmType = 0;
  weekday.alarmTime = wall(kBerlin, 2026, 12, 31, 6, 45);
  EXPECT_TRUE(contains(startSleepSpokenLabel(weekday), ". Alarm at "));  // no smart window: the alarm-at form
  // A preset and a store that both lack an identifier are not a running night.
  AlarmPresetEntry anonymous = weekday;
  anonymous.id.reset();
  anonymous.startedDate = wall(kBerlin, 2026, 12, 31, 19);
  EXPECT_FALSE(anonymous.isSleepTrackingInProgress());
  weekday.startedDate = wall(kBerlin, 2026, 12, 31, 19);
  // A start date alone is not enough: the preset counts as running once the store's active
  // identifier equals its own.
  WidgetSharedStoreManager::shared().setActiveAlarmID("weekday");
  EXPECT_TRUE(weekday.isSleepTrackingInProgress());
  weekday.isSleepTrackingPaused = true;
  // The paused state replaces the whole label, although this preset still has an alarm at 06:45.
  EXPECT_EQ(startSleepSpokenLabel(weekday), "Sleep tracking paused");
  drawn = draw(StartSleepWidgetView(weekday), ui::WidgetFamily::accessoryRectangular);
  EXPECT_TRUE(contains(drawn.dump, "paused_icon"));
  EXPECT_TRUE(contains(drawn.dump, "Paused"));
  // The shared store is not owned by this test, so the active identifier is cleared for whatever
  // runs next. The checks above are EXPECTs, so a failed one still reaches this line.
  WidgetSharedStoreManager::shared().setActiveAlarmID(std::nullopt);
}

}  // namespace
}  // namespace glanceboard
