#include <gtest/gtest.h>

#include "tests/platform/support/UiTestSupport.h"

namespace platform::ui::test {
namespace {

TEST(UiProgress, CircularGaugesTakeTheSquareTheyAreOfferedAndNeverOverflowIt) {
  struct Case {
    GaugeStyle style;
    Size offer;
    double side;
  } cases[] = {
      {GaugeStyle::accessoryCircularCapacity, {40, 40}, 40}, {GaugeStyle::accessoryCircularCapacity, {30, 80}, 30},
      {GaugeStyle::accessoryCircular, {76, 76}, 76},        {GaugeStyle::accessoryCircular, {20, 20}, 20},
  };
  for (const Case& c : cases) {
    Hosted h(Gauge(0.5, 0, 1, c.style, Text("5")).accessibilityIdentifier("g"), c.offer);
    Rect f = h.frame("g");
    EXPECT_NEAR(f.width(), c.side, 0.01) << h->dump();
    EXPECT_NEAR(f.height(), c.side, 0.01) << h->dump();
    EXPECT_TRUE(h->brokenParts().empty()) << h->brokenParts().front();
  }
  // Offered nothing, a gauge takes its ideal 58 points.
  EXPECT_EQ(measureView(Gauge(0.5, 0, 1, GaugeStyle::accessoryCircular), ProposedSize{}), (Size{58, 58}));
}

TEST(UiProgress, AGradientTintRunsAlongTheRingToItsLastColour) {
  Gradient g{Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)};
  Hosted ring(GradientRing(0.75, g, 10).frame(100, 100), {100, 100});
  // Start (top) red, end (nine o'clock, three quarters round) blue, no seam at three o'clock.
  auto at = [&](int x, int y) {
    Color c;
    EXPECT_TRUE(ring->pixel(1, x, y, c));
    return c;
  };
  EXPECT_GT(at(56, 5).r(), 0.85);
  EXPECT_GT(at(5, 52).b(), 0.85);
  Color right = at(95, 50), below = at(95, 54);
  EXPECT_NEAR(right.r(), below.r(), 0.1);
  EXPECT_NEAR(right.b(), below.b(), 0.1);
  // The circular accessory gauge colours its arc with the tint.
  Hosted gauge(Gauge(1, 0, 1, GaugeStyle::accessoryCircular).tint(Color::rgb(0, 1, 0)).frame(58, 58), {58, 58});
  Color c;
  ASSERT_TRUE(gauge->pixel(2, 58, 6, c));
  EXPECT_GT(c.g(), 0.9);
  EXPECT_LT(c.r(), 0.1);
}

TEST(UiProgress, StylesIndeterminateViewsAndLabels) {
  // A style that drops the current-value label, drawing the rest as the layer does.
  ProgressViewStyle bare = [](const ProgressConfiguration& c) {
    ProgressConfiguration trimmed = c;
    trimmed.currentValueLabel = View();
    return defaultProgressView(trimmed).tagged("bare");
  };
  View labelled = ProgressView(kNow - 60, kNow + 60, false, Text("Sleeping"), Text("1:00"));
  Hosted plain(labelled, {200, 80});
  Hosted styled(labelled.environment<ProgressViewStyleKey>(bare), {200, 80});
  EXPECT_NE(plain->dump().find("text=\"1:00\""), std::string::npos) << plain->dump();
  EXPECT_EQ(styled->dump().find("text=\"1:00\""), std::string::npos) << styled->dump();
  EXPECT_NE(styled->dump().find("text=\"Sleeping\""), std::string::npos);
  EXPECT_NE(styled->dump().find("[bare]"), std::string::npos);

  Hosted spinner(ProgressView(ProgressStyle::circular), {100, 100});
  EXPECT_NE(spinner->dumpAccessibility().find("value=\"In progress\""), std::string::npos) << spinner->dumpAccessibility();
}

TEST(UiProgress, TheCurrentTimeIsReadAtEachRender) {
  EnvironmentValues env;
  env.timeZone = "Europe/Berlin";
  Hosted h(Text::currentTime(), {200, 40}, env);
  EXPECT_NE(h->dump().find("text=\"1:00\u202fAM\""), std::string::npos) << h->dump();  // 00:00 UTC
  h.clock->advance(13.5 * 3600);
  h->update({200, 40});
  EXPECT_NE(h->dump().find("text=\"2:30\u202fPM\""), std::string::npos) << h->dump();

  // A locale identifier ICU cannot read (stored or received text) reads the time in the root locale.
  env.locale = "en***********_US";
  Hosted unreadable(Text::currentTime(), {200, 40}, env);
  EXPECT_NE(unreadable->dump().find("text=\"01:00\""), std::string::npos) << unreadable->dump();
}

}  // namespace
}  // namespace platform::ui::test
