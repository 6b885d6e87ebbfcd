// Navigation and toolbars of the declarative views: the navigation title, the navigation bar's and
// the back button's visibility, toolbar items by placement with a visibility priority and an
// identity, the visibility of the bottom bar, and the side edge along which the system shows its
// toolbar as a vertical bar. Also the buttons bars hold: buttons with a role, and the prominent
// glass button style (from release 26.0).
//
// Stands in for the declarative framework's navigation title, toolbar, toolbar visibility and back
// button modifiers and its toolbar vertical edge environment value. Nothing here draws a bar: the
// modifiers travel up the tree as one preference, and `navigationState(host)` reads what a
// navigation container around the root would show. The deepest title and visibilities win; toolbar
// items gather in tree order. Main thread only.
//
//   View screen = navigationTitle(content, "Alarms");
//   screen = toolbar(screen, {ToolbarItem{"done", ToolbarItemPlacement::confirmationAction,
//                                         ToolbarItemPriority::high(), Button("Done", save)}});
//   ViewHost host(screen);  host.update({400, 800});
//   navigationState(host).items(ToolbarItemPlacement::confirmationAction).size();  // 1
#pragma once

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Host.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class ToolbarItemPlacement : std::uint8_t {
  automatic,
  cancellationAction,
  confirmationAction,
  topBarLeading,
  topBarTrailing,
  topBarPinnedTrailing,  // kept at the trailing end of the top bar whatever else it drops
  bottomBar,
};
const char* toString(ToolbarItemPlacement placement);

// How keenly a bar keeps an item when space is short: a higher priority stays longer.
struct ToolbarItemPriority {
  double value = 0;
  static constexpr ToolbarItemPriority high() { return {1000}; }
  static constexpr ToolbarItemPriority automatic() { return {0}; }
  static constexpr ToolbarItemPriority low() { return {-1000}; }
  // The next priority down (one step lower).
  constexpr ToolbarItemPriority lowered(int steps = 1) const { return {value - steps}; }
  friend constexpr auto operator<=>(const ToolbarItemPriority&, const ToolbarItemPriority&) = default;
};

struct ToolbarItem {
  std::string id;  // identity among the toolbar's items
  ToolbarItemPlacement placement = ToolbarItemPlacement::automatic;
  ToolbarItemPriority priority;
  View content;
};

enum class ToolbarVisibility : std::uint8_t { automatic, visible, hidden };
// The bars whose visibility a view can ask for.
enum class ToolbarBar : std::uint8_t { navigationBar, bottomBar };

// What a navigation container shows for the views below it.
struct NavigationState {
  std::optional<std::string> title;
  std::optional<bool> backButtonHidden;
  std::map<ToolbarBar, ToolbarVisibility> visibility;
  std::vector<ToolbarItem> toolbarItems;

  ToolbarVisibility visibilityOf(ToolbarBar bar) const;
  bool isNavigationBarHidden() const { return visibilityOf(ToolbarBar::navigationBar) == ToolbarVisibility::hidden; }
  std::vector<ToolbarItem> items(ToolbarItemPlacement placement) const;
  // Lays `deeper` over this state: its title and visibilities win, its items come after.
  void merge(const NavigationState& deeper);
};

struct NavigationPreferenceKey {
  using Value = NavigationState;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, Value next) { value.merge(next); }
};

View navigationTitle(const View& content, std::string title);
View navigationBarBackButtonHidden(const View& content, bool hidden = true);
View toolbarVisibility(const View& content, ToolbarVisibility visibility, ToolbarBar bar);
View toolbar(const View& content, std::vector<ToolbarItem> items);

// What the views hosted by `host` ask of a navigation container, as of its last update.
NavigationState navigationState(const ViewHost& host);

enum class HorizontalEdge : std::uint8_t { leading, trailing };
// The side edge along which the system shows its toolbar as a vertical bar; none while it shows no
// vertical bar. Views hosted by the imperative layer get it from their traits.
struct ToolbarVerticalEdgeKey {
  using Value = std::optional<HorizontalEdge>;
  static Value defaultValue() { return std::nullopt; }
};

enum class ButtonRole : std::uint8_t { cancel, destructive };
// A button with a role: a destructive one draws its label in red. The dump shows " role=...".
View Button(std::optional<ButtonRole> role, std::function<void()> action, View label);
// A capsule of the tint with a light glass sheen behind a white label (the platform's prominent
// glass style, from release 26.0); dimmed while pressed.
ButtonStyle glassProminentButtonStyle();

}  // namespace platform::ui
