// The device's marketing model name and its interface-idiom flags.
//
// Stands in for the members the shared code adds to the platform's device object. `modelName()` is
// computed once per process from the kernel's machine identifier (uname), mapped through a fixed
// table; a simulator (i386, x86_64) reports "Simulator " and the mapped value of the environment
// variable SIMULATOR_MODEL_IDENTIFIER ("iOS" when unset); anything the table lacks comes back as is.
// All members are safe from any thread.
#pragma once

#include <optional>
#include <string>

namespace glanceboard {

enum class UserInterfaceIdiom { phone, pad, unspecified };

struct UIDevice {
  // The marketing name of this device, computed once.
  static const std::string& modelName();
  static bool isiPad();
  static bool isiPhone();
  // From platform release 18.0 on a pad.
  static bool hasFloatingTabBar();

  // The name for a hardware identifier with a simulator's environment value; `modelName()` applies
  // it to this machine.
  static std::string modelName(const std::string& identifier, const std::optional<std::string>& simulatorModel);
  // The table's name for an identifier, absent when the table lacks it.
  static std::optional<std::string> marketingName(const std::string& identifier);

  // What this process runs on, set once by the deliverable's start-up (default: phone, release 17.0).
  static void configure(UserInterfaceIdiom idiom, int majorRelease, int minorRelease);
};

}  // namespace glanceboard
