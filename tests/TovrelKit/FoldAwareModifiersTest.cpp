// Declarative views kept off a vertical fold, and the fold's extent reported to them.
#include <gtest/gtest.h>

#include "TovrelKit/DisplayFold.h"
#include "TovrelKit/Views/FoldAwareModifiers.h"
#include "tests/TovrelKit/support/RunningRelease.h"
#include "platform/imperative/Hinge.h"
#include "platform/imperative/Host.h"
#include "platform/ui/Host.h"
#include "platform/ui/WidgetEnvironment.h"

namespace tovrel {
namespace {

namespace ui = platform::ui;
using ui::Rect;

// The environment of a partly open device with a fold at x 480...520 of a 1000-wide display.
ui::EnvironmentValues foldedEnvironment(DisplayFold fold = DisplayFold::vertical, ui::PlatformRelease release = {27, 1}) {
  ui::EnvironmentValues env;
  env.set<DisplayFoldKey>(fold);
  env.set<ui::PlatformReleaseKey>(release);
  env.set<ui::ReservedRegionsKey>({{ui::ReservedRegionKind::division, Rect(480, 0, 40, 800), true}});
  return env;
}

// A child as wide as it is offered up to `maxWidth`, whose height grows as it narrows.
ui::View child(double maxWidth) {
  struct Area final : ui::Layout {
    double maxWidth;
    explicit Area(double w) : maxWidth(w) {}
    ui::Size sizeThatFits(ui::ProposedSize p, const ui::LayoutSubviews&) const override {
      const double w = std::min(p.width.value_or(maxWidth), maxWidth);
      return {w, 48000 / w};
    }
    void placeSubviews(const Rect&, ui::ProposedSize, const ui::LayoutSubviews&) const override {}
  };
  return ui::CustomLayout(std::make_shared<Area>(maxWidth), {}).accessibilityIdentifier("child");
}

Rect placed(const ui::View& root, const ui::EnvironmentValues& env, ui::Size size = {1000, 800}) {
  ui::ViewHost host(root.frame(ui::View::FlexibleFrame{std::nullopt, std::nullopt, ui::kInfinity, std::nullopt,
                                                        std::nullopt, ui::kInfinity, ui::Alignment::topLeading()}),
                    env);
  host.update(size);
  auto f = host.frameOf("child");
  EXPECT_TRUE(f) << host.dump();
  return f.value_or(Rect());
}

TEST(AvoidsFold, MovesAndNarrowsTheChildOntoTheClearSide) {
  const auto env = foldedEnvironment();
  // Centred 300 wide: 350...650 crosses the fold, so it moves to 520 and keeps its width.
  EXPECT_EQ(placed(avoidsFold(child(300), ui::HorizontalAlignment::center), env), Rect(520, 0, 300, 160));
  // Centred 600 wide: narrowed to the 480 clear, at 520, and asked again for its height.
  EXPECT_EQ(placed(avoidsFold(child(600), ui::HorizontalAlignment::center), env), Rect(520, 0, 480, 100));
  // Leading 300 wide does not cross the fold.
  EXPECT_EQ(placed(avoidsFold(child(300), ui::HorizontalAlignment::leading), env), Rect(0, 0, 300, 160));
  EXPECT_EQ(placed(avoidsFold(child(300), ui::HorizontalAlignment::trailing), env), Rect(700, 0, 300, 160));

  // Right to left, the trailing side is the left one: the measurement is mirrored with the layout.
  auto rtl = env;
  rtl.layoutDirection = ui::LayoutDirection::rightToLeft;
  EXPECT_EQ(placed(avoidsFold(child(600), ui::HorizontalAlignment::center), rtl), Rect(0, 0, 480, 100));
  // An off-centre fold at 300...340: left to right the child goes right of it; right to left the
  // larger, leading side is also the right one, and the child still keeps clear of the fold.
  auto offCentre = env;
  offCentre.set<ui::ReservedRegionsKey>({{ui::ReservedRegionKind::division, Rect(300, 0, 40, 800), true}});
  EXPECT_EQ(placed(avoidsFold(child(600), ui::HorizontalAlignment::center), offCentre), Rect(340, 0, 600, 80));
  offCentre.layoutDirection = ui::LayoutDirection::rightToLeft;
  EXPECT_EQ(placed(avoidsFold(child(600), ui::HorizontalAlignment::center), offCentre), Rect(340, 0, 600, 80));
  offCentre.set<ui::ReservedRegionsKey>({{ui::ReservedRegionKind::division, Rect(580, 0, 40, 800), true}});
  EXPECT_EQ(placed(avoidsFold(child(300), ui::HorizontalAlignment::center), offCentre), Rect(280, 0, 300, 160));
}

TEST(AvoidsFold, NoVerticalFoldNoAvoiding) {
  for (const auto& env : {foldedEnvironment(DisplayFold::horizontal), foldedEnvironment(DisplayFold::none),
                          foldedEnvironment(DisplayFold::vertical, {27, 0})}) {
    EXPECT_EQ(placed(avoidsFold(child(600), ui::HorizontalAlignment::center), env), Rect(200, 0, 600, 80));
  }
  ui::ViewHost empty(avoidsFold(ui::View(), ui::HorizontalAlignment::center), foldedEnvironment());
  empty.update({1000, 800});  // no child: nothing placed, no trap
}

TEST(AvoidsFold, HostedInAWindowOnAFoldedDevice) {
  testing::RunningRelease release({27, 1});
  platform::imperative::WindowScene scene;
  auto window = std::make_shared<platform::imperative::Window>(&scene, Rect(0, 0, 1000, 800));
  window->setRootViewController(std::make_shared<platform::imperative::HostingController>(
      avoidsFold(child(600), ui::HorizontalAlignment::center)));
  window->setReservedRegions({{ui::ReservedRegionKind::division, Rect(480, 0, 40, 800), true}});
  observeDisplayFold(*window);
  platform::imperative::WindowHost host(window);
  auto across = [&host] {
    host.update();
    const Rect f = host.frameOf("child").value_or(Rect());
    return std::pair(f.minX(), f.width());
  };
  EXPECT_EQ(across(), std::pair(200.0, 600.0));  // flat: no fold yet
  platform::imperative::setDeviceHinge(platform::imperative::Hinge{2});
  EXPECT_EQ(across(), std::pair(520.0, 480.0)) << host.dump();
  platform::imperative::setDeviceHinge(std::nullopt);
}

TEST(OnVerticalFoldChange, ReportsTheExtentOnChangeOnly) {
  std::vector<std::optional<FoldExtent>> reports;
  auto reader = [&reports] {
    return onVerticalFoldChange(ui::View(ui::Color::blue()).frame(800, 600),
                                [&reports](const std::optional<FoldExtent>& e) { reports.push_back(e); });
  };
  ui::ViewHost host(reader(), foldedEnvironment());
  host.update({1000, 800});  // the reader at (100, 100)
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (FoldExtent{380, 420}));
  host.update({1000, 800});
  EXPECT_EQ(reports.size(), 1u);  // the same extent is not reported again
  host.environment().set<ui::ReservedRegionsKey>({{ui::ReservedRegionKind::division, Rect(440, 0, 20, 800), true}});
  host.update({1000, 800});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], (FoldExtent{340, 360}));

  reports.clear();
  ui::ViewHost flat(reader(), foldedEnvironment(DisplayFold::horizontal));
  flat.update({1000, 800});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], std::nullopt);  // once, absent
}

}  // namespace
}  // namespace tovrel
