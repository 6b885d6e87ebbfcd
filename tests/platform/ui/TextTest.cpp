/*
 * Checks how text is measured, wrapped, shortened, formatted and drawn. Most tests host a text at
 * a given size and look for attributes such as the shown string, line count, scale or truncation
 * in the dump, while others measure a text without a host or compare rendered pixels. Dates and
 * timers are computed from the host's clock, which starts at kNow and moves only when a test
 * advances it. The measured widths rely on the shipped fonts, so the check that their files are
 * found explains many other failures when it fails too.
 */
#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"
#include "platform/ui/Fonts.h"

namespace platform::ui::test {
namespace {

// Long enough to need five footnote lines at a width of 120, which the line limit cases count on.
const std::string kLong = "Sleep cycles last about ninety minutes and repeat four to six times a night.";

TEST(UiText, EveryShippedFontFileIsFound) {
  for (const FontFileStatus& f : fontFiles()) EXPECT_FALSE(f.path.empty()) << f.file << " missing; run scripts/setup";
}

// Exact sizes rather than ranges, so that a substituted font or a change in shaping shows up at
// once.
TEST(UiText, MeasuresTheSameEverywhere) {
  // Pinned widths of the shipped fonts: a change here means text renders differently.
  struct Case {
    Font font;
    const char* text;
    double width, height;
  } cases[] = {
      {Font::system(17), "Hello, world", 94.7783, 20.5742},
      {Font::system(17, FontWeight::semibold, FontDesign::rounded), "Hello, world", 96.8486, 21.25},
      {Font::system(13, FontWeight::regular, FontDesign::monospaced), "12:34", 39.1357, 15.1328},
      {Font::system(20, FontWeight::bold, FontDesign::serif), "Night", 63.6426, 23.4961},
  };
  for (const Case& c : cases) {
    // Much wider than these strings need, so the natural width on one line is what gets measured.
    Hosted h(Text(c.text).font(c.font).accessibilityIdentifier("t"), {500, 100});
    EXPECT_NEAR(h.frame("t").width(), c.width, 0.01) << c.font.description();
    EXPECT_NEAR(h.frame("t").height(), c.height, 0.01) << c.font.description();
  }
}

TEST(UiText, WrapsToTheOfferedWidthAndHonoursLineLimits) {
  // A limit only matters when it is below the five lines the text needs: 2 and 1 truncate, while
  // 10 gives the same result as no limit.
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
    // The dump leaves out the line count for a single line, so that case is checked by its
    // absence.
    if (c.lines > 1) {
      EXPECT_NE(d.find("lines=" + std::to_string(c.lines)), std::string::npos) << d;
    } else {
      EXPECT_EQ(d.find("lines="), std::string::npos) << d;
    }
    EXPECT_EQ(d.find("truncated") != std::string::npos, c.truncated) << d;
  }
}

TEST(UiText, ShortensToTheOfferedHeight) {
  // Without a line limit the offered height decides: five lines do not fit in 40, so the text
  // drops lines and is marked as truncated.
  Hosted h(Text(kLong).font(Font::footnote()).accessibilityIdentifier("t").frame(120, 40), {300, 300});
  EXPECT_LE(h.frame("t").height(), 40.01);
  EXPECT_NE(h->dump().find("truncated"), std::string::npos);
}

TEST(UiText, MinimumScaleFactorShrinksBeforeTruncating) {
  // The width is a parameter so that the last case can offer less room than even the smallest
  // allowed scale needs.
  auto text = [](double factor, double width = 150) {
    return Text("7 h 45 min asleep")
        .font(Font::system(28, FontWeight::bold))
        .lineLimit(1)
        .minimumScaleFactor(factor)
        .accessibilityIdentifier("t")
        .frame(width, std::nullopt);
  };
  // A factor of 1 allows no shrinking, which shows that the text really is too wide for 150 at
  // full size.
  Hosted plain(text(1), {300, 100});
  EXPECT_NE(plain->dump().find("truncated"), std::string::npos);

  Hosted scaled(text(0.5), {300, 100});
  std::string d = scaled->dump();
  EXPECT_EQ(d.find("truncated"), std::string::npos) << d;
  auto at = d.find("scale=");
  // Asserted, because adding 6 to npos below would wrap round and parse from the wrong place.
  ASSERT_NE(at, std::string::npos) << d;
  // Skips the six characters of the label; stod stops at the first character that is not part of
  // the number.
  double scale = std::stod(d.substr(at + 6));
  EXPECT_GE(scale, 0.5);
  // Clearly below 1, so the text fits because it was scaled and not because it nearly fitted
  // anyway.
  EXPECT_LT(scale, 0.9);
  EXPECT_LE(scaled.frame("t").width(), 150.01);

  // Too little room even at the smallest scale: truncated at that scale.
  Hosted tight(text(0.5, 40), {300, 100});
  EXPECT_NE(tight->dump().find("truncated"), std::string::npos);
}

TEST(UiText, RunsKeepTheirOwnFontAndColour) {
  // Bold and blue belong to the first run and the kerning to the second; neither may spread to the
  // other when the runs are joined.
  Text joined = Text("Deep ").bold().foregroundColor(Color::rgb(0, 0, 1)) + Text("sleep").kerning(2);
  Hosted h(joined.font(Font::system(15)).accessibilityIdentifier("t"), {300, 100});
  std::string d = h->dump();
  // The font set on the joined text supplies the size but does not undo the run's bold. The dump
  // shows the whole string with the attributes of the first run.
  EXPECT_NE(d.find("text=\"Deep sleep\" font=\"default 15 bold\" color=#0000FFFF"), std::string::npos) << d;
  Hosted plain(Text("Deep sleep").font(Font::system(15)).accessibilityIdentifier("t"), {300, 100});
  // The bold first run and the kerned second one both add width over the plain text.
  EXPECT_GT(h.frame("t").width(), plain.frame("t").width());
}

TEST(UiText, MultilineAlignmentKeepsTheWrappedWidth) {
  // Alignment may only move lines within the width, never widen the text beyond the 140 offered.
  for (TextAlignment a : {TextAlignment::leading, TextAlignment::center, TextAlignment::trailing}) {
    Hosted h(Text(kLong).multilineTextAlignment(a).accessibilityIdentifier("t").frame(140, std::nullopt), {300, 300});
    EXPECT_LE(h.frame("t").width(), 140.01);
  }
}

TEST(UiText, DatesAgainstNow) {
  // Relative texts drop the sign and offsets keep it. Timers count seconds: 754 is 12:34 and 3725
  // is 1:02:05. An interval counts down to its end by default, or up from its start with false,
  // and stays at 0:00 once over. Paused 30 seconds before now, it still shows 3600 + 30, or
  // 1:00:30. With hours turned off, 4503 seconds are 75 minutes and 3 seconds.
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
  // The bytes ff and fe never occur in UTF-8, and c3 opens a two-byte character. In the second
  // text that lead byte ends a run and the next run starts with a plain letter, so the broken
  // character sits right on the border between runs.
  Hosted h(VStack({Text(std::string("bad \xff\xfe bytes")).accessibilityIdentifier("t"),
                   (Text(std::string("\xc3")) + Text("x").bold()).accessibilityIdentifier("u")}),
           {300, 100});
  EXPECT_GT(h.frame("t").width(), 20);
  EXPECT_GT(h.frame("u").width(), 0);
  std::vector<std::uint8_t> png;
  // Measuring and drawing are both exercised, as either could trip over the bad bytes.
  EXPECT_TRUE(h->pngData(png, 2));
}

TEST(UiText, TimerTextFollowsTheClock) {
  Hosted h(Text::timerInterval(kNow, kNow + 600), {300, 100});
  EXPECT_NE(h->dump().find("text=\"10:00\""), std::string::npos);
  h.clock->advance(61);
  // Moving the clock does not redraw by itself; the update reads it again: 600 - 61 = 539 seconds,
  // or 8:59.
  h->update({300, 100});
  EXPECT_NE(h->dump().find("text=\"8:59\""), std::string::npos) << h->dump();
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

// Returns the dump's line for the first text in the tree, or an empty string if there is none.
// When that line is the last and has no newline, the length becomes very large and substr stops at
// the end of the dump.
std::string textLine(const ViewHost& h) {
  std::string d = h.dump();
  size_t at = d.find("Text (");
  return at == std::string::npos ? std::string() : d.substr(at, d.find('\n', at) - at);
}

TEST(UiTextFeatures, AWordBrokenAcrossLinesGetsNoHyphenAndIsFlagged) {
  // "Alarm" too wide for its line splits between letters, drawn exactly as the two halves are.
  Font f = Font::system(17);
  // The width of the first three letters alone. One point more is enough for them but not for the
  // whole word, which forces the break after them.
  double half = measureText(Text("Ala").font(f), ProposedSize{}).width;
  Hosted broken(Text("Alarm").font(f).multilineTextAlignment(TextAlignment::leading).frame(half + 1, 60, Alignment::topLeading()),
                {half + 1, 60});
  // The same letters with a real line break: the picture a broken word has to match, but without
  // the flag.
  Hosted halves(Text("Ala\nrm").font(f).frame(half + 1, 60, Alignment::topLeading()), {half + 1, 60});
  EXPECT_NE(textLine(*broken.host).find("lines=2"), std::string::npos) << broken->dump();
  EXPECT_NE(textLine(*broken.host).find(" !word-broken"), std::string::npos) << broken->dump();
  EXPECT_EQ(textLine(*halves.host).find("!word-broken"), std::string::npos) << halves->dump();
  Bitmap a, b;
  ASSERT_TRUE(broken->render(2, a));
  ASSERT_TRUE(halves->render(2, b));
  // Equal pixels show that no hyphen is drawn and that the letters are not shifted by the break.
  EXPECT_EQ(a.data, b.data);
}

TEST(UiTextFeatures, CasingFollowsTheLocale) {
  struct Case {
    const char* locale;
    TextCase textCase;
    const char* in;
    const char* out;
  } cases[] = {
      {"en_US", TextCase::uppercase, "istanbul night", "ISTANBUL NIGHT"},
      {"tr_TR", TextCase::uppercase, "istanbul night", "\u0130STANBUL N\u0130GHT"},
      {"de_DE", TextCase::uppercase, "stra\u00dfe", "STRASSE"},
      {"tr_TR", TextCase::lowercase, "ISTANBUL", "\u0131stanbul"},
  };
  for (const Case& c : cases) {
    EnvironmentValues env;
    env.locale = c.locale;
    Hosted h(Text(c.in).textCase(c.textCase), {300, 40}, env);
    EXPECT_NE(textLine(*h.host).find(std::string("text=\"") + c.out + "\""), std::string::npos) << c.locale << " " << h->dump();
  }
}

TEST(UiTextFeatures, RelativeTextsSpeakTheLocale) {
  // Hosts a date the given number of seconds from now and cuts the shown string out of the dump,
  // between the quotes after the label of six characters.
  auto shown = [](const char* locale, DateStyle style, double seconds) {
    EnvironmentValues env;
    env.locale = locale;
    Hosted h(Text(kNow + seconds, style), {300, 40}, env);
    std::string line = textLine(*h.host);
    size_t at = line.find("text=\"") + 6;
    return line.substr(at, line.find('"', at) - at);
  };
  // Only the two largest units are shown, so the 7 seconds are dropped.
  EXPECT_EQ(shown("en_US", DateStyle::relative, 2 * 3600 + 5 * 60 + 7), "2 hr, 5 min");
  EXPECT_EQ(shown("en_US", DateStyle::offset, -(3 * 86400 + 3600)), "-3 days, 1 hr");
  EXPECT_EQ(shown("en_US", DateStyle::relative, 0), "0 sec");
  // Only checks that the German text differs from the English one, without pinning its exact
  // wording.
  EXPECT_NE(shown("de_DE", DateStyle::relative, 2 * 3600 + 5 * 60), "2 hr, 5 min");
}

TEST(UiTextFeatures, LineSpacingHeightAndTightening) {
  Text two = Text("first line\nsecond line");
  double plain = measureText(two, ProposedSize{}).height;
  Hosted spaced(two.lineSpacing(6).accessibilityIdentifier("t"), {300, 200});
  // Two lines have one gap between them, so the spacing is added once.
  EXPECT_NEAR(spaced.frame("t").height(), plain + 6, 0.01);
  Hosted tall(two.lineHeight(1.5).accessibilityIdentifier("t"), {300, 200});
  EXPECT_GT(tall.frame("t").height(), plain * 1.2);

  // A line a little too long keeps every letter when tightening is allowed.
  Text line = Text("Deep sleep tonight");
  double width = measureText(line, ProposedSize{}).width;
  // Three per cent too narrow: little enough for tightening to make up for, yet enough to truncate
  // without it.
  Hosted loose(line.lineLimit(1).frame(width * 0.97, 30), {width, 30});
  Hosted tight(line.lineLimit(1).allowsTightening().frame(width * 0.97, 30), {width, 30});
  EXPECT_NE(textLine(*loose.host).find(" truncated"), std::string::npos) << loose->dump();
  EXPECT_EQ(textLine(*tight.host).find(" truncated"), std::string::npos) << tight->dump();
  // Checked as well as the missing truncation, so the line is known to fit because its letters
  // moved closer.
  EXPECT_NE(textLine(*tight.host).find(" tightened"), std::string::npos) << tight->dump();
}

TEST(UiTextFeatures, FontLineHeightAndNegativeLineSpacing) {
  // The reported line height has to agree with the measured one across different sizes and
  // designs, since callers may reserve room by it.
  for (const Font& font : {Font::body(), Font::title(), Font::caption().withDesign(FontDesign::rounded)}) {
    // One line of text is as tall as the font's line height, and lines are that far apart.
    EXPECT_NEAR(measureText(Text("Sleep").font(font), ProposedSize{}).height, lineHeight(font), 0.01) << font.description();
    Text two = Text("first line\nsecond line").font(font);
    EXPECT_NEAR(measureText(two, ProposedSize{}).height, 2 * lineHeight(font), 0.01) << font.description();
  }
  // Negative spacing draws the lines closer; at most onto one another.
  Text two = Text("first line\nsecond line").font(Font::body());
  const double line = lineHeight(Font::body());
  Hosted closer(two.lineSpacing(-4).accessibilityIdentifier("t"), {300, 200});
  // Two lines with one gap of -4 between them: 2 × line - 4.
  EXPECT_NEAR(closer.frame("t").height(), 2 * line - 4, 0.01);
  EXPECT_NE(closer->dump().find(" lineSpacing=-4"), std::string::npos) << closer->dump();
  Hosted onto(two.lineSpacing(-1000).accessibilityIdentifier("t"), {300, 200});
  // However negative the spacing, the second line never rises above the first, so the height stops
  // at one line.
  EXPECT_NEAR(onto.frame("t").height(), line, 0.01);
}

TEST(UiTextFeatures, RunsOfTheSameWordsInOtherColoursDrawInTheirOwn) {
  // The drawing cache once handed the second text the first one's colour.
  Hosted h(HStack({Text("Mm").font(Font::system(40, FontWeight::black)).foregroundColor(Color::rgb(1, 0, 0)).accessibilityIdentifier("a"),
                   Text("Mm").font(Font::system(40, FontWeight::black)).foregroundColor(Color::rgb(0, 0, 1)).accessibilityIdentifier("b")}),
           {300, 80});
  Bitmap bm;
  ASSERT_TRUE(h->render(1, bm));
  // Finds the most opaque pixel in a frame. Pixels at the edges of glyphs are partly transparent,
  // so the most opaque one shows the text's own colour best.
  auto inkColor = [&](const Rect& r) {
    Color best;
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
      for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
        if (bm.pixel(x, y).a() > best.a()) best = bm.pixel(x, y);
      }
    }
    return best;
  };
  EXPECT_GT(inkColor(h.frame("a")).r(), 0.9);
  EXPECT_GT(inkColor(h.frame("b")).b(), 0.9);
  // Red in the second text would mean that it was drawn in the colour of the first.
  EXPECT_LT(inkColor(h.frame("b")).r(), 0.1);
}

TEST(UiTextFeatures, CJKGlyphsAndTheRoundedBoldAreRealFonts) {
  // Ideographs get glyphs of their own (not boxes of the fallback): each is about an em wide.
  double w = measureText(Text("\u7761\u7720\u8cea").font(Font::system(20)), ProposedSize{}).width;
  // Three ideographs at 20 points, each about 20 wide.
  EXPECT_NEAR(w, 60, 3);
  double regular = measureText(Text("Sleep quality").font(Font::system(17, FontWeight::regular, FontDesign::rounded)), ProposedSize{}).width;
  double bold = measureText(Text("Sleep quality").font(Font::system(17, FontWeight::bold, FontDesign::rounded)), ProposedSize{}).width;
  // A bold face of its own has wider letters; thickened regular glyphs with unchanged advances
  // would not pass this margin.
  EXPECT_GT(bold, regular * 1.04);
}

TEST(UiTextFeatures, TheDumpFlagsWhatAPersonWouldSeeAsBroken) {
  // A text cut by the height it was given is flagged, but one shortened by its own line limit is
  // not, as that was asked for. Likewise a clip that cuts a text counts as broken, while content
  // that can be scrolled into view does not.
  struct Case {
    const char* name;
    View view;
    const char* flag;  // nullptr: nothing flagged
  } cases[] = {
      {"fits", Text("7 h 45 min"), nullptr},
      {"truncated by height", Text(kLong).frame(120, 22), "truncated"},
      {"truncated by its own line limit", Text(kLong).lineLimit(1).frame(120, 22), nullptr},
      {"cut by a clip", ZStack({Text("Quality")}).frame(80, 10).clipped(), "clipped"},
      {"wider than the host", Text("Sleep quality of the whole night").fixedSize(), "clipped"},
      {"word broken", Text("Unbreakable").frame(40, 100), "word-broken"},
      {"missing image", Image("NoSuchIcon"), "missing-image"},
      {"missing symbol", Image::systemName("no.such.symbol"), "missing-image"},
      {"scrolled out of sight", ScrollView(Axis::vertical, VStack({View(Color::red()).frame(50, 300), Text("below")}), 0).frame(100, 100), nullptr},
  };
  for (const Case& c : cases) {
    Hosted h(c.view, {200, 100});
    std::vector<std::string> broken = h->brokenParts();
    if (!c.flag) {
      EXPECT_TRUE(broken.empty()) << c.name << ": " << (broken.empty() ? "" : broken.front());
    } else {
      // Exactly one entry, so a single fault is not also reported for the views around it.
      ASSERT_EQ(broken.size(), 1u) << c.name << "\n" << h->dump();
      EXPECT_NE(broken.front().find(std::string(": ") + c.flag), std::string::npos) << c.name << ": " << broken.front();
      // The same finding has to be marked in the tree dump too, where a flag follows an
      // exclamation mark.
      EXPECT_NE(h->dump().find(std::string(" !") + c.flag), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace platform::ui::test
