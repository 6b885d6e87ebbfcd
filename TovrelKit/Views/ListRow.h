// The building blocks of the kit's settings-style lists: a row with a title, an optional subtitle,
// an optional leading icon and one trailing accessory, tappable when it has an action; the hairline
// divider between rows; and a coloured section header. Rows keep no state: whether one is being
// dragged is decided by the group that draws it. Each follows the shared theme provider.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "TovrelKit/Kit.h"
#include "platform/ui/View.h"

namespace tovrel {

struct TRListRowAccessory {
  enum class Kind { toggle, none, chevron, reorderHandle };
  Kind kind = Kind::none;
  std::optional<platform::ui::Binding<bool>> isOn;  // the toggle's binding

  static TRListRowAccessory toggle(platform::ui::Binding<bool> binding) { return {Kind::toggle, binding}; }
  static TRListRowAccessory none() { return {Kind::none, std::nullopt}; }
  static TRListRowAccessory chevron() { return {Kind::chevron, std::nullopt}; }
  static TRListRowAccessory reorderHandle() { return {Kind::reorderHandle, std::nullopt}; }
};

struct TRListRow {
  std::string id;  // the row's identity
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<platform::ui::Image> leadingIcon;
  std::optional<platform::ui::Color> leadingIconColor;  // none: ctBase
  TRListRowAccessory accessory;
  std::function<void()> action;  // none: a static row
  bool isDragging = false;
  std::optional<std::string> accessibilityHint;

  TRListRow(std::string rowId, std::string rowTitle, std::optional<std::string> rowSubtitle,
            std::optional<platform::ui::Image> icon, std::optional<platform::ui::Color> iconColor,
            TRListRowAccessory rowAccessory, std::optional<std::string> hint, std::function<void()> rowAction)
      : id(std::move(rowId)),
        title(std::move(rowTitle)),
        subtitle(std::move(rowSubtitle)),
        leadingIcon(std::move(icon)),
        leadingIconColor(iconColor),
        accessory(std::move(rowAccessory)),
        action(std::move(rowAction)),
        accessibilityHint(std::move(hint)) {}

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The row's button style: the touch-down background while pressed, else the drag background while
// dragging, else clear.
platform::ui::View TRListRowStyle(const platform::ui::View& label, bool isPressed, bool isDragging);

// A hairline of `dvSubtle`, inset by 16 points on the leading side.
platform::ui::View TRListRowDivider();
// A 17-point semibold title in `tintColor`, full width, padded by 16 at the sides.
platform::ui::View TRListRowSectionHeader(const std::string& title, Kit::Color tintColor);

}  // namespace tovrel
