/*
 * Checks how hardware identifiers turn into display names and when the floating tab bar is
 * reported. The name lookup takes its inputs as arguments, whereas the tab bar test first sets the
 * device kind and system version through static state.
 */
#include "Glanceboard/Shared/Foundation Types/DeviceModel.h"

#include <gtest/gtest.h>

namespace glanceboard {
namespace {

TEST(DeviceModel, NamesByIdentifier) {
  struct Case {
    const char* identifier;
    std::optional<std::string> simulator;
    const char* expected;
  };
  // An identifier missing from the table is returned as it stands. For the simulator architectures
  // the name comes from the second value, with a Simulator prefix, or reads iOS when that value is
  // absent.
  const Case cases[] = {
      {"iPhone12,8", std::nullopt, "iPhone SE (2nd generation)"},
      {"iPhone14,6", std::nullopt, "iPhone SE (3rd generation)"},
      {"iPhone8,4", std::nullopt, "iPhone SE"},
      {"iPad8,12", std::nullopt, "iPad Pro (12.9-inch) (4th generation)"},
      {"iPhone13,2", std::nullopt, "iPhone13,2"},  // newer than the table
      {"iPad13,1", std::nullopt, "iPad13,1"},
      {"arm64", std::nullopt, "arm64"},
      {"x86_64", "iPhone12,8", "Simulator iPhone SE (2nd generation)"},
      {"i386", std::nullopt, "Simulator iOS"},
      {"x86_64", "iPhone99,1", "Simulator iPhone99,1"},
  };
  for (const Case& c : cases) EXPECT_EQ(UIDevice::modelName(c.identifier, c.simulator), c.expected) << c.identifier;

  // Tries 3 * 14 * 12 = 504 identifiers and counts those with a name, so an entry lost from or
  // added to the table within these ranges changes the total.
  int identifiers = 0;
  for (const char* prefix : {"iPod", "iPhone", "iPad"}) {
    for (int major = 1; major <= 14; ++major) {
      for (int minor = 1; minor <= 12; ++minor) {
        const std::string id = std::string(prefix) + std::to_string(major) + "," + std::to_string(minor);
        if (UIDevice::marketingName(id)) ++identifiers;
      }
    }
  }
  EXPECT_EQ(identifiers, 93);
  EXPECT_FALSE(UIDevice::modelName().empty());
}

// Both conditions are needed: a pad on 17.4 and a phone on 18.0 each fail one of them. Settings
// stay in force until the next configure call, so each check sets its own first.
TEST(DeviceModel, FloatingTabBarOnlyOnPadsFromRelease18) {
  UIDevice::configure(UserInterfaceIdiom::pad, 17, 4);
  EXPECT_FALSE(UIDevice::hasFloatingTabBar());
  UIDevice::configure(UserInterfaceIdiom::pad, 18, 0);
  EXPECT_TRUE(UIDevice::hasFloatingTabBar());
  EXPECT_TRUE(UIDevice::isiPad());
  UIDevice::configure(UserInterfaceIdiom::phone, 18, 0);
  EXPECT_FALSE(UIDevice::hasFloatingTabBar());
  EXPECT_TRUE(UIDevice::isiPhone());
}

}  // namespace
}  // namespace glanceboard
