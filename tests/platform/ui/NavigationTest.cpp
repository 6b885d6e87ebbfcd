// The navigation and toolbar model, bar buttons, scroll geometry and scroll views under a safe-area inset.
#include <gtest/gtest.h>

#include "platform/ui/Navigation.h"
#include "platform/ui/ScrollGeometry.h"
#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

TEST(UiNavigation, TheDeepestTitleAndVisibilityWinAndItemsGatherInTreeOrder) {
  // Two titles on the same view: the one applied first is the deeper one and wins over the one
  // wrapped around it.
  View inner = toolbar(navigationTitle(navigationTitle(Text("inner"), "Inner"), "Ignored"),
                       {ToolbarItem{"save", ToolbarItemPlacement::topBarPinnedTrailing, ToolbarItemPriority::high(), Text("Save")}});
  inner = toolbarVisibility(inner, ToolbarVisibility::visible, ToolbarBar::navigationBar);
  View outer = VStack({inner, toolbar(Text("other"), {ToolbarItem{"b0", ToolbarItemPlacement::bottomBar,
                                                                  ToolbarItemPriority::low(), Text("B")}})});
  // The outer title and hidden bar compete with the inner settings and lose. The hidden back
  // button is set nowhere else, so it still counts from out here.
  outer = navigationBarBackButtonHidden(toolbarVisibility(navigationTitle(outer, "Outer"), ToolbarVisibility::hidden,
                                                          ToolbarBar::navigationBar));
  Hosted h(outer, {300, 300});
  NavigationState s = navigationState(*h.host);
  EXPECT_EQ(s.title, std::optional<std::string>("Inner"));
  EXPECT_FALSE(s.isNavigationBarHidden());
  // No view sets the bottom bar, and having an item in it does not change its visibility from
  // automatic.
  EXPECT_EQ(s.visibilityOf(ToolbarBar::bottomBar), ToolbarVisibility::automatic);
  EXPECT_EQ(s.backButtonHidden, std::optional<bool>(true));
  // Asserted before the items are indexed. The save item comes first because its view is the first
  // child of the stack.
  ASSERT_EQ(s.toolbarItems.size(), 2u);
  EXPECT_EQ(s.toolbarItems[0].id, "save");
  EXPECT_EQ(s.items(ToolbarItemPlacement::bottomBar).at(0).priority, ToolbarItemPriority::low());
  // Lowering by more gives a smaller priority, so lowered(2) sorts below lowered().
  EXPECT_LT(ToolbarItemPriority::automatic().lowered(2), ToolbarItemPriority::automatic().lowered());

  Hosted empty(Text("plain"), {100, 100});
  EXPECT_FALSE(navigationState(*empty.host).title.has_value());
  EXPECT_TRUE(navigationState(*empty.host).toolbarItems.empty());
}

TEST(UiNavigation, RoleButtonsAndTheGlassStyle) {
  int taps = 0;
  View destructive = Button(ButtonRole::destructive, [&] { ++taps; }, Text("Delete")).accessibilityIdentifier("delete");
  Hosted h(destructive, {200, 60});
  EXPECT_NE(h->dump().find("role=destructive"), std::string::npos) << h->dump();
  ASSERT_TRUE(h->tap("delete"));
  EXPECT_EQ(taps, 1);

  View glass = Button([] {}, Text("Go")).buttonStyle(glassProminentButtonStyle()).tint(Color::blue());
  Hosted g(glass, {200, 60});
  EXPECT_NE(g->dump().find("glassProminent"), std::string::npos) << g->dump();
}

TEST(UiScrollGeometry, ReportsTheFirstScrollViewsOffsetInitiallyAndOnChange) {
  std::vector<ScrollGeometry> seen;
  View list = ScrollView(Axis::vertical, View(Color::red()).frame(100, 500), 0, [](double) {})
                  .frame(100, 200)
                  .accessibilityIdentifier("list");
  // The callback is attached to the stack around the scroll view, so the scroll view has to be
  // found among its descendants.
  Hosted h(onScrollGeometryChange(VStack({list}), [&](const ScrollGeometry& g) { seen.push_back(g); }), {100, 200});
  ASSERT_TRUE(h->scroll("list", 40));
  // Exactly two reports: one from the first layout and one from the scroll by 40.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].contentOffset, (Point{0, 0}));
  EXPECT_EQ(seen[1].contentOffset, (Point{0, 40}));
  EXPECT_EQ(seen[1].contentSize, (Size{100, 500}));
  EXPECT_EQ(seen[1].containerSize, (Size{100, 200}));

  // A fixed offset is reported once; a horizontal one along x; no scroll view, nothing.
  std::vector<ScrollGeometry> fixed;
  Hosted f(onScrollGeometryChange(ScrollView(Axis::horizontal, View(Color::red()).frame(500, 50), 30).frame(100, 50),
                                  [&](const ScrollGeometry& g) { fixed.push_back(g); }),
           {100, 50});
  // A second update with nothing changed must not report again.
  f->update({100, 50});
  ASSERT_EQ(fixed.size(), 1u);
  EXPECT_EQ(fixed[0].contentOffset, (Point{30, 0}));
  int none = 0;
  Hosted n(onScrollGeometryChange(Text("x"), [&](const ScrollGeometry&) { ++none; }), {50, 50});
  // Without a scroll view there is no initial report either.
  EXPECT_EQ(none, 0);
}

TEST(UiSafeAreaInset, AScrollViewReachesUnderATopInsetWithItsContentBesideIt) {
  // The content is 1000 high in a host of 600, so it can scroll by 40 without reaching its end.
  auto page = [](double offset) {
    return ScrollView(Axis::vertical, View(Color::red()).frame(300, 1000).accessibilityIdentifier("content"), offset)
        .safeAreaInset(Edge::top, View(Color::clear()).frame(std::nullopt, 92));
  };
  Hosted top(page(0), {300, 600});
  // At rest the content starts right below the inset of 92.
  EXPECT_EQ(top->frameOf("content")->minY(), 92);
  Hosted scrolled(page(40), {300, 600});
  // 92 - 40 = 52: the content moves up beneath the inset instead of being cut off at its lower
  // edge.
  EXPECT_EQ(scrolled->frameOf("content")->minY(), 52);  // 40 of it under the inset
}

}  // namespace
}  // namespace platform::ui::test
