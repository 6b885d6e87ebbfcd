// The card grid's column decision and its layout of cards in rows.
#include <gtest/gtest.h>

#include "TovrelKit/CardGrid.h"
#include "platform/ui/Host.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;

TEST(CardGridColumns, Decisions) {
  struct Case {
    const char* name;
    double contentWidth, margin, spacing;
    std::optional<FoldExtent> fold;
    std::vector<double> widths;
    double spacingOut;
    bool meetsAtFold;
  } cases[] = {
      {"two equal", 800, 16, 16, std::nullopt, {376, 376}, 16, false},
      {"three, fold ignored", 1200, 20, 20, FoldExtent{590, 610}, {1120.0 / 3, 1120.0 / 3, 1120.0 / 3}, 20, false},
      {"split at the fold", 900, 16, 16, FoldExtent{440, 460}, {424, 424}, 20, true},
      {"fold side too narrow", 900, 16, 16, FoldExtent{300, 320}, {426, 426}, 16, false},
      {"one column, fold never tried", 600, 16, 16, FoldExtent{290, 310}, {568}, 16, false},
      {"margins wider than the content", 100, 60, 16, std::nullopt, {0}, 16, false},
      // Thresholds are inclusive.
      {"exactly three", 340 * 3 + 2 * 10, 0, 10, std::nullopt, {340, 340, 340}, 10, false},
      {"exactly two", 610, 0, 10, std::nullopt, {300, 300}, 10, false},
      {"fold side exactly 300", 700, 0, 20, FoldExtent{300, 320}, {300, 380}, 20, true},
      {"not a number", std::nan(""), 16, 16, std::nullopt, {0}, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CardGridColumns columns(c.contentWidth, c.margin, c.spacing, c.fold);
    ASSERT_EQ(columns.count(), c.widths.size());
    for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_NEAR(columns.widths()[i], c.widths[i], 1e-9) << i;
    EXPECT_EQ(columns.spacing(), c.spacingOut);
    EXPECT_EQ(columns.meetsAtFold(), c.meetsAtFold);
  }
}

TEST(CardGridColumns, ItemWidthsAndEquality) {
  CardGridColumns columns(900, 16, 16, FoldExtent{440, 470});  // [424, 414] at the fold
  EXPECT_EQ(columns.width(0), 424);
  EXPECT_EQ(columns.width(1), 414);
  EXPECT_EQ(columns.width(4), 424);
  EXPECT_EQ(columns.width(-1), std::nullopt);  // no width, rather than a trap
  EXPECT_EQ(columns.width(-4), std::nullopt);

  EXPECT_EQ(CardGridColumns(800, 16, 16, std::nullopt), CardGridColumns(800, 16, 16, FoldExtent{0, 10}));
  EXPECT_NE(CardGridColumns(800, 16, 16, std::nullopt), CardGridColumns(800, 16, 12, std::nullopt));
}

TEST(CardGridColumns, GridItems) {
  const ui::Alignment top = ui::Alignment::top();
  auto equal = CardGridColumns(800, 16, 16, std::nullopt).gridItems(top);
  ASSERT_EQ(equal.size(), 2u);
  for (const auto& item : equal) {
    EXPECT_EQ(item.kind, ui::GridItem::Kind::flexible);
    EXPECT_EQ(item.minimum, 10);
    EXPECT_EQ(item.maximum, ui::kInfinity);
    EXPECT_EQ(item.spacing, 16);
    EXPECT_EQ(item.alignment, top);
  }
  auto atFold = CardGridColumns(900, 16, 16, FoldExtent{440, 470}).gridItems(top);
  ASSERT_EQ(atFold.size(), 2u);
  EXPECT_EQ(atFold[0].kind, ui::GridItem::Kind::fixed);
  EXPECT_EQ(atFold[0].minimum, 424);
  EXPECT_EQ(atFold[1].maximum, 414);
  EXPECT_EQ(atFold[1].spacing, 30);
}

ui::View card(int i, double height) {
  return ui::View(ui::Color::blue()).frame(std::nullopt, height).accessibilityIdentifier("card" + std::to_string(i));
}

ui::Rect frameOf(const ui::ViewHost& host, int i) {
  auto f = host.frameOf("card" + std::to_string(i));
  EXPECT_TRUE(f) << i << "\n" << host.dump();
  return f.value_or(ui::Rect());
}

TEST(CardGridLayout, FiveCardsInTwoColumnsMakeThreeRows) {
  CardGridLayout layout(CardGridColumns(800, 16, 16, std::nullopt), 12);
  ui::ViewHost host(layout({card(0, 100), card(1, 140), card(2, 80), card(3, 60), card(4, 50)})
                        .maxSize(ui::Alignment::topLeading())
                        .padding(16));
  host.update({800, 600});
  EXPECT_EQ(frameOf(host, 0), ui::Rect(16, 16, 376, 100));
  EXPECT_EQ(frameOf(host, 1), ui::Rect(408, 16, 376, 140));
  EXPECT_EQ(frameOf(host, 2), ui::Rect(16, 168, 376, 80));  // below the taller of row one
  EXPECT_EQ(frameOf(host, 3), ui::Rect(408, 168, 376, 60));
  EXPECT_EQ(frameOf(host, 4), ui::Rect(16, 260, 376, 50));  // alone in the first column

  ui::ViewHost rtl(layout({card(0, 100), card(1, 140)}).padding(16).layoutDirection(ui::LayoutDirection::rightToLeft));
  rtl.update({800, 600});
  EXPECT_EQ(frameOf(rtl, 0).minX(), 408);  // the leading column is on the right
  EXPECT_EQ(frameOf(rtl, 1).minX(), 16);
}

// Measures a layout directly, with no host around it.
struct Measured : ui::Layout {
  std::shared_ptr<const CardGridLayout> grid;
  ui::ProposedSize proposal;
  std::shared_ptr<ui::Size> out = std::make_shared<ui::Size>();
  ui::Size sizeThatFits(ui::ProposedSize, const ui::LayoutSubviews& subviews) const override {
    *out = subviews[0].sizeThatFits(proposal);
    return *out;
  }
  void placeSubviews(const ui::Rect& b, ui::ProposedSize, const ui::LayoutSubviews& subviews) const override {
    subviews[0].place(b.origin, ui::UnitPoint::topLeading(), proposal);
  }
};

ui::Size measure(const CardGridLayout& layout, ui::Views cards, ui::ProposedSize proposal) {
  auto m = std::make_shared<Measured>();
  m->proposal = proposal;
  ui::ViewHost host(ui::CustomLayout(m, {layout(std::move(cards))}));
  host.update({2000, 2000});
  return *m->out;
}

TEST(CardGridLayout, Sizes) {
  CardGridLayout equal(CardGridColumns(800, 16, 16, std::nullopt), 10);
  // No proposed width: the ideal width of the stored columns.
  EXPECT_EQ(measure(equal, {card(0, 50), card(1, 70), card(2, 30)}, {}), ui::Size(768, 110));
  EXPECT_EQ(measure(equal, {}, {500.0, std::nullopt}), ui::Size(500, 0));
  CardGridLayout atFold(CardGridColumns(900, 16, 16, FoldExtent{440, 460}), 10);
  EXPECT_EQ(measure(atFold, {card(0, 50)}, {}), ui::Size(868, 50));
}

TEST(CardGridLayout, ColumnsFillTheWidthTheLayoutGets) {
  // Equal columns made for 768 share a width of 600.
  CardGridLayout equal(CardGridColumns(800, 16, 16, std::nullopt), 0);
  ui::ViewHost host(equal({card(0, 10), card(1, 10)}).frame(600, 10, ui::Alignment::topLeading()));
  host.update({600, 10});
  EXPECT_EQ(frameOf(host, 0), ui::Rect(0, 0, 292, 10));
  EXPECT_EQ(frameOf(host, 1), ui::Rect(308, 0, 292, 10));

  // Columns that meet at the fold keep their widths in the width they were made for...
  CardGridLayout atFold(CardGridColumns(900, 16, 16, FoldExtent{440, 460}), 0);
  ui::ViewHost asMade(atFold({card(0, 10), card(1, 10)}).frame(868, 10, ui::Alignment::topLeading()));
  asMade.update({868, 10});
  EXPECT_EQ(frameOf(asMade, 0), ui::Rect(0, 0, 424, 10));
  EXPECT_EQ(frameOf(asMade, 1), ui::Rect(444, 0, 424, 10));

  // ...and are decided again in a narrower one, rather than overflowing it: 700 leaves the right
  // side 256 wide, too narrow for the split, so two equal columns fill the 700.
  ui::ViewHost narrower(atFold({card(0, 10), card(1, 10)}).frame(700, 10, ui::Alignment::topLeading()));
  narrower.update({700, 10});
  EXPECT_EQ(frameOf(narrower, 0), ui::Rect(0, 0, 342, 10));
  EXPECT_EQ(frameOf(narrower, 1), ui::Rect(358, 0, 342, 10));
  // A little narrower still splits at the fold, the right column taking what is left.
  ui::ViewHost slightly(atFold({card(0, 10), card(1, 10)}).frame(800, 10, ui::Alignment::topLeading()));
  slightly.update({800, 10});
  EXPECT_EQ(frameOf(slightly, 0), ui::Rect(0, 0, 424, 10));
  EXPECT_EQ(frameOf(slightly, 1), ui::Rect(444, 0, 356, 10));
}

}  // namespace
}  // namespace tovrel
