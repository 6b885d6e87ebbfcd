// Header items in the system's vertical bar (from release 27.1): while the platform shows its
// toolbar as a vertical bar along a side edge, a screen with the kit's header moves its header
// buttons there. The cancellation item becomes the bar's cancellation action, the prominent item a
// pinned trailing item, secondary and bottom items further toolbar items; the navigation bar is
// shown meanwhile (with an empty title and no back button when a cancellation item stands in for
// it) and the header hides the slots whose items moved. Otherwise the navigation bar stays hidden
// and, from 27.1, carries the header's title.
//
// The toolbar and navigation modifiers are the view layer's (platform/ui/Navigation.h). Main
// thread only; item actions run on the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TovrelKit/Views/HeaderBar.h"
#include "platform/ui/Navigation.h"

namespace tovrel {

// True from release 27.1 while the environment names the toolbar's vertical edge.
bool hasVerticalBar(const platform::ui::EnvironmentValues& environment);

platform::ui::View verticalBarHeaderItems(const platform::ui::View& content, std::string title,
                                          std::optional<TRHeaderBarItem> cancellationItem,
                                          std::optional<TRHeaderBarItem> prominentItem,
                                          std::vector<TRHeaderBarItem> secondaryItems,
                                          std::vector<TRHeaderBarItem> bottomItems);

// ---- Kit-internal ------------------------------------------------------------------------------

// The roles whose items the vertical bar shows: none without a bar, else those that are given.
TRHeaderBarItemRoles verticalBarRoles(bool hasVerticalBar, bool hasCancellation, bool hasProminent,
                                      bool hasSecondary, bool hasBottom);
// The toolbar items for the system bar while it is active, in order: cancellation, prominent,
// secondary, bottom. Secondary and bottom items are identified by "index|title|systemImage".
std::vector<platform::ui::ToolbarItem> systemBarToolbarItems(const std::optional<TRHeaderBarItem>& cancellationItem,
                                                             const std::optional<TRHeaderBarItem>& prominentItem,
                                                             const std::vector<TRHeaderBarItem>& secondaryItems,
                                                             const std::vector<TRHeaderBarItem>& bottomItems);
// The button one item shows in the bar.
platform::ui::View barItemView(const TRHeaderBarItem& item);

}  // namespace tovrel
