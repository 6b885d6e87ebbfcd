/*
 * Renders the discover notification views into a ViewHost and inspects the result as a text dump,
 * which lists texts, image names, frames and fills. The first tests build a model, wrap it in its
 * view at a width of 359 and search the dump for what should or should not be drawn. The later
 * ones test the building blocks directly: styled text conversion, line height, and the modifier
 * that runs an action once a row has scrolled into view. For that modifier one host is kept
 * through a series of scroll positions, since the outcome depends on what happened before.
 */
#include "Leafcast/Views/DiscoverViews.h"

#include <gtest/gtest.h>

#include "Leafcast/StringTables.h"
#include "Leafcast/Views/NotificationViews.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Host.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

namespace ui = platform::ui;
using glanceboard::test::Pinned;
using tovrel::Kit;

// The width matches the 359 given to the views in these tests. update() must come before dump(),
// because it supplies the size the view is laid out in.
std::string dumpOf(const ui::View& view, double height = 900) {
  ui::ViewHost host(view);
  host.update({359, height});
  return host.dump();
}

bool has(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

TEST(DiscoverViews, InsightKindsPerScheme) {
  Pinned pinned("UTC", "en_US");
  // The sender takes the bodies from the string tables, so they have to be registered before
  // make() is called.
  registerLeafcastStringTables();
  for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
    const auto note = DiscoverInsightNotificationModel::make("Coffee=15", "Insight", "New", 3);
    const std::string noteDump = dumpOf(DiscoverInsightNotificationView{note, 359, scheme}.body());
    EXPECT_TRUE(has(noteDump, "text=\"Coffee\"")) << noteDump;
    EXPECT_TRUE(has(noteDump, "text=\"+15%\""));
    // Nothing in the tree may be marked as missing in either scheme.
    EXPECT_FALSE(has(noteDump, " missing"));

    const auto bedtime = DiscoverInsightNotificationModel::make("22:45", "Insight", "New", 29);
    const std::string bedtimeDump = dumpOf(DiscoverInsightNotificationView{bedtime, 359, scheme}.body());
    EXPECT_TRUE(has(bedtimeDump, "name=\"optimal_bedtime_icon\""));
    EXPECT_TRUE(has(bedtimeDump, "text=\"22:45\""));
  }
}

TEST(DiscoverViews, AMissingBodyForTheSchemeShowsTheOtherOne) {
  Pinned pinned("UTC", "en_US");
  registerLeafcastStringTables();
  auto model = DiscoverInsightNotificationModel::make("2100-87", "Insight", "New", 1);
  // make() fills in both bodies; with the dark one removed, a dark view has to fall back to the
  // classic body and still show the sentence.
  model.darkBody.reset();
  const std::string dump = dumpOf(DiscoverInsightNotificationView{model, 359, ui::ColorScheme::dark}.body());
  EXPECT_TRUE(has(dump, "2100 kcal")) << dump;
}

TEST(DiscoverViews, ChallengeShowsResultOrDescription) {
  Pinned pinned("UTC", "en_US");
  DiscoverChallengeNotificationModel challenge{"Challenge", "New", "Chronotype", "View your result", "Seven days", false};
  std::string dump = dumpOf(DiscoverChallengeNotificationView{challenge, 359, ui::ColorScheme::light}.body());
  EXPECT_TRUE(has(dump, "Seven days"));
  EXPECT_FALSE(has(dump, "View your result"));
  // Completion swaps the two texts: the description gives way to the result line, and they are
  // never shown together in these two states.
  challenge.isCompleted = true;
  dump = dumpOf(DiscoverChallengeNotificationView{challenge, 359, ui::ColorScheme::dark}.body());
  EXPECT_TRUE(has(dump, "View your result"));
  EXPECT_FALSE(has(dump, "Seven days"));
  EXPECT_TRUE(has(dump, "name=\"discover_challenge_chronotype_initial\""));
}

TEST(DiscoverViews, ReportTitleAndPicture) {
  Pinned pinned("UTC", "ja_JP");
  DiscoverReportNotificationModel report{"Monthly report", "New", glanceboard::test::wall("UTC", 2025, 3, 1), "b", "w"};
  const std::string dump = dumpOf(DiscoverReportNotificationView{report, 359, ui::ColorScheme::dark}.body());
  EXPECT_TRUE(has(dump, "name=\"report_background3\"")) << dump;
  // Position in the dump stands for drawing order, so the year has to be drawn before the month in
  // Japanese.
  EXPECT_LT(dump.find("2025\u5E74"), dump.find("3\u6708"));
}

TEST(DiscoverViews, TipPictureOverTheCapsIsNotDecoded) {
  Pinned pinned("UTC", "en_US");
  // A PNG header claiming 5000 × 10 pixels: over the side cap, so it is never decoded.
  platform::imaging::Bitmap small{2, 2, std::vector<std::uint8_t>(16, 255)};
  auto png = platform::imaging::encodePNG(small).value();
  // The width of a PNG is the big-endian number at bytes 16 to 19, after the 8-byte signature and
  // the 8 bytes of chunk length and type. 0x1388 is 5000.
  png[16] = 0x00, png[17] = 0x00, png[18] = 0x13, png[19] = 0x88;  // width 5000
  // Confirms that the header alone is enough to be refused, before relying on that in the view
  // below.
  EXPECT_FALSE(platform::imaging::checkLimits(png, {}));
  auto tip = DiscoverTipNotificationModel::make("Title", "Body", "Header", "Footer", "t");
  tip.image = png;
  const std::string dump = dumpOf(DiscoverTipNotificationView{ui::ColorScheme::light, tip, 359}.body());
  EXPECT_TRUE(has(dump, "text=\"Title\""));
  // The picture still takes its place: 359 × 212.
  EXPECT_TRUE(has(dump, "359, 212) width=359 height=212 clipped")) << dump;
  // A fully transparent fill stands where the picture would be, so the layout below it does not
  // move.
  EXPECT_TRUE(has(dump, "359, 212) fill=#00000000"));
}

TEST(DiscoverViews, TrendChartLayout) {
  Pinned pinned("UTC", "en_US");
  SignificantSleepDurationTrendData data{platform::Date(0), platform::Date(86400), 8 * 3600.0,
                                         platform::Date(2 * 86400), platform::Date(3 * 86400), 6 * 3600.0, 25, false};
  const SignificantSleepDurationView view{data, true, false};
  // Eight hours fill the 142 chart and six hours take 106.5, a difference of 35.5; the spacer is
  // that plus 33. For an increase just the 33 is left.
  EXPECT_DOUBLE_EQ(view.differenceSpacerHeight(), 68.5);
  data.isIncrease = true;
  EXPECT_DOUBLE_EQ((SignificantSleepDurationView{data, true, false}.differenceSpacerHeight()), 33);
  // This view was built while the data still said decrease, so its bars are 142 and 106.5 high.
  const std::string dump = dumpOf(view.body());
  EXPECT_TRUE(has(dump, "142)")) << dump;
  EXPECT_TRUE(has(dump, "106.5)"));
}

TEST(NotificationViews, StyledTextKeepsRunsAndDropsZeroLines) {
  AttributedText text = AttributedText::plain("plain ", TextAttributes::styled(Kit::Color::white));
  // The run starts at 6, right after "plain ", and covers the 4 characters of "line" that are
  // appended below; string and runs have to be extended together.
  AttributedText::Run lined{6, 4, TextAttributes::styled(Kit::Color::greenMoss)};
  // Zero is a style that is present but means no line, so testing merely for presence would strike
  // the text through.
  lined.attributes.strikethroughStyle = 0;
  lined.attributes.underlineStyle = 1;
  text.string += "line";
  text.runs.push_back(lined);
  const ui::Text converted = textFrom(text);
  ASSERT_EQ(converted.runs().size(), 2u);
  EXPECT_FALSE(converted.runs()[1].strikethrough);
  EXPECT_TRUE(converted.runs()[1].underline);
  // An empty text converts to no runs at all, not to one empty run.
  EXPECT_TRUE(textFrom(AttributedText{}).runs().empty());
}

TEST(NotificationViews, LineHeightSpacingPaddingAndDrawnHeight) {
  const ui::Font font = Kit::font(Kit::Font::baseRegular);
  // Measured from the font, so the cases hold whatever the font's real line height is.
  const double own = ui::lineHeight(font);
  struct Case {
    double lineHeight;
    double spacing;  // between the lines, and above and below
  };
  // Spacing is half the difference between the wanted and the font's own line height: 8 more gives
  // 4, 6 less gives -3. A negative value pulls the lines together and is not cut off at zero.
  for (const Case& c : {Case{own + 8, 4}, Case{own, 0}, Case{own - 6, -3}}) {
    const FontWithLineHeight modifier{font, c.lineHeight};
    EXPECT_NEAR(modifier.spacing(), c.spacing, 1e-9) << c.lineHeight;
    // Another font on the text itself is replaced by the modifier's.
    const ui::View view = fontWithLineHeight(ui::Text("first line\nsecond line"), font, c.lineHeight);
    ui::ViewHost host(view.accessibilityIdentifier("t"));
    host.update({359, 300});
    ASSERT_TRUE(host.frameOf("t"));
    // Two lines, one spacing between them and the padding above and below.
    EXPECT_NEAR(host.frameOf("t")->height(), 2 * own + 3 * c.spacing, 0.01) << host.dump();
    EXPECT_TRUE(has(host.dump(), "font=\"" + font.description() + "\"")) << host.dump();
  }
}

// A feed that scrolls the watched row (50 high, 1000 down) under a screen 800 high.
ui::View feed(double offset, double percentVisibility, int& runs) {
  ui::View row = onBecomingVisible(ui::View(ui::Color::blue()).frame(std::nullopt, 50).accessibilityIdentifier("row"),
                                   percentVisibility, 800, [&runs] { ++runs; });
  return ui::ScrollView(ui::Axis::vertical,
                        ui::VStack(ui::HorizontalAlignment::center, 0,
                                   {ui::View(ui::Color::clear()).frame(std::nullopt, 1000), row,
                                    ui::View(ui::Color::clear()).frame(std::nullopt, 1000)}),
                        offset);
}

TEST(NotificationViews, BecomingVisibleRunsOnceAtEitherExtreme) {
  struct Step {
    double offset;
    int runs;  // after the step
  };
  struct Case {
    double percentVisibility;
    std::vector<Step> steps;
  };
  // The share moves the trigger line from the bottom edge (0) to the top (1). With 0, offset 199
  // puts the row's top at 801, just below the screen, and 200 puts it at 800, where the action
  // runs.
  const Case cases[] = {
      // 0: once the top reaches the screen's bottom edge (800); away and back runs nothing more.
      {0, {{100, 0}, {199, 0}, {200, 1}, {0, 1}, {300, 1}}},
      // 1: only once the top reaches Y = 0.
      {1, {{200, 0}, {999, 0}, {1000, 1}, {1100, 1}, {500, 1}, {1000, 1}}},
  };
  for (const Case& c : cases) {
    int runs = 0;
    ui::ViewHost host(feed(c.steps.front().offset, c.percentVisibility, runs));
    for (const Step& step : c.steps) {
      // Each step gives the same host a freshly built feed, so the memory of having run must live
      // in the host's state; a new host for each step would start from nothing and run the action
      // again.
      host.setRoot(feed(step.offset, c.percentVisibility, runs));
      host.update({359, 800});
      ASSERT_TRUE(host.frameOf("row"));
      EXPECT_EQ(runs, step.runs) << "percent " << c.percentVisibility << " offset " << step.offset << " top "
                                 << host.frameOf("row")->minY();
    }
  }
}

TEST(NotificationViews, VisibleKeyKeepsTheFirstValueWritten) {
  // Both orders are needed to show that the first value wins: combining with "or" would pass for
  // true then false, but report true for false then true.
  for (bool first : {true, false}) {
    std::optional<bool> reported;
    const ui::View view =
        ui::VStack({ui::View(ui::Color::red()).frame(10, 10).preference<BecomingVisible::VisibleKey>(first),
                    ui::View(ui::Color::blue()).frame(10, 10).preference<BecomingVisible::VisibleKey>(!first)})
            .onPreferenceChange<BecomingVisible::VisibleKey>([&reported](const bool& v) { reported = v; });
    ui::ViewHost host(view);
    host.update({100, 100});
    EXPECT_EQ(reported, first);
  }
  // Without any value written, the key reads as not visible.
  EXPECT_FALSE(BecomingVisible::VisibleKey::defaultValue());
}

}  // namespace
}  // namespace leafcast
