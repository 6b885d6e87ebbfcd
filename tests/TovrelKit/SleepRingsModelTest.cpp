// Ring geometry, the drawing plan near a full turn, and the fill animation's timing.
#include <cmath>

#include <gtest/gtest.h>

#include "TovrelKit/SleepRingsModel.h"

namespace tovrel {
namespace {

// Checks the numbers behind the rings without drawing anything. Free functions give colours,
// widths and diameters, and `planRing` turns one ring's progress into either an open arc or a
// closed ring with an end cap. `SleepRingsState` keeps the rings, the view size and an animation
// factor; the progress shown is a ring's own progress times that factor. `fill` returns a step
// with start, delay and duration, or nothing when there is nothing to fill, and the state
// remembers whether a first fill has happened because the delay depends on it.
TEST(SleepRingTypes, TableOfTypes) {
  EXPECT_EQ(iconName(SleepRingType::quality), "icon-sleep-ring-quality");
  EXPECT_EQ(iconName(SleepRingType::duration), "icon-sleep-ring-duration");
  EXPECT_EQ(backgroundColor(SleepRingType::quality), Kit::color(Kit::Color::purpleOne10));
  EXPECT_EQ(backgroundColor(SleepRingType::duration), Kit::color(Kit::Color::white10));
  EXPECT_EQ(arcGradient(SleepRingType::quality), Kit::Gradient::purpleGradientOneTwoColor());
  EXPECT_EQ(fullRingGradient(SleepRingType::duration), Kit::Gradient::whiteGradient());
  EXPECT_EQ(capColors(SleepRingType::duration).back(), Kit::color(Kit::Color::white));
  EXPECT_EQ(DefaultRingOpacityProvider().opacityForRing(SleepRingType::duration), 1.0);
}

// With a 200 point view, stroke 12 and space 6, the inner diameter is 200 - 2 × 18 = 164. The
// inner stroke is one point wider than the base stroke.
TEST(SleepRingGeometry, StrokesAndDiametersByIndex) {
  struct Case {
    int index;
    double stroke;
    double diameter;
  } cases[] = {
      {0, 12, 200},
      {1, 13, 200 - 2 * (12 + 6)},  // the inner ring lies interRingSpace inside the outer band
      {2, 0, 200 - 2 * (12 + 6)},   // later rings are invisible and share the inner diameter
      {5, 0, 200 - 2 * (12 + 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_DOUBLE_EQ(ringStrokeWidth(c.index, 12), c.stroke);
    EXPECT_DOUBLE_EQ(ringDiameter(c.index, 200, 12, 6), c.diameter);
  }
  // 20 - 2 × 18 would be -16; the result is held at 0.
  EXPECT_EQ(ringDiameter(1, 20, 12, 6), 0.0);  // never negative
}

TEST(SleepRingGeometry, SizeUpdateScalesTheStrokeAndReportsTheFreeDisc) {
  std::vector<SleepRing> two = {{SleepRingType::quality, 0.8}, {SleepRingType::duration, 0.5}};
  SleepRingsState state(two, 100, 10, 4, true, 0.5);
  EXPECT_EQ(state.ringStrokeWidth(), 10);  // until the first size report
  double inner = state.sizeChanged({300, 200});
  EXPECT_DOUBLE_EQ(state.ringStrokeWidth(), 20);  // smaller side 200 / reference 100 × 10
  // The stroke enters already scaled to 20 but the spacing stays 4, so the free disc is 200 - 48 =
  // 152.
  EXPECT_DOUBLE_EQ(inner, 200 - 2 * (20 + 4));
  EXPECT_EQ(state.viewSize(), (RingSize{300, 200}));

  SleepRingsState single({{SleepRingType::duration, 0.5}}, 100, 10, 0, true, 0);
  EXPECT_DOUBLE_EQ(single.sizeChanged({150, 180}), 150);  // one ring: the view's smaller side

  SleepRingsState none({}, 100, 10, 4, true, 0);
  EXPECT_DOUBLE_EQ(none.sizeChanged({120, 90}), 90);
  EXPECT_FALSE(none.fill());  // and never animates
}

TEST(SleepRingDrawing, ArcBelowTheThresholdClosedRingFromIt) {
  RingDrawingPlan empty = planRing(100, 100, 10, 0, false);
  EXPECT_FALSE(empty.closedRing);
  EXPECT_EQ(empty.trimEnd, 0);
  EXPECT_FALSE(empty.startCap);
  EXPECT_TRUE(planRing(100, 100, 10, 0, true).startCap);  // icons keep the cap on an empty ring

  RingDrawingPlan almost = planRing(100, 100, 10, 0.979, true);
  EXPECT_FALSE(almost.closedRing);
  EXPECT_DOUBLE_EQ(almost.trimEnd, 0.979);
  // 45 is the radius of the stroke's centre line, (100 - 10) / 2.
  EXPECT_DOUBLE_EQ(almost.startCapLift, 45);

  RingDrawingPlan full = planRing(100, 100, 10, 0.98, true);
  EXPECT_TRUE(full.closedRing);
  EXPECT_FALSE(full.startCap);

  // 1.25: a quarter turn past the start puts the end cap at the right-hand side.
  RingDrawingPlan over = planRing(100, 100, 10, 1.25, false);
  EXPECT_TRUE(over.closedRing);
  // Angles start at the top, which is -90 degrees: 1.25 × 360 - 90 = 360. That points right, so
  // the end lies at 50 + 45 = 95 across and 50 down.
  EXPECT_DOUBLE_EQ(over.endAngleDegrees, 360);
  EXPECT_DOUBLE_EQ(over.radius, 45);
  EXPECT_NEAR(over.endX, 95, 1e-9);
  EXPECT_NEAR(over.endY, 50, 1e-9);
  EXPECT_NEAR(over.shadowOffsetX, 0, 1e-9);  // travelling down at the right-hand side
  EXPECT_NEAR(over.shadowOffsetY, 1.25, 1e-9);
  ASSERT_EQ(over.shadows.size(), 3u);
  // Shadow and cap positions are top left corners, not centres: 95 minus half the diameter of 10
  // is 90. The last shadow is 13 wide, hence the 6.5, and is also moved by the shadow offset.
  EXPECT_NEAR(over.shadows[0].x, 90, 1e-9);
  EXPECT_NEAR(over.shadows[2].x, 95 - 6.5, 1e-9);
  EXPECT_NEAR(over.shadows[2].y, 50 - 6.5 + 1.25, 1e-9);
  EXPECT_EQ(over.shadows[1].diameter, 10);
  EXPECT_EQ(over.shadows[1].blackOpacity, 0.08);
  EXPECT_NEAR(over.capX, 90, 1e-9);
  EXPECT_NEAR(over.capY, 45, 1e-9);
}

// Each limit belongs to the shorter duration: 1.5 gives 1.0 second and only values above it give
// 1.2.
TEST(SleepRingFill, DurationByLargestProgress) {
  struct Case {
    double largest;
    double duration;
  } cases[] = {{2.0, 1.2}, {1.5001, 1.2}, {1.5, 1.0}, {1.01, 1.0}, {1.0, 0.8}, {0.71, 0.8},
               {0.7, 0.6}, {0.41, 0.6}, {0.4, 0.4}, {0.0, 0.4}, {-1.0, 0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largest);
    // The other ring is at 0.1, so for 0.0 and -1.0 the largest progress is 0.1. The ring under
    // test comes second, so looking only at the first ring would fail.
    EXPECT_DOUBLE_EQ(fillDuration({{SleepRingType::duration, 0.1}, {SleepRingType::quality, c.largest}}),
                     c.largest > 0.1 ? c.duration : 0.4);
  }
  EXPECT_DOUBLE_EQ(fillDuration({}), 0.4);
}

TEST(SleepRingFill, FirstFillUsesTheInitialDelayLaterOnesAQuarterSecond) {
  SleepRingsState state({{SleepRingType::quality, 1.2}}, 100, 10, 0, true, 0.7);
  auto first = state.fill();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->from, 0);
  EXPECT_TRUE(first->animated);
  EXPECT_DOUBLE_EQ(first->delay, 0.7);
  EXPECT_DOUBLE_EQ(first->duration, 1.0);
  EXPECT_TRUE(state.hasInitiallyAppeared());
  auto second = state.fill();
  ASSERT_TRUE(second);
  EXPECT_DOUBLE_EQ(second->delay, 0.25);
  // The factor in the state is at its target as soon as `fill` returns; the movement over time
  // exists only in the returned step.
  EXPECT_EQ(state.animatedProgress(), 1);
}

TEST(SleepRingFill, WithoutAnimationTheRingsShowTheirProgressAtOnce) {
  SleepRingsState state({{SleepRingType::quality, 0.6}}, 100, 10, 0, false, 0.7);
  auto step = state.fill();
  ASSERT_TRUE(step);
  EXPECT_FALSE(step->animated);
  // Starting at 1 keeps the rings from dropping to empty for a moment.
  EXPECT_EQ(step->from, 1);
  EXPECT_EQ(state.animatedProgress(), 1);
  EXPECT_EQ(state.displayedProgress(0), 0.6);
}

TEST(SleepRingFill, NoProgressLeavesTheFactorWhereItWas) {
  SleepRingsState state({{SleepRingType::quality, 0}, {SleepRingType::duration, 0}}, 100, 10, 0, true, 0);
  EXPECT_FALSE(state.fill());
  EXPECT_EQ(state.animatedProgress(), 0);
  // The first fill is not used up by an attempt without progress, so the initial delay is still
  // there when data arrives.
  EXPECT_FALSE(state.hasInitiallyAppeared());
}

TEST(SleepRingFill, RingsFirstShownEmptyFillWhenDataArrives) {
  SleepRingsState state({{SleepRingType::quality, 0}}, 100, 10, 0, true, 0.3);
  EXPECT_FALSE(state.fill());  // appeared without data
  auto step = state.ringsChanged({{SleepRingType::quality, 0.9}});
  ASSERT_TRUE(step);
  EXPECT_DOUBLE_EQ(step->delay, 0.3);  // still the first fill
  EXPECT_DOUBLE_EQ(state.displayedProgress(0), 0.9);
  EXPECT_FALSE(state.ringsChanged({{SleepRingType::quality, 0.9}}));  // same progress: no refill
  auto again = state.ringsChanged({{SleepRingType::quality, 0.5}});
  ASSERT_TRUE(again);
  EXPECT_DOUBLE_EQ(again->delay, 0.25);
}

// With progress 1.25 the ring closes once the factor reaches 0.98 / 1.25 = 0.784. An ease-in-out
// is at 0.5 halfway, so in a fill of 1.0 second this comes after 0.5.
TEST(SleepRingFill, AnOverfullRingSwitchesToTheClosedDrawingOnceWhileFilling) {
  SleepRingsState state({{SleepRingType::duration, 1.25}}, 100, 10, 0, true, 0);
  auto step = state.fill();
  ASSERT_TRUE(step);
  int switches = 0;
  bool closed = false;
  double switchedAt = -1;
  for (int frame = 0; frame <= 60; ++frame) {
    double t = frame / 60.0 * step->duration;
    double progress = state.presentedProgress(0, step->factorAt(t));
    bool nowClosed = planRing(100, 100, 10, progress, false).closedRing;
    if (nowClosed != closed) {
      ++switches;
      switchedAt = t;
    }
    closed = nowClosed;
  }
  // More than one switch would mean a visible flicker between the two drawings.
  EXPECT_EQ(switches, 1);
  EXPECT_GT(switchedAt, 0.5);  // past the middle of the ease-in-out
  EXPECT_LT(switchedAt, step->duration);
  EXPECT_TRUE(closed);
  // Times after the end hold the final factor instead of running past it.
  EXPECT_EQ(step->factorAt(step->duration + 1), 1);
}

}  // namespace
}  // namespace tovrel
