#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"
#include "platform/ui/Fonts.h"

namespace platform::ui::test {
namespace {

const std::string kLong = "Sleep cycles last about ninety minutes and repeat four to six times a night.";

TEST(UiText, EveryShippedFontFileIsFound) {
  for (const FontFileStatus& f : fontFiles()) EXPECT_FALSE(f.path.empty()) << f.file << " missing; run scripts/setup";
}

TEST(UiText, MeasuresTheSameEverywhere) {
  // Pinned widths of the shipped fonts: a change here means text renders differently.
  struct Case {
    Font font;
    const char* text;
    double width, height;
  } cases[] = {
      {Font::system(17), "Hello, world", 94.7783, 20.5742},
      {Font::system(17, FontWeight::semibold, FontDesign::rounded), "Hello, world", 103.9873, 18.9541},
      {Font::system(13, FontWeight::regular, FontDesign::monospaced), "12:34", 39.1357, 15.1328},
      {Font::system(20, FontWeight::bold, FontDesign::serif), "Night", 63.6426, 23.4961},
  };
  for (const Case& c : cases) {
    Hosted h(Text(c.text).font(c.font).accessibilityIdentifier("t"), {500, 100});
    EXPECT_NEAR(h.frame("t").width(), c.width, 0.01) << c.font.description();
    EXPECT_NEAR(h.frame("t").height(), c.height, 0.01) << c.font.description();
  }
}

TEST(UiText, WrapsToTheOfferedWidthAndHonoursLineLimits) {
  struct Case {
    std::optional<int> lineLimit;
    int lines;
    bool truncated;
  } cases[] = {{std::nullopt, 5, false}, {2, 2, true}, {1, 1, true}, {10, 5, false}};
  for (const Case& c : cases) {
    Hosted h(Text(kLong).font(Font::footnote()).lineLimit(c.lineLimit).accessibilityIdentifier("t").frame(120, std::nullopt),
             {300, 300});
    std::string d = h->dump();
    EXPECT_LE(h.frame("t").width(), 120.01) << d;
    if (c.lines > 1) {
      EXPECT_NE(d.find("lines=" + std::to_string(c.lines)), std::string::npos) << d;
    } else {
      EXPECT_EQ(d.find("lines="), std::string::npos) << d;
    }
    EXPECT_EQ(d.find("truncated") != std::string::npos, c.truncated) << d;
  }
}

TEST(UiText, ShortensToTheOfferedHeight) {
  Hosted h(Text(kLong).font(Font::footnote()).accessibilityIdentifier("t").frame(120, 40), {300, 300});
  EXPECT_LE(h.frame("t").height(), 40.01);
  EXPECT_NE(h->dump().find("truncated"), std::string::npos);
}

TEST(UiText, MinimumScaleFactorShrinksBeforeTruncating) {
  auto text = [](double factor, double width = 150) {
    return Text("7 h 45 min asleep")
        .font(Font::system(28, FontWeight::bold))
        .lineLimit(1)
        .minimumScaleFactor(factor)
        .accessibilityIdentifier("t")
        .frame(width, std::nullopt);
  };
  Hosted plain(text(1), {300, 100});
  EXPECT_NE(plain->dump().find("truncated"), std::string::npos);

  Hosted scaled(text(0.5), {300, 100});
  std::string d = scaled->dump();
  EXPECT_EQ(d.find("truncated"), std::string::npos) << d;
  auto at = d.find("scale=");
  ASSERT_NE(at, std::string::npos) << d;
  double scale = std::stod(d.substr(at + 6));
  EXPECT_GE(scale, 0.5);
  EXPECT_LT(scale, 0.9);
  EXPECT_LE(scaled.frame("t").width(), 150.01);

  // Too little room even at the smallest scale: truncated at that scale.
  Hosted tight(text(0.5, 40), {300, 100});
  EXPECT_NE(tight->dump().find("truncated"), std::string::npos);
}

TEST(UiText, RunsKeepTheirOwnFontAndColour) {
  Text joined = Text("Deep ").bold().foregroundColor(Color::rgb(0, 0, 1)) + Text("sleep").kerning(2);
  Hosted h(joined.font(Font::system(15)).accessibilityIdentifier("t"), {300, 100});
  std::string d = h->dump();
  EXPECT_NE(d.find("text=\"Deep sleep\" font=\"default 15 bold\" color=#0000FFFF"), std::string::npos) << d;
  Hosted plain(Text("Deep sleep").font(Font::system(15)).accessibilityIdentifier("t"), {300, 100});
  EXPECT_GT(h.frame("t").width(), plain.frame("t").width());
}

TEST(UiText, MultilineAlignmentKeepsTheWrappedWidth) {
  for (TextAlignment a : {TextAlignment::leading, TextAlignment::center, TextAlignment::trailing}) {
    Hosted h(Text(kLong).multilineTextAlignment(a).accessibilityIdentifier("t").frame(140, std::nullopt), {300, 300});
    EXPECT_LE(h.frame("t").width(), 140.01);
  }
}

TEST(UiText, DatesAgainstNow) {
  struct Case {
    View view;
    const char* expected;
  } cases[] = {
      {Text(kNow - 5400, DateStyle::relative), "1 hr, 30 min"},
      {Text(kNow + 65, DateStyle::relative), "1 min, 5 sec"},
      {Text(kNow + 3 * 86400 + 7200, DateStyle::relative), "3 days, 2 hr"},
      {Text(kNow, DateStyle::relative), "0 sec"},
      {Text(kNow - 600, DateStyle::offset), "-10 min"},
      {Text(kNow + 754, DateStyle::timer), "12:34"},
      {Text(kNow - 3725, DateStyle::timer), "1:02:05"},
      {Text::timerInterval(kNow - 60, kNow + 3600), "1:00:00"},
      {Text::timerInterval(kNow - 60, kNow + 3600, false), "1:00"},
      {Text::timerInterval(kNow - 7200, kNow - 3600), "0:00"},
      {Text::timerInterval(kNow - 60, kNow + 3600, true, kNow - 30), "1:00:30"},
      {Text::timerInterval(kNow, kNow + 4503, true, std::nullopt, false), "75:03"},
  };
  for (const Case& c : cases) {
    Hosted h(c.view, {300, 100});
    EXPECT_NE(h->dump().find(std::string("text=\"") + c.expected + "\""), std::string::npos) << h->dump();
  }
}

TEST(UiText, InvalidUtf8IsDrawnWithReplacements) {
  Hosted h(VStack({Text(std::string("bad \xff\xfe bytes")).accessibilityIdentifier("t"),
                   (Text(std::string("\xc3")) + Text("x").bold()).accessibilityIdentifier("u")}),
           {300, 100});
  EXPECT_GT(h.frame("t").width(), 20);
  EXPECT_GT(h.frame("u").width(), 0);
  std::vector<std::uint8_t> png;
  EXPECT_TRUE(h->pngData(png, 2));
}

TEST(UiText, TimerTextFollowsTheClock) {
  Hosted h(Text::timerInterval(kNow, kNow + 600), {300, 100});
  EXPECT_NE(h->dump().find("text=\"10:00\""), std::string::npos);
  h.clock->advance(61);
  h->update({300, 100});
  EXPECT_NE(h->dump().find("text=\"8:59\""), std::string::npos) << h->dump();
}

}  // namespace
}  // namespace platform::ui::test
