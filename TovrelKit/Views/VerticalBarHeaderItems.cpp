/*
 * Decides from the environment whether header items go into the system toolbar, and wraps the
 * content to match. `verticalBarHeaderItems` works out the roles, publishes them to the content
 * under `HeaderItemsInVerticalBarKey`, then passes an active flag and the items to
 * `SystemBarItems`, which adds the toolbar, title and back-button modifiers. An empty role set
 * means inactive, either because there is no bar or because there are no items. The decisions sit
 * inside environment readers, so they rest on the environment the reader is given, not on state
 * kept here.
 */
#include "TovrelKit/Views/VerticalBarHeaderItems.h"

#include <utility>

#include "TovrelKit/Availability.h"

namespace tovrel {

namespace ui = platform::ui;

namespace {

// The prominent glass style in the item's tint, from release 26.0; else the default style.
ui::View barItemTint(const ui::View& content, const std::optional<ui::Color>& tint) {
  return ui::EnvironmentReader([content, tint](const ui::EnvironmentValues& env) {
    // Past this check the tint is known to hold a value, so it can be dereferenced.
    if (!tint || !isRunning(env, release::glass)) return content;
    return content.buttonStyle(ui::glassProminentButtonStyle()).tint(*tint);
  });
}

// Entries identified by "index|title|systemImage", their priorities falling along the list.
void appendListed(std::vector<ui::ToolbarItem>& out, const std::vector<TRHeaderBarItem>& items,
                  ui::ToolbarItemPlacement placement, ui::ToolbarItemPriority first) {
  for (size_t i = 0; i < items.size(); ++i) {
    const TRHeaderBarItem& item = items[i];
    // The index keeps identifiers apart when two entries share title and image: two "Edit" items
    // with the image "pencil" become "0|Edit|pencil" and "1|Edit|pencil". It also means that an
    // item's identifier changes when its position does. The first entry is lowered by 0, the third
    // by 2.
    out.push_back({std::to_string(i) + "|" + item.title() + "|" + item.systemImage(), placement,
                   first.lowered(static_cast<int>(i)), barItemView(item)});
  }
}

// Applies the toolbar part of the change. `isActive` is handed in rather than worked out again, so
// it agrees with the roles published to the content.
struct SystemBarItems {
  bool isActive;
  std::string title;
  std::optional<TRHeaderBarItem> cancellationItem, prominentItem;
  std::vector<TRHeaderBarItem> secondaryItems, bottomItems;

  ui::View body(const ui::View& content) const {
    // The reader's closure needs its own copy, since `verticalBarHeaderItems` calls `body` on a
    // temporary that is gone once the call ends.
    SystemBarItems self = *this;
    return ui::EnvironmentReader([self, content](const ui::EnvironmentValues& env) {
      if (!isRunning(env, release::displayFold)) return content;
      ui::View v = content;
      if (self.isActive) {
        v = ui::toolbar(v, systemBarToolbarItems(self.cancellationItem, self.prominentItem, self.secondaryItems,
                                                 self.bottomItems));
      }
      // Without bottom items the bar's visibility is left to the system rather than forced to
      // hidden.
      v = ui::toolbarVisibility(v,
                                self.isActive && !self.bottomItems.empty() ? ui::ToolbarVisibility::visible
                                                                          : ui::ToolbarVisibility::automatic,
                                ui::ToolbarBar::bottomBar);
      // An active bar without a cancellation item keeps the back button, as nothing else takes its
      // place.
      v = ui::navigationBarBackButtonHidden(v, self.isActive && self.cancellationItem.has_value());
      return ui::navigationTitle(v, self.isActive ? std::string() : self.title);
    });
  }
};

}  // namespace

bool hasVerticalBar(const ui::EnvironmentValues& environment) {
  // The release test comes first, so the edge key is read only where the release has it.
  return isRunning(environment, release::displayFold) && environment.get<ui::ToolbarVerticalEdgeKey>().has_value();
}

// With a bar, a prominent item and bottom items the result is {prominent, bottom}; the same items
// without a bar give the empty set.
TRHeaderBarItemRoles verticalBarRoles(bool hasBar, bool hasCancellation, bool hasProminent, bool hasSecondary,
                                      bool hasBottom) {
  TRHeaderBarItemRoles roles;
  if (!hasBar) return roles;
  if (hasCancellation) roles.insert(TRHeaderBarItemRoles::cancellation());
  if (hasProminent) roles.insert(TRHeaderBarItemRoles::prominent());
  if (hasSecondary) roles.insert(TRHeaderBarItemRoles::secondary());
  if (hasBottom) roles.insert(TRHeaderBarItemRoles::bottom());
  return roles;
}

std::vector<ui::ToolbarItem> systemBarToolbarItems(const std::optional<TRHeaderBarItem>& cancellationItem,
                                                   const std::optional<TRHeaderBarItem>& prominentItem,
                                                   const std::vector<TRHeaderBarItem>& secondaryItems,
                                                   const std::vector<TRHeaderBarItem>& bottomItems) {
  std::vector<ui::ToolbarItem> out;
  if (cancellationItem) {
    out.push_back({"cancellation", ui::ToolbarItemPlacement::cancellationAction, ui::ToolbarItemPriority::high(),
                   barItemView(*cancellationItem)});
  }
  if (prominentItem) {
    out.push_back({"prominent", ui::ToolbarItemPlacement::topBarPinnedTrailing, ui::ToolbarItemPriority::high(),
                   barItemView(*prominentItem)});
  }
  appendListed(out, secondaryItems, ui::ToolbarItemPlacement::topBarTrailing, ui::ToolbarItemPriority::automatic());
  appendListed(out, bottomItems, ui::ToolbarItemPlacement::bottomBar, ui::ToolbarItemPriority::low());
  return out;
}

ui::View barItemView(const TRHeaderBarItem& item) {
  std::optional<ui::ButtonRole> role;
  if (item.isDestructive()) role = ui::ButtonRole::destructive;
  // Copied out so that the button's closure does not refer to `item`. An empty action leaves a
  // button that does nothing when pressed.
  std::function<void()> action = item.action();
  ui::View button = ui::Button(role, [action] { if (action) action(); }, ui::Label(item.title(), item.systemImage()));
  // The tint wraps the button first, so the disabled state and the identifier apply to whichever
  // style the reader picks.
  return barItemTint(button, item.tint())
      .disabled(!item.isEnabled())
      .accessibilityIdentifier(item.accessibilityIdentifier().value_or(""));
}

ui::View verticalBarHeaderItems(const ui::View& content, std::string title,
                                std::optional<TRHeaderBarItem> cancellationItem,
                                std::optional<TRHeaderBarItem> prominentItem, std::vector<TRHeaderBarItem> secondaryItems,
                                std::vector<TRHeaderBarItem> bottomItems) {
  // Captured by value, because the closure can run after this function has returned and its
  // parameters are gone.
  return ui::EnvironmentReader([=](const ui::EnvironmentValues& env) {
    const TRHeaderBarItemRoles roles = verticalBarRoles(hasVerticalBar(env), cancellationItem.has_value(),
                                                        prominentItem.has_value(), !secondaryItems.empty(),
                                                        !bottomItems.empty());
    const bool active = !roles.isEmpty();
    // Written also when the set is empty, which tells the content explicitly that no slot has
    // moved.
    ui::View v = content.environment<HeaderItemsInVerticalBarKey>(roles);
    if (active) v = v.ignoresSafeArea(ui::Edge::top);
    v = SystemBarItems{active, title, cancellationItem, prominentItem, secondaryItems, bottomItems}.body(v);
    return ui::toolbarVisibility(v, active ? ui::ToolbarVisibility::visible : ui::ToolbarVisibility::hidden,
                                 ui::ToolbarBar::navigationBar);
  });
}

}  // namespace tovrel
