// The header bar and its container, and the header items in the system's vertical bar.
#include <gtest/gtest.h>

#include <sstream>

#include "TovrelKit/Views/HeaderBar.h"
#include "TovrelKit/Views/VerticalBarHeaderItems.h"
#include "platform/ui/Host.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/WidgetEnvironment.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;
using Roles = TRHeaderBarItemRoles;

// Renders header bars and toolbar items into a `ViewHost` and checks them through frames, the text
// dump and the collected navigation state. The environment built here carries the release and,
// when asked, the edge of a vertical bar; those two values choose the branch a view takes. A host
// has to be updated with a size before frames or dumps are read from it. The first half covers the
// header bar drawn by the library. The second half covers items handed to the system's bar, whose
// roles travel down the environment so that the header below can leave out what has moved.
ui::EnvironmentValues onRelease(ui::PlatformRelease release, bool verticalBar = false) {
  ui::EnvironmentValues env;
  env.set<ui::PlatformReleaseKey>(release);
  if (verticalBar) env.set<ui::ToolbarVerticalEdgeKey>(ui::HorizontalEdge::leading);
  return env;
}

// An empty `id` becomes an absent identifier, not an empty one. The image is "xmark" for every
// item made here, so items with the same title differ only by their position in a list, which the
// identity test further down relies on.
TRHeaderBarItem item(const std::string& title, std::string id = "", bool enabled = true, bool destructive = false,
                     std::optional<ui::Color> tint = std::nullopt) {
  std::optional<std::string> identifier;
  if (!id.empty()) identifier = id;
  return TRHeaderBarItem(title, "xmark", identifier, enabled, destructive, tint, [] {});
}

// The content is 2000 points tall, more than the 844 point hosts below, so the positive offsets
// used are within the scrollable range. The identifier is put on after the frame, so
// `frameOf("content")` reports the whole scrolled block, and at offset 0 its top edge is the inset
// given to it.
ui::View scrolled(double offset) {
  return ui::ScrollView(ui::Axis::vertical, ui::View(ui::Color::blue()).frame(390, 2000).accessibilityIdentifier("content"),
                        offset);
}

// The dump's line for the view drawing `text`, and the opacity written on it (1 when none).
double opacityOf(const ui::ViewHost& host, const std::string& text) {
  std::istringstream lines(host.dump());
  for (std::string line; std::getline(lines, line);) {
    // The quotes are part of the search, so a longer text that merely contains `text` does not
    // match, and an empty title is looked up as a pair of quotes.
    if (line.find("\"" + text + "\"") == std::string::npos) continue;
    size_t at = line.find("opacity=");
    // 8 is the length of "opacity="; `stod` then stops at the first character that is not part of
    // the number.
    return at == std::string::npos ? 1 : std::stod(line.substr(at + 8));
  }
  // Fails the test and returns -1, which no opacity can equal, so the caller's comparison fails as
  // well.
  ADD_FAILURE() << "no text " << text << "\n" << host.dump();
  return -1;
}

// Returns the fourth number of the first backdrop line that parses, which is its height. The
// position is not looked at. -1 means that no such line was drawn.
double blurHeight(const ui::ViewHost& host) {
  std::istringstream lines(host.dump());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Backdrop (") == std::string::npos) continue;
    double x, y, w, h;
    // All four numbers must be read before `h` is used: after a partial match it would still be
    // uninitialised.
    if (std::sscanf(line.c_str() + line.find('(') + 1, "%lf, %lf, %lf, %lf", &x, &y, &w, &h) == 4) return h;
  }
  return -1;
}

// Passes no bar items, only the two slot views, so the slots stay in the header and the bar has
// its full row in the tests that measure it.
ui::View header(ui::View content, const std::string& title, TRHeaderTitleDisplayMode mode,
                TRHeaderGrabberMode grabber = TRHeaderGrabberMode::hidden) {
  return trHeader(content, title, mode, TRHeaderTitleStyle::standard, grabber, std::nullopt, std::nullopt,
                  [] { return ui::Text("Cancel"); }, [] { return ui::Text("Save"); });
}

// Progress is the offset divided by 40 and held between 0 and 1: 20 gives 0.5, 90 stays at 1 and
// -15 stays at 0. The always visible mode is run at offset 0 as well, where a tracked title would
// be invisible.
TEST(HeaderBar, TheTitleFadesInOverTheFirstFortyPointsOfScrolling) {
  struct Case {
    TRHeaderTitleDisplayMode mode;
    ui::PlatformRelease release;
    double offset;
    double opacity;
  };
  const Case cases[] = {
      {TRHeaderTitleDisplayMode::onScroll, {18, 0}, 0, 0},
      {TRHeaderTitleDisplayMode::onScroll, {18, 0}, 20, 0.5},
      {TRHeaderTitleDisplayMode::onScroll, {18, 0}, 40, 1},
      {TRHeaderTitleDisplayMode::onScroll, {18, 0}, 90, 1},
      {TRHeaderTitleDisplayMode::onScroll, {18, 0}, -15, 0},  // pulling down
      {TRHeaderTitleDisplayMode::alwaysVisible, {18, 0}, 0, 1},
      {TRHeaderTitleDisplayMode::alwaysVisible, {18, 0}, 20, 1},
      // Without scroll tracking the title would never show: it shows fully.
      {TRHeaderTitleDisplayMode::onScroll, {17, 0}, 0, 1},
      {TRHeaderTitleDisplayMode::onScroll, {17, 4}, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " release " << c.release.toString());
    ui::ViewHost host(header(scrolled(c.offset), "Alarms", c.mode), onRelease(c.release));
    host.update({390, 844});
    // The tests that read an opacity settle the host first; those that read only frames and the
    // blur height do without it.
    host.settle();
    EXPECT_DOUBLE_EQ(opacityOf(host, "Alarms"), c.opacity);
  }
  // A comparison with NaN is false, so a plain clamp could let it through to the opacity. It has
  // to count as not scrolled.
  EXPECT_EQ(headerScrollProgress(std::nan("")), 0);
}

// At offset 30 a title that tracks the scrolling would have reached 30 / 40 = 0.75, so 0 can only
// come from tracking being off.
TEST(HeaderBar, AnEmptyTitleTurnsTrackingOff) {
  // The empty title's progress stays 0 whatever the scrolling; its opacity shows it.
  ui::ViewHost host(header(scrolled(30), "", TRHeaderTitleDisplayMode::onScroll), onRelease({18, 0}));
  host.update({390, 844});
  host.settle();
  // `opacityOf` returns -1 for a missing text, so this also requires the empty title to be drawn.
  EXPECT_DOUBLE_EQ(opacityOf(host, ""), 0);
}

// The expected values put the bar at 106 - 16 = 90 points with either grabber space and at 92 - 16
// = 76 without. The pill and the bare space must reserve the same height, so that switching
// between them does not move the content.
TEST(HeaderBar, TheContentInsetAndTheBlurFollowTheMeasuredBar) {
  struct Case {
    TRHeaderGrabberMode grabber;
    double reach;  // bar height + 16
  };
  for (const Case& c : {Case{TRHeaderGrabberMode::pill, 106}, Case{TRHeaderGrabberMode::spaceOnly, 106},
                        Case{TRHeaderGrabberMode::hidden, 92}}) {
    SCOPED_TRACE(static_cast<int>(c.grabber));
    ui::ViewHost host(header(scrolled(0), "Alarms", TRHeaderTitleDisplayMode::alwaysVisible, c.grabber),
                      onRelease({18, 0}));
    // A single update has to carry the measured bar height into both the content inset and the
    // blur.
    host.update({390, 844});
    EXPECT_EQ(host.frameOf("content")->minY(), c.reach) << host.dump();
    EXPECT_EQ(blurHeight(host), c.reach);
  }
  // The blur reaches up under the status bar.
  ui::ViewHost host(header(scrolled(0), "Alarms", TRHeaderTitleDisplayMode::alwaysVisible), onRelease({18, 0}));
  // The insets are top, left, bottom, right. Only the top one counts for the blur: 59 + 92 = 151.
  host.setSafeAreaInsets({59, 0, 34, 0});
  host.update({390, 844});
  EXPECT_EQ(blurHeight(host), 59 + 92) << host.dump();
}

// `headerShowsRow` takes the roles now in the vertical bar, the title, and whether there is a
// leading and a trailing slot. A title alone keeps the row, and so does one slot whose role has
// not moved.
TEST(HeaderBar, SlotsWhoseItemsMovedToTheVerticalBarAreLeftOut) {
  EXPECT_TRUE(headerShowsRow({}, "", true, true));
  EXPECT_TRUE(headerShowsRow({Roles::cancellation(), Roles::prominent()}, "Title", true, true));
  EXPECT_TRUE(headerShowsRow(Roles::cancellation(), "", true, true));  // the trailing slot still shows
  EXPECT_TRUE(headerShowsRow(Roles::cancellation(), "", false, true));
  // The leading slot has moved and there is no trailing one, so nothing is left to fill the row.
  EXPECT_FALSE(headerShowsRow(Roles::cancellation(), "", true, false));
  EXPECT_FALSE(headerShowsRow({Roles::cancellation(), Roles::prominent()}, "", true, true));

  // The cancellation item is always passed, while the prominent one varies. The host is returned
  // by pointer so that its frames can be read after the lambda has ended.
  auto hosted = [](const std::string& title, std::optional<TRHeaderBarItem> prominent) {
    auto host = std::make_unique<ui::ViewHost>(
        trHeader(scrolled(0), title, TRHeaderTitleDisplayMode::alwaysVisible, TRHeaderTitleStyle::standard,
                 TRHeaderGrabberMode::pill, item("Cancel"), std::move(prominent),
                 [] { return ui::Text("Cancel").accessibilityIdentifier("leading"); },
                 [] { return ui::Text("Save").accessibilityIdentifier("trailing"); }),
        onRelease({27, 1}, true));
    host->update({390, 844});
    return host;
  };
  auto cancellationOnly = hosted("", std::nullopt);
  EXPECT_FALSE(cancellationOnly->frameOf("leading").has_value());
  // Without a prominent item nothing was moved for this slot, so its view has to stay in the
  // header.
  EXPECT_TRUE(cancellationOnly->frameOf("trailing").has_value());
  // Both moved, no title: the bar is the grabber alone, 16 + 6 + 16.
  auto both = hosted("", item("Save"));
  EXPECT_FALSE(both->frameOf("trailing").has_value());
  // The same grabber with a row gives a content inset of 106; without the row it shrinks to 54.
  EXPECT_EQ(both->frameOf("content")->minY(), 38 + 16) << both->dump();
}

// The hiding needs every listed role in the bar. With cancellation and prominent listed (1 + 2 =
// 3), a bar holding only 1 leaves the content shown, while 3 and 3 + 8 = 11 hide it.
TEST(HeaderBar, ContentHiddenWhileAllItsRolesAreInTheVerticalBar) {
  auto shown = [](Roles inBar) {
    ui::View v = hiddenWhileInVerticalBar(ui::Text("Buttons").accessibilityIdentifier("buttons"),
                                          {Roles::cancellation(), Roles::prominent()});
    // The key is set outside the modifier because environment values flow downwards; set inside,
    // the modifier would not see it.
    ui::ViewHost host(v.environment<HeaderItemsInVerticalBarKey>(inBar));
    host.update({200, 100});
    return host.dump().find(" hidden") == std::string::npos && host.frameOf("buttons").has_value();
  };
  EXPECT_TRUE(shown({}));
  EXPECT_TRUE(shown(Roles::cancellation()));
  EXPECT_FALSE(shown({Roles::cancellation(), Roles::prominent()}));
  EXPECT_FALSE(shown({Roles::cancellation(), Roles::prominent(), Roles::bottom()}));
}

// Each role is one bit, so sets combine by bitwise operations and the raw values have to stay
// distinct powers of two. Cancellation and bottom give 1 + 8 = 9.
TEST(HeaderBarItemRoles, RawValuesAndSetOperations) {
  EXPECT_EQ(Roles::cancellation().rawValue(), 1);
  EXPECT_EQ(Roles::prominent().rawValue(), 2);
  EXPECT_EQ(Roles::secondary().rawValue(), 4);
  EXPECT_EQ(Roles::bottom().rawValue(), 8);
  Roles r{Roles::cancellation(), Roles::bottom()};
  EXPECT_EQ(r, Roles(9));
  EXPECT_TRUE(r.contains(Roles::bottom()));
  // `contains` asks for all the given roles: bottom is present but prominent is not, so the answer
  // is false.
  EXPECT_FALSE(r.contains({Roles::bottom(), Roles::prominent()}));
  r.remove(Roles::cancellation());
  // After the removal 8 is left; united with 4 it is 12, and the intersection with 12 keeps both
  // bits.
  EXPECT_EQ(r.united(Roles::secondary()).intersection(Roles(12)), Roles(12));
}

// ---- The vertical bar ----------------------------------------------------------------------------

ui::NavigationState stateOf(const ui::View& screen, const ui::EnvironmentValues& env) {
  // The host ends with this function while callers go on reading the state, so what is returned
  // must not refer back into the host.
  ui::ViewHost host(screen, env);
  host.update({390, 844});
  return ui::navigationState(host);
}

// The title is fixed to "Alarms", so a different navigation title in a test must come from the
// modifier itself.
ui::View withItems(std::optional<TRHeaderBarItem> cancellation, std::optional<TRHeaderBarItem> prominent,
                   std::vector<TRHeaderBarItem> secondary = {}, std::vector<TRHeaderBarItem> bottom = {}) {
  return verticalBarHeaderItems(ui::Text("screen").accessibilityIdentifier("screen"), "Alarms", std::move(cancellation),
                                std::move(prominent), std::move(secondary), std::move(bottom));
}

TEST(VerticalBarHeaderItems, WithoutAVerticalBarTheNavigationBarStaysHidden) {
  // Each environment misses one condition: 27.1 without a vertical bar, then 27.0 and 18.0 with
  // one. Items move only when the release is at least 27.1 and the bar is there.
  for (const ui::EnvironmentValues& env : {onRelease({27, 1}), onRelease({27, 0}, true), onRelease({18, 0}, true)}) {
    ui::NavigationState s = stateOf(withItems(item("Cancel"), item("Save")), env);
    EXPECT_TRUE(s.isNavigationBarHidden());
    EXPECT_TRUE(s.toolbarItems.empty());
    EXPECT_FALSE(s.backButtonHidden.value_or(false));
  }
  // From 27.1 the navigation title is still the header's.
  EXPECT_EQ(stateOf(withItems(item("Cancel"), std::nullopt), onRelease({27, 1})).title, std::optional<std::string>("Alarms"));
  EXPECT_FALSE(stateOf(withItems(item("Cancel"), std::nullopt), onRelease({27, 0}, true)).title.has_value());

  // No safe-area region is ignored: the screen stays below the status bar.
  ui::ViewHost host(withItems(item("Cancel"), std::nullopt), onRelease({27, 1}));
  host.setSafeAreaInsets({59, 0, 0, 0});
  host.update({390, 844});
  // A lower bound is enough, since the text may be laid out further down than the 59 point inset.
  EXPECT_GE(host.frameOf("screen")->minY(), 59);
}

TEST(VerticalBarHeaderItems, TheCancellationItemAloneBecomesTheBarsCancellationAction) {
  ui::View screen = withItems(item("Cancel", "cancel-button"), std::nullopt);
  ui::NavigationState s = stateOf(screen, onRelease({27, 1}, true));
  EXPECT_FALSE(s.isNavigationBarHidden());
  // The title is set but empty, which is different from absent: the header below goes on showing
  // "Alarms", so the system bar must not repeat it.
  EXPECT_EQ(s.title, std::optional<std::string>(""));
  // The cancellation action takes the place of the back button; showing both would offer two ways
  // out.
  EXPECT_EQ(s.backButtonHidden, std::optional<bool>(true));
  EXPECT_EQ(s.visibilityOf(ui::ToolbarBar::bottomBar), ui::ToolbarVisibility::automatic);
  ASSERT_EQ(s.toolbarItems.size(), 1u);
  EXPECT_EQ(s.toolbarItems[0].placement, ui::ToolbarItemPlacement::cancellationAction);
  EXPECT_EQ(s.toolbarItems[0].priority, ui::ToolbarItemPriority::high());

  // The roles reach the header below, and the screen reaches up under the status bar.
  Roles seen;
  // The reader stands where a header would and records the roles it finds. `seen` is captured by
  // reference and so is declared before the host that runs this closure.
  ui::View reader = ui::EnvironmentReader([&](const ui::EnvironmentValues& env) {
    seen = headerItemsInVerticalBar(env);
    return ui::View(ui::Color::red()).accessibilityIdentifier("screen");
  });
  ui::ViewHost host(verticalBarHeaderItems(reader, "Alarms", item("Cancel"), std::nullopt, {}, {}), onRelease({27, 1}, true));
  host.setSafeAreaInsets({59, 0, 0, 0});
  host.update({390, 844});
  EXPECT_EQ(seen, Roles::cancellation());
  EXPECT_EQ(host.frameOf("screen")->minY(), 0);
}

TEST(VerticalBarHeaderItems, ToolbarItemsByPlacementPriorityAndIdentity) {
  // Two equal "Share" items are passed on purpose, to see whether identity survives equal titles
  // and images.
  ui::View screen = withItems(std::nullopt, item("Save"), {item("Share"), item("Share"), item("Edit")},
                              {item("Delete", "", true, true), item("Move")});
  ui::NavigationState s = stateOf(screen, onRelease({27, 1}, true));
  EXPECT_FALSE(s.backButtonHidden.value_or(false));  // no cancellation item stands in for it
  EXPECT_EQ(s.visibilityOf(ui::ToolbarBar::bottomBar), ui::ToolbarVisibility::visible);

  std::vector<ui::ToolbarItem> pinned = s.items(ui::ToolbarItemPlacement::topBarPinnedTrailing);
  ASSERT_EQ(pinned.size(), 1u);
  EXPECT_EQ(pinned[0].priority, ui::ToolbarItemPriority::high());

  std::vector<ui::ToolbarItem> secondary = s.items(ui::ToolbarItemPlacement::topBarTrailing);
  ASSERT_EQ(secondary.size(), 3u);
  // The id is the index in the list, the title and the image, joined by bars. Without the index
  // both "Share" items would have the same id.
  EXPECT_EQ(secondary[0].id, "0|Share|xmark");
  EXPECT_EQ(secondary[1].id, "1|Share|xmark");  // the same title and image, still apart
  EXPECT_EQ(secondary[2].id, "2|Edit|xmark");
  EXPECT_EQ(secondary[0].priority, ui::ToolbarItemPriority::automatic());
  // Priorities fall strictly along the list, so the order given by the caller also decides which
  // item ranks higher. The bottom items do the same, starting from low.
  EXPECT_LT(secondary[1].priority, secondary[0].priority);
  EXPECT_LT(secondary[2].priority, secondary[1].priority);

  std::vector<ui::ToolbarItem> bottom = s.items(ui::ToolbarItemPlacement::bottomBar);
  ASSERT_EQ(bottom.size(), 2u);
  EXPECT_EQ(bottom[0].priority, ui::ToolbarItemPriority::low());
  EXPECT_LT(bottom[1].priority, bottom[0].priority);
  // In order: prominent, secondary, bottom.
  EXPECT_EQ(s.toolbarItems[0].placement, ui::ToolbarItemPlacement::topBarPinnedTrailing);
  // One prominent and three secondary items take indices 0 to 3, so the first bottom item is at 4.
  EXPECT_EQ(s.toolbarItems[4].placement, ui::ToolbarItemPlacement::bottomBar);
}

TEST(VerticalBarHeaderItems, ItemButtonsCarryTheirStateRoleAndTint) {
  // Joins the drawing dump and the accessibility dump, so a marker is found in whichever of the
  // two carries it.
  auto drawn = [](const TRHeaderBarItem& i, ui::PlatformRelease release) {
    ui::ViewHost host(barItemView(i), onRelease(release));
    host.update({200, 60});
    return host.dump() + host.dumpAccessibility();
  };
  EXPECT_NE(drawn(item("Off", "off", false), {27, 1}).find("notEnabled"), std::string::npos);
  EXPECT_EQ(drawn(item("On", "on"), {27, 1}).find("notEnabled"), std::string::npos);
  EXPECT_NE(drawn(item("Delete", "", true, true), {27, 1}).find("role=destructive"), std::string::npos);
  EXPECT_EQ(drawn(item("Plain"), {27, 1}).find("glassProminent"), std::string::npos);
  // The prominent glass style needs both a tint and release 26: the untinted item above lacks it
  // on 27.1, and the tinted one below lacks it on 18.
  EXPECT_NE(drawn(item("Tinted", "", true, false, ui::Color::blue()), {26, 0}).find("glassProminent"), std::string::npos);
  EXPECT_EQ(drawn(item("Tinted", "", true, false, ui::Color::blue()), {18, 0}).find("glassProminent"), std::string::npos);

  int taps = 0;
  TRHeaderBarItem counted("Go", "xmark", std::string("go"), true, false, std::nullopt, [&] { ++taps; });
  ui::ViewHost host(barItemView(counted));
  host.update({200, 60});
  // Asserted, because the count below means nothing unless the button was found by its identifier.
  ASSERT_TRUE(host.tap("go"));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace tovrel
