/*
 * Checks the asset catalogue from its files to drawn pixels. Some tests load the real catalogue
 * and compare it with a fixed list of names and with the literals found by scanning the source
 * tree. Others render symbols through a host and add up the alpha of the bitmap to see that
 * something was drawn and how heavy it is. The last one writes a small faulty catalogue to a
 * temporary directory and counts the errors that loading reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <unistd.h>

#include "platform/ui/AssetCatalogue.h"
#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

// The tests read the source tree itself, so they need the checkout at NT_SOURCE_DIR when they run,
// not just the binary.
const std::string kCatalogue = std::string(NT_SOURCE_DIR) + "/resources/assets";

TEST(UiAssetCatalogue, ReadsWithoutErrorsAndHoldsEveryNameThePresentationUses) {
  std::vector<std::string> errors;
  AssetCatalogue c = AssetCatalogue::load(kCatalogue, &errors);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();

  // The platform symbols and the product's symbol assets the views name.
  for (const char* name : {"xmark", "pause.fill", "plus.circle.fill", "moon.fill", "zzz", "gearshape.fill",
                           "music.note", "alarm", "bolt.fill", "TRA-3-SleepQualityIcon", "SleepDurationIcon",
                           "QualityInlineIcon", "tovrelSymbol", "eyeSymbol", "eyeClosedSymbol", "plusSymbol",
                           "noAlarmSymbol", "thunderSymbol", "alarmSymbol", "tra-16-AlarmEntity",
                           "tra-17-NoAlarmEntity", "tra-17-DurationEntity", "alarmControlCenter",
                           "noAlarmControlCenter", "thunderControlCenter", "addPresetControlCenter"}) {
    EXPECT_NE(c.symbol(name), nullptr) << name;
  }
  // Stand-in artwork, each at @2x and @3x.
  std::vector<std::string> images = {
      "HeartAverageIcon", "HeartMaxIcon", "HeartMinIcon", "SoundRecordingsIcon", "HeartRateAverageIcon",
      "HeartRateMaxIcon", "HeartRateMinIcon", "NotificationContentBackgroundImage", "paused_icon", "alarm_icon",
      "duration_preset_icon", "no_alarm_icon", "icon_start_alarm", "icon_start_alarm_rectangular", "SessionSample",
      "padded_alarm_icon", "padded_duration_icon", "padded_no_alarm_icon", "paused_session",
      "paused_duration_session", "paused_time_session", "stop_duration_session", "stop_alarm_session",
      "liveActivity_duration_icon", "purple_alarm_icon", "live_activity_no_alarm_icon", "duration_icon",
      "duration_bell", "alarm_bell", "tovrelLogoMark", "iconAlarmBell", "iconAlarmSnooze", "standby_sleepAid",
      "start_sleep_aid", "stop_sleep_aid", "select_sleep_aid", "report_icon", "optimal_bedtime_icon",
      "insight_icon", "challenge_icon", "icon_discover_category_tip_detail",
      "discover_challenge_chronotype_initial", "background_mood_selection", "report_background",
      "icon-source-tovrel-auto-ah", "icon-source-tovrel-manual-ah", "icon-source-tovrel-manual",
      "icon-source-system-ah", "icon-reorder-handle", "chevron-right"};
  // Months are written without a leading zero: report_background1 up to report_background12.
  for (int month = 1; month <= 12; ++month) images.push_back("report_background" + std::to_string(month));
  for (const char* row : {"timeAsleep", "timeToSleep", "awakenings", "awakeTime", "remTime", "lightSleepTime",
                          "deepSleepTime", "hrAVG", "hrMax", "hrMin", "hrVariability", "hrDip", "o2Level",
                          "respiratoryRate", "audioLevelAVG", "numberOfAudios"}) {
    images.push_back(std::string("watch-report-") + row);
  }
  for (const std::string& name : images) {
    EXPECT_TRUE(c.hasImage(name)) << name;
    for (const char* scale : {"@2x", "@3x"}) {
      // hasImage takes no scale, so the file of each density is looked up on disk.
      EXPECT_TRUE(std::filesystem::is_regular_file(c.imageFolder() + "/" + name + scale + ".png")) << name << scale;
    }
  }
  for (const char* color : {"WidgetBackground", "purpleOne", "brightOrange", "magenta", "greenMoss", "skyBlue",
                            "brightPink", "lightBlue"}) {
    EXPECT_TRUE(c.color(color).has_value()) << color;
  }
  // The two schemes must resolve to different colours; one value used for both would fail here.
  EXPECT_NE(c.color("WidgetBackground")->resolved(ColorScheme::dark), c.color("WidgetBackground")->resolved(ColorScheme::light));
}

// Every name a source of the tree hands to `Image(...)`, `Image::systemName(...)` or
// `namedColor(...)` as a literal resolves in the catalogue (or in the kit's host folder).
TEST(UiAssetCatalogue, EveryNameTheTreeUsesResolves) {
  const AssetCatalogue& c = AssetCatalogue::shared();
  std::string hostAssets = std::string(NT_SOURCE_DIR) + "/resources/TovrelKit/HostAssets/";
  // Group 1 is the call and group 2 the name. The closing parenthesis must follow the literal
  // directly, so a call with further arguments or a variable is not matched. The raw string needs
  // its own delimiter because the pattern contains a parenthesis followed by a quote, which would
  // end a plain one.
  std::regex use(R"re((Image(?:::decorative|::systemName)?|namedColor)\("([^"]+)"\))re");
  // A set, so a name used several times in one file is reported once, and the failures come out
  // sorted.
  std::set<std::string> unresolved;

  for (const char* area : {"TovrelKit", "Glanceboard", "Dawnsheet", "Wakeface", "Leafcast", "tools", "platform"}) {
    std::filesystem::path root = std::filesystem::path(NT_SOURCE_DIR) / area;
    std::error_code ec;
    // An area that does not exist is skipped and does not fail the test.
    if (!std::filesystem::exists(root, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      // The extra parentheses around the first iterator keep this from being parsed as a function
      // declaration.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The matches point into text, so it has to outlive the loop. The default-constructed end
      // marks the end of the sequence.
      for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
        std::string call = (*it)[1], name = (*it)[2];

        // The call decides where a name may resolve: a colour for namedColor, a symbol alone for
        // systemName. Plain and decorative images may be a symbol, a catalogue image or a PNG in
        // the kit's host folder.
        bool ok = call == "namedColor"          ? c.color(name).has_value()
                  : call == "Image::systemName" ? c.symbol(name) != nullptr
                                                : c.symbol(name) || c.hasImage(name) ||
                                                      std::filesystem::exists(hostAssets + name + ".png");
        if (!ok) unresolved.insert(entry.path().filename().string() + ": " + name);
      }
    }
  }
  // Failures are raised after the whole scan, so one run lists every unresolved name.
  for (const std::string& u : unresolved) ADD_FAILURE() << "unresolved asset " << u;
}

TEST(UiAssetCatalogue, EverySymbolOfTheCatalogueDrawsSomething) {
  for (const std::string& name : Image::systemSymbolNames()) {
    Hosted h(Image::systemName(name).font(Font::system(24)), {30, 30});
    EXPECT_TRUE(h->brokenParts().empty()) << name;
    Bitmap b;
    ASSERT_TRUE(h->render(1, b));
    // Ink is the summed alpha, so a symbol that resolves but leaves the bitmap almost empty is
    // caught too.
    double ink = 0;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) ink += b.pixel(x, y).a();
    }
    EXPECT_GT(ink, 20) << name << " draws (almost) nothing";
  }
}

TEST(UiAssetCatalogue, SymbolsDrawAtTheFontSizeWithStrokesFollowingTheWeight) {
  // Returns the laid-out width and the ink of one symbol. The check inside is an EXPECT because
  // ASSERT returns without a value, which a lambda returning a pair does not allow.
  auto inkOf = [](FontWeight weight, ImageScale scale) {
    Hosted h(Image::systemName("xmark").font(Font::system(20, weight)).imageScale(scale).accessibilityIdentifier("s"),
             {60, 60});
    Bitmap b;
    EXPECT_TRUE(h->render(2, b));
    double ink = 0;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x < b.width; ++x) ink += b.pixel(x, y).a();
    }
    return std::make_pair(h.frame("s").size.width, ink);
  };
  auto [regularSize, regularInk] = inkOf(FontWeight::regular, ImageScale::medium);
  auto [boldSize, boldInk] = inkOf(FontWeight::bold, ImageScale::medium);
  auto [largeSize, largeInk] = inkOf(FontWeight::regular, ImageScale::large);
  // Weight must not change the layout: regular and bold are both 22 wide at font size 20. Only the
  // image scale does, to 22 * 1.3 = 28.6.
  EXPECT_DOUBLE_EQ(regularSize, 22);
  EXPECT_DOUBLE_EQ(boldSize, 22);
  EXPECT_DOUBLE_EQ(largeSize, 22 * 1.3);
  EXPECT_GT(boldInk, regularInk * 1.25);
  // Scaling both directions by 1.3 multiplies the area by 1.69, which leaves a margin above 1.5.
  EXPECT_GT(largeInk, regularInk * 1.5);
}

TEST(UiAssetCatalogue, BadLinesAndPathDataAreReportedNotDrawn) {
  // The process id keeps test processes running at the same time out of each other's directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nt-ui-catalogue-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before load reads them.
  std::ofstream(dir / "symbols.txt") << "symbol ok\n  fill circle 12 12 4\n  fill wobble 1 2\n  stroke path M 1 1 X 3\n"
                                        "alias twin = ok\nalias lost = nowhere\n  fill circle 1 1 1\n";
  std::ofstream(dir / "colors.csv") << "good,#FF000080\nbad,#XYZ\n";
  std::vector<std::string> errors;
  AssetCatalogue c = AssetCatalogue::load(dir.string(), &errors);
  EXPECT_EQ(errors.size(), 6u);  // two shapes, a lost alias, a layer outside, a colour, no images folder
  ASSERT_NE(c.symbol("twin"), nullptr);
  // The alias shares what is left of ok: the circle. The unknown shape and the path with the
  // unknown command X are dropped without losing the symbol.
  EXPECT_EQ(c.symbol("twin")->layers.size(), 1u);
  EXPECT_EQ(c.symbol("lost"), nullptr);
  // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502.
  EXPECT_NEAR(c.color("good")->a(), 0.5, 0.01);
  EXPECT_FALSE(c.color("bad"));
  Path p;
  // Lower-case commands are relative: from (0, 0) to (10, 0), (10, 10) and (0, 10), then closed,
  // which gives the 10 by 10 bounds.
  EXPECT_TRUE(parsePathData("M 0 0 l 10 0 v 10 h -10 z", p));
  EXPECT_EQ(p.boundingRect(), Rect(0, 0, 10, 10));
  // Path data has to begin with a command; bare numbers are refused.
  EXPECT_FALSE(parsePathData("10 10", p));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::ui::test
