// Stand-ins for the theme provider's services: an in-memory suite with a log of every read and
// write, a settable system appearance, and notifications a test posts by hand.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "TovrelKit/ThemeProvider.h"

namespace tovrel::test {

struct FakeWorld {
  struct NotAString {};
  using Stored = std::variant<std::string, NotAString>;

  bool suiteOpens = true;
  std::map<std::string, Stored> values;
  std::vector<std::string> log;  // "write KEY=VALUE", and whatever the test appends
  UserInterfaceStyle appearance = UserInterfaceStyle::light;
  Signal<> foreground;
  Signal<> appearanceChange;

  ThemeProviderServices services();
  std::optional<std::string> stored() const;
};

// The world of the shared provider of the test program, prepared before main.
FakeWorld& sharedWorld();

}  // namespace tovrel::test
