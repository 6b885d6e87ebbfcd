// Release gates read the running release: the process's in imperative code, the environment's in
// declarative views.
#include <gtest/gtest.h>

#include "TovrelKit/Availability.h"
#include "platform/imperative/View.h"
#include "tests/TovrelKit/support/RunningRelease.h"

namespace tovrel {
namespace {

TEST(Availability, GatesCompareMajorThenMinor) {
  {
    testing::RunningRelease running({27, 0});
    EXPECT_TRUE(isRunning(release::scrollGeometry));
    EXPECT_TRUE(isRunning(release::glass));
    EXPECT_TRUE(isRunning(release::sheetPlacement));
    EXPECT_FALSE(isRunning(release::displayFold));
  }
  EXPECT_FALSE(isRunning(release::scrollGeometry));  // back on the oldest release, 17.0

  platform::ui::EnvironmentValues env;
  EXPECT_FALSE(isRunning(env, release::scrollGeometry));
  env.set<platform::ui::PlatformReleaseKey>({27, 1});
  EXPECT_TRUE(isRunning(env, release::displayFold));
}

TEST(Availability, HostedViewsSeeTheProcessRelease) {
  testing::RunningRelease running({26, 0});
  platform::imperative::View view;
  EXPECT_TRUE(isRunning(view.environment(), release::glass));
  EXPECT_FALSE(isRunning(view.environment(), release::sheetPlacement));
}

}  // namespace
}  // namespace tovrel
