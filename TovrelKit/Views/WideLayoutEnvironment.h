// The wide-layout trait in the declarative views' environment.
//
// `isWideLayout(environment)` reads it; `View::environment<WideLayoutKey>(value)` or
// `applyTraits` writes it, the latter bridging a scene's trait collection (appearance and wide
// layout) into the environment of the views it shows. Views hosted by the imperative layer get it
// from their traits on their own.
#pragma once

#include "TovrelKit/WideLayout.h"
#include "platform/ui/Environment.h"

namespace tovrel {

struct WideLayoutKey {
  using Value = bool;
  static Value defaultValue() { return WideLayoutTrait::defaultValue; }
};

inline bool isWideLayout(const platform::ui::EnvironmentValues& environment) {
  return environment.get<WideLayoutKey>();
}

// Carries `traits` into `environment`: the wide-layout value, and the colour scheme when the
// appearance is specified.
inline void applyTraits(platform::ui::EnvironmentValues& environment, const TraitCollection& traits) {
  environment.set<WideLayoutKey>(isWideLayout(traits));
  if (traits.userInterfaceStyle() == UserInterfaceStyle::dark) environment.colorScheme = platform::ui::ColorScheme::dark;
  if (traits.userInterfaceStyle() == UserInterfaceStyle::light) environment.colorScheme = platform::ui::ColorScheme::light;
}

}  // namespace tovrel
