// The system's light or dark appearance, and the notifications the theme provider listens to.
//
// Stands in for the current trait collection's user interface style and the application's
// foreground notification. The host (or a test) sets the appearance; a change is posted on the
// default notification centre as `kSystemAppearanceDidChangeNotification`. The host posts
// `kApplicationWillEnterForegroundNotification` when the application returns to the foreground.
// Reading and setting are safe from any thread.
#pragma once

#include <string_view>

#include "TovrelKit/KitColor.h"

namespace tovrel {

inline constexpr std::string_view kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForeground";
inline constexpr std::string_view kSystemAppearanceDidChangeNotification = "SystemAppearanceDidChange";

// The current system appearance; unspecified until the host sets one.
UserInterfaceStyle systemAppearance();
// Sets the system appearance and, when it changed, posts the change notification.
void setSystemAppearance(UserInterfaceStyle style);

}  // namespace tovrel
