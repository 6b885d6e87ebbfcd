// Selectable cards: rounded, full-width tappable cards with a title, an optional subtitle and
// optional 24-point leading and trailing slots, filled by whether they are selected; a tap on a card
// not yet selected gives a light haptic tap, then runs the card's action. Two groups build cards
// from options: one for a single selection, one for a set. Selection lives in the caller's binding.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TovrelKit/Kit.h"
#include "platform/ui/View.h"

namespace tovrel {

struct TRSelectableCard {
  static constexpr double slotSize = 24;
  static constexpr double pressedOpacity = 0.7;
  static constexpr double pressedScale = 0.98;

  std::string id;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> accessibilityTitleOverride;
  std::optional<std::string> accessibilitySubtitleOverride;
  std::optional<std::string> accessibilityHintText;
  bool combinesAccessibilityChildren = true;
  bool isSelected = false;
  std::function<void()> action;
  std::function<platform::ui::View()> leading;   // none, or returning an empty view: no slot
  std::function<platform::ui::View()> trailing;

  platform::ui::View body() const;
  operator platform::ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The card's button style: faded and shrunk a little while pressed.
platform::ui::View TRSelectableCardButtonStyle(const platform::ui::View& label, bool isPressed);

template <class Id>
struct TRSelectableCardOption {
  Id id;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> accessibilityTitleOverride;
  std::optional<std::string> accessibilitySubtitleOverride;
  std::optional<std::string> accessibilityHint;
  bool isEnabled = true;
};

namespace detail {
template <class Id>
TRSelectableCard cardOf(const TRSelectableCardOption<Id>& o, bool selected, std::function<void()> action) {
  TRSelectableCard card;
  card.id = platform::ui::detail::identityString(o.id);
  card.title = o.title;
  card.subtitle = o.subtitle;
  card.accessibilityTitleOverride = o.accessibilityTitleOverride;
  card.accessibilitySubtitleOverride = o.accessibilitySubtitleOverride;
  card.accessibilityHintText = o.accessibilityHint;
  card.isSelected = selected;
  card.action = std::move(action);
  return card;
}
platform::ui::View cardStack(platform::ui::Views cards);
}  // namespace detail

template <class Id>
platform::ui::View TRSelectableCardGroup(platform::ui::Binding<std::optional<Id>> selection,
                                         std::vector<TRSelectableCardOption<Id>> options) {
  platform::ui::Views cards;
  for (const auto& o : options) {
    Id id = o.id;
    platform::ui::View card =
        detail::cardOf(o, selection.get() == std::optional<Id>(id), [selection, id] { selection.set(id); }).body();
    cards.push_back(card.disabled(!o.isEnabled).id(platform::ui::detail::identityString(o.id)));
  }
  return detail::cardStack(std::move(cards));
}

template <class Id>
platform::ui::View TRSelectableCardMultiGroup(platform::ui::Binding<std::set<Id>> selection,
                                              std::vector<TRSelectableCardOption<Id>> options) {
  platform::ui::Views cards;
  for (const auto& o : options) {
    Id id = o.id;
    platform::ui::View card = detail::cardOf(o, selection.get().count(id) != 0, [selection, id] {
                                std::set<Id> s = selection.get();
                                if (s.count(id) != 0) {
                                  s.erase(id);
                                } else {
                                  s.insert(id);
                                }
                                selection.set(s);
                              }).body();
    cards.push_back(card.disabled(!o.isEnabled).id(platform::ui::detail::identityString(o.id)));
  }
  return detail::cardStack(std::move(cards));
}

}  // namespace tovrel
