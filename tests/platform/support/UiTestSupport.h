// Helpers for the view layer's tests: a host on a pinned clock, frames by identifier.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/time/Date.h"
#include "platform/ui/Host.h"
#include "platform/ui/View.h"

namespace platform::ui::test {

// Dates count seconds from 2001-01-01 UTC: 9496 days of 86400 seconds make this value.
inline constexpr Date kNow = Date(820454400);  // 2027-01-01 00:00 UTC

// The clock is installed before the first update, so even the first layout sees kNow. The host
// shares it, and a test moves time by advancing clock.
struct Hosted {
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(kNow);
  std::unique_ptr<ViewHost> host;
  Hosted(View v, Size size, EnvironmentValues env = {}) {
    host = std::make_unique<ViewHost>(std::move(v), std::move(env));
    host->setClock(clock);
    host->update(size);
  }
  // An unknown identifier records a failure with the view dump and returns a default Rect, so the
  // test carries on.
  Rect frame(const std::string& id) const {
    auto f = host->frameOf(id);
    EXPECT_TRUE(f.has_value()) << "no view " << id << "\n" << host->dump();
    return f.value_or(Rect());
  }
  ViewHost* operator->() const { return host.get(); }
};

inline View box(const std::string& id, double w, double h) {
  return Rectangle().fill(Color::blue()).frame(w, h).accessibilityIdentifier(id);
}

inline View flexible(const std::string& id) { return View(Color::red()).accessibilityIdentifier(id); }

}  // namespace platform::ui::test
