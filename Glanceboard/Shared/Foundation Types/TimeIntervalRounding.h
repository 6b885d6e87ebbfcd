// Rounding of a time interval in seconds to the nearest whole minute.
//
// One small unit with no dependency, compiled into the widget extension and the engine alike, so
// both round durations the same way.
#pragma once

namespace glanceboard {

// Rounds the whole seconds of `interval` (truncated toward zero) to the nearest minute: a
// remainder under 30 s (it takes the interval's sign) is taken off, one of 30 s or more is made up
// to the next minute, so a negative interval moves to the multiple of 60 nearer zero. The fraction
// of a second is kept: 89.7 gives 60.7, 90.5 gives 120.5, -10.5 gives -0.5. A value that is not
// finite or lies outside the 64-bit range of whole seconds comes back unchanged.
double roundedToNearestMinute(double interval);

}  // namespace glanceboard
