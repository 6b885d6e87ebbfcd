/*
 * Builds a tappable card as a button whose label holds the texts and slots, then wraps it in
 * accessibility settings that depend on whether its children are combined. When they are combined,
 * the trailing content is part of the label. Otherwise the label only reserves its space, and the
 * content is laid over the button as a separate element. Enabled state comes from the environment,
 * while selection is fixed at the time the card is built.
 */
#include "TovrelKit/Views/SelectableCard.h"

#include <optional>

#include "TovrelKit/Views/ThemeObserving.h"
#include "platform/imperative/Haptics.h"

namespace tovrel {

namespace ui = platform::ui;

namespace {

// One light impact generator for every card, made and prepared on the first tap that needs it.
platform::imperative::ImpactFeedbackGenerator& sharedHaptic() {
  // The generator is held by pointer and never deleted, so no destructor runs for it at program
  // exit.
  static platform::imperative::ImpactFeedbackGenerator* generator = [] {
    auto* g = new platform::imperative::ImpactFeedbackGenerator(platform::imperative::ImpactStyle::light);
    g->prepare();
    return g;
  }();
  return *generator;
}

// A missing builder and one that returns an empty view both give a view without the slot frame, so
// callers can test isEmpty() and leave out the row item along with its spacing.
ui::View slot(const std::function<ui::View()>& content) {
  if (!content) return ui::View();
  ui::View v = content();
  if (v.isEmpty()) return ui::View();
  return v.frame(TRSelectableCard::slotSize, TRSelectableCard::slotSize);
}

// This runs the builder just to test its result, and slot() runs it again, so builders should be
// cheap and free of side effects.
bool hasSlot(const std::function<ui::View()>& content) { return content && !content().isEmpty(); }

ui::View labelled(const ui::View& v, const std::optional<std::string>& label) {
  // An override applies even when empty; only an absent one leaves the text's own.
  return label ? v.accessibilityLabel(*label) : v;
}

ui::View cardLabel(const TRSelectableCard& card, bool trailingInside) {
  ui::Views texts{labelled(ui::Text(card.title)
                               .font(ui::Font::system(17))
                               .foregroundColor(Kit::color(Kit::Color::ctBase))
                               .multilineTextAlignment(ui::TextAlignment::leading),
                           card.accessibilityTitleOverride)};
  if (card.subtitle) {
    texts.push_back(labelled(ui::Text(*card.subtitle)
                                 .font(ui::Font::system(14, ui::FontWeight::semibold))
                                 .foregroundColor(Kit::color(Kit::Color::ctBaseTertiary))
                                 .multilineTextAlignment(ui::TextAlignment::leading),
                             card.accessibilitySubtitleOverride));
  }
  ui::Views row;
  if (ui::View l = slot(card.leading); !l.isEmpty()) row.push_back(l);
  // The unlimited width makes the text column take the spare room, which pushes the trailing slot
  // to the far edge.
  row.push_back(ui::VStack(ui::HorizontalAlignment::leading, 4, texts).maxWidth(ui::kInfinity, ui::Alignment::leading()));
  if (trailingInside) {
    if (ui::View t = slot(card.trailing); !t.isEmpty()) row.push_back(t);
  } else if (hasSlot(card.trailing)) {
    // Keeps the room the overlaid trailing content takes.
    row.push_back(ui::View(ui::Color::clear()).frame(TRSelectableCard::slotSize, TRSelectableCard::slotSize));
  }
  const ui::Color fill =
      Kit::color(card.isSelected ? Kit::Color::inSelectionCardSelected : Kit::Color::inSelectionCardDefault);
  // The reader captures copies of what it needs, because `card` is only a reference and may be
  // gone when the reader runs.
  return ui::EnvironmentReader([row, fill, hasSubtitle = card.subtitle.has_value()](const ui::EnvironmentValues& env) {
    return ui::HStack(hasSubtitle ? ui::VerticalAlignment::top : ui::VerticalAlignment::center, 8, row)
        .padding(16)
        .maxWidth(ui::kInfinity, ui::Alignment::leading())
        .background(ui::RoundedRectangle(24, ui::CornerStyle::continuous).fill(fill))
        .opacity(env.isEnabled ? 1 : 0.5);
  });
}

}  // namespace

ui::View TRSelectableCardButtonStyle(const ui::View& label, bool isPressed) {
  return label.opacity(isPressed ? TRSelectableCard::pressedOpacity : 1)
      .scaleEffect(isPressed ? TRSelectableCard::pressedScale : 1)
      .animation(ui::Animation::easeOut(0.12), isPressed);
}

ui::View TRSelectableCard::body() const {
  const TRSelectableCard card = *this;
  const bool combines = combinesAccessibilityChildren;
  ui::View button = ui::Button(
                        [card] {
                          // Only a card that was unselected when built gives the haptic, but the
                          // action runs either way. The multi-selection group needs that, since a
                          // tap on a selected card is how its id gets removed.
                          if (!card.isSelected) sharedHaptic().impactOccurred();
                          if (card.action) card.action();
                        },
                        cardLabel(card, combines))
                        .buttonStyle([](const ui::ButtonStyleConfiguration& c) {
                          return TRSelectableCardButtonStyle(c.label, c.isPressed);
                        });
  return ui::EnvironmentReader([card, combines, button](const ui::EnvironmentValues& env) {
    ui::View v = button.disabled(!env.isEnabled);
    if (combines) {
      v = v.accessibilityElement(ui::AccessibilityChildBehavior::combine)
              .accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::button));
    }
    // The selected trait and the hint are added before any overlay or containing element, so they
    // belong to the button and not to the trailing content.
    if (card.isSelected) v = v.accessibilityAddTraits(static_cast<ui::AccessibilityTraits>(ui::AccessibilityTrait::selected));
    if (card.accessibilityHintText && !card.accessibilityHintText->empty()) v = v.accessibilityHint(*card.accessibilityHintText);
    if (!combines && hasSlot(card.trailing)) {
      // The padding equals the card's own 16 points and the alignment follows the label's row, top
      // with a subtitle and centred without, so the content lands on the reserved space. It is
      // dimmed here because the label's opacity does not reach an overlay.
      v = v.overlay(slot(card.trailing).padding(16).opacity(env.isEnabled ? 1 : 0.5).accessibilitySortPriority(-1),
                    card.subtitle ? ui::Alignment::topTrailing() : ui::Alignment::trailing());
    }
    if (!combines) v = v.accessibilityElement(ui::AccessibilityChildBehavior::contain);
    return observingTheme(v);
  });
}

namespace detail {
ui::View cardStack(ui::Views cards) { return ui::VStack(ui::HorizontalAlignment::center, 8, std::move(cards)); }
}  // namespace detail

}  // namespace tovrel
