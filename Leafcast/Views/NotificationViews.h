// The pieces the discover notification views share: the header row with its category icon and
// "new" badge, the preference key of the trend chart's measured width, and the conversion of a
// styled string to text.
#pragma once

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

}  // namespace leafcast
