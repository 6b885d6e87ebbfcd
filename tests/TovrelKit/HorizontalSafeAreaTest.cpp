// The horizontal safe area: coverage reported to a view, content kept inside it, and backgrounds
// extended under it.
#include <gtest/gtest.h>

#include "TovrelKit/Views/HorizontalSafeArea.h"
#include "platform/imperative/Host.h"
#include "platform/imperative/ViewController.h"
#include "platform/ui/Host.h"
#include "platform/ui/WidgetEnvironment.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;
using ui::EdgeInsets;
using ui::Rect;

// A landscape phone 800 x 390 whose left edge is covered 47 points deep; the view reaches under it.
struct Landscape {
  ui::ViewHost host;
  Landscape(const ui::View& view, ui::LayoutDirection direction, EdgeInsets unsafe = {0, 47, 0, 0})
      : host(view.ignoresSafeArea(), env(direction)) {
    host.setSafeAreaInsets(unsafe);
    host.update({800, 390});
  }
  static ui::EnvironmentValues env(ui::LayoutDirection direction) {
    ui::EnvironmentValues e;
    e.layoutDirection = direction;
    return e;
  }
  Rect frame(const char* id) const {
    auto f = host.frameOf(id);
    EXPECT_TRUE(f) << host.dump();
    return f.value_or(Rect());
  }
};

ui::View content() { return ui::View(ui::Color::blue()).accessibilityIdentifier("content"); }

TEST(HorizontalSafeArea, KeepsContentInsideWithAMargin) {
  Landscape ltr(keepsInsideHorizontalSafeArea(content(), 16), ui::LayoutDirection::leftToRight);
  EXPECT_EQ(ltr.frame("content"), Rect(63, 0, 737, 390));  // leading 63, no trailing padding
  // Right to left the covered left edge is the trailing one: the same 63, as trailing padding.
  Landscape rtl(keepsInsideHorizontalSafeArea(content(), 16), ui::LayoutDirection::rightToLeft);
  EXPECT_EQ(rtl.frame("content"), Rect(63, 0, 737, 390));
  // Wholly inside the safe area: no padding whatever the margin; top and bottom never padded.
  Landscape inside(keepsInsideHorizontalSafeArea(content(), 16), ui::LayoutDirection::leftToRight,
                   EdgeInsets{20, 0, 21, 0});
  EXPECT_EQ(inside.frame("content"), Rect(0, 0, 800, 390));
}

TEST(HorizontalSafeArea, KeepsContentInsideInAHostingController) {
  platform::imperative::WindowScene scene;
  auto window = std::make_shared<platform::imperative::Window>(&scene, Rect(0, 0, 800, 390));
  window->setSystemSafeAreaInsets({0, 47, 21, 0});
  window->setRootViewController(std::make_shared<platform::imperative::HostingController>(
      keepsInsideHorizontalSafeArea(content(), 16).ignoresSafeArea()));
  platform::imperative::WindowHost host(window);
  host.update();  // the coverage measured in the first update pads the content in the next
  EXPECT_EQ(host.frameOf("content"), Rect(63, 0, 737, 390)) << host.dump();
}

TEST(HorizontalSafeArea, CoverageReportedInitiallyAndOnChange) {
  std::vector<EdgeInsets> reports;
  auto view = onSafeAreaCoverageChange(content(), [&](const EdgeInsets& c) { reports.push_back(c); });
  Landscape rtl(view, ui::LayoutDirection::rightToLeft, EdgeInsets{0, 47, 21, 30});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], EdgeInsets{});                   // before the view is measured
  EXPECT_EQ(reports[1], (EdgeInsets{0, 30, 21, 47}));    // left 47 is trailing right to left
  rtl.host.update({800, 390});
  EXPECT_EQ(reports.size(), 2u);  // unchanged: not reported again
  rtl.host.setSafeAreaInsets({0, 0, 21, 30});
  rtl.host.update({800, 390});
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2], (EdgeInsets{0, 30, 21, 0}));
}

TEST(HorizontalSafeArea, BackgroundExtendedFromRelease26) {
  ui::EnvironmentValues env;
  env.set<ui::PlatformReleaseKey>({26, 0});
  ui::ViewHost extended(extendsUnderSideSafeArea(content()), env);
  extended.update({100, 100});
  EXPECT_NE(extended.dump().find("background extension effect"), std::string::npos) << extended.dump();
  env.set<ui::PlatformReleaseKey>({18, 0});
  ui::ViewHost older(extendsUnderSideSafeArea(content()), env);
  older.update({100, 100});
  EXPECT_EQ(older.dump().find("background extension effect"), std::string::npos);
}

}  // namespace
}  // namespace tovrel
