/*
 * Lays out the view for one sample model in a host and searches the host's text dump for the
 * strings a reader should see.
 */
#include "Wakeface/WakefaceView.h"

#include <gtest/gtest.h>

#include "platform/ui/Host.h"
#include "tests/Glanceboard/support/Pinned.h"

namespace wakeface {
namespace {

namespace ui = platform::ui;

WakefaceModel sample(std::string subtitle = "11:30 pm – 7:15 am") {
  WakefaceModel model;
  model.title = "Sleep session";
  model.subtitle = std::move(subtitle);
  model.body = "March 3, 2026";
  model.nativeBody = "How do you feel this morning?";
  return model;
}

TEST(WakefaceView, UpperCasesTitleAndSubtitleOnly) {
  // Declared first so that the zone and locale are in place before the view is built and laid out.
  glanceboard::test::Pinned pinned("Europe/Berlin", "en_US");
  ui::ViewHost host(WakefaceView{sample()}.body());
  host.update({360, 300});
  const std::string dump = host.dump();
  EXPECT_NE(dump.find("SLEEP SESSION"), std::string::npos) << dump;
  EXPECT_NE(dump.find("11:30 PM – 7:15 AM"), std::string::npos);
  EXPECT_NE(dump.find("March 3, 2026"), std::string::npos);
  EXPECT_NE(dump.find("How do you feel this morning?"), std::string::npos);
  // This search must fail, unlike the four above, so it passes only on npos.
  EXPECT_EQ(dump.find("background_mood_selection missing"), std::string::npos);
}

}  // namespace
}  // namespace wakeface
