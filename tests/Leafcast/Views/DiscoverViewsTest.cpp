#include "Leafcast/Views/DiscoverViews.h"

#include <gtest/gtest.h>

#include "Leafcast/StringTables.h"
#include "Leafcast/Views/NotificationViews.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/ui/Host.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace leafcast {
namespace {

namespace ui = platform::ui;
using glanceboard::test::Pinned;
using tovrel::Kit;

std::string dumpOf(const ui::View& view, double height = 900) {
  ui::ViewHost host(view);
  host.update({359, height});
  return host.dump();
}

bool has(const std::string& dump, const std::string& text) { return dump.find(text) != std::string::npos; }

TEST(DiscoverViews, InsightKindsPerScheme) {
  Pinned pinned("UTC", "en_US");
  registerLeafcastStringTables();
  for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
    const auto note = DiscoverInsightNotificationModel::make("Coffee=15", "Insight", "New", 3);
    const std::string noteDump = dumpOf(DiscoverInsightNotificationView{note, 359, scheme}.body());
    EXPECT_TRUE(has(noteDump, "text=\"Coffee\"")) << noteDump;
    EXPECT_TRUE(has(noteDump, "text=\"+15%\""));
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
  EXPECT_LT(dump.find("2025\u5E74"), dump.find("3\u6708"));
}

TEST(DiscoverViews, TipPictureOverTheCapsIsNotDecoded) {
  Pinned pinned("UTC", "en_US");
  // A PNG header claiming 5000 × 10 pixels: over the side cap, so it is never decoded.
  platform::imaging::Bitmap small{2, 2, std::vector<std::uint8_t>(16, 255)};
  auto png = platform::imaging::encodePNG(small).value();
  png[16] = 0x00, png[17] = 0x00, png[18] = 0x13, png[19] = 0x88;  // width 5000
  EXPECT_FALSE(platform::imaging::checkLimits(png, {}));
  auto tip = DiscoverTipNotificationModel::make("Title", "Body", "Header", "Footer", "t");
  tip.image = png;
  const std::string dump = dumpOf(DiscoverTipNotificationView{ui::ColorScheme::light, tip, 359}.body());
  EXPECT_TRUE(has(dump, "text=\"Title\""));
  // The picture still takes its place: 359 × 212.
  EXPECT_TRUE(has(dump, "359, 212) width=359 height=212 clipped")) << dump;
  EXPECT_TRUE(has(dump, "359, 212) fill=#00000000"));
}

TEST(DiscoverViews, TrendChartLayout) {
  Pinned pinned("UTC", "en_US");
  SignificantSleepDurationTrendData data{platform::Date(0), platform::Date(86400), 8 * 3600.0,
                                         platform::Date(2 * 86400), platform::Date(3 * 86400), 6 * 3600.0, 25, false};
  const SignificantSleepDurationView view{data, true, false};
  EXPECT_DOUBLE_EQ(view.differenceSpacerHeight(), 68.5);
  data.isIncrease = true;
  EXPECT_DOUBLE_EQ((SignificantSleepDurationView{data, true, false}.differenceSpacerHeight()), 33);
  const std::string dump = dumpOf(view.body());
  EXPECT_TRUE(has(dump, "142)")) << dump;
  EXPECT_TRUE(has(dump, "106.5)"));
}

TEST(NotificationViews, StyledTextKeepsRunsAndDropsZeroLines) {
  AttributedText text = AttributedText::plain("plain ", TextAttributes::styled(Kit::Color::white));
  AttributedText::Run lined{6, 4, TextAttributes::styled(Kit::Color::greenMoss)};
  lined.attributes.strikethroughStyle = 0;
  lined.attributes.underlineStyle = 1;
  text.string += "line";
  text.runs.push_back(lined);
  const ui::Text converted = textFrom(text);
  ASSERT_EQ(converted.runs().size(), 2u);
  EXPECT_FALSE(converted.runs()[1].strikethrough);
  EXPECT_TRUE(converted.runs()[1].underline);
  EXPECT_TRUE(textFrom(AttributedText{}).runs().empty());
}

}  // namespace
}  // namespace leafcast
