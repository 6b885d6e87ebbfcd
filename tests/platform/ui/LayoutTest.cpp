/*
 * Pins down the layout engine by hosting small view trees at a given size and comparing the
 * resulting frames with numbers worked out by hand. A table of view, host size and expected frames
 * covers the plain cases in one loop; behaviour that needs a callback, a second host or a state
 * change has a test of its own. Frames are looked up by identifier in the host's coordinates, and
 * a root smaller than its host is centred in it, so many expected origins are half of the space
 * left over. The text dump of the view tree is both checked directly and attached to failures.
 */
#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

// Compares origin and size separately within 0.01, so rounding in divided lengths does not fail a
// test and a failure names the coordinate that is off. EXPECT rather than ASSERT lets all four be
// reported at once.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 0.01) << what;
  EXPECT_NEAR(actual.minY(), expected.minY(), 0.01) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what;
}

// One row of the table: the view is hosted at size, then the listed frames are compared. The name
// only serves the failure message.
struct FrameCase {
  const char* name;
  View view;
  Size size;
  // Pairs of identifier and expected frame. Views left out here are simply not checked, as in the
  // case of a frame fixed on one axis, which lists the frame but not its child.
  std::vector<std::pair<std::string, Rect>> frames;
};

class LayoutFrames : public ::testing::TestWithParam<int> {};

// Stacks give fixed children and spacing their length first and split the rest among the flexible
// ones. In the first case 250 - 50 leaves 200, so a and b get 100 each. With spacing 10 and a 30
// high box in 130, 130 - 20 - 30 leaves 80, or 40 for each flexible child. Two spacers in a width
// of 200 beside three 20 wide boxes share 140, which puts b at 20 + 70 = 90.
std::vector<FrameCase> cases() {
  std::string longText = "The quick brown fox jumps over the lazy dog again and again";
  // Centring in the host applies to views that overflow too: 100 + 30 + 100 in a width of 200
  // starts at -15. The insets 1, 2, 3, 4 are top, leading, bottom, trailing: a 50 by 50 box
  // becomes 56 by 54, sits at (22, 23), and the child starts 2 further right and 1 further down,
  // at (24, 24).
  return {
      {"fixed and flexible children share an HStack",
       HStack(VerticalAlignment::center, 0, {box("fixed", 50, 20), flexible("a"), flexible("b")}),
       {250, 100},
       {{"fixed", {0, 40, 50, 20}}, {"a", {50, 0, 100, 100}}, {"b", {150, 0, 100, 100}}}},
      {"spacing is taken before flexible children",
       VStack(HorizontalAlignment::center, 10, {flexible("a"), box("fixed", 20, 30), flexible("b")}),
       {100, 130},
       {{"a", {0, 0, 100, 40}}, {"fixed", {40, 50, 20, 30}}, {"b", {0, 90, 100, 40}}}},
      {"VStack aligns leading",
       VStack(HorizontalAlignment::leading, 0, {box("a", 40, 10), box("b", 80, 10)}),
       {200, 100},
       {{"a", {60, 40, 40, 10}}, {"b", {60, 50, 80, 10}}}},
      {"VStack aligns trailing",
       VStack(HorizontalAlignment::trailing, 0, {box("a", 40, 10), box("b", 80, 10)}),
       {200, 100},
       {{"a", {100, 40, 40, 10}}, {"b", {60, 50, 80, 10}}}},
      {"HStack aligns bottom",
       HStack(VerticalAlignment::bottom, 0, {box("a", 10, 40), box("b", 10, 20)}),
       {100, 100},
       {{"a", {40, 30, 10, 40}}, {"b", {50, 50, 10, 20}}}},
      {"ZStack aligns bottom trailing",
       ZStack(Alignment::bottomTrailing(), {box("big", 60, 60), box("small", 10, 20)}),
       {100, 100},
       {{"big", {20, 20, 60, 60}}, {"small", {70, 60, 10, 20}}}},
      {"spacers push to the edges and share what is left",
       HStack(VerticalAlignment::center, 0, {box("a", 20, 10), Spacer(), box("b", 20, 10), Spacer(), box("c", 20, 10)}),
       {200, 10},
       {{"a", {0, 0, 20, 10}}, {"b", {90, 0, 20, 10}}, {"c", {180, 0, 20, 10}}}},
      {"a spacer keeps its minimum length when space runs out",
       HStack(VerticalAlignment::center, 0, {box("a", 100, 10), Spacer(30).accessibilityIdentifier("s"), box("b", 100, 10)}),
       {200, 10},
       {{"a", {-15, 0, 100, 10}}, {"s", {85, 5, 30, 0}}, {"b", {115, 0, 100, 10}}}},
      {"a spacer outside a stack's axis takes no cross length",
       VStack(HorizontalAlignment::center, 0, {box("a", 20, 10), Spacer().accessibilityIdentifier("s")}),
       {100, 100},
       {{"a", {40, 0, 20, 10}}, {"s", {50, 10, 0, 90}}}},
      {"padding per edge",
       box("a", 50, 50).padding(EdgeInsets{1, 2, 3, 4}).accessibilityIdentifier("p"),
       {100, 100},
       {{"p", {22, 23, 56, 54}}, {"a", {24, 24, 50, 50}}}},
      {"negative padding shrinks the box around the child",
       box("a", 50, 50).padding(-5).accessibilityIdentifier("p"),
       {100, 100},
       {{"p", {30, 30, 40, 40}}, {"a", {25, 25, 50, 50}}}},
      {"padding on some edges only",
       box("a", 10, 10).padding(Edges(Edge::top) | Edge::trailing, 8).accessibilityIdentifier("p"),
       {100, 100},
       {{"p", {41, 41, 18, 18}}, {"a", {41, 49, 10, 10}}}},
      {"a fixed frame aligns its child",
       box("a", 10, 10).frame(60, 40, Alignment::topTrailing()).accessibilityIdentifier("f"),
       {100, 100},
       {{"f", {20, 30, 60, 40}}, {"a", {70, 30, 10, 10}}}},
      {"a fixed frame on one axis keeps the child's other length",
       box("a", 10, 10).frame(std::nullopt, 40).accessibilityIdentifier("f"),
       {100, 100},
       {{"f", {45, 30, 10, 40}}}},
      {"an infinite maximum width takes the offer",
       box("a", 10, 10).maxWidth(kInfinity, Alignment::leading()).accessibilityIdentifier("f"),
       {100, 100},
       {{"f", {0, 45, 100, 10}}, {"a", {0, 45, 10, 10}}}},
      {"a minimum width grows a small child's box",
       box("a", 10, 10).frame(View::FlexibleFrame{100.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, Alignment::center()})
           .accessibilityIdentifier("f"),
       {300, 100},
       {{"f", {100, 45, 100, 10}}, {"a", {145, 45, 10, 10}}}},
      {"a maximum width caps a flexible child",
       flexible("a").frame(View::FlexibleFrame{std::nullopt, std::nullopt, 30.0, std::nullopt, std::nullopt, 20.0,
                                               Alignment::center()})
           .accessibilityIdentifier("f"),
       {100, 100},
       {{"f", {35, 40, 30, 20}}, {"a", {35, 40, 30, 20}}}},
      {"a maximum width smaller than a fixed child lets it overflow centred",
       box("a", 50, 10).frame(View::FlexibleFrame{std::nullopt, std::nullopt, 30.0, std::nullopt, std::nullopt,
                                                  std::nullopt, Alignment::center()})
           .accessibilityIdentifier("f"),
       {100, 100},
       {{"f", {35, 45, 30, 10}}, {"a", {25, 45, 50, 10}}}},
      {"an ideal size is used when nothing is proposed",
       flexible("a").frame(View::FlexibleFrame{std::nullopt, 70.0, std::nullopt, std::nullopt, 20.0, std::nullopt,
                                               Alignment::center()})
           .fixedSize()
           .accessibilityIdentifier("f"),
       {100, 100},
       {{"a", {15, 40, 70, 20}}}},
      {"a layered background takes the content's frame",
       box("a", 30, 20).background(flexible("bg")),
       {100, 100},
       {{"a", {35, 40, 30, 20}}, {"bg", {35, 40, 30, 20}}}},
      {"an overlay aligns inside the content",
       box("a", 30, 20).overlay(box("o", 4, 4), Alignment::bottomLeading()),
       {100, 100},
       {{"a", {35, 40, 30, 20}}, {"o", {35, 56, 4, 4}}}},
      {"position centres the child at a point and takes the offer",
       box("a", 10, 10).position(20, 30).accessibilityIdentifier("p"),
       {100, 100},
       {{"p", {0, 0, 100, 100}}, {"a", {15, 25, 10, 10}}}},
      {"aspect ratio fits the offer",
       flexible("a").aspectRatio(2.0, ContentMode::fit),
       {100, 100},
       {{"a", {0, 25, 100, 50}}}},
      {"a geometry reader offers its whole size to its content at the top leading corner",
       GeometryReader([](const GeometryProxy& g) { return box("a", g.size.width / 2, g.size.height / 4); }),
       {100, 80},
       {{"a", {0, 0, 50, 20}}}},
      {"right-to-left stacks run from the right",
       HStack(VerticalAlignment::center, 0, {box("a", 10, 10), box("b", 20, 10)})
           .layoutDirection(LayoutDirection::rightToLeft),
       {100, 10},
       {{"a", {55, 0, 10, 10}}, {"b", {35, 0, 20, 10}}}},
      {"a first-that-fits picks the first child that fits",
       ViewThatFits({box("wide", 300, 10), box("narrow", 80, 10)}),
       {100, 100},
       {{"narrow", {10, 45, 80, 10}}}},
      {"a first-that-fits keeps a fitting first child",
       ViewThatFits({box("wide", 300, 10), box("narrow", 80, 10)}),
       {400, 100},
       {{"wide", {50, 45, 300, 10}}}},
  };
}

TEST(UiLayout, FramesOfEachCase) {
  for (const FrameCase& c : cases()) {
    // A fresh host for each case, so nothing laid out for one view can influence the next.
    Hosted h(c.view, c.size);
    // All cases share this one assertion, so the message has to carry the case name, the
    // identifier and the whole tree to show which one failed.
    for (const auto& [id, rect] : c.frames) expectRect(h.frame(id), rect, std::string(c.name) + ": " + id + "\n" + h->dump());
  }
}

// Neither child fits a width of 100, so the last one is taken even though it is the wider of the
// two.
TEST(UiLayout, FirstThatFitsFallsBackToTheLastAndShowsOnlyOne) {
  Hosted h(ViewThatFits({box("wide", 300, 10), box("wider", 400, 10)}), {100, 100});
  // Asks for the optional frame, because the absence of the child is the expected result here: a
  // rejected candidate must not stay in the tree.
  EXPECT_FALSE(h->frameOf("wide").has_value());
  EXPECT_TRUE(h->frameOf("wider").has_value());
}

TEST(UiLayout, LayoutPriorityOffersSpaceToTheHigherPriorityFirst) {
  std::string text = "A rather long line of text";
  // Both texts are identical, so a difference in their widths can only come from the two
  // priorities.
  auto make = [&](double p1, double p2) {
    return HStack(VerticalAlignment::center, 0,
                  {Text(text).lineLimit(1).layoutPriority(p1).accessibilityIdentifier("one"),
                   Text(text).lineLimit(1).layoutPriority(p2).accessibilityIdentifier("two")});
  };
  // Hosted far wider than the text needs, which gives the full single-line width that the later
  // host sizes are fractions of.
  Hosted ideal(Text(text).accessibilityIdentifier("t"), {1000, 100});
  double full = ideal.frame("t").width();
  // Stops the test if the text is too short for the comparisons below to mean much.
  ASSERT_GT(full, 120);

  // The two texts need 2 × full but get 1.2 × full, so with equal priorities each ends up with
  // about 0.6 × full.
  Hosted even(make(0, 0), {full * 1.2, 100});
  EXPECT_NEAR(even.frame("one").width(), even.frame("two").width(), 1.0);

  // With the higher priority the second text is served first and takes its full width. About 0.2 ×
  // full remains for the first, just under the bound of 0.25 checked below.
  Hosted favoured(make(0, 1), {full * 1.2, 100});
  EXPECT_NEAR(favoured.frame("two").width(), full, 0.01) << favoured->dump();
  EXPECT_LT(favoured.frame("one").width(), full * 0.25);
}

TEST(UiLayout, FixedSizeIgnoresTheOfferedWidth) {
  std::string text = "Text that would wrap in a narrow frame";
  // The identifier sits inside the 60 wide frame, so the width read back is that of the text and
  // not of the frame around it.
  Hosted wrapped(Text(text).accessibilityIdentifier("t").frame(60, std::nullopt), {200, 400});
  // Fixed along the horizontal axis only: the text ignores the 60 it is offered and overflows the
  // frame on one line.
  Hosted fixed(Text(text).fixedSize(true, false).accessibilityIdentifier("t").frame(60, std::nullopt), {200, 400});
  EXPECT_LE(wrapped.frame("t").width(), 60.01);
  // The heights tell the line counts apart: more than 40 means several wrapped lines, less than 30
  // a single one.
  EXPECT_GT(wrapped.frame("t").height(), 40);
  EXPECT_GT(fixed.frame("t").width(), 150);
  EXPECT_LT(fixed.frame("t").height(), 30);
}

// Equal columns, each child centred in its column; as tall as the tallest child.
class Columns final : public Layout {
 public:
  // Takes the proposed width whole, or 100 for each child when none is proposed, and measures the
  // children at the column width, since a narrower column can make a child taller. Proposed 300 by
  // 60 with three children, each is offered 100 by 60; the flexible one answers 60, so the result
  // is 300 by 60.
  Size sizeThatFits(ProposedSize p, const LayoutSubviews& subviews) const override {
    double width = p.width.value_or(100.0 * static_cast<double>(subviews.size()));
    // Guards the division when there are no children; the height then stays 0.
    double column = subviews.empty() ? 0 : width / static_cast<double>(subviews.size());
    double height = 0;
    for (const auto& s : subviews) height = std::max(height, s.sizeThatFits({column, p.height}).height);
    return {width, height};
  }
  // Works from the bounds actually granted, not from the proposed width, so the columns always
  // fill the container. It knows nothing of the layout direction: placements are computed left to
  // right and mirrored outside of this method.
  void placeSubviews(const Rect& bounds, ProposedSize p, const LayoutSubviews& subviews) const override {
    double column = bounds.width() / static_cast<double>(subviews.size());
    for (size_t i = 0; i < subviews.size(); ++i) {
      // Anchors the child's centre to the middle of its column. For the third child in 300 by 60
      // bounds at (0, 20) that is x = 100 × 2.5 = 250 and y = 50, so a 40 by 10 box lands at (230,
      // 45). The proposal repeats the column width used for measuring, so a child gets the same
      // offer in both passes.
      subviews[i].place({bounds.minX() + column * (static_cast<double>(i) + 0.5), bounds.midY()}, UnitPoint::center(),
                        {column, p.height});
    }
  }
};

TEST(UiLayout, CustomLayoutSizesAndPlacesItsSubviews) {
  // The frame fixes only the height, so the layout is proposed the host's full width of 300 and a
  // height of 60.
  Hosted h(CustomLayout(std::make_shared<Columns>(), {box("a", 10, 30), flexible("b"), box("c", 40, 10)})
               .accessibilityIdentifier("cols")
               .frame(std::nullopt, 60),
           {300, 100});
  // 60 high in a host of 100, hence the 20 above it.
  expectRect(h.frame("cols"), {0, 20, 300, 60}, "container\n" + h->dump());
  expectRect(h.frame("a"), {45, 35, 10, 30}, "a");
  expectRect(h.frame("b"), {100, 20, 100, 60}, "b");
  expectRect(h.frame("c"), {230, 45, 40, 10}, "c");

  // Right to left, the same placement mirrored: the first child at the right edge.
  Hosted rtl(CustomLayout(std::make_shared<Columns>(), {box("a", 10, 30), flexible("b"), box("c", 40, 10)})
                 .frame(std::nullopt, 60)
                 .padding(EdgeInsets{0, 20, 0, 0})
                 .layoutDirection(LayoutDirection::rightToLeft),
             {320, 100});
  // The 20 of leading padding lies on the right when reading right to left, so the container spans
  // 0 to 300 of the 320. The first column's centre, 50 from the left before mirroring, becomes
  // 250, and the 10 wide box starts at 245. With the padding on the wrong side it would start at
  // 265.
  expectRect(rtl.frame("a"), {245, 35, 10, 30}, "a\n" + rtl->dump());
  expectRect(rtl.frame("b"), {100, 20, 100, 60}, "b");
  expectRect(rtl.frame("c"), {30, 45, 40, 10}, "c");
}

// Regions are set in the host's coordinates and must come back in those of the reader asking for
// them, with or without mirroring for right-to-left layouts.
TEST(UiLayout, GeometryReaderGivesReservedRegionsInItsCoordinates) {
  // The reader's closure holds these by reference and overwrites them whenever it runs, so they
  // show the result of the host created last. Check them before building the next host.
  std::vector<ReservedRegion> seen, mirrored;
  auto reader = GeometryReader([&](const GeometryProxy& g) {
                  // Asks for the same regions twice, once in plain coordinates and once in
                  // coordinates that follow the layout direction, so the two can be compared from
                  // a single layout.
                  seen = g.reservedRegions(ReservedRegionKind::division, LayoutDirectionBehavior::fixed);
                  mirrored = g.reservedRegions(ReservedRegionKind::division, LayoutDirectionBehavior::mirrors);
                  return View();
                }).frame(800, 600);
  EnvironmentValues env;
  env.set<ReservedRegionsKey>({{ReservedRegionKind::division, Rect(480, 0, 40, 800), true}});
  Hosted ltr(reader, {1000, 800}, env);  // the reader at (100, 100)
  // Asserted, because the lines below index the first element.
  ASSERT_EQ(seen.size(), 1u);
  // The reader is 800 by 600, so centring puts it at (100, 100) and 480 becomes 380. The region is
  // shifted but not cut to the reader: it starts 100 above it and keeps its height of 800.
  EXPECT_EQ(seen[0].frame, Rect(380, -100, 40, 800));
  EXPECT_TRUE(seen[0].isActive);
  EXPECT_EQ(mirrored[0].frame, seen[0].frame);  // left to right: nothing to mirror

  Hosted rtl(reader.layoutDirection(LayoutDirection::rightToLeft), {1000, 800}, env);
  EXPECT_EQ(seen[0].frame, Rect(380, -100, 40, 800));
  EXPECT_EQ(mirrored[0].frame, Rect(380, -100, 40, 800));  // centred: its mirror image is itself
  // A region off the centre is needed to tell mirrored from unmirrored, since the centred one
  // gives 380 either way: 800 - 380 - 40.
  env.set<ReservedRegionsKey>({{ReservedRegionKind::division, Rect(200, 0, 40, 800), true}});
  Hosted rtlOffCentre(reader.layoutDirection(LayoutDirection::rightToLeft), {1000, 800}, env);
  // The fixed behaviour ignores the direction: 200 - 100 = 100.
  EXPECT_EQ(seen[0].frame, Rect(100, -100, 40, 800));
  // Mirrored within the reader's width of 800: 800 - 100 - 40 = 660.
  EXPECT_EQ(mirrored[0].frame, Rect(660, -100, 40, 800));
}

TEST(UiLayout, GridColumnsAndRows) {
  // The columns are 8 apart by default, so two of them share 208 - 8 = 200. A column capped at 40
  // leaves 160 to the other. For an adaptive minimum of 60, three columns and two gaps need 196
  // and a fourth would not fit; the three then stretch to (208 - 16) / 3 = 64.
  struct Case {
    std::vector<GridItem> columns;
    double width;
    std::vector<double> widths;
  } cases[] = {
      {{GridItem::flexible(), GridItem::flexible()}, 208, {100, 100}},
      {{GridItem::fixed(50), GridItem::flexible()}, 208, {50, 150}},
      {{GridItem::flexible(10, 40), GridItem::flexible()}, 208, {40, 160}},
      {{GridItem::adaptive(60)}, 208, {64, 64, 64}},
      {{GridItem::adaptive(300)}, 208, {300}},  // never below its minimum
  };
  for (const Case& c : cases) {
    std::vector<double> w = gridColumnWidths(c.columns, c.width);
    // The loop below indexes both vectors with the same counter, so a different number of columns
    // must end the test first.
    ASSERT_EQ(w.size(), c.widths.size());
    for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.widths[i], 0.01) << i;
  }
  // The row spacing is 4 and a row is as tall as its tallest child, so the height is 30 + 4 + 10 =
  // 44, centred at y = 28. The columns start at 0 and 108.
  Hosted h(LazyVGrid({GridItem::flexible(), GridItem::flexible()}, 4,
                     {box("a", 20, 10), box("b", 20, 30), box("c", 20, 10)})
               .accessibilityIdentifier("grid"),
           {208, 100});
  expectRect(h.frame("grid"), {0, 28, 208, 44}, "grid\n" + h->dump());
  // Centred in its cell both ways: the cell spans 0 to 100 and 28 to 58, which puts a 20 by 10 box
  // at (40, 38).
  expectRect(h.frame("a"), {40, 38, 20, 10}, "a");
  expectRect(h.frame("b"), {148, 28, 20, 30}, "b");
  expectRect(h.frame("c"), {40, 62, 20, 10}, "c");
}

TEST(UiLayout, ForEachKeepsStateWithIdentity) {
  // Each row counts its own taps; reordering the rows keeps each count with its row.
  auto rows = [](std::vector<std::string> ids) {
    // The string itself is the identity of the row, so it must be unique within the list.
    return VStack({ForEach(ids, [](const std::string& s) { return s; }, [](const std::string& s) {
      return WithState<int>(0, [s](Binding<int> count) {
        // The action reads the binding when it is tapped, not when the button is built, so a
        // second tap adds to the first.
        return Button([count] { count.set(count.get() + 1); }, Text(s + ":" + std::to_string(count.get())))
            .accessibilityIdentifier(s);
      });
    })});
  };
  Hosted h(rows({"x", "y"}), {200, 200});
  ASSERT_TRUE(h->tap("y"));
  ASSERT_TRUE(h->tap("y"));
  EXPECT_NE(h->dump().find("text=\"y:2\""), std::string::npos);
  // Replaces the whole tree with one in the other order. The count survives only if the host
  // matches the old and new rows by identity.
  h->setRoot(rows({"y", "x"}));
  h->update({200, 200});
  std::string d = h->dump();
  // State kept by position would show y:0 and x:2 here instead.
  EXPECT_NE(d.find("text=\"y:2\""), std::string::npos) << d;
  EXPECT_NE(d.find("text=\"x:0\""), std::string::npos) << d;
  // Makes sure that the rows did change places, without which the counts above would prove
  // nothing.
  EXPECT_LT(h.frame("y").minY(), h.frame("x").minY());
}

TEST(UiLayout, DumpListsKindFrameAndAttributes) {
  Hosted h(VStack(HorizontalAlignment::center, 0,
                  {Text("Hi").font(Font::system(17, FontWeight::semibold)).foregroundColor(Color::rgb(1, 0, 0)),
                   Circle().fill(Color::blue()).frame(10, 10).opacity(0.5)}),
           {100, 100});
  std::string d = h->dump();
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // dump begins with the root.
  EXPECT_EQ(d.rfind("VStack (", 0), 0u) << d;
  // Children are indented by two spaces for each level, which makes the leading spaces in these
  // strings part of the check.
  EXPECT_NE(d.find("\n  Text ("), std::string::npos) << d;
  EXPECT_NE(d.find("text=\"Hi\" font=\"default 17 semibold\" color=#FF0000FF"), std::string::npos) << d;
  // Only x is pinned, (100 - 10) / 2 = 45; y depends on the height of the text above.
  EXPECT_NE(d.find("Frame (45, "), std::string::npos) << d;
  EXPECT_NE(d.find("opacity=0.5"), std::string::npos) << d;
  // Four spaces: the circle is a child of the frame, not its sibling.
  EXPECT_NE(d.find("    Circle (45, "), std::string::npos) << d;
  Hosted tagged(Text("x").tagged("accentable").tagged("link=tovrel://night"), {100, 100});
  EXPECT_NE(tagged->dump().find(" [accentable] [link=tovrel://night]"), std::string::npos) << tagged->dump();
}

// Lengths that are not a number, negative or infinite are given to boxes, a font, a spacer, a
// padding and the host itself.
TEST(UiLayout, BadLengthsTakeNoSpaceAndNeverCrash) {
  double nan = std::nan("");
  Hosted h(VStack(HorizontalAlignment::center, 0,
                  {box("nan", nan, nan), box("neg", -5, -1), box("inf", kInfinity, 10),
                   Text("x").font(Font::system(nan)).accessibilityIdentifier("t"), Spacer(nan).padding(nan)}),
           {nan, -3});
  // Also rules out a length that is still not a number, as that compares unequal to 0.
  EXPECT_EQ(h.frame("nan").width(), 0);
  EXPECT_EQ(h.frame("neg").height(), 0);
  EXPECT_EQ(h.frame("inf").width(), 0);
  // A font size that is not a number must still leave the text with a usable height.
  EXPECT_GT(h.frame("t").height(), 0);
  std::vector<std::uint8_t> png;
  // Drawing goes through its own arithmetic on these lengths, so a layout that succeeds is not
  // enough.
  EXPECT_TRUE(h->pngData(png, 2));
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

TEST(UiLayout, SpacersTakeWhatIsLeftNotAShareATextNeeds) {
  // A text beside a spacer once got half of what was left and truncated.
  Hosted h(HStack(VerticalAlignment::center, 8, {Text("Smart alarm").accessibilityIdentifier("t"), Spacer(), box("s", 51, 31)})
               .frame(220, 40),
           {220, 40});
  // A truncated text would be listed here, so an empty list means the text got the width it needs.
  EXPECT_TRUE(h->brokenParts().empty()) << h->dump();
  // The spacer still takes all that is left and pushes the box to the far edge.
  EXPECT_EQ(h.frame("s").maxX(), 220);
  // Too narrow for both, the spacer keeps its minimum and the text truncates as it must.
  Hosted narrow(HStack(VerticalAlignment::center, 0, {Text("Smart alarm").lineLimit(1).accessibilityIdentifier("t"), Spacer(), box("s", 51, 31)})
                    .frame(100, 40),
                {100, 40});
  // The stack's own spacing is 0, so the 8 is the spacer's default minimum length; 41 is left for
  // the text.
  EXPECT_NEAR(narrow.frame("t").width(), 100 - 51 - 8, 0.01) << narrow->dump();
}

}  // namespace
}  // namespace platform::ui::test

namespace platform::ui::test {
namespace {

TEST(UiLayout, FirstTextBaselinesLineUpTextsAndSymbols) {
  Hosted h(HStack(VerticalAlignment::firstTextBaseline, 4,
                  {Image::systemName("alarm").accessibilityIdentifier("symbol"),
                   Text("7:00").font(Font::system(34, FontWeight::bold)).accessibilityIdentifier("big"),
                   Text("AM").font(Font::caption()).accessibilityIdentifier("small")}),
           {300, 100});
  Rect big = h.frame("big"), small = h.frame("small"), symbol = h.frame("symbol");
  // The small text's baseline (about four fifths of its height down) meets the big one's.
  double smallBaseline = small.minY() + small.height() * 0.78;
  // The baseline is not exposed, so it is estimated as a share of the frame's height, which is why
  // the comparisons allow 3 points.
  double bigLine = big.minY() + big.height() * 0.78;
  EXPECT_NEAR(smallBaseline, bigLine, 3) << h->dump();
  // Top alignment would give both texts the same minY; the gap of 10 shows that the small one was
  // moved down.
  EXPECT_GT(small.minY(), big.minY() + 10);  // not top-aligned
  // A symbol has no text baseline of its own; the point it rests on is taken as seven eighths of
  // its height.
  EXPECT_NEAR(symbol.minY() + symbol.height() * 0.875, bigLine, 3) << h->dump();
}

}  // namespace
}  // namespace platform::ui::test
