#include "Glanceboard/Shared/Foundation Types/DeviceModel.h"

#include <sys/utsname.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace glanceboard {
namespace {

const std::map<std::string, std::string>& modelTable() {
  static const std::map<std::string, std::string> table = [] {
    struct Row {
      std::vector<const char*> identifiers;
      const char* name;
    };
    const Row rows[] = {
        {{"iPod5,1"}, "iPod touch (5th generation)"},
        {{"iPod7,1"}, "iPod touch (6th generation)"},
        {{"iPod9,1"}, "iPod touch (7th generation)"},
        {{"iPhone3,1", "iPhone3,2", "iPhone3,3"}, "iPhone 4"},
        {{"iPhone4,1"}, "iPhone 4s"},
        {{"iPhone5,1", "iPhone5,2"}, "iPhone 5"},
        {{"iPhone5,3", "iPhone5,4"}, "iPhone 5c"},
        {{"iPhone6,1", "iPhone6,2"}, "iPhone 5s"},
        {{"iPhone7,2"}, "iPhone 6"},
        {{"iPhone7,1"}, "iPhone 6 Plus"},
        {{"iPhone8,1"}, "iPhone 6s"},
        {{"iPhone8,2"}, "iPhone 6s Plus"},
        {{"iPhone8,4"}, "iPhone SE"},
        {{"iPhone9,1", "iPhone9,3"}, "iPhone 7"},
        {{"iPhone9,2", "iPhone9,4"}, "iPhone 7 Plus"},
        {{"iPhone10,1", "iPhone10,4"}, "iPhone 8"},
        {{"iPhone10,2", "iPhone10,5"}, "iPhone 8 Plus"},
        {{"iPhone10,3", "iPhone10,6"}, "iPhone X"},
        {{"iPhone11,2"}, "iPhone XS"},
        {{"iPhone11,4", "iPhone11,6"}, "iPhone XS Max"},
        {{"iPhone11,8"}, "iPhone XR"},
        {{"iPhone12,1"}, "iPhone 11"},
        {{"iPhone12,3"}, "iPhone 11 Pro"},
        {{"iPhone12,5"}, "iPhone 11 Pro Max"},
        {{"iPhone12,8"}, "iPhone SE (2nd generation)"},
        {{"iPhone14,6"}, "iPhone SE (3rd generation)"},
        {{"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, "iPad 2"},
        {{"iPad3,1", "iPad3,2", "iPad3,3"}, "iPad (3rd generation)"},
        {{"iPad3,4", "iPad3,5", "iPad3,6"}, "iPad (4th generation)"},
        {{"iPad6,11", "iPad6,12"}, "iPad (5th generation)"},
        {{"iPad7,5", "iPad7,6"}, "iPad (6th generation)"},
        {{"iPad7,11", "iPad7,12"}, "iPad (7th generation)"},
        {{"iPad4,1", "iPad4,2", "iPad4,3"}, "iPad Air"},
        {{"iPad5,3", "iPad5,4"}, "iPad Air 2"},
        {{"iPad11,4", "iPad11,5"}, "iPad Air (3rd generation)"},
        {{"iPad2,5", "iPad2,6", "iPad2,7"}, "iPad mini"},
        {{"iPad4,4", "iPad4,5", "iPad4,6"}, "iPad mini 2"},
        {{"iPad4,7", "iPad4,8", "iPad4,9"}, "iPad mini 3"},
        {{"iPad5,1", "iPad5,2"}, "iPad mini 4"},
        {{"iPad11,1", "iPad11,2"}, "iPad mini (5th generation)"},
        {{"iPad6,3", "iPad6,4"}, "iPad Pro (9.7-inch)"},
        {{"iPad7,3", "iPad7,4"}, "iPad Pro (10.5-inch)"},
        {{"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4"}, "iPad Pro (11-inch)"},
        {{"iPad8,9", "iPad8,10"}, "iPad Pro (11-inch) (2nd generation)"},
        {{"iPad6,7", "iPad6,8"}, "iPad Pro (12.9-inch)"},
        {{"iPad7,1", "iPad7,2"}, "iPad Pro (12.9-inch) (2nd generation)"},
        {{"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8"}, "iPad Pro (12.9-inch) (3rd generation)"},
        {{"iPad8,11", "iPad8,12"}, "iPad Pro (12.9-inch) (4th generation)"},
    };
    std::map<std::string, std::string> built;
    for (const auto& [identifiers, name] : rows) {
      for (const char* identifier : identifiers) built.emplace(identifier, name);
    }
    return built;
  }();
  return table;
}

struct Configuration {
  std::atomic<UserInterfaceIdiom> idiom{UserInterfaceIdiom::phone};
  std::atomic<int> release{17 * 100};
};

Configuration& configuration() {
  static Configuration instance;
  return instance;
}

std::string machineIdentifier() {
  struct utsname system;
  std::memset(&system, 0, sizeof system);
  if (uname(&system) != 0) return {};
  return std::string(system.machine, strnlen(system.machine, sizeof system.machine));
}

}  // namespace

std::optional<std::string> UIDevice::marketingName(const std::string& identifier) {
  const auto& table = modelTable();
  if (auto found = table.find(identifier); found != table.end()) return found->second;
  return std::nullopt;
}

std::string UIDevice::modelName(const std::string& identifier, const std::optional<std::string>& simulatorModel) {
  if (identifier == "i386" || identifier == "x86_64") {
    const std::string inner = simulatorModel.value_or("iOS");
    // The simulator's own value is mapped once; a nested simulator name is not followed again.
    return "Simulator " + marketingName(inner).value_or(inner);
  }
  return marketingName(identifier).value_or(identifier);
}

const std::string& UIDevice::modelName() {
  static const std::string name = [] {
    const char* simulator = std::getenv("SIMULATOR_MODEL_IDENTIFIER");
    return modelName(machineIdentifier(), simulator ? std::optional<std::string>(simulator) : std::nullopt);
  }();
  return name;
}

bool UIDevice::isiPad() { return configuration().idiom.load() == UserInterfaceIdiom::pad; }
bool UIDevice::isiPhone() { return configuration().idiom.load() == UserInterfaceIdiom::phone; }
bool UIDevice::hasFloatingTabBar() { return configuration().release.load() >= 1800 && isiPad(); }

void UIDevice::configure(UserInterfaceIdiom idiom, int majorRelease, int minorRelease) {
  configuration().idiom = idiom;
  configuration().release = majorRelease * 100 + minorRelease;
}

}  // namespace glanceboard
