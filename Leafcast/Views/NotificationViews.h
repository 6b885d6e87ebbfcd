// The pieces the discover notification views share: the header row with its category icon and
// "new" badge, the preference key of the trend chart's measured width, and the styling toolkit
// beside them (styled string to text, line height, becoming visible).
#pragma once

#include <functional>
#include <string>

#include "Leafcast/Business Logic/AttributedText.h"
#include "TovrelKit/Kit.h"
#include "platform/ui/View.h"

namespace leafcast {

struct NewBadge {
  std::string title;
  platform::ui::Color backgroundColor = tovrel::Kit::color(tovrel::Kit::Color::purpleOne);
  platform::ui::View body() const;
};

struct NotificationHeader {
  platform::ui::ColorScheme colorScheme = platform::ui::ColorScheme::light;
  std::string imageName;
  std::string header;
  std::string badgeTitle;
  bool shouldDisplayNewBanner = false;
  bool shouldAdaptToSchemeChanges = false;
  platform::ui::Color backgroundColor;
  platform::ui::View body() const;
};

// The last width written wins; 0 without writers.
struct RoundedRectWidthPreferenceKey {
  using Value = double;
  static Value defaultValue() { return 0; }
  static void reduce(Value& value, Value next) { value = next; }
};

// Each run keeps its colour, font, kerning, lines and baseline offset; links, paragraph styles and
// other attributes are dropped. An empty string gives an empty text.
platform::ui::Text textFrom(const AttributedText& text);

inline platform::ui::View foregroundColorBasedOnOS(const platform::ui::View& view, const platform::ui::Color& color) {
  return view.foregroundColor(color);
}

// Sets the content in `font` with its baselines `lineHeight` apart: half the difference to the
// font's own line height goes between the lines and half above and below. A smaller `lineHeight`
// gives negative amounts, drawing the lines closer.
struct FontWithLineHeight {
  platform::ui::Font font;
  double lineHeight = 0;

  double spacing() const;
  platform::ui::View body(const platform::ui::View& content) const;
};

platform::ui::View fontWithLineHeight(const platform::ui::View& view, const platform::ui::Font& font,
                                      double lineHeight);

// Runs `action` once, the first time the content's top edge (in root coordinates) reaches
// `screenHeight × (1 − percentVisibility)` or above: with 0 as soon as it enters from below, with
// 1 only once it reaches the top. The action is held in view state and cleared when it has run,
// so it never runs again for the same view identity.
struct BecomingVisible {
  // Whether the content is visible enough; the first value written wins.
  struct VisibleKey {
    using Value = bool;
    static Value defaultValue() { return false; }
    static void reduce(Value& /*value*/, Value /*next*/) {}
  };

  double screenHeight = 0;
  double percentVisibility = 0;
  std::function<void()> action;

  platform::ui::View body(const platform::ui::View& content) const;
};

platform::ui::View onBecomingVisible(const platform::ui::View& view, double percentVisibility, double screenHeight,
                                     std::function<void()> perform);

}  // namespace leafcast
