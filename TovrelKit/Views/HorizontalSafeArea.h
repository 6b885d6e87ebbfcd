// How far the display's unsafe regions (the host's safe-area insets) reach into a view on its left
// and right, and two uses of it: content held inside the horizontal safe area with a margin, and a
// background extended under the side safe areas. Main thread only.
#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace tovrel {

// Calls `action` with the view's safe-area coverage in leading and trailing terms (a left inset is
// the trailing one in a right-to-left layout): once initially, with zero insets before the view
// has been measured, and again on every change.
platform::ui::View onSafeAreaCoverageChange(const platform::ui::View& content,
                                            std::function<void(const platform::ui::EdgeInsets&)> action);

// `content` padded away from the unsafe regions covering its leading or trailing edge, by the
// coverage plus `margin` on each covered side; uncovered sides, top and bottom get no padding.
platform::ui::View keepsInsideHorizontalSafeArea(const platform::ui::View& content, double margin);

// From release 26.0, `content` with the background extension effect (its background mirrored and
// extended under the safe areas); unchanged on earlier releases.
platform::ui::View extendsUnderSideSafeArea(const platform::ui::View& content);

}  // namespace tovrel
