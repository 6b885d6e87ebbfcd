// The display fold: its trait kept on the window scene from the hinge, the fold's frame, the
// geometry of keeping clear of it, sheets beside it and the fold-avoiding layout guide.
#include <gtest/gtest.h>

#include "TovrelKit/DisplayFold.h"
#include "platform/imperative/Hinge.h"
#include "platform/imperative/VerticalBar.h"
#include "tests/TovrelKit/support/RunningRelease.h"

namespace platform::ui {
// Google Test finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Rect. With it, a failed comparison shows x, y, width and height.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
}
}  // namespace platform::ui

namespace tovrel {
namespace {

namespace ui = platform::ui;
using imperative::Hinge;
using imperative::View;
using imperative::Window;
using imperative::WindowScene;
using ui::Rect;

// Builds a region of kind division. Regions are active unless the caller passes false, which the
// cases below use to show that an inactive strip is skipped.
ui::ReservedRegion division(Rect frame, bool active = true) {
  return {ui::ReservedRegionKind::division, frame, active};
}

// A window 1000 x 800 on a release with the hinge; the device's hinge is reset afterwards.
struct FoldFixture : ::testing::Test {
  // Declared first, so release 27.1 is in force before the scene and window are built and stays so
  // until both are destroyed. A test that needs an older release declares its own RunningRelease
  // in its body.
  testing::RunningRelease release{{27, 1}};
  WindowScene scene;
  std::shared_ptr<Window> window = std::make_shared<Window>(&scene, Rect(0, 0, 1000, 800));
  // The hinge belongs to the device and not to the window, so a status left set would carry over
  // into the next test. The destructor body runs before the members are destroyed, so scene and
  // window still exist while the hinge is reset.
  ~FoldFixture() override { imperative::setDeviceHinge(std::nullopt); }
  // Reads the scene's traits and not the window's, because observing a window writes the fold into
  // the overrides of its scene.
  DisplayFold sceneFold() const { return displayFold(scene.traitCollection()); }
};

TEST(DisplayFoldTrait, DefinitionAndEnvironment) {
  EXPECT_EQ(DisplayFoldTrait::name, "DisplayFold");
  EXPECT_EQ(DisplayFoldTrait::defaultValue, DisplayFold::none);
  EXPECT_FALSE(DisplayFoldTrait::affectsColorAppearance);
  WindowScene scene;
  auto window = std::make_shared<Window>(&scene, Rect(0, 0, 100, 100));
  auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
  window->addSubview(view);
  EXPECT_EQ(displayFold(view->environment()), DisplayFold::none);
  setDisplayFold(scene.traitOverrides(), DisplayFold::vertical);  // inherited below the scene
  EXPECT_EQ(displayFold(view->traitCollection()), DisplayFold::vertical);
  EXPECT_EQ(displayFold(view->environment()), DisplayFold::vertical);
}

// The longer side of the strip gives the axis: 20 x 800 is vertical, 800 x 20 horizontal. On a
// tie, as with 40 x 40, the result is horizontal, so vertical needs a height greater than the
// width. Only status 2 gives a fold; 1 and 0 give none even with an active region.
TEST_F(FoldFixture, ClassifiesTheFirstActiveDivision) {
  struct Case {
    const char* name;
    std::int64_t status;
    std::vector<ui::ReservedRegion> regions;
    DisplayFold fold;
  } cases[] = {
      {"tall strip", 2, {division({490, 0, 20, 800})}, DisplayFold::vertical},
      {"wide strip", 2, {division({0, 390, 800, 20})}, DisplayFold::horizontal},
      {"square", 2, {division({0, 0, 40, 40})}, DisplayFold::horizontal},
      {"first active one decides", 2, {division({0, 390, 800, 20}, false), division({490, 0, 20, 800})},
       DisplayFold::vertical},
      {"no active region", 2, {division({490, 0, 20, 800}, false)}, DisplayFold::none},
      {"lying flat", 1, {division({490, 0, 20, 800})}, DisplayFold::none},
      {"closed", 0, {division({490, 0, 20, 800})}, DisplayFold::none},
  };
  // One observer serves all the cases, so a value can carry over from one to the next. The row
  // without an active region follows a vertical one and so also shows that an old fold is cleared.
  observeDisplayFold(*window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The regions go in before the hinge, since the hinge change is what makes the observer
    // classify them. In the other order a case could be judged by the regions of the one before
    // it.
    window->setReservedRegions(c.regions);
    imperative::setDeviceHinge(Hinge{c.status});
    EXPECT_EQ(sceneFold(), c.fold);
  }
}

// Follows one window through the events that may refresh the trait. The regions are already in
// place at the start, so each result depends on which event has reached the observer.
TEST_F(FoldFixture, UpdatesOnHingeAndTraitChangesOnly) {
  window->setReservedRegions({division({490, 0, 20, 800})});
  imperative::setDeviceHinge(Hinge{2});
  observeDisplayFold(*window);
  EXPECT_EQ(sceneFold(), DisplayFold::none);  // observing alone does not update

  window->setSystemTrait<imperative::VerticalBarEdgeTrait>(imperative::RectEdge::left);
  EXPECT_EQ(sceneFold(), DisplayFold::none);  // partly open is only known from the hinge
  // The same status as before, set again. It still reaches the observer, which now learns that the
  // device is partly open and classifies the 20 x 800 strip.
  imperative::setDeviceHinge(Hinge{2});
  EXPECT_EQ(sceneFold(), DisplayFold::vertical);
  window->setReservedRegions({});
  window->setHorizontalSizeClass(imperative::UserInterfaceSizeClass::compact);  // a trait change updates
  EXPECT_EQ(sceneFold(), DisplayFold::none);
  // Counted after the fold has gone back to none. The next size class change computes none again,
  // and an equal value must not be written, or each trait change would set off another one.
  const int writes = scene.traitOverrides().writes();
  window->setHorizontalSizeClass(imperative::UserInterfaceSizeClass::regular);
  EXPECT_EQ(scene.traitOverrides().writes(), writes);  // unchanged: not written again
}

TEST_F(FoldFixture, ObservesAWindowOnce) {
  window->setReservedRegions({division({490, 0, 20, 800})});
  observeDisplayFold(*window);
  observeDisplayFold(*window);
  observeDisplayFold(*window);
  // The count of interactions is what shows that the later calls added nothing. The write count
  // below could stay at 1 even with several observers, as the later ones would find the value
  // already set.
  EXPECT_EQ(window->interactions().size(), 1u);
  imperative::setDeviceHinge(Hinge{2});
  EXPECT_EQ(sceneFold(), DisplayFold::vertical);
  EXPECT_EQ(scene.traitOverrides().writes(), 1);
}

TEST_F(FoldFixture, AWindowNoSharedPointerOwns) {
  // This window lives on the stack, so an observer that needed a shared pointer to it would have
  // none to take. The fixture's window shares the scene but is not observed, so the horizontal
  // result can only come from this one.
  Window onStack(&scene, Rect(0, 0, 1000, 800));
  onStack.setReservedRegions({division({0, 390, 1000, 20})});
  observeDisplayFold(onStack);
  imperative::setDeviceHinge(Hinge{2});
  EXPECT_EQ(sceneFold(), DisplayFold::horizontal);
}

TEST_F(FoldFixture, NothingBeforeTheHingeRelease) {
  // Overrides the fixture's 27.1 until the end of this test. Observing then adds no interaction,
  // so the hinge change has nobody to tell.
  testing::RunningRelease older({27, 0});
  window->setReservedRegions({division({490, 0, 20, 800})});
  observeDisplayFold(*window);
  imperative::setDeviceHinge(Hinge{2});
  EXPECT_TRUE(window->interactions().empty());
  EXPECT_EQ(sceneFold(), DisplayFold::none);
  // Even with the trait set by hand and an active region present there is no frame:
  // activeFoldFrame depends on the release as well as on the trait.
  setDisplayFold(scene.traitOverrides(), DisplayFold::vertical);
  EXPECT_EQ(activeFoldFrame(*window), std::nullopt);
}

// A frame needs three things at once: a window, a trait other than none and an active region. The
// test adds them one at a time, then takes the active region away again.
TEST_F(FoldFixture, FoldFrameInTheViewsCoordinates) {
  auto view = std::make_shared<View>(Rect(100, 50, 600, 400));
  EXPECT_EQ(activeFoldFrame(*view), std::nullopt);  // in no window
  window->addSubview(view);
  window->setReservedRegions({division({0, 0, 10, 10}, false), division({480, 0, 40, 800})});
  EXPECT_EQ(activeFoldFrame(*view), std::nullopt);  // the trait says none
  setDisplayFold(scene.traitOverrides(), DisplayFold::vertical);
  // The inactive first region is skipped. The second is moved by the view's origin: 480 - 100 =
  // 380 and 0 - 50 = -50. It is not clipped to the view, so its height stays 800 although the view
  // is only 400 high.
  EXPECT_EQ(activeFoldFrame(*view), Rect(380, -50, 40, 800));
  window->setReservedRegions({division({480, 0, 40, 800}, false)});
  EXPECT_EQ(activeFoldFrame(*view), std::nullopt);  // none active
}

// The fold cuts the area in two, and the trailing part wins if it is at least half as large as the
// leading one. A fold at 480...520 leaves 480 on both sides, so the right one is taken; at
// 900...940 it leaves 900 and 60, so the left one is. For a horizontal fold the lower part counts
// as trailing. Without an overlap or an axis the whole area comes back.
TEST(FoldAvoidance, ClearArea) {
  const Rect area(0, 0, 1000, 800);
  struct Case {
    Rect fold;
    DisplayFold axis;
    bool rtl;
    Rect clear;
  } cases[] = {
      {{480, 0, 40, 800}, DisplayFold::vertical, false, {520, 0, 480, 800}},  // 480 >= 0.5 x 480
      {{480, 0, 40, 800}, DisplayFold::vertical, true, {0, 0, 480, 800}},     // the trailing side is left
      {{900, 0, 40, 800}, DisplayFold::vertical, false, {0, 0, 900, 800}},    // 60 < 0.5 x 900
      {{60, 0, 40, 800}, DisplayFold::vertical, true, {100, 0, 900, 800}},    // 60 < 0.5 x 900, mirrored
      {{1200, 0, 40, 800}, DisplayFold::vertical, false, area},              // outside the area
      {{-40, 0, 40, 800}, DisplayFold::vertical, false, area},               // touching is not overlapping
      {{0, 380, 1000, 40}, DisplayFold::horizontal, false, {0, 420, 1000, 380}},
      {{0, 380, 1000, 40}, DisplayFold::horizontal, true, {0, 420, 1000, 380}},  // no writing direction
      {{0, 700, 1000, 40}, DisplayFold::horizontal, false, {0, 0, 1000, 700}},   // 60 < 0.5 x 700
      {{0, 900, 1000, 40}, DisplayFold::horizontal, false, area},
      {{480, 0, 40, 800}, DisplayFold::none, false, area},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldAvoidance::clearArea(area, c.fold, c.axis, c.rtl), c.clear)
        << "fold " << c.fold.minX() << "," << c.fold.minY() << " rtl " << c.rtl;
  }
}

// A frame that crosses the fold is moved into the clear area and narrowed only if it does not fit.
// 400...700 moves to 520 and keeps its width of 300; right to left its right edge goes to 480, so
// x is 480 - 300 = 180. A width of 600 is cut to 480. A frame that does not touch the fold stays,
// even on the side that would not be chosen.
TEST(FoldAvoidance, FrameClearOfTheFold) {
  const Rect bounds(0, 0, 1000, 800), fold(480, 0, 40, 800);
  struct Case {
    Rect frame;
    DisplayFold axis;
    bool rtl;
    Rect result;
  } cases[] = {
      {{400, 10, 300, 50}, DisplayFold::vertical, false, {520, 10, 300, 50}},
      {{400, 10, 300, 50}, DisplayFold::vertical, true, {180, 10, 300, 50}},  // onto the left side
      {{200, 0, 600, 50}, DisplayFold::vertical, false, {520, 0, 480, 50}},   // narrowed
      {{200, 0, 600, 50}, DisplayFold::vertical, true, {0, 0, 480, 50}},
      {{0, 0, 300, 50}, DisplayFold::vertical, false, {0, 0, 300, 50}},       // clear already
      {{700, 0, 300, 50}, DisplayFold::vertical, true, {700, 0, 300, 50}},
      {{0, 350, 100, 100}, DisplayFold::horizontal, false, {0, 420, 100, 100}},
      {{400, 10, 300, 50}, DisplayFold::none, false, {400, 10, 300, 50}},
  };
  const Rect horizontalFold(0, 380, 1000, 40);
  for (const auto& c : cases) {
    const Rect& f = c.axis == DisplayFold::horizontal ? horizontalFold : fold;
    EXPECT_EQ(FoldAvoidance::frame(c.frame, f, c.axis, bounds, c.rtl), c.result)
        << "frame " << c.frame.minX() << " rtl " << c.rtl;
  }
}

// The trait is set directly on the scene, so neither hinge nor regions play a part. Only a
// vertical fold changes the placement: a horizontal one puts it back to automatic, and each real
// change is made once, animated.
TEST_F(FoldFixture, SheetsGoBesideAVerticalFold) {
  auto controller = std::make_shared<imperative::ViewController>();
  window->setRootViewController(controller);
  controller->modalPresentationStyle = imperative::ModalPresentationStyle::pageSheet;
  placesSheetBesideFold(*controller);
  auto* sheet = controller->sheetPresentationController();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->preferredPlacement, kSheetPlacementAutomatic);
  EXPECT_EQ(sheet->animatedChanges, 0);  // already in place
  setDisplayFold(scene.traitOverrides(), DisplayFold::vertical);
  EXPECT_EQ(sheet->preferredPlacement, kSheetPlacementBesideFold);
  EXPECT_EQ(sheet->animatedChanges, 1);
  setDisplayFold(scene.traitOverrides(), DisplayFold::horizontal);
  EXPECT_EQ(sheet->preferredPlacement, kSheetPlacementAutomatic);
  EXPECT_EQ(sheet->animatedChanges, 2);

  auto early = std::make_shared<imperative::ViewController>();
  // On 26.0 the placement stays automatic although the trait says vertical. This controller is in
  // no window, so the trait is set on its own overrides and not inherited.
  testing::RunningRelease older({26, 0});
  placesSheetBesideFold(*early);
  setDisplayFold(early->traitOverrides(), DisplayFold::vertical);
  EXPECT_EQ(early->sheetPresentationController()->preferredPlacement, kSheetPlacementAutomatic);
}

// The fold's region is in place and the window observed, but the hinge is not set. There is no
// fold until foldOpens(), so a test can add its guide before or after that.
struct GuideFixture : FoldFixture {
  std::shared_ptr<View> content = std::make_shared<View>(Rect(0, 0, 1000, 800));
  GuideFixture() {
    window->addSubview(content);
    // Ties the content to the window's size. The resize test relies on it: without the pins,
    // setting the window's frame would leave the content at 1000.
    content->pinEdgesToSuperview();
    window->setReservedRegions({division({480, 0, 40, 800})});
    observeDisplayFold(*window);
  }
  void layout() { window->layoutIfNeeded(); }
  void foldOpens() { imperative::setDeviceHinge(Hinge{2}); }
  // The order is top, left, bottom, right. All four are distances inwards from the view's edges,
  // so a right inset of 520 in a width of 1000 puts the guide's right edge at 480.
  static std::vector<double> constants(const FoldAvoidingLayoutGuide& guide) {
    const auto& c = *guide.insetConstraints();
    return {c.top->constant(), c.left->constant(), c.bottom->constant(), c.right->constant()};
  }
};

// The constants change as soon as the trait does, while layoutFrame follows only with the next
// layout pass. That is why the constants are checked before layout() and the frame after it.
TEST_F(GuideFixture, AddedOnceAndFollowsTheFold) {
  auto guide = FoldAvoidingLayoutGuide::add(*content);
  // A second add on the same view returns the guide already there, so callers need not keep track
  // of it and the view gets no second size observer.
  EXPECT_EQ(FoldAvoidingLayoutGuide::add(*content), guide);
  EXPECT_EQ(content->layoutGuides().size(), 1u);
  ASSERT_EQ(content->subviews().size(), 1u);  // the size observer
  EXPECT_FALSE(content->subviews()[0]->isUserInteractionEnabled);
  EXPECT_TRUE(content->subviews()[0]->accessibilityElementsHidden);

  layout();  // no fold yet: the whole view
  EXPECT_EQ(constants(*guide), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(guide->layoutFrame(), Rect(0, 0, 1000, 800));

  foldOpens();  // the trait changes: the guide moves onto the right side
  EXPECT_EQ(constants(*guide), (std::vector<double>{0, 520, 0, 0}));
  layout();
  EXPECT_EQ(guide->layoutFrame(), Rect(520, 0, 480, 800));

  // Right to left the trailing side is the left one.
  content->traitOverrides().setLayoutDirection(imperative::LayoutDirection::rightToLeft);
  guide->update();
  // The clear side is now 0...480, so the inset moves to the right edge: 1000 - 480 = 520.
  EXPECT_EQ(constants(*guide), (std::vector<double>{0, 0, 0, 520}));
  layout();
  EXPECT_EQ(guide->layoutFrame(), Rect(0, 0, 480, 800));
}

TEST_F(GuideFixture, ConstraintsSolvedAtTwoSizesAndAfterAResize) {
  // The hinge opens before the guide is added, so the guide has to pick up an existing fold
  // without waiting for a trait change.
  foldOpens();
  auto guide = FoldAvoidingLayoutGuide::add(*content);
  auto child = std::make_shared<View>();
  content->addSubview(child);
  imperative::Anchors c = imperative::anchors(*child), v = imperative::anchors(*content);
  auto wantedLeft = c.left == v.left + 200;
  // Both wishes are below required priority so that the containment can overrule them. The left
  // edge, at 250, gives way before the width, at 750: the child is moved first and narrowed only
  // when moving is not enough.
  wantedLeft->priority = 250;
  auto wantedWidth = c.width == 600;
  wantedWidth->priority = 750;
  imperative::activate({wantedLeft, wantedWidth, c.top == v.top + 10, c.height == 50});
  const imperative::Constraints contained = guide->constrain(*child, std::nullopt);
  ASSERT_EQ(contained.size(), 4u);
  EXPECT_EQ(contained[0]->relation(), imperative::LayoutRelation::greaterThanOrEqual);  // left first
  EXPECT_EQ(contained[3]->relation(), imperative::LayoutRelation::lessThanOrEqual);     // bottom last

  layout();  // 1000 wide: 480 clear on the right, so the 600 child is narrowed into it
  EXPECT_EQ(guide->layoutFrame(), Rect(520, 0, 480, 800));
  EXPECT_EQ(child->frame(), Rect(520, 10, 480, 50));

  // The window grows to 1400 with the fold where it was: the size observer updates the guide.
  window->setFrame(Rect(0, 0, 1400, 800));
  layout();
  EXPECT_EQ(content->bounds().size, ui::Size(1400, 800));
  // The clear part is now 520...1400, 880 wide. The full 600 fits again, and the left edge stops
  // at 520, the nearest allowed place to the wanted 200.
  EXPECT_EQ(constants(*guide), (std::vector<double>{0, 520, 0, 0}));
  EXPECT_EQ(child->frame(), Rect(520, 10, 600, 50));

  // Back to 1000, with the fold gone from the regions: the whole width is clear again.
  window->setReservedRegions({});
  window->setFrame(Rect(0, 0, 1000, 800));
  layout();
  EXPECT_EQ(guide->layoutFrame(), Rect(0, 0, 1000, 800));
  EXPECT_EQ(child->frame(), Rect(200, 10, 600, 50));

  // Only the horizontal pair along that axis.
  auto other = std::make_shared<View>();
  content->addSubview(other);
  const imperative::Constraints across = guide->containmentConstraints(*other, ui::Axis::horizontal);
  ASSERT_EQ(across.size(), 2u);
  // containmentConstraints only builds the constraints and leaves activating them to the caller.
  EXPECT_FALSE(across[0]->isActive());
  EXPECT_EQ(guide->containmentConstraints(*other, ui::Axis::vertical).size(), 2u);
}

TEST_F(GuideFixture, BeforeTheHingeReleaseTheGuideCoversTheView) {
  // The fixture was set up under 27.1, so its window is already observed. The older release
  // applies from here on, and the guide must stay at zero insets although the trait says vertical
  // and the region is active.
  testing::RunningRelease older({27, 0});
  foldOpens();
  setDisplayFold(scene.traitOverrides(), DisplayFold::vertical);
  auto guide = FoldAvoidingLayoutGuide::add(*content);
  EXPECT_TRUE(content->subviews().empty());  // no size observer
  auto child = std::make_shared<View>();
  content->addSubview(child);
  EXPECT_TRUE(guide->containmentConstraints(*child, std::nullopt).empty());
  // With no constraints returned, the child is laid out as if there were no guide. Callers must
  // therefore accept an empty list and not index into it.
  EXPECT_TRUE(guide->constrain(*child, std::nullopt).empty());
  guide->update();
  layout();
  EXPECT_EQ(constants(*guide), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(guide->layoutFrame(), Rect(0, 0, 1000, 800));
}

}  // namespace
}  // namespace tovrel
