// Scroll geometry: how far the scroll view inside a view is scrolled, reported as it changes.
//
// Stands in for the declarative framework's scroll-geometry observer (from release 18.0; callers
// test the release themselves). The observer watches the first scroll view inside `content` (a
// scroll view given as the content itself counts) and calls the action after the update that first
// shows it, then after every update in which its offset changed, fixed or scrolled by the test
// driver (`ViewHost::scroll`). Without a scroll view inside it never calls. Main thread only.
#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace platform::ui {

struct ScrollGeometry {
  Point contentOffset;  // how far the content is scrolled along the scroll view's axis
  Size contentSize;     // the laid-out content
  Size containerSize;   // the scroll view's visible frame
};

View onScrollGeometryChange(const View& content, std::function<void(const ScrollGeometry&)> action);

}  // namespace platform::ui
