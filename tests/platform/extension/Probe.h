// Test support: what the probe extension registers, shared by the module and the test.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/View.h"

namespace probe {

// A view made inside the module, observing an object made by the host.
struct ProbeViewRegistration {
  using Value = std::function<platform::ui::View(std::shared_ptr<platform::ui::ObservableObject>)>;
  static constexpr std::string_view name = "probe-view";
};

// The address of the kit's shared theme provider as the module sees it.
struct ProbeThemeRegistration {
  using Value = std::function<const void*()>;
  static constexpr std::string_view name = "probe-theme";
};

}  // namespace probe
