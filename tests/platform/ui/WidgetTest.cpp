/*
 * Checks how widget trees are laid out, drawn, recoloured and tapped. A tree is wrapped in
 * WidgetContainer and hosted at a fixed size under an EnvironmentValues that picks the family, the
 * background flag and, through modeEnv, the rendering mode. The host is then questioned from
 * outside: its text dump, frames looked up by accessibility identifier, single pixels, and its
 * logs of opened URLs and run intents. Dump fragments are matched literally, down to spaces and
 * line ends, so a change of the dump format has to be carried over here. Platform release ordering
 * is checked without a host.
 */
#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"
#include "platform/ui/WidgetEnvironment.h"

namespace platform::ui::test {
namespace {

struct CountingIntent final : Intent {
  // Mutable because perform() is const; the tests read the count through the shared pointer they
  // also hand to the buttons.
  mutable int runs = 0;
  // This exact text is what the dump prints after "intent=" and what intentsRun() lists, so the
  // expectations below repeat it.
  std::string description() const override { return "StartSleepIntent(preset: 2)"; }
  void perform() const override { ++runs; }
};

// Passing false for showsBackground plays the host that takes the container background away.
EnvironmentValues widgetEnv(WidgetFamily family, bool showsBackground = true) {
  EnvironmentValues env;
  env.set<WidgetFamilyKey>(family);
  env.set<ShowsWidgetContainerBackgroundKey>(showsBackground);
  return env;
}

View entry() {
  // The Spacer takes the spare height and pushes the text to the top, so the title's minY equals
  // the top margin.
  return VStack({Text("7 h 45 min").accessibilityIdentifier("title"), Spacer()})
      .maxSize()
      .containerBackground(Color::hex(0x1C1C3A), ContainerBackgroundPlacement::widget);
}

TEST(UiWidget, ContainerBackgroundIsDrawnEdgeToEdgeOrRemovedByTheHost) {
  Hosted shown(WidgetContainer(entry()), {170, 170}, widgetEnv(WidgetFamily::systemSmall));
  std::string d = shown->dump();
  EXPECT_NE(d.find("WidgetContainer (0, 0, 170, 170) family=systemSmall mode=fullColor margins=(16, 16, 16, 16)\n"),
            std::string::npos) << d;
  EXPECT_NE(d.find("  Rectangle (0, 0, 170, 170) fill=#1C1C3AFF [containerBackground]\n"), std::string::npos) << d;
  // The content stays inside the margins, the backdrop reaches the corners.
  EXPECT_EQ(shown.frame("title").minY(), 16);
  // Pixel (1, 1) lies in the margin, where no content reaches, so only the backdrop can colour it.
  // Blue is 0x3A, 58 / 255 = 0.227, and the tolerance of 0.02 allows about five 8-bit steps.
  Color corner;
  ASSERT_TRUE(shown->pixel(2, 1, 1, corner));
  EXPECT_NEAR(corner.b(), 0x3A / 255.0, 0.02);
  EXPECT_EQ(corner.a(), 1);

  // Same tree and size with only the flag changed, so any difference comes from the flag. Alpha 0
  // in the corner shows that nothing is painted there, not even a default colour.
  Hosted removed(WidgetContainer(entry()), {170, 170}, widgetEnv(WidgetFamily::systemSmall, false));
  d = removed->dump();
  EXPECT_NE(d.find("background=removed"), std::string::npos) << d;
  EXPECT_EQ(d.find("[containerBackground]"), std::string::npos) << d;
  ASSERT_TRUE(removed->pixel(2, 1, 1, corner));
  EXPECT_EQ(corner.a(), 0);
}

TEST(UiWidget, ContentMarginsFollowTheFamilyUnlessDisabled) {
  struct Case {
    WidgetFamily family;
    bool disabled;
    double inset;
  };
  for (Case c : {Case{WidgetFamily::systemSmall, false, 16}, Case{WidgetFamily::systemMedium, false, 16},
                 Case{WidgetFamily::accessoryCircular, false, 0}, Case{WidgetFamily::accessoryRectangular, false, 0},
                 Case{WidgetFamily::systemSmall, true, 0}}) {
    View content = flexible("content");
    if (c.disabled) content = content.contentMarginsDisabled();
    Hosted h(WidgetContainer(content), {160, 80}, widgetEnv(c.family));
    // The content fills whatever the margins leave: an inset of 16 in 160 x 80 gives (16, 16, 128,
    // 48), an inset of 0 gives (0, 0, 160, 80).
    EXPECT_EQ(h.frame("content"), Rect(c.inset, c.inset, 160 - 2 * c.inset, 80 - 2 * c.inset))
        << familyName(c.family) << "\n" << h->dump();
  }
  // The margins stay readable where they are disabled, for views that apply them in part.
  EdgeInsets seen;
  // The reader writes to `seen` by reference while the tree is hosted, so `seen` is declared
  // before the host and checked after it is built.
  Hosted h(WidgetContainer(EnvironmentReader([&](const EnvironmentValues& env) {
                             seen = env.get<WidgetContentMarginsKey>();
                             return View(Color::red());
                           }),
                           true),
           {170, 170}, widgetEnv(WidgetFamily::systemMedium));
  EXPECT_EQ(seen, EdgeInsets::all(16));
}

TEST(UiWidget, LinksIntentsAndTheWidgetURLAreReportedByTheDriverAndTheDump) {
  // Both buttons share this one intent, so `runs` would also count a run started by the disabled
  // button.
  auto intent = std::make_shared<CountingIntent>();
  View v = VStack({
               Link("tovrel:///report", Text("Report")).accessibilityIdentifier("report"),
               Button(intent, Text("Start")).accessibilityIdentifier("start"),
               Text("Tonight").accessibilityIdentifier("plain"),
               Button(intent, Text("Off")).disabled().accessibilityIdentifier("off"),
           })
               .widgetURL("tovrel:///home");
  Hosted h(WidgetContainer(v), {170, 170}, widgetEnv(WidgetFamily::systemSmall));
  std::string d = h->dump();
  EXPECT_NE(d.find(" url=tovrel:///home"), std::string::npos) << d;
  EXPECT_NE(d.find("Link ("), std::string::npos) << d;
  EXPECT_NE(d.find(" link=tovrel:///report"), std::string::npos) << d;
  EXPECT_NE(d.find(" intent=StartSleepIntent(preset: 2)"), std::string::npos) << d;

  ASSERT_TRUE(h->tap("report"));
  ASSERT_TRUE(h->tap("start"));
  ASSERT_TRUE(h->tap("plain"));  // outside links and buttons: the widget's URL
  ASSERT_TRUE(h->tap("off"));    // a disabled button runs nothing: the tap falls through to the widget
  Rect start = h.frame("start");
  // Tapping by point has to find the same button as tapping by identifier, which makes this the
  // second intent run.
  ASSERT_TRUE(h->tap(start.center()));
  // Both logs keep the order of the taps. The five taps split into three URLs (the link, then
  // "plain" and "off" through the widget's URL) and two runs of "start".
  EXPECT_EQ(h->openedURLs(), (std::vector<std::string>{"tovrel:///report", "tovrel:///home", "tovrel:///home"}));
  EXPECT_EQ(h->intentsRun(), (std::vector<std::string>{"StartSleepIntent(preset: 2)", "StartSleepIntent(preset: 2)"}));
  EXPECT_EQ(intent->runs, 2);

  // A host that routes intents itself gets them instead of `perform`.
  std::vector<std::string> routed;
  // The handler replaces perform() from here on: the tap adds a description to `routed` while
  // `runs` stays at 2.
  h->setIntentHandler([&](const Intent& i) { routed.push_back(i.description()); });
  ASSERT_TRUE(h->tap("start"));
  EXPECT_EQ(routed.size(), 1u);
  EXPECT_EQ(intent->runs, 2);

  // With no link, button or widget URL to take it, the tap reports false and opens nothing.
  Hosted bare(Text("x").accessibilityIdentifier("x"), {50, 50});
  EXPECT_FALSE(bare->tap("x"));
  EXPECT_TRUE(bare->openedURLs().empty());
}

TEST(UiWidget, ReleasesCompareByMajorThenMinor) {
  // The parentheses around each braced value are needed: the preprocessor does not group by braces
  // and would split the macro argument at the comma.
  EXPECT_LT((PlatformRelease{17, 0}), (PlatformRelease{18, 0}));
  EXPECT_LT((PlatformRelease{18, 0}), (PlatformRelease{26, 1}));
  EXPECT_LT((PlatformRelease{26, 1}), (PlatformRelease{27, 1}));
  EXPECT_GE((PlatformRelease{27, 1}), (PlatformRelease{27, 0}));
  EXPECT_EQ((PlatformRelease{26, 1}).toString(), "26.1");
  // An environment in which no release was set answers with the key's default, 17.0.
  EXPECT_EQ(EnvironmentValues().get<PlatformReleaseKey>(), (PlatformRelease{17, 0}));
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

// The rectangular accessory family has no margins, so points in the tree and points in the widget
// are the same. The accent (1, 0.5, 0) differs from every colour in the tree under test and so
// can't be mistaken for one of them.
EnvironmentValues modeEnv(WidgetRenderingMode mode) {
  EnvironmentValues env = widgetEnv(WidgetFamily::accessoryRectangular);
  env.set<WidgetRenderingModeKey>(mode);
  env.set<WidgetAccentColorKey>(Color::rgb(1, 0.5, 0));
  return env;
}

TEST(UiWidget, RenderingModesRecolourTheTreeAndItsAccentGroup) {
  // Green all over, a blue square in the accent group, a red square that keeps its own colours.
  View tree = ZStack({
      View(Color::rgb(0, 1, 0)),
      HStack({Rectangle().fill(Color::rgb(0, 0, 1)).frame(20, 20).widgetAccentable(),
              Rectangle().fill(Color::rgb(1, 0, 0)).frame(20, 20).widgetAccentedRenderingMode(
                  WidgetAccentedRenderingMode::fullColor)}),
  });
  // Builds a new host for each probe, so no mode can leave anything behind for the next. It uses
  // EXPECT_TRUE because ASSERT_TRUE returns without a value and can't be used in a lambda that
  // returns a Color.
  auto probe = [&](WidgetRenderingMode mode, Point at) {
    Hosted h(WidgetContainer(tree), {100, 40}, modeEnv(mode));
    Color c;
    EXPECT_TRUE(h->pixel(1, static_cast<int>(at.x), static_cast<int>(at.y), c));
    return c;
  };
  // The two 20-point squares are centred in a width of 100, so x = 40 falls in the left one and x
  // = 60 in the right one for any gap under 20. (5, 5) is clear of both.
  Point background{5, 5}, accent{40, 20}, own{60, 20};
  auto near = [](Color c, double r, double g, double b, double a) {
    return std::abs(c.r() - r) < 0.02 && std::abs(c.g() - g) < 0.02 && std::abs(c.b() - b) < 0.02 &&
           std::abs(c.a() - a) < 0.02;
  };
  EXPECT_TRUE(near(probe(WidgetRenderingMode::fullColor, background), 0, 1, 0, 1));
  EXPECT_TRUE(near(probe(WidgetRenderingMode::fullColor, accent), 0, 0, 1, 1));
  // Accented mode paints the ungrouped green white, gives the accent group the environment's
  // accent colour, and leaves the square marked fullColor red.
  EXPECT_TRUE(near(probe(WidgetRenderingMode::accented, background), 1, 1, 1, 1));
  EXPECT_TRUE(near(probe(WidgetRenderingMode::accented, accent), 1, 0.5, 0, 1));
  EXPECT_TRUE(near(probe(WidgetRenderingMode::accented, own), 1, 0, 0, 1));
  // Vibrant: white, as opaque as the colour is light; the accent group is not singled out.
  EXPECT_TRUE(near(probe(WidgetRenderingMode::vibrant, background), 1, 1, 1, 0.715));
  // The alphas are the luminance weights of pure green, blue and red: 0.715, 0.072 and 0.213,
  // which add up to 1. The red square's fullColor setting has no effect in this mode.
  EXPECT_TRUE(near(probe(WidgetRenderingMode::vibrant, accent), 1, 1, 1, 0.072));
  EXPECT_TRUE(near(probe(WidgetRenderingMode::vibrant, own), 1, 1, 1, 0.213));
  EXPECT_TRUE(near(probe(WidgetRenderingMode::vibrant, background), 1, 1, 1, 0.715));

  Hosted dumped(WidgetContainer(tree), {100, 40}, modeEnv(WidgetRenderingMode::accented));
  EXPECT_NE(dumped->dump().find("mode=accented"), std::string::npos);
  EXPECT_NE(dumped->dump().find(" accentable"), std::string::npos);
}

TEST(UiWidget, TheInlineFamilyShowsTheFirstImageAndTextOnOneLineInTheSystemFont) {
  // The image and the text sit one stack deeper than the circle, so the search has to skip the
  // shape and go down into nested stacks. "second" checks that it stops at the first text.
  View content = VStack({
      Circle().fill(Color::red()).frame(30, 30),
      HStack({Image::systemName("moon.fill").font(Font::system(30)),
              Text("7 h 45 min of sleep tonight").font(Font::system(28, FontWeight::heavy)).foregroundColor(Color::red()),
              Text("second")}),
  });
  Hosted h(WidgetContainer(content), {150, 22}, widgetEnv(WidgetFamily::accessoryInline));
  std::string d = h->dump();
  EXPECT_NE(d.find("  InlineWidget"), std::string::npos) << d;
  EXPECT_EQ(d.find("Circle"), std::string::npos) << d;
  EXPECT_EQ(d.find("second"), std::string::npos) << d;
  EXPECT_NE(d.find("name=\"moon.fill\""), std::string::npos) << d;
  // The sizes 30 and 28 and the heavy weight all give way to the 17-point regular font.
  EXPECT_NE(d.find("font=\"default 17 regular\""), std::string::npos) << d;
  // The dump writes colours as eight hex digits, so this six-digit prefix catches red at any
  // opacity.
  EXPECT_EQ(d.find("color=#FF0000"), std::string::npos) << d;  // the red is dropped
  // The symbol is 18.7 points square, 1.1 times the font size of 17, and is centred in the height
  // of 22: (22 - 18.7) / 2 = 1.65.
  EXPECT_NE(d.find("Image (0, 1.65, 18.7, 18.7)"), std::string::npos) << d;
}

}  // namespace
}  // namespace platform::ui::test
